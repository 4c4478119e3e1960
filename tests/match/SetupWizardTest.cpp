// The set-up page driven with clicks: steps per environment, going back,
// one or two teams, the summaries, and the start (without launching anything).
#include "setup/ui/CompetitionSettingsPage.h"

#include "app/PageFactory.h"
#include "app/MainWindow.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "setup/ui/ChoiceButton.h"
#include "match/ui/RefereePage.h"
#include "setup/ui/NumberChoiceWidget.h"
#include "setup/ui/ConnectConfigWidget.h"
#include "setup/ui/ImageItem.h"
#include "setup/ui/PlayerItem.h"
#include "setup/ui/ScriptConfigWidget.h"
#include "setup/ui/SelectNumberWidget.h"
#include "setup/ui/SummaryDialogs.h"
#include "setup/ui/TeamConfigWidget.h"
#include "scripts/ui/ScriptManageTable.h"
#include "scripts/ui/TrainScriptWidget.h"

#include "RadioSimProcess.h"
#include "RadioTestSupport.h"
#include "SetupFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {

using Page = CompetitionSettingsPage;

// Each test builds its own page on top of the fixture's working folder. The hooks stand in for the
// engine probe and the program launch, and they are counted in probes and launches, so a test can
// check what a start attempted without any process running.
class WizardTest : public SetupFixture
{
protected:
    // A page whose start launches nothing; engineAfter: probes until the engine shows (-1 never).
    void makePage()
    {
        MatchStart::Hooks h;
        // The probe reports the engine only once probes exceeds engineAfter. With engineAfter = 2,
        // probes 1 and 2 give false and the third gives true. With -1 the && short-circuits, so
        // probes is never incremented and the engine never shows.
        h.engineRunning = [this](const QList<qint64>&) { return engineAfter >= 0 && ++probes > engineAfter; };
        // The launch counts itself and reports success. Launches run on the global thread pool,
        // which is why TearDown waits for that pool before the fixture goes away.
        h.launch = [this](const LaunchSettings&, ProgramLauncher::Notify, ProgramLauncher::Wait, QList<qint64>*) {
            ++launches;
            return true;
        };
        // The page is built with no parent and with the test hooks, so its start path goes through
        // the counters above.
        page = std::make_unique<Page>(nullptr, h);
        page->show();
        // Every test clicks real widgets, so the page must be on screen before the driver uses it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
        // The driver is given the raw page pointer, so each new page needs a new driver.
        drive = std::make_unique<WizardDriver>(page.get());
    }
    void SetUp() override
    {
        SetupFixture::SetUp();
        // The page is made after the fixture has reset the store and the catalogue, so it reads
        // this test's working folder.
        makePage();
    }
    void TearDown() override
    {
        // A pending launch increments this fixture's counter, so every pool task must finish
        // before the fixture is destroyed.
        QThreadPool::globalInstance()->waitForDone(); // the launches call back into this fixture
        // The driver goes before the page it points to.
        drive.reset();
        page.reset();
        // The store is reset only after the page is gone, because the page holds on to the store's
        // objects.
        SetupFixture::TearDown();
    }
    // Counts the step titles that are showing; the chosen environment decides how many that is.
    int visibleTitles() const
    {
        int n = 0;
        for (QLabel* t : page->titleLabels()) n += t->isVisible() ? 1 : 0;
        return n;
    }
    // Builds a driver plan; changeEnds defaults to false.
    static WizardDriver::Plan plan(ModeType mode, EnvironmentType envir, bool yellow, bool blue,
                                   bool changeEnds = false)
    {
        WizardDriver::Plan p;
        p.mode = mode;
        p.envir = envir;
        p.yellow = yellow;
        p.blue = blue;
        p.changeEnds = changeEnds;
        return p;
    }

    std::unique_ptr<Page> page;
    std::unique_ptr<WizardDriver> drive;
    // Probes before the engine counts as running; -1 means it never does.
    int engineAfter = -1;
    int probes = 0;
    int launches = 0;
};

