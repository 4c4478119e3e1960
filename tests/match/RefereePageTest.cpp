/*
 * Tests the referee page end to end: button presses and match-state calls go in, and the checks
 * look at the SSL_Referee datagrams caught on a local UDP socket, the page's labels and enabled
 * buttons, the journal files and the recordings. The fixture builds a fresh Config in a temporary
 * work folder and takes clock time from a VirtualMatchClock that only moves when a test advances
 * it. Its hooks record dialogs, questions and program closings in string lists instead of showing
 * them. A test sets up Config first, then builds the page with makePage or matchPage, then acts
 * and drains the socket with received() or receivedCommands(), so each check sees only what that
 * step sent.
 */
#include "match/ui/RefereePage.h"

#include "protocol/VisionMessage.h"
#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "monitor/ui/VisionMonitor.h"
#include "recording/SslLogRecorder.h"
#include "recording/SslLogSummary.h"
#include "match/MatchClock.h"
#include "match/MatchJournal.h"
#include "replay/ui/PlayerBar.h"
#include "recording/VdataFile.h"
#include "replay/ReplaySenderThread.h"
#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"
#include "ssl_simulation_control.pb.h"
#include "vision/Client.h"

#include "SslLogTestSupport.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QRegularExpression>
#include <QTest>
#include <QComboBox>
#include <QScopeGuard>
#include <QSlider>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

namespace {

// Everything a referee page test needs: a fresh configuration in a temporary
// folder, a socket where the referee datagrams arrive and a page whose
// dialogs and program ends are recorded instead of shown.
class RefereePage : public ::testing::Test
{
protected:
    // Runs before each test. Whatever a test leaves behind is gone: the Config singleton is
    // rebuilt, the command counters restart, and the socket is bound anew, so a test's expected
    // counters and datagrams do not depend on earlier tests.
    void SetUp() override
    {
        // Config messages are swallowed so that nothing pops up or blocks while tests run.
        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        cfg = Config::instance();
        // Decisions go to the configured referee host (127.0.0.1); vision is
        // taken from the local socket, so no simulator is needed.
        cfg->matchSetup().envir = 1;
        // The environment is set after envir, so the page sees a real field whose decisions go to
        // 127.0.0.1.
        cfg->setEnvironment(REAL);
        // Port 10003 on localhost is where the page's referee datagrams land in these tests; if
        // the bind fails the test stops, because every check of sent commands would be empty.
        ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), 10003));
        RefereeCommandSender::resetCountersForTests();
        // One datagram a decision unless a test looks at the repeats.
        cfg->refereeCommunication().resendMs = 0;
    }

    // The page was built with a raw pointer to the client, so the page is destroyed first. Config
    // is reset last so that nothing the page does while it is being destroyed reaches a stale
    // configuration.
    void TearDown() override
    {
        page.reset();
        client.reset();
        Config::resetInstanceForTests();
    }

    ::RefereePage* makePage()
    {
        // Each hook stands in for a dialog or side effect. Questions are stored and answered with
        // confirmAnswer. Critical boxes, warnings and plain messages all land in boxes by their
        // title. The recording picker returns recordingToPlay, where an empty string acts as
        // cancel. closeProgram stores the image name instead of ending a process.
        RefereePageHooks h;
        h.confirm = [this](const QString& q) {
            questions << q;
            return confirmAnswer;
        };
        h.critical = [this](const QString& t, const QString&) { boxes << t; };
        h.warning = [this](const QString& t, const QString&) { boxes << t; };
        h.message = [this](const QString& t) { boxes << t; };
        h.chooseRecording = [this] { return recordingToPlay; };
        h.closeProgram = [this](const QString& image) { closed << image; };
        // A new client is made for each page, and the page also gets the virtual clock, so all its
        // timers follow clock.advance().
        client.reset(new Client);
        page.reset(new ::RefereePage(nullptr, h, client.get(), &clock));
        return page.get();
    }

    // Enters a match with the given chosen team, as the main window does.
    ::RefereePage* matchPage(int chosenTeam, ModeType mode = GAME)
    {
        // teams is the chosen team: 1 plays yellow, 2 plays blue, 3 plays both (as the tests below
        // show). It must be set before the page is built.
        cfg->matchSetup().teams = chosenTeam;
        // Entering a match needs a running engine; without it the page would not start the match.
        cfg->setEngineRunning(true);
        ::RefereePage* p = makePage();
        p->setModeType(mode);
        p->enterMatch();
        // Entering a match may already send datagrams. Draining them here means the first
        // received() in a test sees only what the test itself caused.
        received(); // whatever entering sent
        return p;
    }

    // Reads datagrams until none arrives within 30 ms of the last. That drains everything already
    // sent, which is enough because the page sends on the same thread before the call returns.
    // Returns the raw bytes so that repeats can be compared byte for byte.
    std::vector<QByteArray> receivedBytes()
    {
        std::vector<QByteArray> out;
        while (rx.hasPendingDatagrams() || rx.waitForReadyRead(30)) {
            // The buffer is sized from pendingDatagramSize, so each datagram is read whole.
            QByteArray d(int(rx.pendingDatagramSize()), '\0');
            rx.readDatagram(d.data(), d.size());
            out.push_back(d);
        }
        return out;
    }

    // Parses each drained datagram as SSL_Referee. A datagram that does not parse is a test
    // failure, yet it is still pushed as a default message, so the counts stay right.
    std::vector<SSL_Referee> received()
    {
        std::vector<SSL_Referee> out;
        for (const QByteArray& d : receivedBytes()) {
            SSL_Referee m;
            EXPECT_TRUE(m.ParseFromArray(d.constData(), d.size()));
            out.push_back(m);
        }
        return out;
    }

    // Only the command of each message, as ints, so vectors of enum values compare directly with
    // EXPECT_EQ.
    std::vector<int> receivedCommands()
    {
        std::vector<int> c;
        for (const SSL_Referee& m : received()) c.push_back(int(m.command()));
        return c;
    }

    // Finds a child of the page by its object name. A failed lookup is reported with the name, so
    // a renamed widget shows up at once in the output.
    template <class T = QPushButton>
    T* w(const char* name)
    {
        T* x = page->findChild<T*>(QLatin1String(name));
        EXPECT_NE(x, nullptr) << name;
        return x;
    }

    QString text(const char* label) { return w<QLabel>(label)->text(); }

    // Enabled buttons among the controls and both teams' command groups.
    std::set<std::string> enabledCommandButtons()
    {
        std::set<std::string> on;
        for (const char* box : {"matchControlGB", "yellowControlGB", "blueControlGB"})
            for (QPushButton* b : w<QGroupBox>(box)->findChildren<QPushButton*>())
                if (b->isEnabled()) on.insert(b->objectName().toStdString());
        return on;
    }

    // The configuration, journals and recordings all live in this folder, so tests never touch the
    // user's files.
    ScopedWorkDir workDir; // the configuration and recordings live here
    // The page's clocks only move when a test calls advance, so counts down such as 1:02 to 0:59
    // are exact.
    VirtualMatchClock clock;
    Config* cfg = nullptr;
    QUdpSocket rx;
    std::unique_ptr<Client> client;
    std::unique_ptr<::RefereePage> page;
    // Filled by the hooks: questions asked, titles of boxes shown, and program images closed.
    QStringList questions, boxes, closed;
    // The answer each confirm question gets. Tests switch it to false to decline.
    bool confirmAnswer = true;
    // The file the playback picker returns; empty means the operator cancelled.
    QString recordingToPlay;
};

using Cmd = SSL_Referee;

// The page forwards each press to the match and shows what it allows; the
// rules themselves are the match state's (MatchStateTest).
TEST_F(RefereePage, ButtonsShowWhatTheMatchAllows)
{
    // One press: the button clicked, the single command it must send, the exact set of command
    // buttons enabled afterwards, and whether the score box may be used.
    struct Step {
        const char* button;
        int command;
        std::set<std::string> enabled;
        bool score;
    };
    // A chosen yellow team (matchPage(1)), so only yellow's and the shared buttons can appear. The
    // score box opens only at the second Stop, after play has run, and cards are offered at the
    // first Stop.
    const Step steps[] = {
        {"stopControlBtn",
         Cmd::STOP,
         {"haltControlBtn", "stopControlBtn", "forceStartControlBtn", "yellowKickOffBtn", "yellowRedcardBtn",
          "yellowYellowcardBtn"},
         false},
        {"yellowKickOffBtn",
         Cmd::PREPARE_KICKOFF_YELLOW,
         {"haltControlBtn", "stopControlBtn", "startControlBtn", "forceStartControlBtn"},
         false},
        {"startControlBtn", Cmd::NORMAL_START, {"haltControlBtn", "stopControlBtn"}, false},
        {"stopControlBtn",
         Cmd::STOP,
         {"haltControlBtn", "forceStartControlBtn", "yellowKickOffBtn", "yellowPenaltyBtn", "yellowDirectBtn",
          "yellowIndirectBtn", "yellowRedcardBtn", "yellowYellowcardBtn", "yellowPlaceBtn", "yellowTimeoutBtn"},
         true},
        {"yellowDirectBtn", Cmd::DIRECT_FREE_YELLOW, {"haltControlBtn", "stopControlBtn"}, false},
        {"haltControlBtn", Cmd::HALT, {"stopControlBtn"}, false},
    };
    matchPage(1);
    for (const Step& s : steps) {
        // Each click must send exactly one datagram, because resendMs is 0 in SetUp.
        w(s.button)->click();
        EXPECT_EQ(enabledCommandButtons(), s.enabled) << s.button;
        EXPECT_EQ(w<QGroupBox>("scoreGB")->isEnabled(), s.score) << s.button;
        EXPECT_EQ(receivedCommands(), std::vector<int>{s.command}) << s.button;
    }
}

