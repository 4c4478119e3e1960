// The console's window around a match, through its own controls and the demo
// programs: what the set-up page shows once a match has ended (one set up in
// the wizard, or one taken up from its journal), and what leaving the console
// during a match does to the match.
#include "app/MainWindow.h"
#include "match/ExitQuestion.h"
#include "match/MatchResume.h"
#include "match/ui/ExitQuestionDialog.h"
#include "match/ui/RefereePage.h"
#include "platform/CompanionProcesses.h"
#include "platform/ProcessControl.h"
#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "setup/ProgramNames.h"
#include "setup/ui/ChoiceButton.h"
#include "setup/ui/CompetitionSettingsPage.h"
#include "setup/ui/EnvironmentChoiceWidget.h"
#include "setup/ui/ItemWidget.h"
#include "setup/ui/MemberSubWidget.h"
#include "setup/ui/NumberChoiceWidget.h"
#include "setup/ui/SelectModeWidget.h"
#include "setup/ui/SelectNumberWidget.h"
#include "setup/ui/TeamConfigWidget.h"

#include "OwnProgramsPages.h"
#include "SetupFixture.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QRegExp>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <csignal>
#include <map>
#include <tuple>
#include <sys/types.h>

namespace {

using Players = std::map<int, std::pair<int, int>>; // colour*100 + number -> (number, role index)

class AppFlow : public SetupFixture
{
protected:
    void SetUp() override
    {
        SetupFixture::SetUp();
        openConsole();
    }
    void TearDown() override
    {
        if (pages)
            for (qint64 pid : pages->launched()) ::kill(pid_t(pid), SIGKILL); // should a check have failed
        killOrphans();
        window.reset();
        CompanionProcesses::forgetAll();
        SetupFixture::TearDown();
    }

