// The referee rules on their own: a virtual clock and a sink that records
// which decisions would go on the wire.
#include "match/MatchClock.h"
#include "match/MatchStages.h"
#include "match/MatchState.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using S = MatchState;

// Fixture shared by the rule tests: a MatchState driven by a VirtualMatchClock, with a recording
// sink in place of the wire and fixed competition times, so every test starts from the same known
// durations and an empty record of sends.
class MatchRules : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The sink records each selector and writes the running count of sends through the counter
        // pointer. It returns sinkWorks, so a test can make every send fail by setting that flag
        // to false, as AFailedSendLeavesTheClockAlone does.
        state.setCommandSink([this](int selector, quint32* counter) {
            sent.push_back(selector);
            *counter = quint32(sent.size());
            return sinkWorks;
        });
        // Half 600 s, break 300 s, extra half 120 s, timeout 3 s, two timeouts per team: the
        // remaining and timeoutsLeft values expected throughout the tests come from these numbers,
        // for example 600 at the start of a half and 300 in a break.
        CompetitionTimes t;
        t.halfTime = 600;
        t.breakTime = 300;
        t.extraHalfTime = 120;
        t.timeoutTime = 3;
        t.timeoutCount = 2;
        state.setTimes(t);
    }

    // A game entered for the chosen team, nothing sent yet.
    void game(int chosen, bool ms = false)
    {
        // The chosen team is 1 for yellow, 2 for blue and 3 for both, as the cases in
        // StopEnablesByEarlierStartChosenTeamAndMsMode show by the team commands each one offers.
        state.setMode(GAME, QString(), chosen);
        // M-S choice 1 when the mode is on and 0 when it is off; MsModeChoice shows the choice
        // drops to 0 when the mode is switched off in any case.
        state.setMsMode(ms, ms ? 1 : 0);
        state.enterMatch(chosen);
        // Entering the match may itself send commands; clearing the record means each test checks
        // only the sends caused by its own presses.
        sent.clear();
    }

    // Swapping with an empty vector both returns the record and empties it, so the next takeSent
    // sees only the sends made after this call.
    std::vector<int> takeSent()
    {
        std::vector<int> s;
        s.swap(sent);
        return s;
    }

    // Enabled controls and team commands by the page's button names.
    std::set<std::string> enabled() const
    {
        std::set<std::string> on;
        // The array index is passed as the Control value, so this order must match the order of
        // MatchState's Control values.
        const char* controls[] = {"stop", "start", "forceStart", "halt"};
        for (int c = 0; c < 4; ++c)
            if (state.allowed(S::Control(c))) on.insert(controls[c]);
        // Indexed the same way by TeamCommand value, with team 0 named yellow and 1 blue. The
        // result holds strings such as "blueTimeout", matching what teamAll builds.
        const char* cmds[] = {"KickOff", "Penalty", "Direct", "Indirect", "Redcard", "Yellowcard", "Place", "Timeout"};
        for (int team = 0; team < 2; ++team)
            for (int c = 0; c < S::TeamCommandCount; ++c)
                if (state.allowed(TeamColor(team), S::TeamCommand(c)))
                    on.insert(std::string(team == 0 ? "yellow" : "blue") + cmds[c]);
        return on;
    }

    // Stage buttons the rules currently offer, under the page's names, looked up by the stage
    // value of each button.
    std::set<std::string> stages() const
    {
        std::set<std::string> on;
        const char* names[] = {"", "first", "break", "second", "ot1", "ot2", "penalty", "over"};
        for (int s = S::FirstHalf; s <= S::Over; ++s)
            if (state.stageAllowed(S::Stage(s))) on.insert(names[s]);
        return on;
    }

    // Whether the match timer is actually armed. This can differ from data().clockRunning: in a
    // break StageTable expects clockRunning false while the timer still ticks.
    bool clockTicking() const { return clock.isActive(MatchClock::MatchTimer); }

    // Declared before state because members are constructed in declaration order, and state is
    // given the clock's address at construction.
    VirtualMatchClock clock;
    MatchState state{&clock};
    std::vector<int> sent;
    // Flipped to false to make the sink report a failed send.
    bool sinkWorks = true;
};