// With halfTime 62 s the clock shows 1:02. After advancing 3000 ms it shows 0:59, so whole seconds
// are shown and the count runs only on the virtual clock. secondHalfBtn reads halfTime when
// pressed: 545 s gives 9:05.
TEST_F(RefereePage, StageButtonsShowTheStageAndTheClock)
{
    cfg->competitionTimes().halfTime = 62;
    cfg->competitionTimes().breakTime = 30;
    matchPage(3);
    EXPECT_EQ(text("statusLB"), "Before Start");
    EXPECT_FALSE(w("halfBreakBtn")->isEnabled());
    w("firstHalfBtn")->click();
    EXPECT_EQ(text("statusLB"), "1st half");
    EXPECT_EQ(text("matchRemainTimeLB"), "1:02");
    clock.advance(3000);
    EXPECT_EQ(text("matchRemainTimeLB"), "0:59");
    EXPECT_FALSE(w("firstHalfBtn")->isEnabled());
    w("halfBreakBtn")->click();
    EXPECT_EQ(text("statusLB"), "half break");
    EXPECT_EQ(text("matchRemainTimeLB"), "0:30");
    EXPECT_TRUE(w("secondHalfBtn")->isEnabled());
    // Stage presses change only the page; a stage reaches the wire only with the next command (see
    // EachStageButtonNamesItsStageOnTheWire).
    EXPECT_TRUE(received().empty()); // stages send nothing
    cfg->competitionTimes().halfTime = 545;
    w("secondHalfBtn")->click();
    EXPECT_EQ(text("matchRemainTimeLB"), "9:05");
}

// With the blue team chosen (teams 2) and the PlaceBall training, Start sends one
// BALL_PLACEMENT_BLUE whose designated position is read from the two train boxes.
TEST_F(RefereePage, TrainingButtonsRunTheTrainingKind)
{
    cfg->testScriptSlot().play = "PlaceBall";
    cfg->matchSetup().teams = 2;
    // Switching to TRAIN alone sends a STOP, checked right below.
    makePage()->setModeType(TRAIN);
    EXPECT_EQ(receivedCommands(), std::vector<int>{Cmd::STOP}) << "entering train mode";
    w<QDoubleSpinBox>("trainXPosDoubleSpinBox")->setValue(-30);
    w<QDoubleSpinBox>("trainYPosDoubleSpinBox")->setValue(12);
    w("trainStartBtn")->click();
    const auto msgs = received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].command(), Cmd::BALL_PLACEMENT_BLUE);
    EXPECT_FLOAT_EQ(msgs[0].designated_position().x(), -30);
    EXPECT_FLOAT_EQ(msgs[0].designated_position().y(), 12);
    EXPECT_FALSE(w("trainStartBtn")->isEnabled());
    w("trainStopBtn")->click();
    EXPECT_EQ(receivedCommands(), std::vector<int>{Cmd::STOP});
    EXPECT_TRUE(w("trainStartBtn")->isEnabled());
    EXPECT_FALSE(w("trainStopBtn")->isEnabled());
}

// addCard's second argument gives a red card when true: yellow gets one red and two yellow cards,
// blue one red. The counts appear on the labels at once but go out only with the next command,
// here the STOP.
TEST_F(RefereePage, CardsCountAndTravelWithTheNextCommand)
{
    ::RefereePage* p = matchPage(3);
    p->state()->addCard(YELLOW, true);
    p->state()->addCard(YELLOW, false);
    p->state()->addCard(YELLOW, false);
    p->state()->addCard(BLUE, true);
    EXPECT_TRUE(received().empty()); // cards send nothing by themselves
    EXPECT_EQ(text("yYellowcardNumLB"), "2");
    p->state()->stop();
    const auto msgs = received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].yellow().red_cards(), 1u);
    EXPECT_EQ(msgs[0].yellow().yellow_cards(), 2u);
    EXPECT_EQ(msgs[0].blue().red_cards(), 1u);
    EXPECT_EQ(msgs[0].blue().yellow_cards(), 0u);
}

// The message says where the match stands: what the page shows, not the
// configuration's values nor "before the first half".
TEST_F(RefereePage, MessageCarriesScoreStageClockAndTimeouts)
{
    // timeoutTime is in seconds and goes out in microseconds: 300 s becomes 300 * 1000000.
    cfg->competitionTimes().halfTime = 600;
    cfg->competitionTimes().timeoutTime = 300;
    cfg->competitionTimes().timeoutCount = 4;
    ::RefereePage* p = matchPage(3);
    p->state()->stop();
    auto msgs = received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].stage(), Cmd::NORMAL_FIRST_HALF_PRE);
    // Before the first stage the stage is NORMAL_FIRST_HALF_PRE and no stage clock is sent, rather
    // than the configured 600 s.
    EXPECT_FALSE(msgs[0].has_stage_time_left()) << "no stage clock before the first stage";
    EXPECT_EQ(msgs[0].yellow().timeouts(), 4u);
    EXPECT_EQ(msgs[0].yellow().timeout_time(), 300u * 1000000);

    // One goal each and the second half started. After 5 s of the 600 s half, yellow's timeout
    // stops the match clock, so the half shows 595 s left while 2 s of the 300 s timeout run off,
    // leaving 298.
    w("firstHalfBtn")->click();
    p->state()->addGoal(YELLOW);
    p->state()->addGoal(BLUE);
    w("halfBreakBtn")->click();
    w("secondHalfBtn")->click();
    clock.advance(5000);
    p->state()->callTimeout(YELLOW); // a timeout of 300 s, 2 s of it used
    clock.advance(2000);
    // Drains the TIMEOUT_YELLOW, so the STOP below is the only message checked.
    received();
    p->state()->stop();
    msgs = received();
    ASSERT_EQ(msgs.size(), 1u);
    const Cmd& m = msgs[0];
    EXPECT_EQ(m.stage(), Cmd::NORMAL_SECOND_HALF);
    EXPECT_EQ(m.stage_time_left(), 595 * 1000000) << "the clock stands still during the timeout";
    EXPECT_EQ(m.yellow().score(), 1u);
    EXPECT_EQ(m.blue().score(), 1u);
    EXPECT_EQ(m.yellow().timeouts(), 3u);
    EXPECT_EQ(m.yellow().timeout_time(), 298u * 1000000);
    EXPECT_EQ(m.blue().timeouts(), 4u);
    EXPECT_EQ(m.blue().timeout_time(), 300u * 1000000);
    EXPECT_EQ(m.yellow().name(), "yellow") << "names stay the teams' own";
}

// A level match played through every stage by its buttons: each press
// names its own stage on the wire (the breaks after the 2nd half included)
// and carries that stage's clock, none in the shoot-out and after the end.
TEST_F(RefereePage, EachStageButtonNamesItsStageOnTheWire)
{
    ::RefereePage* p = matchPage(3);
    // Each stage press followed by a halt. The halt is what puts the new stage on the wire, so
    // every row expects exactly one datagram.
    const struct {
        const char* button;
        Cmd::Stage stage;
        bool hasClock;
    } presses[] = {
        {"firstHalfBtn", Cmd::NORMAL_FIRST_HALF, true},    {"halfBreakBtn", Cmd::NORMAL_HALF_TIME, true},
        {"secondHalfBtn", Cmd::NORMAL_SECOND_HALF, true},  {"halfBreakBtn", Cmd::EXTRA_TIME_BREAK, true},
        {"overtime1Btn", Cmd::EXTRA_FIRST_HALF, true},     {"halfBreakBtn", Cmd::EXTRA_HALF_TIME, true},
        {"overtime2Btn", Cmd::EXTRA_SECOND_HALF, true},    {"penaltyShootBtn", Cmd::PENALTY_SHOOTOUT_BREAK, true},
        {"penaltyShootBtn", Cmd::PENALTY_SHOOTOUT, false}, {"overBtn", Cmd::POST_GAME, false},
    };
    // The score stays 0:0, so after the second half the page offers the extra time break. The
    // shoot-out button is pressed twice: first its break, then the shoot-out, which has no clock.
    for (const auto& press : presses) {
        ASSERT_TRUE(w(press.button)->isEnabled()) << press.button;
        w(press.button)->click();
        p->state()->halt();
        const auto msgs = received();
        ASSERT_EQ(msgs.size(), 1u) << press.button;
        EXPECT_EQ(msgs[0].stage(), press.stage) << press.button;
        EXPECT_EQ(msgs[0].has_stage_time_left(), press.hasClock) << press.button;
    }
}