// Walks the wizard in both environments and checks the titles, the last step, the button text and
// the summary, with no launch.
TEST_F(WizardTest, FiveStepsInTheSimulatorSixOnTheRealField)
{
    struct Case {
        EnvironmentType envir;
        int titles;
        int last;
    };
    // The simulator shows 5 titles and ends on the script step. The real field shows 6 and ends on
    // the connect step.
    for (const Case& c : {Case{SIMU, 5, Page::ScriptStep}, Case{REAL, 6, Page::ConnectStep}}) {
        const WizardDriver::Plan p = plan(GAME, c.envir, true, false);
        ASSERT_TRUE(drive->reach(p, Page::ScriptStep)) << qPrintable(drive->error());
        EXPECT_EQ(visibleTitles(), c.titles);
        // The connect title exists in both cases; only its visibility differs.
        EXPECT_EQ(page->titleLabels().last()->text(), QString("CONNECT CONFIG"));
        EXPECT_EQ(page->lastStep(), c.last);
        // On the script step, the button becomes START only where that step is the last.
        EXPECT_EQ(page->nextButton()->text(), c.envir == SIMU ? QString("START \n GAME") : QString("NEXT"));
        // Titles up to the current step are lit.
        EXPECT_TRUE(page->titleLabels()[Page::ScriptStep]->isEnabled());
        // The step after the current one stays dark, while the arrow leading into the current step
        // is lit.
        EXPECT_FALSE(page->titleLabels()[Page::ConnectStep]->isEnabled());
        EXPECT_TRUE(page->arrowLabels()[Page::ScriptStep - 1]->isEnabled());
        // Fills in the script step's choices from the plan before moving on.
        drive->act(p, Page::ScriptStep);
        ASSERT_TRUE(drive->next());
        // On the real field, NEXT from the script step leads to the connect step, which then
        // carries the START label.
        if (c.envir == REAL) {
            EXPECT_EQ(page->currentStep(), int(Page::ConnectStep));
            EXPECT_EQ(page->nextButton()->text(), QString("START \n GAME"));
            ASSERT_TRUE(drive->next());
        }
        // Pressing START on the last step opens a summary dialog; the launch comes only from that
        // dialog.
        ASSERT_TRUE(drive->summary()) << "the summary follows the last step";
        QTest::mouseClick(drive->summary()->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !drive->summary(); }));
        // Closing the summary without starting leaves the wizard on the step it was on.
        EXPECT_EQ(page->currentStep(), c.last) << "closing the summary keeps the step";
        EXPECT_EQ(launches, 0);
    }
}

// The first step hides prev, shows no mode indicator, and only later names the chosen mode on the
// button.
TEST_F(WizardTest, PrevOnTheFirstStepIsHiddenAndNextNamesTheMode)
{
    EXPECT_FALSE(page->prevButton()->isVisible());
    EXPECT_EQ(page->nextButton()->text(), QString("NEXT"));
    EXPECT_FALSE(page->indicator(Page::ModeIndicator)->isVisible());
    ASSERT_TRUE(drive->reach(plan(TRAIN, SIMU, true, false), Page::TeamStep));
    EXPECT_TRUE(page->prevButton()->isVisible());
    EXPECT_TRUE(page->indicator(Page::ModeIndicator)->isVisible());
    EXPECT_TRUE(page->indicator(Page::EnvironmentIndicator)->isVisible());
    ASSERT_TRUE(drive->reach(plan(TRAIN, SIMU, true, false), Page::ScriptStep));
    // In training, the START button names TRAIN instead of GAME.
    EXPECT_EQ(page->nextButton()->text(), QString("START \n TRAIN"));
}

// On the mode, environment and team steps, NEXT without a choice shows one message and stays on
// that step.
TEST_F(WizardTest, EachChoiceStepSaysWhatIsMissing)
{
    struct Case {
        int step;
        QString message;
    };
    for (const Case& c : {Case{Page::ModeStep, "No mode has been chosen."},
                          Case{Page::EnvironmentStep, "No environment has been chosen."},
                          Case{Page::TeamStep, "No team has been chosen."}}) {
        // The page goes first, then the store, then a new page, so every case begins with a blank
        // set-up. The page holds the store's objects, so the store cannot be reset while the page
        // is alive.
        page.reset();
        Config::resetInstanceForTests();
        makePage();
        // The plan chooses no team, and reach stops on c.step before anything is chosen there.
        ASSERT_TRUE(drive->reach(plan(GAME, SIMU, false, false), c.step));
        // Clears earlier messages so only the one from this NEXT is compared.
        answers.clear();
        EXPECT_FALSE(drive->next());
        // Exactly one modal message, worded for the missing choice.
        EXPECT_EQ(answers.seen(), QStringList{c.message});
        EXPECT_EQ(page->currentStep(), c.step);
    }
}