    void openConsole()
    {
        auto f = std::make_unique<OwnProgramsPages>();
        pages = f.get();
        window = std::make_unique<MainWindow>(std::move(f));
        window->setConfirmFunction([this](const QString& q, QWidget*) {
            questions << q;
            return true;
        });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // The console dies: what it started runs on, and a new console starts
    // with an empty store in the same folder.
    void consoleDies()
    {
        orphans += pages->launched();
        window.reset();
        pages = nullptr;
        CompanionProcesses::forgetAll();
        Config::resetInstanceForTests();
        openConsole();
    }
    void killOrphans()
    {
        for (qint64 pid : orphans) ::kill(pid_t(pid), SIGKILL);
        waitUntil(
            [&] {
                for (const QString& image : {ProgramNames::engineImage(), ProgramNames::simulatorImage()})
                    for (qint64 pid : findProgramProcesses(image))
                        if (orphans.contains(pid)) return false;
                return true;
            },
            10000);
        orphans.clear();
    }

    bool onField(int timeoutMs = 40000)
    {
        return waitUntil([&] { return window->currentPage() == pages->referee; }, timeoutMs);
    }
    void pressExit()
    {
        auto* exit = pages->referee->findChild<QPushButton*>("exitPB");
        ASSERT_TRUE(exit);
        QTest::mouseClick(exit, Qt::LeftButton);
    }
    bool programsGone()
    {
        return waitUntil(
            [&] {
                return pages->running(ProgramNames::engineImage()) == 0 &&
                       pages->running(ProgramNames::simulatorImage()) == 0;
            },
            10000);
    }

    // The players of the match, as the store has them.
    static Players storedPlayers()
    {
        Players p;
        for (int colour = 0; colour < 2; ++colour)
            for (const auto& e : Config::instance()->teamConfig(colour)->players())
                p[colour * 100 + e.first] = {e.second.number, e.second.roleIndex};
        return p;
    }
    // The ticked rows of the set-up's rosters.
    Players rosterRows() const
    {
        Players p;
        NumberChoiceWidget* numbers = pages->setup->numberStep()->choseNumberWidget();
        for (TeamColor colour : {YELLOW, BLUE}) {
            MemberSubWidget* roster = numbers->roster(colour);
            if (!roster) continue;
            for (ItemWidget* row : roster->rows())
                if (row->isChecked())
                    p[colour * 100 + row->number()] = {row->number(), Roster::roleIndex(row->roleText())};
        }
        return p;
    }
    // The text of a summary chip under the steps, or "(hidden)".
    QString chip(int which) const
    {
        QWidget* w = pages->setup->indicator(which);
        return w->isVisibleTo(window.get()) ? w->findChild<QLabel*>("textLB")->text() : QStringLiteral("(hidden)");
    }

    // PW_APPFLOW_SHOTS=folder keeps a picture of the screen (or the window,
    // offscreen) at the moments worth looking at.
    void keepPicture(const QString& name) const
    {
        const QString folder = QString::fromLocal8Bit(qgetenv("PW_APPFLOW_SHOTS"));
        if (folder.isEmpty()) return;
        QTest::qWait(500); // painted on the screen
        QScreen* screen = QGuiApplication::primaryScreen();
        const QPixmap shot =
            screen && QGuiApplication::platformName() != "offscreen" ? screen->grabWindow(0) : window->grab();
        shot.save(QDir(folder).filePath(name));
    }

    OwnProgramsPages* pages = nullptr;
    std::unique_ptr<MainWindow> window;
    QList<qint64> orphans; // programs of a console that "died"
    QStringList questions;
};

// After a match the set-up page holds that match's set-up on its script
// step: START starts the same match again, and PREV walks back through its
// players and teams - also when the match was taken up from its journal by
// a console that never went through the wizard.
TEST_F(AppFlow, AfterAnyMatchTheSetUpPageIsThatMatchReadyToStartAgain)
{
    enum How { InTheWizard, ResumedWithItsEnginesRunning, ResumedWithANewStart };
    for (How how : {InTheWizard, ResumedWithItsEnginesRunning, ResumedWithANewStart}) {
        SCOPED_TRACE(how);
        WizardDriver::Plan plan; // GAME, SIMU, both teams, every player
        // Yellow on the right of the picture: not what a fresh wizard shows
        // (the step keeps its ends from the last match).
        plan.changeEnds = pages->setup->teamStep()->yellowOnLeft();
        {
            WizardDriver drive(pages->setup);
            ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());
        }
        ASSERT_TRUE(onField());
        const Players players = storedPlayers();
        ASSERT_EQ(players.size(), 12u);
        const MatchSetup played = Config::instance()->matchSetup();
        ASSERT_EQ(played.yellowSide, 2);

        if (how != InTheWizard) {
            consoleDies();
            if (how == ResumedWithANewStart) killOrphans();
            questions.clear();
            window->offerResume();
            ASSERT_EQ(questions.size(), 1);
            ASSERT_TRUE(onField()) << qPrintable(pages->setup->startStatusLabel()->text());
        }
        pressExit();
        killOrphans(); // a real console ends the programs it took over; this test's pages end only their own
        ASSERT_TRUE(programsGone());

        CompetitionSettingsPage* setup = pages->setup;
        ASSERT_EQ(window->currentPage(), setup);
        EXPECT_EQ(setup->currentStep(), int(CompetitionSettingsPage::ScriptStep));
        EXPECT_EQ(setup->nextButton()->text(), QStringLiteral("START \n GAME"));
        EXPECT_EQ(chip(CompetitionSettingsPage::ModeIndicator), QStringLiteral("GAME"));
        EXPECT_EQ(chip(CompetitionSettingsPage::EnvironmentIndicator), QStringLiteral("SIMU"));
        EXPECT_EQ(chip(CompetitionSettingsPage::YellowIndicator), QStringLiteral("YELLOW"));
        EXPECT_EQ(chip(CompetitionSettingsPage::BlueIndicator), QStringLiteral("BLUE"));
        if (how == ResumedWithANewStart) keepPicture("setup-after-resumed-match.png");

        WizardDriver drive(setup);
        drive.prev();
        ASSERT_EQ(setup->currentStep(), int(CompetitionSettingsPage::NumberStep));
        EXPECT_EQ(rosterRows(), players) << "the match's players";
        drive.prev();
        ASSERT_EQ(setup->currentStep(), int(CompetitionSettingsPage::TeamStep));
        EXPECT_TRUE(setup->teamStep()->yellowButton()->isChecked());
        EXPECT_TRUE(setup->teamStep()->blueButton()->isChecked());
        EXPECT_FALSE(setup->teamStep()->yellowOnLeft());
        EXPECT_TRUE(setup->envirStep()->simuButton()->chosen());
        EXPECT_TRUE(setup->modeStep()->gameButton()->chosen());

        // Forward again and START: the same match as before.
        for (int step = 0; step < 2; ++step) ASSERT_TRUE(drive.next()) << step;
        ASSERT_EQ(setup->currentStep(), int(CompetitionSettingsPage::ScriptStep));
        ASSERT_TRUE(drive.next() && drive.summary()) << qPrintable(drive.error());
        ASSERT_TRUE(drive.accept());
        ASSERT_TRUE(onField()) << qPrintable(drive.answerer().seen().join(" | "));
        const MatchSetup again = Config::instance()->matchSetup();
        EXPECT_EQ(std::make_tuple(again.mode, again.envir, again.teams, again.yellowSide, again.blueSide),
                  std::make_tuple(played.mode, played.envir, played.teams, played.yellowSide, played.blueSide));
        EXPECT_EQ(storedPlayers(), players);
        pressExit();
        ASSERT_TRUE(programsGone());
    }
}

// Leaving the console (its close button) while a game runs asks whether the
// match ends here, is kept for the next start, or goes on.
TEST_F(AppFlow, LeavingDuringAMatchAsksWhetherToEndOrKeepIt)
{
    const QString journal = dir.filePath("common/matches/current.jsonl");
    auto reports = [&] {
        return QDir(dir.filePath("common/matches")).entryList({"*.jsonl"}, QDir::Files).filter(QRegExp("^2"));
    };
    struct Case {
        ExitQuestion::Answer answer;
        int exitCode;         // 7: the console stays
        bool programsStopped; // by the window itself, before the console ends
        MatchResume::Kind next;
        int reports;
    } cases[] = {
        {ExitQuestion::EndMatch, 0, true, MatchResume::Nothing, 1},
        {ExitQuestion::KeepMatch, 0, false, MatchResume::Resumable, 0},
        {ExitQuestion::Cancel, 7, false, MatchResume::Resumable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.answer));
        for (const QString& f : reports()) QFile::remove(dir.filePath("common/matches/" + f));
        {
            WizardDriver drive(pages->setup);
            ASSERT_TRUE(drive.startMatch(WizardDriver::Plan())) << qPrintable(drive.error());
        }
        ASSERT_TRUE(onField());
        RefereePage* page = pages->referee;
        QTest::mouseClick(page->findChild<QPushButton*>("firstHalfBtn"), Qt::LeftButton);
        ASSERT_TRUE(QFileInfo::exists(journal));
        questions.clear();
        pages->closed.clear();

        // The close button, inside the event loop; the question is answered
        // with a click on its button.
        QString asked;
        QStringList offered;
        QObject pass;
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<ExitQuestionDialog*>(QApplication::activeModalWidget());
            if (!dlg) return;
            asked = dlg->findChild<QLabel*>("msgLB")->text();
            for (ExitQuestion::Answer a : ExitQuestion::answers())
                if (dlg->button(a) && dlg->button(a)->isVisible()) offered << dlg->button(a)->text();
            if (c.answer == ExitQuestion::Cancel && QTest::qWaitForWindowExposed(dlg)) keepPicture("exit-question.png");
            QTest::mouseClick(dlg->button(c.answer), Qt::LeftButton);
        });
        answerer.start(20);
        QTimer::singleShot(0, &pass, [&] {
            QTest::mouseClick(window->exitButton(), Qt::LeftButton);
            QTimer::singleShot(0, &pass, [] { QCoreApplication::exit(7); });
        });
        EXPECT_EQ(qApp->exec(), c.exitCode);
        answerer.stop();

        EXPECT_TRUE(questions.isEmpty()) << "not the plain question: " << qPrintable(questions.join(" | "));
        EXPECT_EQ(asked, ExitQuestion::text());
        EXPECT_EQ(offered, (QStringList{"End the match", "Keep to resume", "Cancel"}));
        EXPECT_EQ(MatchResume(dir.path()).kind(), c.next);
        EXPECT_EQ(reports().size(), c.reports) << qPrintable(reports().join(" "));
        if (c.programsStopped) {
            EXPECT_EQ(pages->closed, (QStringList{ProgramNames::engineImage(), ProgramNames::simulatorImage()}));
            EXPECT_TRUE(programsGone());
            EXPECT_FALSE(page->matchInProgress());
        } else {
            // Kept: the console's end stops them (ConsoleStartup::finish); cancelled: the match goes on.
            EXPECT_TRUE(pages->closed.isEmpty());
            EXPECT_TRUE(page->matchInProgress());
            EXPECT_EQ(window->currentPage(), page);
        }
        if (c.answer == ExitQuestion::Cancel) {
            EXPECT_TRUE(Config::instance()->engineRunning());
            EXPECT_EQ(pages->running(ProgramNames::engineImage()), 2);
        }

        // Ready for the next case: a match still running ends as the referee
        // page's EXIT ends it; after its end the operator goes to the set-up.
        if (page->matchInProgress()) pressExit();
        else QTest::mouseClick(window->navigationButtons().at(0), Qt::LeftButton);
        ASSERT_EQ(window->currentPage(), pages->setup);
        ASSERT_TRUE(programsGone());
        for (const QString& f : reports()) QFile::remove(dir.filePath("common/matches/" + f));
        ASSERT_EQ(MatchResume(dir.path()).kind(), MatchResume::Nothing);
    }
}

} // namespace