// The page offers only the stages that may follow, and "over" leaves the
// referee Halt and Stop alone, the clock standing, until the end is taken
// back.
TEST_F(RefereePage, StageButtonsFollowTheMatchAndOverFreezesIt)
{
    // The seven stage buttons; offered() returns those that are enabled.
    const char* const stageButtons[] = {"firstHalfBtn", "halfBreakBtn",    "secondHalfBtn", "overtime1Btn",
                                        "overtime2Btn", "penaltyShootBtn", "overBtn"};
    auto offered = [&] {
        std::set<std::string> on;
        for (const char* b : stageButtons)
            if (w(b)->isEnabled()) on.insert(b);
        return on;
    };
    cfg->competitionTimes().halfTime = 100;
    cfg->competitionTimes().breakTime = 30;
    matchPage(3);
    w("firstHalfBtn")->click();
    w("halfBreakBtn")->click();
    w("secondHalfBtn")->click();
    // Stop, Force Start and Stop again make play run, so the score box opens for the goal clicks
    // below.
    w("stopControlBtn")->click();
    w("forceStartControlBtn")->click();
    w("stopControlBtn")->click();
    w("yellowScoreAddBtn")->click();
    // At 1:0 after the second half only overBtn is offered. At 1:1 the break to extra time and the
    // shoot-out are offered too.
    EXPECT_EQ(offered(), std::set<std::string>{"overBtn"}) << "1:0 after the 2nd half: the match can only end";
    w("blueScoreAddBtn")->click();
    EXPECT_EQ(offered(), (std::set<std::string>{"halfBreakBtn", "penaltyShootBtn", "overBtn"})) << "1:1";
    w("penaltyShootBtn")->click();
    EXPECT_EQ(text("statusLB"), "shoot-out break");
    EXPECT_EQ(text("matchRemainTimeLB"), "0:30");
    // The shoot-out shows 0:00 and stays there after 5 s, since that stage has no clock.
    w("penaltyShootBtn")->click();
    EXPECT_EQ(text("statusLB"), "penalty");
    EXPECT_EQ(text("matchRemainTimeLB"), "0:00");
    clock.advance(5000);
    EXPECT_EQ(text("matchRemainTimeLB"), "0:00") << "the shoot-out has no clock";
    EXPECT_EQ(offered(), std::set<std::string>{"overBtn"});

    // Over turns the button into an undo and leaves only Halt and Stop. Pressing Stop there
    // changes nothing on the page; its datagram is drained right after.
    w("overBtn")->click();
    EXPECT_EQ(text("statusLB"), "over");
    EXPECT_EQ(offered(), std::set<std::string>{"overBtn"});
    EXPECT_EQ(w("overBtn")->text(), "undo\nover");
    EXPECT_EQ(enabledCommandButtons(), (std::set<std::string>{"haltControlBtn", "stopControlBtn"}));
    EXPECT_FALSE(w<QGroupBox>("scoreGB")->isEnabled());
    w("stopControlBtn")->click();
    EXPECT_EQ(enabledCommandButtons(), (std::set<std::string>{"haltControlBtn", "stopControlBtn"}));
    received();

    // Undo goes back to the shoot-out and sends one HALT, so afterwards only Stop is enabled, as
    // after any Halt.
    w("overBtn")->click(); // taken back: the shoot-out again, robots halted
    EXPECT_EQ(text("statusLB"), "penalty");
    EXPECT_EQ(w("overBtn")->text(), "over");
    EXPECT_EQ(receivedCommands(), std::vector<int>{Cmd::HALT});
    EXPECT_EQ(enabledCommandButtons(), std::set<std::string>{"stopControlBtn"});
}

// Half break or over in the middle of play asks once; in a break, or with
// the robots stopped at the end of the half, a stage button acts at once.
TEST_F(RefereePage, AStageChangeDuringPlayAsksOnce)
{
    // A 60 s half, so advancing 61 s further down plays it out.
    cfg->competitionTimes().halfTime = 60;
    ::RefereePage* p = matchPage(3);
    w("firstHalfBtn")->click();
    EXPECT_TRUE(questions.isEmpty()) << "nothing runs before the first half";
    // Stop then Force Start puts play in motion, which is the case that asks before a stage
    // change.
    w("stopControlBtn")->click();
    w("forceStartControlBtn")->click();
    confirmAnswer = false;
    // Both buttons are declined. Each must ask exactly once and leave the first half running. The
    // list is cleared on each pass, so afterwards it holds only the question for over.
    for (const char* b : {"halfBreakBtn", "overBtn"}) {
        questions.clear();
        w(b)->click();
        EXPECT_EQ(questions.size(), 1) << b;
        EXPECT_EQ(p->state()->data().stage, MatchState::FirstHalf) << b << ": declined, play goes on";
    }
    EXPECT_EQ(questions, QStringList{"Play is running. Go to \"over\" now?"});
    confirmAnswer = true;
    questions.clear();
    w("halfBreakBtn")->click();
    EXPECT_EQ(questions, QStringList{"Play is running. Go to \"half break\" now?"});
    EXPECT_EQ(text("statusLB"), "half break");

    questions.clear();
    // Pressing a stage button during a break asks nothing. The Stop and the 61 s that follow leave
    // the half played out with the robots stopped, so halfBreakBtn acts at once. At 0:0 after the
    // second half that is the extra time break.
    w("secondHalfBtn")->click(); // a break is no play
    w("stopControlBtn")->click();
    clock.advance(61000); // the half is played out, the robots stopped
    w("halfBreakBtn")->click();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(text("statusLB"), "extra time break");
}

// "-" corrects a miscounted goal: no GOAL goes out and the counter does not
// move; the corrected score travels with the next datagram.
TEST_F(RefereePage, ScoreCorrectionSendsNoGoal)
{
    ::RefereePage* p = matchPage(3);
    // Stop and two goals make three datagrams; the third is GOAL_YELLOW carrying score 2.
    p->state()->stop();
    p->state()->addGoal(YELLOW);
    p->state()->addGoal(YELLOW);
    auto msgs = received();
    ASSERT_EQ(msgs.size(), 3u);
    EXPECT_EQ(msgs[2].command(), Cmd::GOAL_YELLOW);
    EXPECT_EQ(msgs[2].yellow().score(), 2u);
    const quint32 counter = msgs[2].command_counter();

    // removeGoal changes the label only. The next command, HALT, takes the counter right after the
    // goal's counter (counter + 1) and carries the corrected score 1.
    p->state()->removeGoal(YELLOW);
    EXPECT_EQ(text("yellowScoreLB"), "1");
    EXPECT_TRUE(received().empty());
    p->state()->halt();
    msgs = received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].command(), Cmd::HALT);
    EXPECT_EQ(msgs[0].command_counter(), counter + 1);
    EXPECT_EQ(msgs[0].yellow().score(), 1u);
}

// During a match the last decision goes out again every resend_ms: the same
// bytes while nothing changes, the current score once it does, and nothing
// once the match has ended.
TEST_F(RefereePage, LastDecisionIsRepeatedWhileTheMatchRuns)
{
    // Repeats every 100 ms. No datagram goes out before the first decision, even after a second
    // has passed.
    cfg->refereeCommunication().resendMs = 100;
    ::RefereePage* p = matchPage(3);
    clock.advance(1000);
    EXPECT_TRUE(received().empty()) << "no decision yet, nothing to repeat";

    p->state()->stop();
    // 250 ms after the STOP: the original plus repeats at 100 and 200 ms, three identical
    // datagrams.
    clock.advance(250);
    auto bytes = receivedBytes();
    ASSERT_EQ(bytes.size(), 3u);
    EXPECT_EQ(bytes[1], bytes[0]);
    EXPECT_EQ(bytes[2], bytes[0]);

    // The goal goes out at once with score 1. Removing it sends nothing, so the repeat 100 ms
    // later is the same GOAL_YELLOW decision, with the same counter and timestamp, but with score
    // 0.
    p->state()->addGoal(YELLOW);
    p->state()->removeGoal(YELLOW); // corrected before the repeat
    clock.advance(100);
    auto msgs = received();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[1].command(), Cmd::GOAL_YELLOW);
    EXPECT_EQ(msgs[1].command_counter(), msgs[0].command_counter()) << "a repeat, not a new decision";
    EXPECT_EQ(msgs[1].packet_timestamp(), msgs[0].packet_timestamp());
    EXPECT_EQ(msgs[0].yellow().score(), 1u);
    EXPECT_EQ(msgs[1].yellow().score(), 0u) << "the repeat carries the corrected score";

    // Ending the competition sends one HALT and stops the repeats, so a further second brings
    // nothing.
    p->stopCompetition();
    EXPECT_EQ(receivedCommands(), std::vector<int>{Cmd::HALT}) << "the end of the match";
    clock.advance(1000);
    EXPECT_TRUE(received().empty());
}

// With resendMs 0 from SetUp, a decision is sent once however long the clock runs.
TEST_F(RefereePage, ResendZeroSendsEachDecisionOnce)
{
    ::RefereePage* p = matchPage(3);
    p->state()->stop();
    clock.advance(1000);
    EXPECT_EQ(received().size(), 1u);
}

// Esc, Space, Enter and F press Halt, Stop, Start and Force Start wherever
// the focus is on the page, but only when a click would work.
TEST_F(RefereePage, KeysPressTheControlsOnlyWhenTheyAreEnabled)
{
    ::RefereePage* p = matchPage(3);
    // The window must be active so that key events reach the page's shortcuts.
    p->show();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    // The focus is placed in an editable spin box to show that the keys act on the page even when
    // a widget that takes keys has the focus.
    auto* box = w<QDoubleSpinBox>("yellowBallXDoubleSpinBox");
    box->setEnabled(true);
    box->setFocus();
    ASSERT_TRUE(waitUntil([&] { return box->hasFocus(); }, 3000));
    box->setValue(12);

    struct Step {
        Qt::Key key;
        // Each key goes to whatever widget has the focus. -1 means the matching button is disabled
        // at that point, so nothing may be sent.
        int sent; // -1: the control is not available, nothing goes out
    } steps[] = {
        {Qt::Key_Space, Cmd::STOP},    {Qt::Key_Return, -1}, // the first Stop offers no Start
        {Qt::Key_F, Cmd::FORCE_START}, {Qt::Key_Enter, -1},  // Start is not offered while play runs
        {Qt::Key_Escape, Cmd::HALT},   {Qt::Key_F, -1},      // after Halt only Stop
        {Qt::Key_Space, Cmd::STOP},
    };
    for (const Step& step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        const std::vector<int> expected = step.sent < 0 ? std::vector<int>{} : std::vector<int>{step.sent};
        EXPECT_EQ(receivedCommands(), expected) << QKeySequence(step.key).toString().toStdString();
    }
    // The box still holds 12, so none of the keys was delivered to it as input.
    EXPECT_DOUBLE_EQ(box->value(), 12) << "the keys never reach the box";
    // Each of the four controls names its key in parentheses in its tooltip.
    for (const char* name : {"haltControlBtn", "stopControlBtn", "startControlBtn", "forceStartControlBtn"})
        EXPECT_TRUE(w(name)->toolTip().contains(QRegularExpression("\\((Esc|Space|Enter|F)\\)")))
            << name << ": " << w(name)->toolTip().toStdString();
}