// Going back undoes the later steps: first the player markers, then the team choice with its sides
// and pictures.
TEST_F(WizardTest, GoingBackPastStepsFourAndThreeResetsThem)
{
    ASSERT_TRUE(drive->reach(plan(GAME, SIMU, true, true), Page::ScriptStep));
    // From the script step, prev lands on the number step.
    drive->prev();
    ASSERT_EQ(page->currentStep(), int(Page::NumberStep));
    SelectNumberWidget* numbers = page->numberStep();
    ASSERT_TRUE(numbers->marker(YELLOW, 0));
    EXPECT_TRUE(numbers->marker(YELLOW, 0)->isVisible()) << "pre-filled from the role file";
    // The marker takes its value from the role file in the template folder.
    EXPECT_EQ(numbers->marker(YELLOW, 0)->number(), 4) << "Defender 4 comes first by name";

    // Back to the teams: the markers go, the colours stay.
    drive->prev();
    // Leaving the number step backwards removes every marker, while the team buttons keep their
    // state.
    ASSERT_EQ(page->currentStep(), int(Page::TeamStep));
    EXPECT_EQ(numbers->marker(YELLOW, 0), nullptr);
    EXPECT_EQ(numbers->marker(BLUE, 0), nullptr);
    TeamConfigWidget* teams = page->teamStep();
    EXPECT_TRUE(teams->yellowButton()->isChecked() && teams->blueButton()->isChecked());
    // Both teams checked is stored as 3.
    EXPECT_EQ(Config::instance()->matchSetup().teams, 3);

    // Back to the environment: the colour choice goes.
    drive->prev();
    ASSERT_EQ(page->currentStep(), int(Page::EnvironmentStep));
    const MatchSetup& s = Config::instance()->matchSetup();
    // Back on the environment step, the team count and both sides go to 0.
    EXPECT_EQ(s.teams, 0);
    EXPECT_EQ(s.yellowSide, 0);
    EXPECT_EQ(s.blueSide, 0);
    EXPECT_FALSE(teams->yellowButton()->isChecked() || teams->blueButton()->isChecked());
    EXPECT_FALSE(Config::instance()->teamConfig(0)->selected() || Config::instance()->teamConfig(1)->selected());
    EXPECT_FALSE(page->indicator(Page::YellowIndicator)->isVisible());
    // The pictures animate, so the test polls for up to 3000 ms until both reach their off-field
    // spots at (99, 190) and (517, 190) with zero opacity.
    EXPECT_TRUE(waitUntil(
        [&] {
            return teams->teamImage(YELLOW)->opacity() == 0.0 && teams->teamImage(BLUE)->opacity() == 0.0 &&
                   teams->teamImage(YELLOW)->pos() == QPointF(99, 190) &&
                   teams->teamImage(BLUE)->pos() == QPointF(517, 190);
        },
        3000))
        << "both team pictures leave the field";
}

// Only a game in the simulator takes both teams. In the other three cases, picking blue after
// yellow replaces yellow.
TEST_F(WizardTest, TrainingOrTheRealFieldTakeOneTeamAGameInTheSimulatorBoth)
{
    struct Case {
        ModeType mode;
        EnvironmentType envir;
        bool both;
    };
    for (const Case& c :
         {Case{TRAIN, SIMU, false}, Case{GAME, REAL, false}, Case{TRAIN, REAL, false}, Case{GAME, SIMU, true}}) {
        ASSERT_TRUE(drive->reach(plan(c.mode, c.envir, false, false), Page::TeamStep));
        TeamConfigWidget* teams = page->teamStep();
        // Yellow is clicked first, so in the one-team cases the blue click must take yellow's
        // place.
        drive->click(teams->yellowButton());
        drive->click(teams->blueButton());
        EXPECT_EQ(teams->yellowButton()->isChecked(), c.both) << c.mode << c.envir;
        EXPECT_TRUE(teams->blueButton()->isChecked());
        EXPECT_EQ(Config::instance()->teamConfig(0)->selected(), c.both);
        EXPECT_EQ(page->indicator(Page::YellowIndicator)->isVisible(), c.both);
        EXPECT_TRUE(page->indicator(Page::BlueIndicator)->isVisible());
        // The pictures slide to their places (or off the field) and fade.
        ImageItem* yellow = teams->teamImage(YELLOW);
        ImageItem* blue = teams->teamImage(BLUE);
        // Yellow ends at the left place when both play, and otherwise at its off-field spot (99,
        // 190) with opacity 0.
        const QPointF yellowAt = c.both ? TeamConfigWidget::leftPlace() : QPointF(99, 190);
        EXPECT_TRUE(waitUntil(
            [&] {
                return yellow->pos() == yellowAt && yellow->opacity() == (c.both ? 1.0 : 0.0) &&
                       blue->pos() == TeamConfigWidget::rightPlace() && blue->opacity() == 1.0;
            },
            3000))
            << yellow->pos().x() << " " << yellow->opacity() << " " << blue->pos().x();
        // A second click takes the team out again.
        drive->click(teams->blueButton());
        EXPECT_FALSE(teams->blueButton()->isChecked());
    }
}