// a is taken by value, so the caller's set is copied and left untouched; the result is the union
// of both sets.
std::set<std::string> join(std::set<std::string> a, const std::set<std::string>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// All eight team commands for one team, prefixed with "yellow" or "blue", as enabled() names them
// once play has begun.
std::set<std::string> teamAll(const std::string& team)
{
    std::set<std::string> s;
    for (const char* c : {"KickOff", "Penalty", "Direct", "Indirect", "Redcard", "Yellowcard", "Place", "Timeout"})
        s.insert(team + c);
    return s;
}

// What Stop offers depends on history. Before any Start it offers halt, stop, forceStart and only
// KickOff and the cards, for the chosen team, or for both teams when chosen is 3 or M-S mode is
// on. After a Start or Force Start it drops stop and offers every team command, and scoring opens.
TEST_F(MatchRules, StopEnablesByEarlierStartChosenTeamAndMsMode)
{
    struct Case {
        const char* name;
        int chosen;
        bool ms;
        const char* before; // "", "start" or "force"
        std::set<std::string> enabled;
        bool score;
    };
    // The three commands open to a team at the first Stop: a kickoff and the two cards.
    const std::set<std::string> yFirst = {"yellowKickOff", "yellowRedcard", "yellowYellowcard"};
    const std::set<std::string> bFirst = {"blueKickOff", "blueRedcard", "blueYellowcard"};
    const std::set<std::string> firstCtl = {"halt", "stop", "forceStart"};
    const std::set<std::string> laterCtl = {"halt", "forceStart"};
    const Case cases[] = {
        {"first stop, yellow", 1, false, "", join(firstCtl, yFirst), false},
        {"first stop, blue", 2, false, "", join(firstCtl, bFirst), false},
        {"first stop, yellow, M-S", 1, true, "", join(join(firstCtl, yFirst), bFirst), false},
        {"first stop, both", 3, false, "", join(join(firstCtl, yFirst), bFirst), false},
        {"after start, yellow", 1, false, "start", join(laterCtl, teamAll("yellow")), true},
        {"after force start, blue", 2, false, "force", join(laterCtl, teamAll("blue")), true},
        {"after start, blue, M-S", 2, true, "start", join(join(laterCtl, teamAll("yellow")), teamAll("blue")), true},
        {"after start, both", 3, false, "start", join(join(laterCtl, teamAll("yellow")), teamAll("blue")), true},
    };
    for (const Case& c : cases) {
        game(c.chosen, c.ms);
        if (std::string(c.before) == "start") state.start();
        if (std::string(c.before) == "force") state.forceStart();
        // Start or Force Start also send; cleared so only Stop's own selector is compared.
        sent.clear();
        state.stop();
        EXPECT_EQ(enabled(), c.enabled) << c.name;
        EXPECT_EQ(state.scoreAllowed(), c.score) << c.name;
        EXPECT_EQ(takeSent(), std::vector<int>{S::StopCmd}) << c.name;
    }
}

// From a stopped, already started match with both teams, each press sends exactly its one selector
// and leaves a specific set of controls. A kickoff offers both starts, a penalty only the normal
// Start, free kicks and placement only halt and stop.
TEST_F(MatchRules, ControlAndTeamCommands)
{
    struct Case {
        const char* name;
        std::function<void(MatchState&)> press;
        int selector;
        std::set<std::string> enabled;
    };
    const Case cases[] = {
        {"start", [](S& s) { s.start(); }, S::NormalStart, {"halt", "stop"}},
        {"force start", [](S& s) { s.forceStart(); }, S::ForceStartCmd, {"halt", "stop"}},
        {"halt", [](S& s) { s.halt(); }, S::HaltCmd, {"stop"}},
        {"yellow kickoff", [](S& s) { s.kickOff(YELLOW); }, S::YellowKickOff, {"halt", "stop", "start", "forceStart"}},
        {"blue penalty", [](S& s) { s.penalty(BLUE); }, S::BluePenalty, {"halt", "stop", "start"}},
        {"yellow direct", [](S& s) { s.directFree(YELLOW); }, S::YellowDirect, {"halt", "stop"}},
        {"blue indirect", [](S& s) { s.indirectFree(BLUE); }, S::BlueIndirect, {"halt", "stop"}},
        {"blue place", [](S& s) { s.placeBall(BLUE); }, S::BluePlacement, {"halt", "stop"}},
        {"yellow timeout",
         [](S& s) { s.callTimeout(YELLOW); },
         S::YellowTimeout,
         {"halt", "stop", "start", "forceStart"}},
    };
    game(3);
    state.start();
    for (const Case& c : cases) {
        // Halt then Stop before each case puts every press on the same footing; Halt also clears a
        // timeout left running by the case before.
        state.halt(); // ends any timeout of the case before
        state.stop();
        sent.clear();
        c.press(state);
        EXPECT_EQ(enabled(), c.enabled) << c.name;
        // Only a plain Stop opens scoring: after any other press, goals are refused.
        EXPECT_FALSE(state.scoreAllowed()) << c.name;
        EXPECT_EQ(takeSent(), std::vector<int>{c.selector}) << c.name;
    }
}

// The second argument marks a red card: one red and two yellows for yellow, one red for blue.
// Cards are only counted in data() and never reach the sink.
TEST_F(MatchRules, CardsCountAndSendNothing)
{
    game(3);
    state.addCard(YELLOW, true);
    state.addCard(YELLOW, false);
    state.addCard(YELLOW, false);
    state.addCard(BLUE, true);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(state.data().redCards[YELLOW], 1);
    EXPECT_EQ(state.data().yellowCards[YELLOW], 2);
    EXPECT_EQ(state.data().redCards[BLUE], 1);
    EXPECT_EQ(state.data().yellowCards[BLUE], 0);
}

// The score is held within 0 to 100: removing at 0 changes nothing, the 101st goal is dropped
// without a send, and only real goals send a selector.
TEST_F(MatchRules, ScoreStaysWithinZeroAndHundred)
{
    game(3);
    state.removeGoal(BLUE); // at 0: nothing
    EXPECT_EQ(state.data().score[BLUE], 0);
    EXPECT_TRUE(takeSent().empty());

    // 101 presses but only 100 YellowGoal sends: the press that would pass 100 is refused before
    // sending.
    for (int i = 0; i < 101; ++i) state.addGoal(YELLOW);
    EXPECT_EQ(state.data().score[YELLOW], 100);
    EXPECT_EQ(takeSent(), std::vector<int>(100, S::YellowGoal));
    // A correction is no decision: it sends nothing.
    state.removeGoal(YELLOW);
    EXPECT_EQ(state.data().score[YELLOW], 99);
    state.addGoal(BLUE);
    EXPECT_EQ(takeSent(), (std::vector<int>{S::BlueGoal}));
}

// A level match played to the end through every stage, each press as the
// page's button would make it: the stage it leads to, that stage's own clock
// and the buttons offered next.
TEST_F(MatchRules, StageTable)
{
    // Each step names the button pressed and the stage it must land in, with that stage's
    // clockRunning flag, remaining seconds, timer state and the stage buttons offered next. The
    // same HalfBreak button lands in HalfBreak, ExtraTimeBreak or ExtraHalfTime depending on the
    // stage it is pressed from.
    struct Step {
        S::Stage button;
        S::Stage stage;
        bool running; // decisions restart the clock
        int remain;
        bool ticks;
        std::set<std::string> enabled;
    };
    const Step steps[] = {
        {S::FirstHalf, S::FirstHalf, true, 600, true, {"break", "over"}},
        {S::HalfBreak, S::HalfBreak, false, 300, true, {"second", "over"}},
        {S::SecondHalf, S::SecondHalf, true, 600, true, {"break", "penalty", "over"}},
        {S::HalfBreak, S::ExtraTimeBreak, false, 300, true, {"ot1", "over"}},
        {S::OverTime1, S::OverTime1, true, 120, true, {"break", "over"}},
        {S::HalfBreak, S::ExtraHalfTime, false, 300, true, {"ot2", "over"}},
        {S::OverTime2, S::OverTime2, true, 120, true, {"break", "penalty", "over"}},
        {S::PenaltyShoot, S::ShootoutBreak, false, 300, true, {"penalty", "over"}},
        {S::PenaltyShoot, S::PenaltyShoot, false, 0, false, {"over"}},
        {S::Over, S::Over, false, 0, false, {"over"}}, // "over" now takes the end back
    };
    // No goal is scored, so the match stays level at 0:0 and extra time and the shoot-out stay on
    // offer.
    game(3);
    EXPECT_EQ(state.data().stage, S::BeforeStart);
    EXPECT_EQ(stages(), std::set<std::string>{"first"});
    for (const Step& s : steps) {
        state.pressStage(s.button);
        EXPECT_EQ(state.data().stage, s.stage) << s.stage;
        EXPECT_EQ(state.data().clockRunning, s.running) << s.stage;
        EXPECT_EQ(state.data().remaining, s.remain) << s.stage;
        EXPECT_EQ(clockTicking(), s.ticks) << s.stage;
        EXPECT_EQ(stages(), s.enabled) << s.stage;
    }
    EXPECT_TRUE(sent.empty()); // stages send nothing by themselves
}

// Extra time and the shoot-out follow only a level match; the score decides
// at the moment of the press.
TEST_F(MatchRules, ExtraTimeAndShootOutOnlyWhenLevel)
{
    // Goals are added before the stage is entered directly. For example, SecondHalf at 1:0 offers
    // only "over", while 2:2 also offers the break to extra time and the shoot-out.
    const struct {
        S::Stage stage;
        int yellow, blue;
        std::set<std::string> enabled;
    } cases[] = {
        {S::SecondHalf, 1, 0, {"over"}},
        {S::SecondHalf, 2, 2, {"break", "penalty", "over"}},
        {S::OverTime2, 0, 3, {"over"}},
        {S::OverTime2, 3, 3, {"break", "penalty", "over"}},
        // Once in the break, a corrected goal does not take extra time away.
        {S::ExtraTimeBreak, 2, 1, {"ot1", "over"}},
    };
    for (const auto& c : cases) {
        game(3);
        for (int i = 0; i < c.yellow; ++i) state.addGoal(YELLOW);
        for (int i = 0; i < c.blue; ++i) state.addGoal(BLUE);
        // enterStage jumps straight to the given stage; unlike pressStage it does not pass through
        // the button's table, so PenaltyShoot could be entered without its break.
        state.enterStage(c.stage);
        EXPECT_EQ(state.data().stage, c.stage);
        EXPECT_EQ(stages(), c.enabled) << c.stage << " " << c.yellow << ":" << c.blue;
    }
    game(3);
    state.addGoal(YELLOW);
    state.enterStage(S::SecondHalf);
    EXPECT_FALSE(state.stageAllowed(S::PenaltyShoot));
    // The offer is worked out from the score when asked: the equaliser alone opens the shoot-out,
    // with no new stage entered.
    state.addGoal(BLUE); // the equaliser
    EXPECT_TRUE(state.stageAllowed(S::PenaltyShoot));
    state.pressStage(S::PenaltyShoot); // the shoot-out straight away, through its break
    EXPECT_EQ(state.data().stage, S::ShootoutBreak);
}

// "over" freezes the match: its clock, the timeouts, every command but Halt
// and Stop, every stage; only a new match or taking the end back leaves it.
TEST_F(MatchRules, OverFreezesTheMatchUntilUndoneOrANewMatch)
{
    // First half, then Start and Stop so play has begun, then a yellow timeout run for 2 of its 3
    // seconds, leaving pauseSeconds at 1 just before Over is pressed.
    game(3);
    state.pressStage(S::FirstHalf);
    state.stop();
    state.start();
    state.stop();
    state.callTimeout(YELLOW);
    clock.advance(2000);
    const int remaining = state.data().remaining;
    sent.clear();
    // Over freezes remaining and the timeout's seconds where they stood, sends nothing, and leaves
    // only halt and stop.
    state.pressStage(S::Over);
    EXPECT_EQ(state.data().stage, S::Over);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(enabled(), (std::set<std::string>{"halt", "stop"}));
    EXPECT_FALSE(state.scoreAllowed());
    EXPECT_FALSE(state.anyPause());
    clock.advance(10000);
    EXPECT_EQ(state.data().remaining, remaining) << "the clock stands";
    EXPECT_EQ(state.data().pauseSeconds[YELLOW], 1) << "and so does the timeout";
    state.stop(); // robots may still be stopped: nothing else opens
    state.halt();
    state.stop();
    EXPECT_EQ(takeSent(), (std::vector<int>{S::StopCmd, S::HaltCmd, S::StopCmd}));
    EXPECT_EQ(enabled(), (std::set<std::string>{"halt", "stop"}));
    EXPECT_EQ(stages(), std::set<std::string>{"over"});
    clock.advance(5000);
    EXPECT_EQ(state.data().remaining, remaining);

    // Over pressed again at Over returns to the stage it ended, here FirstHalf, with its remaining
    // time intact, and sends Halt.
    state.pressStage(S::Over); // taken back: the half as it stood, robots halted
    EXPECT_EQ(state.data().stage, S::FirstHalf);
    EXPECT_EQ(state.data().remaining, remaining);
    EXPECT_EQ(takeSent(), std::vector<int>{S::HaltCmd});
    EXPECT_EQ(stages(), (std::set<std::string>{"break", "over"}));
    state.stop();
    // Start had been pressed before Over, so Stop now offers every team command, as after any
    // earlier Start.
    EXPECT_EQ(enabled(), join(join({"halt", "forceStart"}, teamAll("yellow")), teamAll("blue")));
    // The match timer runs again after the Stop: 3000 ms takes 3 seconds off.
    clock.advance(3000);
    EXPECT_EQ(state.data().remaining, remaining - 3);

    state.pressStage(S::Over);
    state.reset(); // a new match
    EXPECT_EQ(state.data().stage, S::BeforeStart);
    EXPECT_EQ(stages(), std::set<std::string>{"first"});
}

// Before asking the operator about a stage change, the page asks the rules
// whether play runs: the robots play, or a half's clock still runs.
TEST_F(MatchRules, PlayRunsWhileRobotsPlayOrAHalfClockRuns)
{
    // playRunning is true while the robots play, or while a half's clock still runs, even with the
    // robots stopped. Halt, a half whose clock has run out, and a break all count as not running
    // unless robots play in a half or a shoot-out.
    const struct {
        const char* name;
        std::function<void(S&)> play;
        bool running;
    } cases[] = {
        {"before the match", [](S&) {}, false},
        {"half just begun", [](S& m) { m.enterStage(S::FirstHalf); }, true},
        {"half, robots halted",
         [](S& m) {
             m.enterStage(S::FirstHalf);
             m.halt();
         },
         false},
        {"half, stopped with time left",
         [](S& m) {
             m.enterStage(S::FirstHalf);
             m.stop();
         },
         true},
        {"half over on the clock, stopped",
         [this](S& m) {
             m.enterStage(S::FirstHalf);
             m.stop();
             // 601 s is one second more than the 600 s half, so remaining has reached 0 by then.
             clock.advance(601000);
         },
         false},
        {"half over on the clock, robots playing",
         [this](S& m) {
             m.enterStage(S::FirstHalf);
             clock.advance(601000);
             m.forceStart();
         },
         true},
        {"break, robots playing",
         [](S& m) {
             m.enterStage(S::HalfBreak);
             m.forceStart();
         },
         false},
        {"shoot-out, penalty taken",
         [](S& m) {
             m.enterStage(S::PenaltyShoot);
             m.penalty(BLUE);
             m.start();
         },
         true},
        {"shoot-out, stopped",
         [](S& m) {
             m.enterStage(S::PenaltyShoot);
             m.stop();
         },
         false},
    };
    for (const auto& c : cases) {
        game(3);
        c.play(state);
        EXPECT_EQ(state.playRunning(), c.running) << c.name;
    }
}

// Every press of every stage button from every stage, level or not: only
// the moves of the league's order go anywhere, and every one goes forward.
TEST(MatchStages, OnlyTheLeaguesOrderAndOnlyForward)
{
    // The stages in the order a match takes them; rank() uses positions in this array to check
    // that every move goes forward.
    const S::Stage order[] = {S::BeforeStart,    S::FirstHalf,    S::HalfBreak,     S::SecondHalf,
                              S::ExtraTimeBreak, S::OverTime1,    S::ExtraHalfTime, S::OverTime2,
                              S::ShootoutBreak,  S::PenaltyShoot, S::Over};
    // Either matches a level score and an unlevel one alike.
    enum Score { NotLevel, Level, Either };
    struct Move {
        S::Stage from, button;
        Score score;
        S::Stage to;
    };
    // The only moves expected from MatchStages::next. Every other from and button pair, including
    // Over pressed at Over, must return BeforeStart. The takeback in StageTable is therefore not
    // one of next's moves.
    std::vector<Move> moves = {
        {S::BeforeStart, S::FirstHalf, Either, S::FirstHalf},
        {S::FirstHalf, S::HalfBreak, Either, S::HalfBreak},
        {S::HalfBreak, S::SecondHalf, Either, S::SecondHalf},
        {S::SecondHalf, S::HalfBreak, Level, S::ExtraTimeBreak},
        {S::SecondHalf, S::PenaltyShoot, Level, S::ShootoutBreak},
        {S::ExtraTimeBreak, S::OverTime1, Either, S::OverTime1},
        {S::OverTime1, S::HalfBreak, Either, S::ExtraHalfTime},
        {S::ExtraHalfTime, S::OverTime2, Either, S::OverTime2},
        {S::OverTime2, S::HalfBreak, Level, S::ShootoutBreak},
        {S::OverTime2, S::PenaltyShoot, Level, S::ShootoutBreak},
        {S::ShootoutBreak, S::PenaltyShoot, Either, S::PenaltyShoot},
    };
    // A match that has begun can always end.
    for (S::Stage from : order)
        if (from != S::BeforeStart && from != S::Over) moves.push_back({from, S::Over, Either, S::Over});
    // Position of a stage in order, found by pointer difference; a stage missing from the array
    // would rank past its end.
    auto rank = [&order](S::Stage s) { return int(std::find(std::begin(order), std::end(order), s) - order); };

    for (S::Stage from : order)
        for (int b = S::FirstHalf; b <= S::Over; ++b)
            for (bool level : {false, true}) {
                const S::Stage button = S::Stage(b);
                // BeforeStart stands for no move, since no button leads back to it. The later
                // match in the move list wins, though each from, button and score combination has
                // at most one.
                S::Stage expected = S::BeforeStart;
                for (const Move& m : moves)
                    if (m.from == from && m.button == button && (m.score == Either || (m.score == Level) == level))
                        expected = m.to;
                const S::Stage got = MatchStages::next(from, button, level);
                EXPECT_EQ(got, expected) << "from " << from << " button " << b << " level " << level;
                // Only real moves are ranked: each must land later in order than where it started.
                if (got != S::BeforeStart) {
                    EXPECT_GT(rank(got), rank(from)) << from << " -> " << got;
                }
            }
}

// With a 62 s half, the timer ticks once every 1000 ms. Halt stops it, and Stop restarts its
// second from the moment of the press: 999 ms later nothing has changed, and 1 ms more takes the
// second off.
TEST_F(MatchRules, ClockTicksAndDecisionsStopOrRestartIt)
{
    CompetitionTimes t;
    t.halfTime = 62;
    t.breakTime = 30;
    t.timeoutTime = 10;
    state.setTimes(t);
    game(3);
    state.enterStage(S::FirstHalf);
    EXPECT_EQ(state.data().remaining, 62);
    EXPECT_EQ(clock.interval(MatchClock::MatchTimer), 1000);
    clock.advance(3000);
    EXPECT_EQ(state.data().remaining, 59);

    state.halt(); // HALT stops the clock
    clock.advance(5000);
    EXPECT_EQ(state.data().remaining, 59);
    state.stop(); // any other decision starts its second again while it runs
    clock.advance(999);
    EXPECT_EQ(state.data().remaining, 59);
    clock.advance(1);
    EXPECT_EQ(state.data().remaining, 58);

    // With a 10 s timeout, 4 s leave pauseSeconds at 6. A manual matchTick during the pause still
    // leaves remaining at 58.
    state.callTimeout(YELLOW); // TIMEOUT stops it, and the pause holds it
    clock.advance(4000);
    EXPECT_EQ(state.data().remaining, 58);
    EXPECT_EQ(state.data().pauseSeconds[YELLOW], 6);
    state.matchTick();
    EXPECT_EQ(state.data().remaining, 58);
    state.stop();

    // The 30 s break starts at 30 and shows 29 after one second. Halt stops its timer, and neither
    // Stop nor a kickoff starts it again.
    state.enterStage(S::HalfBreak); // the break counts, but decisions do not restart it
    clock.advance(1000);
    EXPECT_EQ(state.data().remaining, 29);
    state.halt();
    EXPECT_FALSE(clockTicking());
    state.stop();
    state.kickOff(YELLOW);
    EXPECT_FALSE(clockTicking());

    // Forty ticks from 29 bring remaining to 0 and hold it there rather than going negative.
    for (int i = 0; i < 40; ++i) state.matchTick(); // never below zero
    EXPECT_EQ(state.data().remaining, 0);
}

// A resumed match stands (HALT) with its clock held, except in a half break:
// the break is the teams' time and counts on as it would have.
TEST_F(MatchRules, ResumeHaltsAndHoldsTheClockButNotABreak)
{
    // Each saved stage resumes with remaining 100. Halves with clockRunning set stay at 100 after
    // 3 s, as does the shoot-out, while every kind of break counts on to 97.
    const struct {
        S::Stage stage;
        bool clockRunning;
        bool ticksAfterResume;
    } cases[] = {
        {S::FirstHalf, true, false},     {S::SecondHalf, true, false},    {S::HalfBreak, false, true},
        {S::OverTime1, true, false},     {S::PenaltyShoot, false, false}, {S::ExtraTimeBreak, false, true},
        {S::ExtraHalfTime, false, true}, {S::ShootoutBreak, false, true},
    };
    for (const auto& c : cases) {
        game(3);
        S::Data saved;
        saved.stage = c.stage;
        saved.clockRunning = c.clockRunning;
        saved.remaining = 100;
        // started marks that play had begun, which is why the Stop after the resume offers every
        // team command rather than the first-stop set.
        saved.started = true;
        saved.timeoutsLeft[0] = saved.timeoutsLeft[1] = 2;
        state.resume(saved);
        // Whatever the stage, a resume sends a single Halt, which is why only stop is offered
        // until Stop is pressed.
        EXPECT_EQ(takeSent(), std::vector<int>{S::HaltCmd}) << c.stage;
        EXPECT_EQ(state.data().stage, c.stage);
        clock.advance(3000);
        EXPECT_EQ(state.data().remaining, c.ticksAfterResume ? 97 : 100) << c.stage;
        EXPECT_EQ(enabled(), std::set<std::string>{"stop"}) << c.stage;
        state.stop(); // play had begun: every team command is offered
        EXPECT_EQ(enabled(), join(join({"halt", "forceStart"}, teamAll("yellow")), teamAll("blue"))) << c.stage;
        // Reset before the next case so no saved stage or clock carries over.
        state.reset();
    }
}

// With the sink failing, Halt changes nothing: the match timer keeps ticking and no selector is
// recorded as the last one sent.
TEST_F(MatchRules, AFailedSendLeavesTheClockAlone)
{
    game(3);
    state.enterStage(S::FirstHalf);
    sinkWorks = false;
    state.halt();
    EXPECT_TRUE(clockTicking());
    EXPECT_EQ(state.data().lastSelector, -1);
}

TEST_F(MatchRules, TimeoutsAreCountedAndEnd)
{
    // Start then Stop so play has begun and Timeout is among the offered commands.
    game(3);
    state.start();
    state.stop();
    EXPECT_TRUE(state.allowed(BLUE, S::Timeout));
    sent.clear();
    state.callTimeout(YELLOW);
    EXPECT_TRUE(state.data().pause[YELLOW]);
    EXPECT_EQ(state.data().timeoutsLeft[YELLOW], 1);
    EXPECT_EQ(takeSent(), std::vector<int>{S::YellowTimeout});

    // Only one timeout runs at a time: blue's call is refused, keeps both of blue's timeouts and
    // sends nothing.
    state.callTimeout(BLUE); // ignored while another timeout runs
    EXPECT_FALSE(state.data().pause[BLUE]);
    EXPECT_EQ(state.data().timeoutsLeft[BLUE], 2);
    EXPECT_TRUE(takeSent().empty());

    // After the 3 s timeout time the pause ends by itself, its seconds reset to 0 and its timer is
    // disarmed.
    clock.advance(3000); // timeout_time 3 s: the pause ends by itself
    EXPECT_FALSE(state.data().pause[YELLOW]);
    EXPECT_EQ(state.data().pauseSeconds[YELLOW], 0);
    EXPECT_FALSE(clock.isActive(MatchClock::YellowPauseTimer));

    state.callTimeout(BLUE);
    EXPECT_TRUE(state.data().pause[BLUE]);
    state.stop(); // Stop ends the pause
    EXPECT_FALSE(state.data().pause[BLUE]);
    state.callTimeout(BLUE);
    state.halt(); // so does Halt
    EXPECT_FALSE(state.data().pause[BLUE]);
    state.stop();
    // Blue used its two timeouts at the two calls above, so a third is neither offered nor taken.
    EXPECT_FALSE(state.allowed(BLUE, S::Timeout)); // none left
    state.callTimeout(BLUE);
    EXPECT_EQ(state.data().timeoutsLeft[BLUE], 0);
    EXPECT_FALSE(state.data().pause[BLUE]);
    const std::vector<int> all = takeSent();
    EXPECT_EQ(std::count(all.begin(), all.end(), int(S::BlueTimeout)), 2);
}

TEST_F(MatchRules, PlacementLandsInEachTeamsOwnFrame)
{
    // Each case gives the mode, the teams, the monitor sides of yellow and blue, with -1 for none,
    // and the placement expected for each team and for training.
    struct Case {
        const char* name;
        ModeType mode;
        int teams, yellowSide, blueSide;
        QPointF yellow, blue, train;
    };
    const Case cases[] = {
        {"game, yellow left", GAME, 3, 1, 2, {-10, 20}, {10, -20}, {}},
        {"game, yellow right", GAME, 3, 2, 1, {10, -20}, {-10, 20}, {}},
        {"game, only blue on the right", GAME, 2, -1, 2, {-10, 20}, {10, -20}, {}},
        {"train, yellow on side 1", TRAIN, 1, 1, -1, {}, {}, {-10, 20}},
        {"train, blue on side 2", TRAIN, 2, -1, 2, {}, {}, {10, -20}},
    };
    // A fresh MatchState for each case keeps placements from the case before out of the check;
    // only the clock is shared.
    for (const Case& c : cases) {
        MatchState s(&clock);
        s.setMode(c.mode, "PlaceBall", c.teams);
        // The same monitor point lands unchanged for a team on side 2 and negated for a team on
        // side 1; in these game cases a team without a side gets the negated point. Placements the
        // mode does not use stay at the default point.
        s.placeFromMonitor(QPointF(10, -20), c.yellowSide, c.blueSide);
        EXPECT_EQ(s.data().placement[YELLOW], c.yellow) << c.name;
        EXPECT_EQ(s.data().placement[BLUE], c.blue) << c.name;
        EXPECT_EQ(s.data().trainPlacement, c.train) << c.name;
        // In training the blue placement command uses the training placement; in a game it uses
        // blue's own.
        EXPECT_EQ(s.placementFor(S::BluePlacement), c.mode == TRAIN ? c.train : c.blue) << c.name;
    }
}

TEST_F(MatchRules, TrainingKindsWithTheDelayedStart)
{
    struct Case {
        const char* kind;
        int teams;
        int first;
        bool delayedStart;
    };
    // Team 1 is yellow and 2 is blue. KickOff and PenaltyKick follow their first command with a
    // Start 3000 ms later; PlaceBall and FrontKick send only the first command.
    const Case cases[] = {
        {"KickOff", 1, S::YellowKickOff, true},   {"PenaltyKick", 1, S::YellowPenalty, true},
        {"PenaltyKick", 2, S::BluePenalty, true}, {"PlaceBall", 2, S::BluePlacement, false},
        {"FrontKick", 1, S::YellowDirect, false},
    };
    for (const Case& c : cases) {
        state.setMode(TRAIN, c.kind, c.teams);
        EXPECT_EQ(takeSent(), std::vector<int>{S::StopCmd}) << "entering train mode";
        EXPECT_TRUE(state.trainStartAllowed());
        state.trainStart();
        EXPECT_EQ(takeSent(), std::vector<int>{c.first}) << c.kind; // the start, if any, comes later
        EXPECT_FALSE(state.trainStartAllowed());
        EXPECT_TRUE(state.trainStopAllowed());
        // 2999 ms is one short of the delayed start; the next millisecond sends it for the kinds
        // that have one.
        clock.advance(2999);
        EXPECT_TRUE(takeSent().empty()) << c.kind;
        clock.advance(1);
        EXPECT_EQ(takeSent(), c.delayedStart ? std::vector<int>{S::NormalStart} : std::vector<int>{}) << c.kind;
        state.trainStop();
        EXPECT_EQ(takeSent(), std::vector<int>{S::StopCmd});
        EXPECT_TRUE(state.trainStartAllowed());
    }
}

// Stop pressed 1 s after the training start cancels the Start due at 3 s: after 10 s more the
// record holds only the entry Stop, the kickoff and this Stop.
TEST_F(MatchRules, TrainingStopCancelsThePendingStart)
{
    state.setMode(TRAIN, "KickOff", 2);
    state.trainStart();
    clock.advance(1000);
    state.trainStop();
    clock.advance(10000);
    EXPECT_EQ(takeSent(), (std::vector<int>{S::StopCmd, S::BlueKickOff, S::StopCmd}));
}

// In PenaltyKick training, entering the match sends nothing in the first 4999 ms. By 25 s exactly
// one BlueKickOff, for chosen team 2, and one Start have gone, with no repeat in the further time.
TEST_F(MatchRules, StartBallTimerKicksOffForTheChosenTeamOnce)
{
    state.setMode(TRAIN, "PenaltyKick", 2);
    state.enterMatch(2);
    sent.clear();
    clock.advance(4999);
    EXPECT_TRUE(sent.empty());
    clock.advance(20000);
    EXPECT_EQ(takeSent(), (std::vector<int>{S::BlueKickOff, S::NormalStart}));

    // PlaceBall training sends nothing on its own in 20 s.
    state.setMode(TRAIN, "PlaceBall", 1); // other kinds wait for Execute
    state.enterMatch(1);
    sent.clear();
    clock.advance(20000);
    EXPECT_TRUE(sent.empty());
}

// Ending a match sends EndOfMatch, closes every control and stage, sets the chosen team back to 3
// and stops the timer. The next match starts from BeforeStart with score, timeouts and pause
// reset.
TEST_F(MatchRules, EndAndTheNextMatchStartClean)
{
    game(1);
    state.start();
    state.enterStage(S::SecondHalf);
    state.addGoal(YELLOW);
    state.callTimeout(YELLOW);
    sent.clear();
    state.endMatch();
    EXPECT_EQ(takeSent(), std::vector<int>{S::EndOfMatch});
    EXPECT_TRUE(enabled().empty());
    EXPECT_TRUE(stages().empty());
    EXPECT_EQ(state.data().chosenTeam, 3);
    EXPECT_FALSE(clockTicking());

    game(1);
    EXPECT_EQ(state.data().stage, S::BeforeStart);
    EXPECT_EQ(state.data().score[YELLOW], 0);
    EXPECT_EQ(state.data().timeoutsLeft[YELLOW], 2);
    EXPECT_FALSE(state.data().pause[YELLOW]);
    EXPECT_EQ(stages(), std::set<std::string>{"first"});
    state.stop(); // the last match's Start does not count
    // The first-stop set for yellow alone: the earlier match's Start does not open all commands.
    EXPECT_EQ(enabled(), (std::set<std::string>{"halt", "stop", "forceStart", "yellowKickOff", "yellowRedcard",
                                                "yellowYellowcard"}));
}

// The M-S choice follows the mode: set with it, changeable while it is on, forced to 0 when it is
// switched off, and left at 0 by later choices.
TEST_F(MatchRules, MsModeChoice)
{
    state.setMsMode(true, 2);
    EXPECT_EQ(state.data().msChoice, 2);
    state.setMsChoice(1);
    EXPECT_EQ(state.data().msChoice, 1);
    state.setMsMode(false, 1);
    EXPECT_EQ(state.data().msChoice, 0);
    state.setMsChoice(2); // not while M-S mode is off
    EXPECT_EQ(state.data().msChoice, 0);
}

TEST(VirtualClock, FiresDueTimersInTimeOrder)
{
    // The clock starts at 1000 ms; now() reports the time at which each timer fires.
    VirtualMatchClock clock(1000);
    std::vector<std::pair<int, qint64>> fired;
    QObject::connect(&clock, &MatchClock::fired, [&](int t) { fired.push_back({t, clock.now()}); });
    clock.start(MatchClock::MatchTimer, 1000);
    // The third argument makes this timer fire once: it fires at 2500 and is no longer active
    // afterwards.
    clock.start(MatchClock::ReadyToKickTimer, 1500, true);
    // Advancing 2500 ms to 3500 fires every due timer in time order, with now() set to each due
    // time. The match timer's next firing, at 4000, is not yet due.
    clock.advance(2500);
    EXPECT_EQ(fired, (std::vector<std::pair<int, qint64>>{{MatchClock::MatchTimer, 2000},
                                                          {MatchClock::ReadyToKickTimer, 2500},
                                                          {MatchClock::MatchTimer, 3000}}));
    EXPECT_FALSE(clock.isActive(MatchClock::ReadyToKickTimer));
    EXPECT_EQ(clock.now(), 3500);
}

} // namespace