// Each team calls its timeouts from its own button, which says how many are
// left and is offered only when the rules allow one.
TEST_F(RefereePage, TimeoutButtonsCallTheTeamsTimeouts)
{
    // Two timeouts of 3 s. The button text shows how many are left, starting at "Timeout (2)".
    cfg->competitionTimes().timeoutCount = 2;
    cfg->competitionTimes().timeoutTime = 3;
    ::RefereePage* p = matchPage(1);
    QPushButton* yellow = w("yellowTimeoutBtn");
    QPushButton* blue = w("blueTimeoutBtn");
    EXPECT_EQ(yellow->text(), "Timeout (2)");
    EXPECT_FALSE(yellow->isEnabled()) << "not before the first Stop";
    p->state()->stop();
    EXPECT_FALSE(yellow->isEnabled()) << "the first Stop offers kick-off and cards only";
    // Play must have run before a Stop offers timeouts; the first Stop offers only kick-off and
    // cards.
    p->state()->forceStart();
    p->state()->stop();
    received();
    EXPECT_TRUE(yellow->isEnabled());
    EXPECT_FALSE(blue->isEnabled()) << "blue is not the chosen team";

    // Calling a timeout sends TIMEOUT_YELLOW, counts one down, and disables the button until the
    // next Stop. After the second call the count is 0 and the button stays off.
    yellow->click();
    EXPECT_EQ(receivedCommands(), std::vector<int>{Cmd::TIMEOUT_YELLOW});
    EXPECT_EQ(yellow->text(), "Timeout (1)");
    EXPECT_FALSE(yellow->isEnabled()) << "one timeout at a time";
    p->state()->stop();
    yellow->click();
    p->state()->stop();
    received();
    EXPECT_EQ(yellow->text(), "Timeout (0)");
    EXPECT_FALSE(yellow->isEnabled()) << "none left";
}

// A game is journaled while it runs and its journal becomes the match report
// when the competition is stopped.
TEST_F(RefereePage, GameIsJournaledAndKeptAsItsReport)
{
    ::RefereePage* p = matchPage(3);
    p->state()->stop();
    p->state()->addGoal(YELLOW);
    // The running game's journal lives at common/matches/current.jsonl. After the goal it already
    // holds the new score, because each change is written as it happens.
    const QString journal = workDir.filePath("common/matches/current.jsonl");
    ASSERT_TRUE(QFileInfo::exists(journal));
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(MatchJournal::parse(workDir.read("common/matches/current.jsonl"), &e, &why)) << why.toStdString();
    EXPECT_EQ(e.data.score[YELLOW], 1) << "the latest change is on disk";
    EXPECT_EQ(e.data.lastSelector, 30);
    // Stopping the competition removes current.jsonl and leaves one report .jsonl in the same
    // folder, without any box.
    p->stopCompetition();
    EXPECT_FALSE(QFileInfo::exists(journal));
    EXPECT_EQ(QDir(workDir.filePath("common/matches")).entryList({"*.jsonl"}).size(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

// A journal that cannot be written is a red line on the page with the
// system's reason, no box: the referee's keys keep working, and the line
// goes once the journal is written again.
TEST_F(RefereePage, JournalOnAFullDiskIsALineAndTheKeysStayTheReferees)
{
    // current.jsonl is made a link to /dev/full, where every write fails with ENOSPC. The folder
    // must exist before the link is made.
    QDir().mkpath(workDir.filePath("common/matches"));
    const QString journal = workDir.filePath("common/matches/current.jsonl");
    ASSERT_TRUE(QFile::link("/dev/full", journal));
    ::RefereePage* p = matchPage(3);
    p->show();
    p->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(p));
    QLabel* line = w<QLabel>("journalStateLB");
    EXPECT_TRUE(line->isVisible());
    // The page's line quotes the system text for ENOSPC, taken from strerror in the local
    // encoding, and not a generic unknown error.
    EXPECT_TRUE(line->text().contains(QString::fromLocal8Bit(strerror(ENOSPC)))) << line->text().toStdString();
    EXPECT_FALSE(line->text().contains("Unknown error"));

    // The keys go to the page itself. All three decisions go out even though each journal write
    // fails.
    QTest::keyClick(p, Qt::Key_Space);
    QTest::keyClick(p, Qt::Key_F);
    QTest::keyClick(p, Qt::Key_Escape);
    EXPECT_EQ(receivedCommands(), (std::vector<int>{Cmd::STOP, Cmd::FORCE_START, Cmd::HALT}));
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(", ").toStdString();
    EXPECT_TRUE(line->isVisible()) << "it stays while the journal fails";

    // Removing the link lets the next write create a real file. The STOP that follows writes the
    // journal, and the line hides.
    ASSERT_TRUE(QFile::remove(journal)); // space again
    p->state()->stop();
    EXPECT_FALSE(line->isVisible());
    MatchJournal::Entry e;
    QString why;
    ASSERT_TRUE(MatchJournal::parse(workDir.read("common/matches/current.jsonl"), &e, &why)) << why.toStdString();
    // The journal written after the space came back records the STOP as the last command.
    EXPECT_EQ(e.data.lastSelector, int(MatchState::StopCmd));
}

// A resume whose journal cannot be written shows the resumed match at once
// (not "Before Start 0:00 0:0" behind a box) and says why on its line.
TEST_F(RefereePage, AResumeOnAFullDiskShowsTheMatchAndTheReason)
{
    // The journal again points to /dev/full, so the resume cannot write it.
    QDir().mkpath(workDir.filePath("common/matches"));
    ASSERT_TRUE(QFile::link("/dev/full", workDir.filePath("common/matches/current.jsonl")));
    MatchJournal::Entry saved;
    // startMs is a fixed epoch time in ms. It matters here only as the journal's start.
    saved.startMs = 1700000000000;
    saved.data.stage = MatchState::ExtraHalfTime;
    // remaining is in seconds: 95 shows as 1:35, and 5 s later as 1:30, because the break counts
    // on.
    saved.data.remaining = 95;
    saved.data.score[YELLOW] = 2;
    saved.data.score[BLUE] = 2;
    saved.data.chosenTeam = 3;
    saved.data.started = true;
    saved.data.lastCounter = 12;
    saved.setup.match.teams = 3;
    saved.setup.match.envir = 1;
    cfg->matchSetup().teams = 3;
    cfg->setEngineRunning(true);
    ::RefereePage* p = makePage();
    p->setModeType(GAME);
    p->resumeMatch(saved);
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_EQ(text("statusLB"), "overtime break");
    EXPECT_EQ(text("matchRemainTimeLB"), "1:35");
    EXPECT_EQ(text("yellowScoreLB"), "2");
    EXPECT_EQ(text("blueScoreLB"), "2");
    EXPECT_TRUE(w("overtime2Btn")->isEnabled()) << "the overtime break leads to overtime 2";
    EXPECT_TRUE(w<QLabel>("journalStateLB")->isVisibleTo(p));
    EXPECT_TRUE(text("journalStateLB").contains(QString::fromLocal8Bit(strerror(ENOSPC))));
    // The resume sends exactly one datagram, carrying the resumed stage, EXTRA_HALF_TIME.
    const auto sent = received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].stage(), Cmd::EXTRA_HALF_TIME);
    clock.advance(5000);
    EXPECT_EQ(text("matchRemainTimeLB"), "1:30") << "a break counts on after a resume";
}

// An interrupted game taken up again: the page shows it as it was, HALT goes
// out first with the counter after the journal's last, and the same journal
// goes on until the clean end keeps it as the report.
TEST_F(RefereePage, ResumedGameShowsItsStateHaltsFirstAndKeepsItsJournal)
{
    // A saved second half with 245 s left (shown as 4:05), a 2:1 score, one yellow card for blue,
    // and counter 57 as the last one sent.
    MatchJournal::Entry saved;
    saved.startMs = 1700000000000;
    MatchState::Data& d = saved.data;
    d.stage = MatchState::SecondHalf;
    d.clockRunning = true;
    d.remaining = 245;
    d.score[YELLOW] = 2;
    d.score[BLUE] = 1;
    d.yellowCards[BLUE] = 1;
    d.timeoutsLeft[YELLOW] = 3;
    d.timeoutsLeft[BLUE] = 1;
    d.chosenTeam = 3;
    d.started = true;
    d.lastCounter = 57;
    saved.setup.match.teams = 3;
    saved.setup.match.envir = 1;
    // The journal on disk is written as one line, with a write time after the start, so the
    // resumed match continues this file instead of starting a new one.
    workDir.write("common/matches/current.jsonl", MatchJournal::line(1700000100000, saved.startMs, d, saved.setup));

    cfg->matchSetup().teams = 3;
    cfg->setEngineRunning(true);
    ::RefereePage* p = makePage();
    p->setModeType(GAME);
    p->resumeMatch(saved);

    // The first datagram is HALT with counter 57 + 1 = 58, and it carries the saved score and
    // stage. The next decision below takes 59.
    const std::vector<SSL_Referee> sent = received();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(int(sent[0].command()), int(Cmd::HALT));
    EXPECT_EQ(sent[0].command_counter(), 58u);
    EXPECT_EQ(sent[0].yellow().score(), 2u);
    EXPECT_EQ(sent[0].blue().score(), 1u);
    EXPECT_EQ(int(sent[0].stage()), int(SSL_Referee::NORMAL_SECOND_HALF));
    EXPECT_EQ(w<QLabel>("matchRemainTimeLB")->text(), QStringLiteral("4:05"));
    EXPECT_EQ(w<QLabel>("yellowScoreLB")->text(), QStringLiteral("2"));
    EXPECT_EQ(w<QLabel>("bYellowcardNumLB")->text(), QStringLiteral("1"));
    EXPECT_EQ(w("blueTimeoutBtn")->text(), QStringLiteral("Timeout (1)"));
    EXPECT_TRUE(w("stopControlBtn")->isEnabled());
    EXPECT_FALSE(w("startControlBtn")->isEnabled());
    EXPECT_TRUE(p->monitorActive());

    p->state()->stop();
    EXPECT_EQ(received().at(0).command_counter(), 59u);
    // The journal holds the resumed entry plus later lines, so it has at least three lines.
    const QList<QByteArray> lines = workDir.read("common/matches/current.jsonl").trimmed().split('\n');
    EXPECT_GE(lines.size(), 3) << "the journal goes on after the resumed entry";
    p->stopCompetition();
    // The clean end turns the journal into a report named from startMs in yyyy-MM-dd_HH-mm-ss
    // form, the only .jsonl left.
    const QStringList reports = QDir(workDir.filePath("common/matches")).entryList({"*.jsonl"});
    EXPECT_EQ(reports,
              QStringList{QDateTime::fromMSecsSinceEpoch(saved.startMs).toString("yyyy-MM-dd_HH-mm-ss") + ".jsonl"});
}

