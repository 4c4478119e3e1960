// The console's main flow through its own window: the operator sets up a
// match with mouse clicks, presses START, the launcher starts the demo
// simulator and engines, the referee page shows the simulator's robots, and
// the referee page's EXIT ends every program the start launched.
#include "settings/Config.h"
#include "app/PageFactory.h"
#include "app/MainWindow.h"
#include "settings/TeamConfig.h"
#include "monitor/ui/VisionMonitor.h"
#include "match/ui/RefereePage.h"
#include "setup/ui/CompetitionSettingsPage.h"
#include "match/MatchState.h"
#include "setup/ProgramNames.h"
#include "platform/CompanionProcesses.h"
#include "platform/ProcessControl.h"
#include "scripts/ScriptCatalogue.h"

#include "FieldWatcher.h"
#include "OwnProgramsWindow.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

namespace {

bool monitorShowsRobots(VisionMonitor* m, int team)
{
    for (int n = 1; n <= 12; ++n)
        if (m->robotItem(team, n)) return true;
    return false;
}

class WizardFullRun : public OwnProgramsWindow
{
protected:
    // Runs the plan through START and checks what the window then shows.
    void runMatch(const WizardDriver::Plan& plan, int engines)
    {
        WizardDriver drive(pages->setup);
        ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());

        ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000))
            << "status: " << qPrintable(pages->setup->startStatusLabel()->text())
            << " messages: " << qPrintable(drive.answerer().seen().join(" | "));
        EXPECT_TRUE(drive.answerer().seen().isEmpty()) << qPrintable(drive.answerer().seen().join(" | "));
        EXPECT_TRUE(Config::instance()->engineRunning());
        EXPECT_EQ(pages->running(ProgramNames::simulatorImage()), 1);
        EXPECT_TRUE(waitUntil([&] { return pages->running(ProgramNames::engineImage()) == engines; }, 10000));
        EXPECT_TRUE(pages->setup->nextButton()->isEnabled()) << "the start is over";

        VisionMonitor* monitor = pages->referee->monitor();
        for (int team = 0; team < 2; ++team) {
            const bool plays = team == 0 ? plan.yellow : plan.blue;
            if (plays) {
                EXPECT_TRUE(waitUntil([&] { return monitorShowsRobots(monitor, team); }, 20000)) << "team " << team;
            }
        }

        // The operator ends the match from the referee page.
        auto* exit = pages->referee->findChild<QPushButton*>("exitPB");
        ASSERT_TRUE(exit);
        QTest::mouseClick(exit, Qt::LeftButton);
        EXPECT_EQ(pages->closed, (QStringList{ProgramNames::engineImage(), ProgramNames::simulatorImage()}));
        EXPECT_TRUE(waitUntil(
            [&] {
                return pages->running(ProgramNames::engineImage()) == 0 &&
                       pages->running(ProgramNames::simulatorImage()) == 0;
            },
            10000));
        EXPECT_FALSE(Config::instance()->engineRunning());
        // Back on the set-up's script step, ready for the next start.
        EXPECT_EQ(window->currentPage(), pages->setup);
        EXPECT_EQ(pages->setup->currentStep(), int(CompetitionSettingsPage::ScriptStep));
    }

    // Clicks a referee page button as the operator would; it must be offered.
    static void pressOn(RefereePage* page, const char* name)
    {
        auto* b = page->findChild<QPushButton*>(name);
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(WizardFullRun, GameWithBothTeamsInTheSimulator)
{
    WizardDriver::Plan plan; // GAME, SIMU, both teams, ALL players, default packages
    runMatch(plan, 2);
    const MatchSetup& s = Config::instance()->matchSetup();
    EXPECT_EQ(s.teams, 3);
    EXPECT_EQ(Config::instance()->teamConfig(0)->players().size(), 6u);
    EXPECT_EQ(Config::instance()->teamConfig(1)->players().size(), 6u);
    // Both engines got their settings and their own capture file.
    EXPECT_TRUE(dir.read("Team/vorpex_yellow.log").contains("ourTeam=y ourSide=r isSimulation=1 isTest=0"))
        << dir.read("Team/vorpex_yellow.log").constData();
    EXPECT_TRUE(dir.read("Team/vorpex_blue.log").contains("ourTeam=b ourSide=l isSimulation=1 isTest=0"))
        << dir.read("Team/vorpex_blue.log").constData();
}

TEST_F(WizardFullRun, TrainingWithOneTeamInTheSimulator)
{
    WizardDriver::Plan plan;
    plan.mode = TRAIN;
    plan.blue = false;
    runMatch(plan, 1);
    EXPECT_EQ(Config::instance()->matchSetup().teams, 1);
    EXPECT_FALSE(Config::instance()->testScriptSlot().bashName.isEmpty());
    EXPECT_TRUE(dir.read("Team/vorpex.log").contains("isTest=1")) << dir.read("Team/vorpex.log").constData();
}

// Both demo engines play a match set up with the wizard; the referee page's
// buttons change what the robots do.
TEST_F(WizardFullRun, DemoMatchFollowsTheReferee)
{
    FieldWatcher field;
    WizardDriver drive(pages->setup);
    WizardDriver::Plan plan; // GAME, SIMU, both teams: yellow defends the +x goal, where the simulator puts it
    ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());
    ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000))
        << "status: " << qPrintable(pages->setup->startStatusLabel()->text());
    RefereePage* page = pages->referee;
    auto press = [&](const char* name) { pressOn(page, name); };
    // With two colours each engine has its own capture file.
    auto log = [&] { return dir.read("Team/vorpex_yellow.log") + dir.read("Team/vorpex_blue.log"); };
    ASSERT_TRUE(waitUntil([&] { return field.seen(); }, 15000)) << "the simulator's vision";
    ASSERT_TRUE(waitUntil([&] { return monitorShowsRobots(page->monitor(), 0); }, 15000));
    press("stopControlBtn");
    waitUntil([] { return false; }, 2000);

    // FORCE_START: the ball moves more than 1 m within 20 s.
    const QPointF kickOff = field.ball();
    press("forceStartControlBtn");
    EXPECT_TRUE(waitUntil([&] { return QLineF(field.ball(), kickOff).length() > 1000; }, 20000))
        << "ball at " << field.ball().x() << "," << field.ball().y() << "\n"
        << log().constData();

    // PW_PLAY_SCREENSHOT=path.png keeps a picture of the window during play.
    const QString shot = QString::fromLocal8Bit(qgetenv("PW_PLAY_SCREENSHOT"));
    if (!shot.isEmpty()) {
        waitUntil([] { return false; }, 1500);
        waitUntil([&] { return page->monitor()->guiDebugItem() != nullptr; }, 3000);
        window->grab().save(shot);
    }

    // HALT: every robot below 0.1 m/s within 1 s.
    press("haltControlBtn");
    QElapsedTimer clock;
    clock.start();
    field.restartSpeeds();
    EXPECT_TRUE(waitUntil([&] { return field.everyRobotSlowerThan(100); }, 5000));
    EXPECT_LE(clock.elapsed(), 1000 + 150) << "(speeds are measured over 100 ms)";

    // STOP: every robot at least 0.5 m from the ball within 3 s.
    press("stopControlBtn");
    clock.restart();
    EXPECT_TRUE(waitUntil([&] { return field.nearestRobotToBall() >= 500; }, 10000))
        << "nearest " << field.nearestRobotToBall();
    EXPECT_LE(clock.elapsed(), 3000);

    // BALL_PLACEMENT for yellow: the ball ends within 0.15 m of the spot. The
    // boxes hold yellow's own frame in cm; yellow on side 1 sees the field turned.
    page->findChild<QDoubleSpinBox*>("yellowBallXDoubleSpinBox")->setValue(100);
    page->findChild<QDoubleSpinBox*>("yellowBallYDoubleSpinBox")->setValue(-50);
    const QPointF spot(-1000, 500);
    press("yellowPlaceBtn");
    EXPECT_TRUE(
        waitUntil([&] { return QLineF(field.ball(), spot).length() < 150 && field.nearestRobotToBall() > 300; }, 60000))
        << "ball at " << field.ball().x() << "," << field.ball().y();
    waitUntil([] { return false; }, 1500);
    EXPECT_LT(QLineF(field.ball(), spot).length(), 150) << "and left there";

    // Each engine logs each decision once, however often it is seen.
    for (const char* colour : {"yellow", "blue"}) {
        const QByteArray engine = dir.read(QString("Team/vorpex_%1.log").arg(colour));
        for (const char* decision : {"FORCE_START", "HALT", "BALL_PLACEMENT_YELLOW"})
            EXPECT_EQ(engine.count(QByteArray(": ") + decision + " stage"), 1) << colour << " " << decision;
    }

    QTest::mouseClick(page->findChild<QPushButton*>("exitPB"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil(
        [&] {
            return pages->running(ProgramNames::engineImage()) == 0 &&
                   pages->running(ProgramNames::simulatorImage()) == 0;
        },
        10000));
}