// Runs the whole wizard to its summary three times, checking the rows and the sides stored after
// each change of ends.
TEST_F(WizardTest, SummariesAfterAChangeOfEnds)
{
    // Both teams in a game in the simulator: the two-team summary.
    ASSERT_TRUE(drive->setUp(plan(GAME, SIMU, true, true, true))) << qPrintable(drive->error());
    auto* both = qobject_cast<ShowBothConfigDlg*>(drive->summary());
    ASSERT_TRUE(both);
    EXPECT_EQ(both->rowText("modeLB"), QString("GAME MODE"));
    EXPECT_EQ(both->rowText("envLB"), QString("SIMU"));
    EXPECT_EQ(both->rowText("labelLB"), QString("PACKAGE"));
    EXPECT_EQ(both->rowText("yellowSideLB"), QString("YELLOW DEFENDS THE BOTTOM GOAL"));
    EXPECT_EQ(both->rowText("blueSideLB"), QString("BLUE DEFENDS THE TOP GOAL"));
    EXPECT_EQ(both->rowText("yellowPlayersLB"), QString("6 players"));
    EXPECT_EQ(both->rowText("bluePlayersLB"), QString("6 players"));
    EXPECT_EQ(both->rowText("yellowNameLB"), QString("Default"));
    const MatchSetup& s = Config::instance()->matchSetup();
    // After the change of ends yellow is on side 2 and blue on side 1, and the field geometry
    // holds the same sides.
    EXPECT_EQ(s.yellowSide, 2);
    EXPECT_EQ(s.blueSide, 1);
    EXPECT_EQ(Config::instance()->fieldGeometry()->teamSide(0), 2);
    EXPECT_EQ(Config::instance()->fieldGeometry()->teamSide(1), 1);
    // Reset starts over.
    QTest::mouseClick(both->resetButton(), Qt::LeftButton);
    EXPECT_EQ(page->currentStep(), int(Page::ModeStep));
    EXPECT_FALSE(page->indicator(Page::YellowIndicator)->isVisible());
    EXPECT_EQ(Config::instance()->matchSetup().teams, 0);
    EXPECT_TRUE(waitUntil([&] { return !drive->summary(); }));

    // One team (training): the one-team summary; the ends were changed back.
    WizardDriver::Plan train = plan(TRAIN, SIMU, true, false, true);
    ASSERT_TRUE(drive->setUp(train)) << qPrintable(drive->error());
    auto* one = qobject_cast<showConfigDlg*>(drive->summary());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rowText("modeLB"), QString("TRAIN MODE"));
    EXPECT_EQ(one->rowText("teamLB"), QString("TEAM YELLOW DEFENDS THE TOP GOAL"));
    EXPECT_EQ(one->rowText("playersLB"), QString("6 players"));
    EXPECT_EQ(one->rowText("scriptLB"), QString("SCRIPT:\nKickOffTrain"));
    EXPECT_EQ(one->rowText("envLB"), QString("SIMU"));
    // The simulator summary has no transmitter row.
    EXPECT_EQ(one->findChild<QLabel*>("connectLB"), nullptr);
    QTest::mouseClick(one->closeButton(), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return !drive->summary(); }));

    // Blue alone on the real field, ends changed once more: blue on side 1,
    // the top goal on the monitor.
    // The transmitter was not tried.
    ASSERT_TRUE(drive->setUp(plan(GAME, REAL, false, true, true))) << qPrintable(drive->error());
    one = qobject_cast<showConfigDlg*>(drive->summary());
    ASSERT_TRUE(one);
    EXPECT_EQ(one->rowText("teamLB"), QString("TEAM BLUE DEFENDS THE TOP GOAL"));
    EXPECT_EQ(one->rowText("scriptLB"), QString("PACKAGE:\nDefault"));
    EXPECT_EQ(one->rowText("envLB"), QString("FIELD"));
    // The expected text matches the dialog's own spelling.
    EXPECT_EQ(one->rowText("connectLB"), QString("Disconnectted"));
}