// Entering the field (after START or the resume question, which had the
// focus) hands the keyboard to the page: Space is Stop at once.
TEST_F(RefereePage, TheKeysWorkAsSoonAsTheMatchIsEntered)
{
    // A host window holds a line edit that has the focus before the match starts.
    QWidget host;
    auto* elsewhere = new QLineEdit(&host);
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(elsewhere);
    cfg->matchSetup().teams = 3;
    cfg->setEngineRunning(true);
    ::RefereePage* p = makePage();
    // Adding the page to the layout reparents it into host. The guard sets its parent back to null
    // on every exit, so host's destruction does not delete a page the fixture's unique_ptr also
    // deletes.
    layout->addWidget(p);
    // The fixture owns the page: it leaves the host whatever happens below.
    const auto giveBack = qScopeGuard([p] { p->setParent(nullptr); });
    p->setModeType(GAME);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    elsewhere->setFocus();
    ASSERT_TRUE(waitUntil([&] { return elsewhere->hasFocus(); }, 3000));
    p->enterMatch();
    received();
    // The space goes to whatever has the focus after enterMatch. It must send STOP and leave the
    // line edit empty.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(receivedCommands(), std::vector<int>{Cmd::STOP});
    EXPECT_EQ(elsewhere->text(), QString()) << "the space went to the referee";
}

// A new game never overwrites an unfinished one nobody took up: that one is
// kept as a report first.
TEST_F(RefereePage, NewGameKeepsAnUnfinishedJournalAsAReport)
{
    // An unfinished journal with a start time of 1600000000000 ms lies on disk before a new game
    // starts.
    MatchState::Data d;
    d.stage = MatchState::FirstHalf;
    d.score[YELLOW] = 4;
    const QByteArray old = MatchJournal::line(1000, 1600000000000, d);
    workDir.write("common/matches/current.jsonl", old);
    // Entering the match files the old journal as a report named from its start time. Stopping
    // files the new one, so two reports remain, and the first keeps its bytes unchanged.
    matchPage(3)->stopCompetition();
    const QStringList reports = QDir(workDir.filePath("common/matches")).entryList({"*.jsonl"});
    ASSERT_EQ(reports.size(), 2);
    const QString first = QDateTime::fromMSecsSinceEpoch(1600000000000).toString("yyyy-MM-dd_HH-mm-ss") + ".jsonl";
    ASSERT_TRUE(reports.contains(first));
    EXPECT_EQ(workDir.read("common/matches/" + first), old);
}

TEST_F(RefereePage, PlacementBoxesShowEachTeamsOwnFrame)
{
    // Per case: mode, chosen team, the field sides of yellow and blue, then the values each team's
    // placement boxes and the train boxes must show after a place at (10, -20).
    struct Case {
        const char* name;
        ModeType mode;
        int teams, yellowSide, blueSide;
        double yx, yy, bx, by; // game boxes
        double tx, ty;         // train boxes
    };
    // In the game, yellow on side 1 sees the point mirrored, (-10, 20), and blue on side 2 sees it
    // as is. In training the train boxes take yellow's mirrored view and the game boxes stay 0.
    const Case cases[] = {
        {"game, yellow left", GAME, 3, 1, 2, -10, 20, 10, -20, 0, 0},
        {"train, yellow on side 1", TRAIN, 1, 1, -1, 0, 0, 0, 0, -10, 20},
    };
    for (const Case& c : cases) {
        cfg->fieldGeometry()->setTeamSide(0, c.yellowSide);
        cfg->fieldGeometry()->setTeamSide(1, c.blueSide);
        ::RefereePage* p = matchPage(c.teams, c.mode);
        p->onPlacePosChanged(10, -20);
        EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("yellowBallXDoubleSpinBox")->value(), c.yx) << c.name;
        EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("yellowBallYDoubleSpinBox")->value(), c.yy) << c.name;
        EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("blueBallXDoubleSpinBox")->value(), c.bx) << c.name;
        EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("blueBallYDoubleSpinBox")->value(), c.by) << c.name;
        EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("trainXPosDoubleSpinBox")->value(), c.tx) << c.name;
        EXPECT_DOUBLE_EQ(w<QDoubleSpinBox>("trainYPosDoubleSpinBox")->value(), c.ty) << c.name;
        // The page is dropped before the next case so that the next matchPage builds a fresh one
        // with the new sides.
        page.reset();
    }
}

// Blue on side 2 keeps the point as given, so the placement carries (25, 40). can_place_ball is
// true only for blue and only in the placement message; the STOP after it has it false.
TEST_F(RefereePage, PlacementCommandCarriesTheBoxes)
{
    cfg->fieldGeometry()->setTeamSide(0, 1);
    cfg->fieldGeometry()->setTeamSide(1, 2);
    ::RefereePage* p = matchPage(3);
    p->onPlacePosChanged(25, 40);
    p->state()->placeBall(BLUE);
    p->state()->stop();
    const auto msgs = received();
    ASSERT_EQ(msgs.size(), 2u);
    EXPECT_EQ(msgs[0].command(), Cmd::BALL_PLACEMENT_BLUE);
    ASSERT_TRUE(msgs[0].has_designated_position());
    EXPECT_FLOAT_EQ(msgs[0].designated_position().x(), 25);
    EXPECT_FLOAT_EQ(msgs[0].designated_position().y(), 40);
    EXPECT_TRUE(msgs[0].blue().can_place_ball());
    EXPECT_FALSE(msgs[0].yellow().can_place_ball());
    EXPECT_FALSE(msgs[1].blue().can_place_ball());
}

TEST_F(RefereePage, StopCompetitionEndsTheMatch)
{
    ::RefereePage* p = matchPage(1);
    // halfTime is set after the page is made, so it applies to the FirstHalf stage entered next.
    cfg->competitionTimes().halfTime = 100;
    p->state()->enterStage(MatchState::FirstHalf);
    received();
    // Recording is on, so the end of the competition must also close the recording file.
    w<QToolButton>("recTB")->setChecked(true);
    // One HALT with stage POST_GAME goes out. The two program images are closed through the hook,
    // the engine flag drops, the chosen team goes back to 3, and the page returns to its idle look
    // with only playback offered.
    p->stopCompetition();

    const auto msgs = received();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].command(), Cmd::HALT);
    EXPECT_EQ(msgs[0].stage(), SSL_Referee::POST_GAME);
    EXPECT_EQ(closed, (QStringList{"Tacticor-SSL", "Gloamrun"}));
    EXPECT_FALSE(cfg->engineRunning());
    EXPECT_EQ(p->chosenTeam(), 3);
    EXPECT_EQ(text("matchRemainTimeLB"), "0:00");
    EXPECT_FALSE(w<QLabel>("msecLB")->isVisibleTo(p));
    EXPECT_FALSE(clock.isActive(MatchClock::MatchTimer));
    EXPECT_FALSE(w<QToolButton>("recTB")->isChecked());
    EXPECT_FALSE(w<QToolButton>("recTB")->isVisibleTo(p));
    EXPECT_TRUE(w("playbackBtn")->isVisibleTo(p));
    EXPECT_TRUE(enabledCommandButtons().empty());
    EXPECT_FALSE(p->recorder().fileOpen());
}

TEST_F(RefereePage, ExitAsksOnlyWhileAMatchRuns)
{
    ::RefereePage* p = makePage();
    // Without a match, Exit asks nothing and the page does not emit backToScriptPage.
    bool left = false;
    QObject::connect(p, &::RefereePage::backToScriptPage, [&] { left = true; });
    p->onExitPress();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(left);
    page.reset();

    p = matchPage(1);
    QObject::connect(p, &::RefereePage::backToScriptPage, [&] { left = true; });
    ASSERT_TRUE(p->monitorActive());
    // Declined, nothing is closed and the page stays. Accepted, the page emits backToScriptPage
    // and both program images are closed.
    confirmAnswer = false;
    p->onExitPress();
    EXPECT_EQ(questions, QStringList{"Stop running competition?"});
    EXPECT_FALSE(left);
    EXPECT_TRUE(closed.isEmpty());
    confirmAnswer = true;
    p->onExitPress();
    EXPECT_TRUE(left);
    EXPECT_EQ(closed.size(), 2);
}