// The console dies in the 2nd half of a game (its engines and simulator run
// on); the next console finds the match, the operator resumes it, and the
// page shows it as it was while the same engines hear HALT as a new decision.
TEST_F(WizardFullRun, AMatchTheConsoleDiedInIsResumedOnTheNextStart)
{
    WizardDriver drive(pages->setup);
    WizardDriver::Plan plan; // GAME, SIMU, both teams
    ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());
    ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000));
    RefereePage* page = pages->referee;
    auto press = [&](const char* name) { pressOn(page, name); };
    for (const char* b : {"firstHalfBtn", "stopControlBtn", "yellowKickOffBtn", "startControlBtn", "stopControlBtn",
                          "yellowScoreAddBtn", "blueYellowcardBtn", "halfBreakBtn", "secondHalfBtn"})
        press(b);
    auto halts = [&] { return dir.read("Team/vorpex_yellow.log").count(": HALT stage"); };
    const int haltsBefore = halts();
    const quint32 lastCounter = page->sender().lastMessage().command_counter();
    const QString remaining = page->findChild<QLabel*>("matchRemainTimeLB")->text();

    // The console is gone; what it started runs on, and a new console
    // starts with an empty store in the same folder.
    orphans = pages->launched();
    window.reset();
    pages = nullptr;
    CompanionProcesses::forgetAll();
    Config::resetInstanceForTests();
    auto f = std::make_unique<OwnProgramsPages>();
    pages = f.get();
    window = std::make_unique<MainWindow>(std::move(f));
    QStringList questions;
    window->setConfirmFunction([&](const QString& q, QWidget*) {
        questions << q;
        return true;
    });
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    window->offerResume();

    ASSERT_EQ(questions.size(), 1);
    EXPECT_EQ(questions[0],
              QStringLiteral("An unfinished match was found (2nd half, %1, 1:0). Resume it?").arg(remaining));
    ASSERT_EQ(window->currentPage(), pages->referee) << "its engines still run: straight to the field";
    page = pages->referee;
    EXPECT_EQ(page->findChild<QLabel*>("yellowScoreLB")->text(), QStringLiteral("1"));
    EXPECT_EQ(page->findChild<QLabel*>("bYellowcardNumLB")->text(), QStringLiteral("1"));
    EXPECT_EQ(page->findChild<QLabel*>("statusLB")->text(), QStringLiteral("2nd half"));
    EXPECT_EQ(page->sender().lastMessage().command_counter(), lastCounter + 1);
    EXPECT_EQ(page->sender().lastMessage().command(), SSL_Referee::HALT);
    EXPECT_TRUE(waitUntil([&] { return halts() == haltsBefore + 1; }, 5000)) << "a new decision for the engine";
    EXPECT_TRUE(waitUntil([&] { return monitorShowsRobots(page->monitor(), 0); }, 15000));
    // The engines and the simulator are this console's now: Stop ends them.
    for (qint64 pid : orphans) EXPECT_TRUE(CompanionProcesses::running().contains(pid)) << pid;
    EXPECT_EQ(Config::instance()->matchSetup().teams, 3);
    EXPECT_EQ(Config::instance()->teamConfig(1)->players().size(), 6u);

    // Play goes on from where it was.
    press("stopControlBtn");
    press("forceStartControlBtn");
    QTest::mouseClick(page->findChild<QPushButton*>("exitPB"), Qt::LeftButton);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("common/matches/current.jsonl"))) << "kept as the report";
}

} // namespace