// The summary says which goal each team defends as the field monitor shows
// it (+x up: side 1 the top goal), in words and in a small picture of the
// field with that goal in the team's colour; the sides themselves, which the
// engine is given, stay as chosen.
TEST_F(WizardTest, SummarySaysWhichGoalEachTeamDefendsOnTheMonitor)
{
    // These are the colours the goal mouths must show in each summary picture.
    const QColor yellow(0xFF, 0xC7, 0x6C), blue(0x84, 0xC0, 0xEB);
    struct Case {
        int teams, yellowSide, blueSide;
        const char* row;
        const char* text;
        QColor top, bottom; // goal mouths in the row's picture; invalid: plain
    };
    // Each row gives the stored team count and sides, the summary row to read, its words, and the
    // colours expected at the top and bottom goal mouths. Side 1 is the top goal, and the picture
    // follows the words.
    const Case cases[] = {
        {1, 1, 2, "teamLB", "TEAM YELLOW DEFENDS THE TOP GOAL", yellow, QColor()},
        {1, 2, 1, "teamLB", "TEAM YELLOW DEFENDS THE BOTTOM GOAL", QColor(), yellow},
        {2, 1, 1, "teamLB", "TEAM BLUE DEFENDS THE TOP GOAL", blue, QColor()},
        {2, 2, 2, "teamLB", "TEAM BLUE DEFENDS THE BOTTOM GOAL", QColor(), blue},
        {3, 1, 2, "teamLB", "BOTH: YELLOW DEFENDS THE TOP GOAL, BLUE THE BOTTOM GOAL", yellow, blue},
        {3, 2, 1, "teamLB", "BOTH: YELLOW DEFENDS THE BOTTOM GOAL, BLUE THE TOP GOAL", blue, yellow},
        {3, 1, 2, "yellowSideLB", "YELLOW DEFENDS THE TOP GOAL", yellow, QColor()},
        {3, 1, 2, "blueSideLB", "BLUE DEFENDS THE BOTTOM GOAL", QColor(), blue},
        {3, 2, 1, "yellowSideLB", "YELLOW DEFENDS THE BOTTOM GOAL", QColor(), yellow},
        {3, 2, 1, "blueSideLB", "BLUE DEFENDS THE TOP GOAL", blue, QColor()},
    };
    // The colour of a goal mouth that no chosen team defends.
    const QColor plain(235, 240, 235);
    for (const Case& c : cases) {
        // The store is written directly, without the wizard, and the summary dialogs read it when
        // they are built.
        MatchSetup& s = Config::instance()->matchSetup();
        s.mode = 2;
        s.envir = 2;
        s.teams = c.teams;
        s.yellowSide = c.yellowSide;
        s.blueSide = c.blueSide;
        // teamLB is the one-column summary's row, the side rows the two-team summary's.
        std::unique_ptr<ConfigSummaryDialog> dlg;
        // teamLB belongs to the one-team dialog; the side rows belong to the two-team dialog.
        if (QString(c.row) == "teamLB") dlg = std::make_unique<showConfigDlg>();
        else dlg = std::make_unique<ShowBothConfigDlg>();
        // Labels failures with the row and the yellow side so the failing case can be found.
        const std::string what = std::string(c.row) + " " + std::to_string(c.yellowSide);
        EXPECT_EQ(dlg->rowText(c.row), QString(c.text)) << what;
        // Building the dialog must leave the stored sides unchanged.
        EXPECT_EQ(s.yellowSide, c.yellowSide) << what;
        EXPECT_EQ(s.blueSide, c.blueSide) << what;

        // The picture label is found by the row's object name with "Picture" appended.
        const QLabel* picture = dlg->findChild<QLabel*>(QString(c.row) + "Picture");
        ASSERT_NE(picture, nullptr) << what;
        const QImage img = picture->pixmap(Qt::ReturnByValue).toImage();
        ASSERT_FALSE(img.isNull()) << what;
        // The goal mouths sit in the middle of the picture's top and bottom edges.
        const QColor top = img.pixelColor(img.width() / 2, 2);
        const QColor bottom = img.pixelColor(img.width() / 2, img.height() - 3);
        // Only the rgb part is compared, so the alpha channel does not matter.
        EXPECT_EQ(top.rgb(), (c.top.isValid() ? c.top : plain).rgb()) << what << " top goal";
        EXPECT_EQ(bottom.rgb(), (c.bottom.isValid() ? c.bottom : plain).rgb()) << what << " bottom goal";
    }
}