TEST_F(RefereePage, MsModeChoice)
{
    ::RefereePage* p = makePage();
    // msChoice is 0 while the both-control box is off, 1 with it on, and 2 once slave is chosen.
    // The radio buttons are enabled only while the box is checked.
    EXPECT_EQ(p->msChoice(), 0);
    EXPECT_FALSE(w<QRadioButton>("slaveRB")->isEnabled());
    w<QCheckBox>("bothControl_cb")->setChecked(true);
    EXPECT_EQ(p->msChoice(), 1);
    EXPECT_TRUE(w<QRadioButton>("slaveRB")->isEnabled());
    w<QRadioButton>("slaveRB")->setChecked(true);
    EXPECT_EQ(p->msChoice(), 2);
    // envir 2 with M-S mode on sends decisions to the group 224.5.23.1. Turning the box off sends
    // them to localhost again. Each change shows after the next decision goes out.
    cfg->matchSetup().envir = 2;
    p->state()->stop(); // on the real field M-S mode sends to the group
    EXPECT_EQ(p->sender().destination().host, QHostAddress("224.5.23.1"));
    w<QCheckBox>("bothControl_cb")->setChecked(false);
    EXPECT_EQ(p->msChoice(), 0);
    p->state()->stop();
    EXPECT_EQ(p->sender().destination().host, QHostAddress(QHostAddress::LocalHost));
    EXPECT_FALSE(w<QRadioButton>("masterRB")->isEnabled());
}

// The robots the page asked the simulator to add (true) or take off (false),
// as "team:number" with team 0 yellow, 1 blue; where robots put back go.
std::map<std::string, bool> simulatorTeleports(QUdpSocket& sim, std::vector<QPointF>* placed = nullptr)
{
    // Parses each control datagram as a SimulatorCommand. Robot ids on the wire count from 0, so
    // one is added to match the numbers 1 to 6 on the buttons.
    std::map<std::string, bool> out;
    while (sim.hasPendingDatagrams() || sim.waitForReadyRead(100)) {
        QByteArray d(int(sim.pendingDatagramSize()), '\0');
        sim.readDatagram(d.data(), d.size());
        sslsim::SimulatorCommand cmd;
        EXPECT_TRUE(cmd.ParseFromArray(d.constData(), d.size()));
        for (const sslsim::TeleportRobot& t : cmd.control().teleport_robot()) {
            const int team = t.id().team() == sslsim::YELLOW ? 0 : 1;
            out[std::to_string(team) + ":" + std::to_string(t.id().id() + 1)] = t.present();
            if (placed && t.present())
                placed->push_back(t.has_x() && t.has_y() ? QPointF(t.x(), t.y()) : QPointF(1e9, 1e9));
        }
    }
    return out;
}

TEST_F(RefereePage, SimulatorRobotsFollowTheRosterAndTheObstacleButtons)
{
    // 10300 on localhost is where the page sends its simulator commands in these tests.
    QUdpSocket sim; // the simulator's control port
    ASSERT_TRUE(sim.bind(QHostAddress(QHostAddress::LocalHost), 10300));
    cfg->matchSetup().envir = 1;
    cfg->setEnvironment(SIMU);
    // Indexing the rosters puts yellow 2 and 5 and blue 1 on the teams, which are exactly the
    // robots left out of the removal lists below.
    cfg->teamConfig(0)->players()[2];
    cfg->teamConfig(0)->players()[5];
    cfg->teamConfig(1)->players()[1];

    struct Case {
        int chosen;
        std::map<std::string, bool> removed;
    };
    // No vision has come from this simulator: the buttons' numbers 1-6 are
    // taken off, every one of a team that does not play.
    const Case cases[] = {
        {1,
         {{"0:1", false},
          {"0:3", false},
          {"0:4", false},
          {"0:6", false},
          {"1:1", false},
          {"1:2", false},
          {"1:3", false},
          {"1:4", false},
          {"1:5", false},
          {"1:6", false}}},
        {2,
         {{"0:1", false},
          {"0:2", false},
          {"0:3", false},
          {"0:4", false},
          {"0:5", false},
          {"0:6", false},
          {"1:2", false},
          {"1:3", false},
          {"1:4", false},
          {"1:5", false},
          {"1:6", false}}},
        {3,
         {{"0:1", false},
          {"0:3", false},
          {"0:4", false},
          {"0:6", false},
          {"1:2", false},
          {"1:3", false},
          {"1:4", false},
          {"1:5", false},
          {"1:6", false}}},
    };
    for (const Case& c : cases) {
        ::RefereePage* p = matchPage(c.chosen);
        ASSERT_TRUE(p->monitorActive()) << c.chosen;
        simulatorTeleports(sim);
        p->removeUnusedRobots();
        EXPECT_EQ(simulatorTeleports(sim), c.removed) << "chosen team " << c.chosen;
        page.reset();
    }

    // Obstacles are the opponent's robots: blue ones while yellow trains.
    cfg->testScriptSlot().play = "FrontKick";
    matchPage(1, TRAIN);
    simulatorTeleports(sim);
    QPushButton* three = w("bluePile3Btn");
    // The first click adds blue 3 at a point with negative x and |y| above 2.5. The second click
    // removes the same robot.
    three->click();
    std::vector<QPointF> placed;
    EXPECT_EQ(simulatorTeleports(sim, &placed), (std::map<std::string, bool>{{"1:3", true}}));
    // With a place to go: blue's own half (-x) by the touchline.
    ASSERT_EQ(placed.size(), 1u);
    EXPECT_LT(placed[0].x(), 0);
    EXPECT_GT(std::fabs(placed[0].y()), 2.5);
    three->click();
    EXPECT_EQ(simulatorTeleports(sim), (std::map<std::string, bool>{{"1:3", false}}));
}

// A simulator that stops sending in the middle of a match: the field keeps
// its last picture, the page says the simulator is silent, and nothing of
// the match changes; once it sends again the notice goes.
TEST_F(RefereePage, SilentSimulatorKeepsTheLastPictureAndTheMatch)
{
    // The control port must be bound for the page to run with the simulator.
    QUdpSocket control; // the simulator's control port takes the page's commands
    ASSERT_TRUE(control.bind(QHostAddress(QHostAddress::LocalHost), 10300));
    cfg->setEnvironment(SIMU);
    QUdpSocket vision;
    ASSERT_TRUE(vision.bind(QHostAddress(QHostAddress::AnyIPv4), 0));
    // Loopback lets this process receive its own multicast frames, which stand in for the
    // simulator's cameras.
    vision.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    bool sending = true;
    QTimer cameras;
    QObject::connect(&cameras, &QTimer::timeout, [&] {
        if (!sending) return;
        SSL_WrapperPacket w;
        SSL_DetectionFrame* f = w.mutable_detection();
        f->set_frame_number(1);
        f->set_t_capture(1);
        f->set_t_sent(1);
        f->set_camera_id(0);
        for (int team = 0; team < 2; ++team) {
            SSL_DetectionRobot* r = team ? f->add_robots_blue() : f->add_robots_yellow();
            r->set_confidence(1);
            r->set_robot_id(0);
            r->set_x(team ? -1000 : 1000);
            r->set_y(500);
            r->set_pixel_x(0);
            r->set_pixel_y(0);
        }
        const std::string bytes = w.SerializeAsString();
        vision.writeDatagram(bytes.data(), qint64(bytes.size()), QHostAddress("224.5.23.2"), 10020);
    });
    cameras.start(16);

    ::RefereePage* p = matchPage(3);
    ASSERT_TRUE(p->monitorActive());
    // Robot id 0 appears on the monitor as number 1, for each team.
    ASSERT_TRUE(waitUntil([&] { return p->monitor()->robotItem(0, 1) && p->monitor()->robotItem(1, 1); }, 10000));
    // A goal scored in live play gives a state whose score and buttons can be compared after the
    // silence.
    p->state()->stop();
    p->state()->kickOff(YELLOW);
    p->state()->start();
    p->state()->addGoal(YELLOW);
    received();
    QLabel* notice = w<QLabel>("simulatorStateLB");
    EXPECT_FALSE(notice->isVisibleTo(p));
    const std::set<std::string> buttons = enabledCommandButtons();

    // When frames stop, the notice appears, but the robots stay drawn, the score and buttons stay,
    // and no datagram or box comes from the page.
    sending = false;
    ASSERT_TRUE(waitUntil([&] { return notice->isVisibleTo(p); }, 10000));
    EXPECT_TRUE(notice->text().startsWith("The simulator is silent: no vision for ")) << notice->text().toStdString();
    EXPECT_TRUE(p->monitor()->robotItem(0, 1) && p->monitor()->robotItem(1, 1)) << "the last picture stays";
    EXPECT_EQ(text("yellowScoreLB"), "1");
    EXPECT_EQ(enabledCommandButtons(), buttons);
    EXPECT_TRUE(received().empty()) << "no decision of its own";
    EXPECT_TRUE(boxes.isEmpty());

    sending = true;
    EXPECT_TRUE(waitUntil([&] { return !notice->isVisibleTo(p); }, 10000));
}

