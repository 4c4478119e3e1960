// The console's window around a match, through its own controls and the demo
// programs: what the set-up page shows once a match has ended (one set up in
// the wizard, or one taken up from its journal).
#include "app/MainWindow.h"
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

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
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
        const QPixmap shot = screen && QGuiApplication::platformName() != "offscreen" ? screen->grabWindow(0)
                                                                                     : window->grab();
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

} // namespace