TEST_F(WizardTest, TransmitterTestOfTheChosenColour)
{
    // A simulated transmitter process serves the second case's device pattern.
    RadioSimProcess sim(dir.path(), 3);
    ASSERT_TRUE(sim.start());
    struct Case {
        const char* name;
        QString pattern;
        QString state;
        QString summary;
    };
    // The first pattern points into the working folder, where no such device exists, so the
    // connection fails.
    const Case cases[] = {
        {"no device", dir.path() + "/none%1", "Connect Failed!", "Disconnectted"},
        {"transmitter answers", sim.devicePattern(), "Connected!", "Connected"},
    };
    for (const Case& c : cases) {
        // The port object keeps the device of its first open: a fresh store each time.
        page.reset();
        Config::resetInstanceForTests();
        makePage();
        Config* cfg = Config::instance();
        // The blue transmitter is taken from the new store and pointed at the case's device
        // pattern before the wizard reaches the connect step.
        TeamTransmitter* blue =
            TeamTransmitter::forTeam(cfg->teamConfig(BLUE), cfg->wirelessCommunication(), cfg->velocities());
        blue->setOptions(simOptions(c.pattern));
        ASSERT_TRUE(drive->reach(plan(TRAIN, REAL, false, true), Page::ConnectStep)) << qPrintable(drive->error());
        ConnectConfigWidget* step = page->connectStep();
        // The port and frequency are chosen by their text. After NEXT they are stored as comPort 3
        // and comFreq 7.
        step->portBox()->setCurrentText("3");
        step->frequencyBox()->setCurrentText("7");
        drive->click(step->connectButton());
        // Right after the click, the state shows Connecting... and the button is disabled until
        // the attempt ends.
        EXPECT_EQ(step->stateLabel()->text(), QString("Connecting...")) << c.name;
        EXPECT_FALSE(step->connectButton()->isEnabled()) << c.name;
        // The attempt has up to 15 s; the button is enabled again when it ends.
        ASSERT_TRUE(waitUntil([&] { return step->connectButton()->isEnabled(); }, 15000)) << c.name;
        EXPECT_TRUE(step->stateLabel()->text().startsWith(c.state))
            << c.name << ": " << qPrintable(step->stateLabel()->text());
        // Whether the connection succeeded is taken from the case's expected summary text.
        const bool connected = c.summary == QLatin1String("Connected");
        EXPECT_EQ(step->connectButton()->text(), connected ? QString("Disconnect") : QString("Connect")) << c.name;
        // The port choice is locked while connected.
        EXPECT_EQ(step->portBox()->isEnabled(), !connected) << c.name;
        EXPECT_EQ(blue->isOpen(), connected) << c.name;

        // The connect step is the last step on the real field, so NEXT opens the summary.
        ASSERT_TRUE(drive->next());
        auto* summary = qobject_cast<showConfigDlg*>(drive->summary());
        ASSERT_TRUE(summary) << c.name;
        EXPECT_EQ(summary->rowText("connectLB"), c.summary) << c.name;
        // By the time the summary shows, the page has closed the transmitter port, whatever the
        // connection state was.
        EXPECT_FALSE(blue->isOpen()) << c.name << ": the engine opens the port itself";
        EXPECT_EQ(Config::instance()->matchSetup().comPort, 3);
        EXPECT_EQ(Config::instance()->matchSetup().comFreq, 7);
        QTest::mouseClick(summary->closeButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !drive->summary(); }));
    }
}