TEST_F(RefereePage, StatusTables)
{
    ::RefereePage* p = makePage();
    QTableWidget* info = w<QTableWidget>("infoTable");
    QTableWidget* log = w<QTableWidget>("logTable");
    // Feeds JSON straight into the page's link as if it came from the robots or the engine log.
    auto info_ = [&](const QByteArray& b) { p->link()->takeRobotInfo(b); };
    auto log_ = [&](const QByteArray& b) { p->link()->takeLogLine(b); };
    auto cell = [](QTableWidget* t, int r, int c) { return t->item(r, c) ? t->item(r, c)->text() : QString(); };

    // Two robots give two rows of four columns. The first robot's battery 150 shows as 14.8275V.
    // The second has no ID and no Capacity, so those cells show empty and 0V.
    info_(R"([{"ID":"Y1","Number":1,"Battery":150,"Capacity":300},{"Number":2,"Battery":160}])");
    ASSERT_EQ(info->rowCount(), 2);
    EXPECT_EQ(info->columnCount(), 4);
    EXPECT_EQ(cell(info, 0, 2), "14.8275V");
    EXPECT_EQ(cell(info, 1, 0), "");
    EXPECT_EQ(cell(info, 1, 3), "0V");
    // An empty array clears the table. Broken JSON after one row leaves it cleared too, so
    // unparsable input does not add rows.
    info_("[]");
    EXPECT_EQ(info->rowCount(), 0);
    info_(R"([{"ID":"Y1"}])");
    info_("{broken");
    EXPECT_EQ(info->rowCount(), 0);

    // A "b" team row shows the command name Stop, centred, in the blue team colour.
    log_(R"({"team":"b","command":"gameStop"})");
    ASSERT_EQ(log->rowCount(), 1);
    EXPECT_EQ(cell(log, 0, 0), "Stop");
    EXPECT_EQ(cell(log, 0, 1), "");
    EXPECT_EQ(log->item(0, 0)->foreground().color(), QColor(132, 192, 235));
    EXPECT_EQ(log->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    // A row with no team has no colour. Input that is not JSON and an empty object add no row, so
    // two rows remain.
    log_(R"({"play":"x","status":"y"})"); // no team: no colour
    EXPECT_EQ(log->item(1, 1)->foreground().style(), Qt::NoBrush);
    log_("not json");
    log_("{}");
    EXPECT_EQ(log->rowCount(), 2);

    // 30 more rows make 32 in all. The table keeps 31, so the Stop row is dropped and the "x" row
    // moves to row 0, while status 29 sits in row 30 in the yellow colour.
    for (int i = 0; i < 30; ++i)
        log_(R"({"team":"y","command":"NormalPlay","status":")" + QByteArray::number(i) + "\"}");
    EXPECT_EQ(log->rowCount(), 31); // 32 rows were added; the oldest went first
    EXPECT_EQ(cell(log, 0, 1), "x");
    EXPECT_EQ(cell(log, 30, 2), "29");
    EXPECT_EQ(log->item(30, 0)->foreground().color(), QColor(255, 199, 108));
}

// Sends one datagram from a fresh socket to localhost on the given port.
void sendTo(quint16 port, const QByteArray& bytes)
{
    QUdpSocket s;
    s.writeDatagram(bytes, QHostAddress::LocalHost, port);
}

// 30000 is the page's monitor port here. The four datagrams are a good message, 10 bytes of 0x01,
// a good message with 300 extra bytes, and a good message again.
TEST_F(RefereePage, RecordingSurvivesOddDatagramsOnTheMonitorPort)
{
    ScopedWorkDir dir;
    ::RefereePage* p = makePage();
    w<QToolButton>("recTB")->setChecked(true);
    VisionMessage m;
    m.cycle = 7;
    m.ballFound = 1;
    m.ballX = 100;
    const QByteArray good = m.toBytes();
    for (const QByteArray& d : {good, QByteArray(10, '\x01'), good + QByteArray(300, '\x02'), good}) sendTo(30000, d);
    // All four must be recorded. A short or long datagram stops neither recording nor the messages
    // after it.
    ASSERT_TRUE(waitUntil([&] { return p->recorder().recordCount() == 4; }, 5000));
    const QString file = p->recorder().currentFile();
    w<QToolButton>("recTB")->setChecked(false);
    EXPECT_FALSE(p->recorder().fileOpen());

    const QByteArray bytes = dir.read(QDir(dir.path()).relativeFilePath(file));
    // The file holds fixed-size records, a head followed by the message area. The 10-byte datagram
    // is padded to 10 + 186 zeros, which shows that a message area is 196 bytes; the long one is
    // cut to the good message.
    ASSERT_EQ(bytes.size(), 4 * Vdata::kRecordSize);
    auto record = [&](int i) { return bytes.mid(i * Vdata::kRecordSize + Vdata::kHeadSize, Vdata::kMessageSize); };
    EXPECT_EQ(record(0), good);
    EXPECT_EQ(record(1), QByteArray(10, '\x01') + QByteArray(186, '\0')); // short: rest zero
    EXPECT_EQ(record(2), good);                                           // long: cut
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("vision_"));
}

TEST_F(RefereePage, RecordingFailureIsShownAndLogged)
{
    ScopedWorkDir dir;
    // A plain file takes the place of the data folder, so the recording cannot be opened.
    dir.write("common/data", "a file where the folder belongs");
    ::RefereePage* p = makePage();
    w<QToolButton>("recTB")->setChecked(true);
    p->handleMessage(VisionMessage());
    EXPECT_TRUE(text("recordStateLB").startsWith("Recording failed"));
    // With the file gone the next message records. The label clears, and only that message counts,
    // giving a count of 1.
    QFile::remove(dir.filePath("common/data"));
    p->handleMessage(VisionMessage());
    EXPECT_EQ(text("recordStateLB"), "");
    EXPECT_EQ(p->recorder().recordCount(), 1);
}

TEST_F(RefereePage, DataToggleNeedsARunningEngine)
{
    QUdpSocket data;
    // 20005 on localhost is where the strategy switch goes.
    ASSERT_TRUE(data.bind(QHostAddress(QHostAddress::LocalHost), 20005));
    ::RefereePage* p = makePage();
    // Without a running engine the switch stays off and nothing is sent within 100 ms.
    p->onDataPress(true);
    EXPECT_FALSE(p->strategyDataOn());
    EXPECT_FALSE(data.waitForReadyRead(100));

    cfg->setEngineRunning(true);
    p->onDataPress(true);
    EXPECT_TRUE(p->strategyDataOn());
    ASSERT_TRUE(data.waitForReadyRead(2000));
    QByteArray d(int(data.pendingDatagramSize()), '\0');
    data.readDatagram(d.data(), d.size());
    // With the engine running, the text fstrategy_on plus one trailing NUL, 13 bytes, goes out.
    EXPECT_EQ(d, QByteArray("fstrategy_on", 12) + QByteArray(1, '\0'));
    p->onDataPress(false);
    EXPECT_FALSE(p->strategyDataOn());
}

TEST_F(RefereePage, PlaybackAsksForAFileAndCancelUnchecksTheButton)
{
    ::RefereePage* p = makePage();
    // An empty choice is a cancel: the button is unchecked again and no playback thread is made.
    recordingToPlay = "";
    w("playbackBtn")->setChecked(true);
    EXPECT_FALSE(w("playbackBtn")->isChecked());
    EXPECT_EQ(p->playbackThread(), nullptr);
}

} // namespace

namespace {

// True if any robot numbered 1 to 12 of either team is drawn on the monitor.
bool monitorShowsRobots(VisionMonitor* m)
{
    for (int team = 0; team < 2; ++team)
        for (int n = 1; n <= 12; ++n)
            if (m->robotItem(team, n)) return true;
    return false;
}

// An official log plays into the console's own vision input (merged, as the
// client takes records here) and its decisions go to the referee port.
TEST_F(RefereePage, PlaybackOfAnOfficialLogShowsItAndSendsItsDecisions)
{
    ::RefereePage* p = makePage();
    // A test log is written into the work folder and handed to the picker.
    workDir.write("match.log.gz", testlog::write(testlog::match(1.0), true, true));
    recordingToPlay = workDir.filePath("match.log.gz");
    w("playbackBtn")->setChecked(true);
    ASSERT_NE(p->playbackThread(), nullptr);
    EXPECT_TRUE(waitUntil([&] { return monitorShowsRobots(p->monitor()); }, 10000));
    // Commands are gathered across several drains until FORCE_START shows up, since the playback
    // sends its decisions over time. The first one must be STOP.
    std::vector<int> commands;
    EXPECT_TRUE(waitUntil(
        [&] {
            for (int c : receivedCommands()) commands.push_back(c);
            return std::find(commands.begin(), commands.end(), int(Cmd::FORCE_START)) != commands.end();
        },
        10000));
    EXPECT_EQ(commands.front(), int(Cmd::STOP));
    EXPECT_TRUE(w<PlayerBar>("playerBar")->isVisibleTo(p));

    // The end of the file ends the playback and says so.
    EXPECT_TRUE(waitUntil([&] { return !w("playbackBtn")->isChecked(); }, 10000));
    EXPECT_EQ(text("playbackStateLB"), "Playback finished: match.log.gz");
    EXPECT_TRUE(w<QLabel>("playbackStateLB")->isVisibleTo(p));
    EXPECT_FALSE(w<PlayerBar>("playerBar")->isVisibleTo(p));
    EXPECT_FALSE(monitorShowsRobots(p->monitor()));
    EXPECT_TRUE(text("recordStateLB").isEmpty());

    // The next playback starts clean.
    recordingToPlay = "";
    w("playbackBtn")->setChecked(true);
    EXPECT_FALSE(w<QLabel>("playbackStateLB")->isVisibleTo(p));
    EXPECT_FALSE(w("playbackBtn")->isChecked());
}

// The bar steers the playback that runs: pause holds it, a jump to a
// decision sends that decision to the engines, the speed box sets the pace.
TEST_F(RefereePage, PlayerBarSteersTheRunningPlayback)
{
    ::RefereePage* p = makePage();
    // A longer log, so that the playback is still running while the bar is used.
    workDir.write("long.log", testlog::write(testlog::match(30.0), false, true));
    recordingToPlay = workDir.filePath("long.log");
    w("playbackBtn")->setChecked(true);
    auto* bar = w<PlayerBar>("playerBar");
    ASSERT_TRUE(waitUntil([&] { return bar->isVisibleTo(p) && bar->isEnabled(); }, 10000));
    ReplayPlayer& player = p->playbackThread()->player();
    auto click = [&](const char* name) { QTest::mouseClick(bar->findChild<QPushButton*>(name), Qt::LeftButton); };

    // Once paused, one 200 ms wait lets what was already on its way arrive and be drained. The
    // sent count is then taken, and after 300 ms more nothing is received and the count has not
    // moved.
    click("playerPauseBtn");
    ASSERT_TRUE(player.status().paused);
    // Whatever was on its way arrives; then nothing.
    waitUntil([] { return false; }, 200);
    received();
    const qint64 sent = player.status().sent;
    EXPECT_TRUE(received().empty());
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(received().empty());
    EXPECT_EQ(player.status().sent, sent);

    // Back to the start, then decision by decision: each jump shows its
    // own record while paused.
    QTest::keyClick(bar->findChild<QSlider*>("playerSlider"), Qt::Key_Home);
    EXPECT_LT(player.status().elapsedMs, 100);
    // Each next press jumps to the following decision and sends exactly that decision while still
    // paused: STOP first, then FORCE_START, which the decision label then shows.
    for (int expected : {int(Cmd::STOP), int(Cmd::FORCE_START)}) {
        click("playerNextBtn");
        std::vector<int> commands;
        EXPECT_TRUE(waitUntil(
            [&] {
                for (int c : receivedCommands()) commands.push_back(c);
                return !commands.empty();
            },
            5000));
        EXPECT_EQ(commands, std::vector<int>{expected});
    }
    EXPECT_EQ(bar->findChild<QLabel*>("playerDecisionLB")->text(), "FORCE_START");

    auto* speed = bar->findChild<QComboBox*>("playerSpeedBox");
    // Two steps up in the speed box reach 1/4x, which the player takes as speed 0.25. Resuming
    // then lets the sent count grow by more than 10 past the paused value.
    QTest::keyClick(speed, Qt::Key_Up);
    QTest::keyClick(speed, Qt::Key_Up);
    EXPECT_EQ(speed->currentText(), "1/4x");
    EXPECT_DOUBLE_EQ(player.status().speed, 0.25);
    click("playerPauseBtn");
    EXPECT_FALSE(player.status().paused);
    EXPECT_TRUE(waitUntil([&] { return player.status().sent > sent + 10; }, 10000));

    // The operator ends it: no word of a finished playback.
    w("playbackBtn")->setChecked(false);
    EXPECT_FALSE(bar->isVisibleTo(p));
    EXPECT_FALSE(w<QLabel>("playbackStateLB")->isVisibleTo(p));
    EXPECT_EQ(p->playbackThread(), nullptr);
}

// A match needs live vision and its own decisions: a playback still running
// ends when the match starts.
TEST_F(RefereePage, EnteringAMatchEndsAPlayback)
{
    cfg->matchSetup().teams = 1;
    cfg->setEngineRunning(true);
    ::RefereePage* p = makePage();
    workDir.write("long.log", testlog::write(testlog::match(30.0), false, true));
    recordingToPlay = workDir.filePath("long.log");
    w("playbackBtn")->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return w<PlayerBar>("playerBar")->isVisibleTo(p); }, 10000));
    // Entering a match ends the playback: no thread, the button unchecked, the bar hidden, and
    // live vision running.
    p->enterMatch();
    EXPECT_EQ(p->playbackThread(), nullptr);
    EXPECT_FALSE(w("playbackBtn")->isChecked());
    EXPECT_FALSE(w<PlayerBar>("playerBar")->isVisibleTo(p));
    EXPECT_TRUE(p->monitorActive());
}

