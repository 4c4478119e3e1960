// Each command of the referee page runs its own rule of the match and is
// offered exactly when the match allows that rule.
#include "match/RefereeActions.h"

#include "match/MatchClock.h"

#include <gtest/gtest.h>
#include <functional>
#include <vector>

namespace {

using A = RefereeAction;
using S = MatchState;

// A game for both teams after its first Stop, Start and Stop: every
// command is on offer, nothing has been sent yet.
struct Game {
    // The clock is declared before state because state is built with its address; members are
    // constructed in declaration order.
    VirtualMatchClock clock;
    MatchState state{&clock};
    std::vector<int> sent;

    Game()
    {
        // Records each selector instead of sending it and reports success, so the tests see
        // exactly which commands an action produced.
        state.setCommandSink([this](int selector, quint32*) {
            sent.push_back(selector);
            return true;
        });
        CompetitionTimes t;
        // Each team starts with two timeouts; the timeout case expects yellow's count to drop to 1
        // and blue's to stay 2.
        t.timeoutCount = 2;
        state.setTimes(t);
        state.setMode(GAME, QString(), 3);
        state.enterMatch(3);
        // Stop, Start and Stop bring the match to the state, described above the struct, in which
        // every command is on offer.
        state.stop();
        state.start();
        state.stop();
        // A blue goal is scored so that taking a goal back has something to undo: blue's score
        // goes from 1 to 0.
        state.addGoal(BLUE);
        // Clearing the list last leaves only the commands of the action under test.
        sent.clear();
    }
};

TEST(RefereeActions, EachActionRunsItsOwnRule)
{
    using Check = std::function<bool(const S::Data&)>;
    // For actions whose whole effect is which selectors they send.
    const Check nothing = [](const S::Data&) { return true; };
    const struct {
        const char* name;
        RefereeAction action;
        std::vector<int> sent;
        Check check;
    } cases[] = {
        {"stop", A::control(S::StopControl), {S::StopCmd}, nothing},
        {"start", A::control(S::StartControl), {S::NormalStart}, nothing},
        {"force start", A::control(S::ForceStartControl), {S::ForceStartCmd}, nothing},
        {"halt", A::control(S::HaltControl), {S::HaltCmd}, nothing},
        {"yellow kick-off", A::teamCommand(YELLOW, S::KickOff), {S::YellowKickOff}, nothing},
        {"blue penalty", A::teamCommand(BLUE, S::Penalty), {S::BluePenalty}, nothing},
        {"yellow direct", A::teamCommand(YELLOW, S::Direct), {S::YellowDirect}, nothing},
        {"blue indirect", A::teamCommand(BLUE, S::Indirect), {S::BlueIndirect}, nothing},
        {"blue placement", A::teamCommand(BLUE, S::Place), {S::BluePlacement}, nothing},
        {"yellow timeout",
         A::teamCommand(YELLOW, S::Timeout),
         {S::YellowTimeout},
         [](const S::Data& d) { return d.timeoutsLeft[YELLOW] == 1 && d.timeoutsLeft[BLUE] == 2; }},
        {"blue red card",
         A::teamCommand(BLUE, S::Redcard),
         {},
         [](const S::Data& d) { return d.redCards[BLUE] == 1 && d.yellowCards[BLUE] == 0; }},
        {"yellow yellow card",
         A::teamCommand(YELLOW, S::Yellowcard),
         {},
         [](const S::Data& d) { return d.yellowCards[YELLOW] == 1 && d.redCards[YELLOW] == 0; }},
        {"yellow goal", A::goal(YELLOW), {S::YellowGoal}, [](const S::Data& d) { return d.score[YELLOW] == 1; }},
        {"blue goal taken back", A::goalCorrection(BLUE), {}, [](const S::Data& d) { return d.score[BLUE] == 0; }},
        {"half break", A::stage(S::HalfBreak), {}, [](const S::Data& d) { return d.stage == S::HalfBreak; }},
        {"penalty shoot-out",
         A::stage(S::PenaltyShoot),
         {},
         [](const S::Data& d) { return d.stage == S::PenaltyShoot; }},
        // A training kind of its own ("Others") starts with a direct free kick.
        {"training starts", A::trainStart(), {S::YellowDirect}, [](const S::Data& d) { return d.trainRunning; }},
        {"training stops", A::trainStop(), {S::StopCmd}, [](const S::Data& d) { return !d.trainRunning; }},
    };
    // A fresh Game for each case, so one action's effect cannot change the next case's result.
    for (const auto& c : cases) {
        Game g;
        c.action.apply(g.state);
        EXPECT_EQ(g.sent, c.sent) << c.name;
        EXPECT_TRUE(c.check(g.state.data())) << c.name;
    }
}

TEST(RefereeActions, OfferedAsTheMatchAllows)
{
    Game g;
    // A kick-off leaves the match waiting for Start, and the table below lists what is on offer
    // then.
    g.state.kickOff(YELLOW); // Halt, Stop, Start and Force Start; no team command, no score
    const struct {
        RefereeAction action;
        bool offered;
    } cases[] = {
        {A::control(S::StartControl), true},
        {A::control(S::HaltControl), true},
        {A::teamCommand(YELLOW, S::KickOff), false},
        {A::teamCommand(BLUE, S::Timeout), false},
        {A::goal(YELLOW), false},
        {A::goalCorrection(BLUE), false},
        {A::stage(S::FirstHalf), true},
        {A::stage(S::Over), false},
        {A::trainStart(), true},
        {A::trainStop(), false},
    };
    // On a mismatch the action's kind and what are printed to name the case.
    for (const auto& c : cases)
        EXPECT_EQ(c.action.offered(g.state), c.offered) << c.action.kind << " " << c.action.what;

    // After Stop, team commands and goals are on offer again.
    g.state.stop();
    EXPECT_TRUE(A::teamCommand(BLUE, S::Timeout).offered(g.state));
    EXPECT_TRUE(A::goal(YELLOW).offered(g.state));
    // offeredByGroup depends only on the action, not on the match: goals answer yes, the Stop
    // control no.
    EXPECT_TRUE(A::goal(YELLOW).offeredByGroup());
    EXPECT_FALSE(A::control(S::StopControl).offeredByGroup());
}

} // namespace