// A start attempted while an engine already runs is refused with a message, with no launch and no
// startCompetition signal.
TEST_F(WizardTest, StartRefusedWhileAnEngineRuns)
{
    // With engineAfter 0 the very first probe reports a running engine.
    engineAfter = 0;
    QSignalSpy started(page.get(), &Page::startCompetition);
    ASSERT_TRUE(drive->startMatch(plan(GAME, SIMU, true, false))) << qPrintable(drive->error());
    // The refusal message arrives after the click, so the test polls for it.
    EXPECT_TRUE(waitUntil([&] { return !answers.seen().isEmpty(); }));
    EXPECT_EQ(answers.seen(),
              QStringList{"There are some program started, click stop button on 'referee tab' please!"});
    EXPECT_EQ(launches, 0);
    // After the refusal, NEXT is usable again.
    EXPECT_TRUE(page->nextButton()->isEnabled());
    EXPECT_EQ(started.count(), 0);
}

// With the poll count set to 4 and an engine that never shows, the start gives up after four
// polls. The page stays responsive the whole time.
TEST_F(WizardTest, StartGivesUpAfterTheConfiguredPollsWithoutFreezing)
{
    page.reset(); // the page holds on to the store's objects
    // Writes the poll count to the configuration file and reloads the store before the new page
    // reads it.
    setStartDetectCount(4);
    makePage();
    QSignalSpy started(page.get(), &Page::startCompetition);
    // engineAfter stays -1, so the probe never reports the engine.
    ASSERT_TRUE(drive->startMatch(plan(GAME, SIMU, true, true))) << qPrintable(drive->error());
    // The click came back at once: the page waits on a timer, showing so.
    EXPECT_TRUE(page->matchStart()->inProgress());
    // The result is not asserted here; the label text checked on the next line is what counts.
    waitUntil([&] { return page->startStatusLabel()->text() != QString("Starting the simulator..."); });
    EXPECT_EQ(page->startStatusLabel()->text(), QString("Starting the strategy engine... 0 s"));
    EXPECT_FALSE(page->nextButton()->isEnabled());
    EXPECT_FALSE(page->prevButton()->isEnabled());
    // A second START press while the start is in progress opens nothing and launches nothing more.
    drive->click(page->nextButton());
    EXPECT_EQ(drive->summary(), nullptr) << "a second START press does nothing";
    EXPECT_EQ(launches, 1);

    // The give-up message may take up to 10 s to appear.
    ASSERT_TRUE(waitUntil([&] { return !answers.seen().isEmpty(); }, 10000));
    EXPECT_EQ(answers.seen(), QStringList{"Launch competition program failed! Please click stop button on referee "
                                          "tab first, then re-start from competition-set tab."});
    // Exactly the configured number of polls ran before giving up.
    EXPECT_EQ(page->matchStart()->pollsDone(), 4);
    EXPECT_TRUE(page->nextButton()->isEnabled());
    EXPECT_TRUE(page->startStatusLabel()->text().isEmpty());
    EXPECT_EQ(started.count(), 0);
    // The store does not record an engine as running after a failed start.
    EXPECT_FALSE(Config::instance()->engineRunning());
}

// Once the probe reports the engine, the page emits startCompetition once, carrying the mode, and
// marks the engine as running.
TEST_F(WizardTest, StartEmitsTheModeOnceTheEngineRuns)
{
    // The engine shows on the third probe.
    engineAfter = 2;
    QSignalSpy started(page.get(), &Page::startCompetition);
    ASSERT_TRUE(drive->startMatch(plan(TRAIN, SIMU, false, true))) << qPrintable(drive->error());
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }, 10000)) << qPrintable(answers.seen().join(" | "));
    // The signal's first argument is the mode the wizard chose.
    EXPECT_EQ(started.first().at(0).toInt(), int(TRAIN));
    EXPECT_TRUE(Config::instance()->engineRunning());
    EXPECT_EQ(launches, 1);
    EXPECT_TRUE(page->nextButton()->isEnabled());
    EXPECT_EQ(Config::instance()->refereeCommunication().udpHost, QString("224.5.23.1"));
}