TEST_F(RefereePage, PlaybackOfADamagedLogSaysWhereItStops)
{
    ::RefereePage* p = makePage();
    const QByteArray whole = testlog::write(testlog::match(1.0), false, true);
    // The log with its last 1000 bytes cut off, so the playback meets the damage before the end of
    // the file.
    workDir.write("cut.log", whole.left(whole.size() - 1000));
    recordingToPlay = workDir.filePath("cut.log");
    w("playbackBtn")->setChecked(true);
    ASSERT_TRUE(waitUntil([&] { return text("recordStateLB").startsWith("Playback stops at byte"); }, 10000))
        << qPrintable(text("recordStateLB"));
    EXPECT_TRUE(waitUntil([&] { return !w("playbackBtn")->isChecked(); }, 10000));
    // Everything before the damage was still played, more than 100 records. The byte message stays
    // next to the finished line until the next playback starts and clears it.
    EXPECT_GT(p->playbackThread()->sentCount(), 100); // everything before the damage
    // Where it stopped stays up beside the end.
    EXPECT_TRUE(text("recordStateLB").startsWith("Playback stops at byte"));
    EXPECT_EQ(text("playbackStateLB"), "Playback finished: cut.log");
    recordingToPlay = "";
    w("playbackBtn")->setChecked(true);
    EXPECT_TRUE(text("recordStateLB").isEmpty());
}

// REC also writes an official log beside the .vdata: the SSL-Vision packets
// as they arrived and the decisions the page sent.
TEST_F(RefereePage, RecordingWritesAnOfficialLogBesideTheVdata)
{
    // Raw SSL-Vision packets are sent to this port; the client is told to take vision from it and
    // to act only for the referee.
    const quint16 rawPort = 54611;
    cfg->matchSetup().teams = 1;
    cfg->setEngineRunning(true);
    ::RefereePage* p = makePage();
    ClientSettings s;
    s.onlyForReferee = true;
    s.vision.rawVisionPort = rawPort;
    client->setSettings(s);
    p->setModeType(GAME);
    p->enterMatch();
    ASSERT_TRUE(p->monitorActive());
    received();

    int frame = 0;
    // Frames alternate between cameras 0 and 1 with rising frame numbers. The 5 ms pause between
    // them keeps them apart on arrival.
    auto sendFrames = [&](int n) {
        for (int i = 0; i < n; ++i, ++frame) {
            sendTo(rawPort, testlog::wrapper(frame % 2, frame));
            waitUntil([] { return false; }, 5);
        }
    };
    w<QToolButton>("recTB")->setChecked(true);
    sendFrames(2);
    // Two frames are sent first, and the test waits until the recording file is open before taking
    // its name.
    ASSERT_TRUE(waitUntil([&] { return p->recorder().fileOpen(); }, 5000));
    const QString vdata = p->recorder().currentFile();
    sendFrames(10);
    p->state()->stop();
    sendFrames(4);
    p->state()->forceStart();
    sendFrames(6);
    // 2 + 10 + 4 + 6 makes 22 frames. The waiting stops once the official log counts at least that
    // many records, and the recording is then stopped.
    ASSERT_TRUE(waitUntil([&] { return p->officialLog().recordCount() >= 22; }, 5000))
        << p->officialLog().recordCount();
    w<QToolButton>("recTB")->setChecked(false);
    EXPECT_FALSE(p->officialLog().isRecording());

    // The official log sits beside the .vdata, at the path that pathBeside gives. It must read
    // without problems, be indexed, hold frames from cameras 0 and 1, and hold exactly the two
    // decisions sent: STOP, then FORCE_START.
    const SslLogSummary log = SslLogSummary::read(SslLogRecorder::pathBeside(vdata));
    EXPECT_FALSE(log.hasProblems()) << qPrintable(log.fault.describe());
    EXPECT_TRUE(log.indexed);
    EXPECT_EQ(log.framesPerCamera.keys(), (QList<int>{0, 1}));
    ASSERT_EQ(log.decisions.size(), 2);
    EXPECT_EQ(log.decisions[0].command, int(Cmd::STOP));
    EXPECT_EQ(log.decisions[1].command, int(Cmd::FORCE_START));
    EXPECT_TRUE(text("recordStateLB").isEmpty());
}

TEST_F(RefereePage, TransferCopiesTheTrainingScriptOnce)
{
    // The training script sits under Package, and formalPath points to it.
    workDir.write("Team/lua_scripts/play/Package/KickOff/MyKick.lua", "--desc:kick\nreturn {}\n");
    cfg->testScriptSlot().play = "KickOff";
    cfg->testScriptSlot().bashName = "MyKick";
    cfg->testScriptSlot().formalPath = "Team/lua_scripts/play/Package/KickOff/MyKick.lua";
    cfg->matchSetup().teams = 1;
    ::RefereePage* p = makePage();
    p->setModeType(TRAIN);
    EXPECT_TRUE(w("transferToFormalBtn")->isEnabled());

    // The first transfer copies the file unchanged into the Test tree under the same play folder.
    // A second press only shows a box saying it has been transferred.
    p->onTransferPress();
    EXPECT_EQ(text("transferResultLB"), "Transfer to formal script succeeded.");
    EXPECT_EQ(workDir.read("Team/lua_scripts/play/Test/KickOff/MyKick.lua"), "--desc:kick\nreturn {}\n");
    p->onTransferPress();
    EXPECT_EQ(boxes, QStringList{"The script has been transferred"});
}

TEST_F(RefereePage, TransferOverAnExistingScriptAsksFirst)
{
    // The target already holds old content.
    workDir.write("Team/lua_scripts/play/Package/KickOff/MyKick.lua", "new\n");
    workDir.write("Team/lua_scripts/play/Test/KickOff/MyKick.lua", "old\n");
    cfg->testScriptSlot().play = "KickOff";
    cfg->testScriptSlot().bashName = "MyKick";
    cfg->testScriptSlot().formalPath = "Team/lua_scripts/play/Package/KickOff/MyKick.lua";
    cfg->matchSetup().teams = 1;
    ::RefereePage* p = makePage();
    p->setModeType(TRAIN);

    // Declined, nothing is written and no result is shown. Confirmed, the new content replaces the
    // old.
    confirmAnswer = false;
    p->onTransferPress();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(text("transferResultLB"), "");
    EXPECT_EQ(workDir.read("Team/lua_scripts/play/Test/KickOff/MyKick.lua"), "old\n");

    confirmAnswer = true;
    p->onTransferPress();
    EXPECT_EQ(text("transferResultLB"), "Transfer to formal script succeeded.");
    EXPECT_EQ(workDir.read("Team/lua_scripts/play/Test/KickOff/MyKick.lua"), "new\n");
}

TEST_F(RefereePage, OthersCannotBeTransferred)
{
    // The Others training has no transfer: its button is disabled in TRAIN mode.
    cfg->testScriptSlot().play = "Others";
    ::RefereePage* p = makePage();
    p->setModeType(TRAIN);
    EXPECT_FALSE(w("transferToFormalBtn")->isEnabled());
}

} // namespace
