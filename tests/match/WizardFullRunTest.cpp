// The console's main flow through its own window: the operator sets up a
// match with mouse clicks, presses START, the launcher starts the demo
// simulator and engines, the referee page shows the simulator's robots, and
// the referee page's EXIT ends every program the start launched.
#include "app/Config.h"
#include "app/PageFactory.h"
#include "app/Pitchwright3.h"
#include "app/TeamConfig.h"
#include "field/VisionMonitor.h"
#include "match/CompetionRefereePage.h"
#include "match/CompetitionSettingsPage.h"
#include "match/ProgramNames.h"
#include "platform/ProcessControl.h"
#include "scripts/ScriptCatalogue.h"

#include "SetupFixture.h"

#include <QDir>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

namespace {

// The console's pages, except that the set-up and referee pages see and end
// only the programs this test's start launched (other tests run the same
// programs at the same time).
class OwnProgramsPages : public PageFactory
{
public:
    CompetitionSettingsPage* setup = nullptr;
    CompetionRefereePage* referee = nullptr;
    QStringList closed;
    QStringList refereeMessages;

    QList<qint64> launched() const { return setup ? setup->matchStart()->launchedPids() : QList<qint64>(); }
    int running(const QString& image) const
    {
        int n = 0;
        for (qint64 pid : findProgramProcesses(image)) n += launched().contains(pid) ? 1 : 0;
        return n;
    }

    SetupPageInterface* createSetupPage() override
    {
        MatchStart::Hooks hooks;
        hooks.engineRunning = [](const QList<qint64>& launched) {
            for (qint64 pid : findProgramProcesses(ProgramNames::engineImage()))
                if (launched.contains(pid)) return true;
            return false;
        };
        return setup = new CompetitionSettingsPage(nullptr, hooks);
    }
    RefereePageInterface* createRefereePage() override
    {
        RefereePageHooks hooks;
        hooks.confirm = [](const QString&) { return true; };
        hooks.critical = hooks.warning = [this](const QString& t, const QString& x) { refereeMessages << t + ": " + x; };
        hooks.message = [this](const QString& x) { refereeMessages << x; };
        hooks.closeProgram = [this](const QString& image) {
            closed << image;
            for (qint64 pid : findProgramProcesses(image))
                if (launched().contains(pid)) ::kill(pid_t(pid), SIGTERM);
        };
        return referee = new CompetionRefereePage(nullptr, hooks);
    }
};

bool monitorShowsRobots(VisionMonitor* m, int team)
{
    for (int n = 1; n <= 12; ++n)
        if (m->robotItem(team, n)) return true;
    return false;
}

class WizardFullRun : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        auto f = std::make_unique<OwnProgramsPages>();
        pages = f.get();
        window = std::make_unique<Pitchwright3>(std::move(f));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        if (pages)
            for (qint64 pid : pages->launched()) ::kill(pid_t(pid), SIGKILL); // should a check have failed
        window.reset();
        SetupFixture::TearDown();
    }

    // Runs the plan through START and checks what the window then shows.
    void runMatch(const WizardDriver::Plan& plan, int engines)
    {
        WizardDriver drive(pages->setup);
        ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());

        ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000))
            << "status: " << qPrintable(pages->setup->startStatusLabel()->text()) << " messages: "
            << qPrintable(drive.answerer().seen().join(" | "));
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
        EXPECT_TRUE(waitUntil([&] {
            return pages->running(ProgramNames::engineImage()) == 0 &&
                   pages->running(ProgramNames::simulatorImage()) == 0;
        }, 10000));
        EXPECT_FALSE(Config::instance()->engineRunning());
        // Back on the set-up's script step, ready for the next start.
        EXPECT_EQ(window->currentPage(), pages->setup);
        EXPECT_EQ(pages->setup->currentStep(), int(CompetitionSettingsPage::ScriptStep));
    }

    OwnProgramsPages* pages = nullptr;
    std::unique_ptr<Pitchwright3> window;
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

} // namespace