// An interrupted match taken up at start-up: the set-up in the store starts
// without the wizard's steps, says it is a resume, and a failure says where
// the match is kept.
TEST_F(WizardTest, AStoredSetUpStartsAsAResume)
{
    // The page goes before the store is reloaded with 3 polls.
    page.reset();
    setStartDetectCount(3);
    makePage();
    // A set-up written straight into the store. The resumed start later emits GAME and reports
    // SIMU, and a team count of 3 means both teams.
    MatchSetup& s = Config::instance()->matchSetup();
    s.mode = 2;
    s.envir = 1;
    s.teams = 3;
    QSignalSpy started(page.get(), &Page::startCompetition);
    QSignalSpy failed(page.get(), &Page::startFailed);
    // Starts from the store without going through any wizard step.
    page->startStoredSetup();
    // The launch runs on a worker: its end shows as the first wait.
    waitUntil([&] { return page->startStatusLabel()->text() != QString("Starting the simulator..."); });
    EXPECT_EQ(launches, 1);
    EXPECT_EQ(page->startStatusLabel()->text(),
              QString("Resuming the interrupted match: starting the strategy engine... 0 s"));
    ASSERT_TRUE(waitUntil([&] { return !answers.seen().isEmpty(); }, 10000));
    // The failure message ends by saying where the interrupted match is kept.
    EXPECT_TRUE(answers.seen().at(0).endsWith("The interrupted match is kept in common/matches/current.jsonl and "
                                              "offered again when the console starts next."))
        << qPrintable(answers.seen().at(0));
    // A failed resume emits startFailed once and never emits startCompetition.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(started.count(), 0);

    // The next start is the wizard's own again, and this time the engine runs.
    engineAfter = 1;
    answers.clear();
    // A second stored start, this time without the resume wording in its messages.
    page->startStoredSetup();
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }, 10000)) << qPrintable(answers.seen().join(" | "));
    EXPECT_EQ(started.first().at(0).toInt(), int(GAME));
    EXPECT_EQ(page->envirType(), SIMU);
    // A successful start shows no message.
    EXPECT_TRUE(answers.seen().isEmpty());
}

// The main window with the real set-up page: coming back to the set-up on
// its script step reads the scripts again; the referee page's way back
// lands on the script step.
class HostedSetupPages : public PageFactory
{
public:
    // Remembers the page it creates so the test can drive the window's own set-up page.
    CompetitionSettingsPage* setup = nullptr;
    // The test uses setup right after building the window, so the window asks for its page while
    // it is built.
    SetupPageInterface* createSetupPage() override { return setup = new CompetitionSettingsPage; }
};

// Drives the real set-up page inside the main window: the script list is read again on return, and
// the referee page's way back lands on the script step.
TEST_F(WizardTest, MainWindowReturnsToTheScriptStep)
{
    // The fixture's own page is dropped, so only the window's page is on screen.
    page.reset();
    auto f = std::make_unique<HostedSetupPages>();
    // The raw pointer is taken before the factory is moved into the window.
    HostedSetupPages* pages = f.get();
    MainWindow window(std::move(f));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    WizardDriver d(pages->setup);
    ASSERT_TRUE(d.reach(plan(TRAIN, SIMU, true, false), Page::ScriptStep)) << qPrintable(d.error());
    // The row count of the first training table is noted before a new script is written.
    TrainScriptWidget* train = pages->setup->scriptStep()->trainPage(0);
    const int rows = train->table()->rowCount();

    // Meanwhile a new test script arrives; back on the set-up page it is listed.
    QTest::mouseClick(window.navigationButtons()[1], Qt::LeftButton);
    // A new script file written under the working folder's script tree.
    dir.write("Team/lua_scripts/play/Test/KickOff/KickOffNew.lua", "-- new\n");
    QTest::mouseClick(window.navigationButtons()[0], Qt::LeftButton);
    EXPECT_EQ(window.currentPage(), pages->setup);
    // The new script shows as one extra row.
    EXPECT_EQ(train->table()->rowCount(), rows + 1);

    // From another step, the referee page's way back shows the script step.
    d.prev();
    ASSERT_EQ(pages->setup->currentStep(), int(Page::NumberStep));
    // Navigation button 2 opens the referee page.
    QTest::mouseClick(window.navigationButtons()[2], Qt::LeftButton);
    auto* referee = qobject_cast<RefereePage*>(window.refereePage()->widget());
    ASSERT_TRUE(referee);
    // The signal is emitted directly instead of through a click.
    emit referee->backToScriptPage();
    EXPECT_EQ(window.currentPage(), pages->setup);
    EXPECT_TRUE(window.navigationButtons()[0]->isChecked());
    // The way back shows the set-up page on its script step, with its navigation button checked.
    EXPECT_EQ(pages->setup->currentStep(), int(Page::ScriptStep));
    // Returning this way does not add the new script a second time.
    EXPECT_EQ(train->table()->rowCount(), rows + 1);
}

} // namespace
