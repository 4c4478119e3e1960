// How the demo engine reads the referee: each decision once, whoever's it
// is, where a placement goes, and when a set piece has become open play.
#include "RefereeState.h"
#include "referee.pb.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

SSL_Referee decision(SSL_Referee::Command command, quint32 counter)
{
    SSL_Referee m;
    m.set_packet_timestamp(counter);
    m.set_stage(SSL_Referee::NORMAL_FIRST_HALF_PRE);
    m.set_command(command);
    m.set_command_counter(counter);
    m.set_command_timestamp(counter);
    return m;
}

SSL_Referee placement(SSL_Referee::Command command, quint32 counter, float x, float y)
{
    SSL_Referee m = decision(command, counter);
    m.mutable_designated_position()->set_x(x);
    m.mutable_designated_position()->set_y(y);
    return m;
}

TEST(RefereeState, ActsOnEachDecisionOnce)
{
    // Referee boxes repeat the current command; the console may send one
    // decision on two routes. Only a new counter (or command) is a decision.
    struct Step {
        SSL_Referee::Command command;
        quint32 counter;
        bool acted;
    } steps
        [] =
            {
                {SSL_Referee::STOP, 0, true}, // a box that starts counting at 0
                {SSL_Referee::STOP, 0, false},
                {SSL_Referee::STOP, 0, false},
                {SSL_Referee::FORCE_START, 1, true},
                {SSL_Referee::FORCE_START, 1, false},
                {SSL_Referee::HALT, 1, true}, // a sender that did not count: the command tells
                {SSL_Referee::HALT, 2, true},
                {SSL_Referee::HALT, 1, true}, // a restarted console counts from 1 again
            };
    RefereeState state(false, 1);
    for (const Step& s : steps) {
        QString line;
        EXPECT_EQ(state.onReferee(decision(s.command, s.counter), &line), s.acted)
            << SSL_Referee::Command_Name(s.command) << " #" << s.counter;
        EXPECT_EQ(line.isEmpty(), !s.acted);
    }
}

// The console repeats its decision many times a second; two seconds without
// any referee datagram mean nobody referees: the robots stand, and the last
// decision holds for when the referee is back (a repeat is enough).
TEST(RefereeState, SilenceHaltsUntilTheRefereeIsBack)
{
    RefereeState state(false, 1);
    QString line;
    EXPECT_FALSE(state.silent(60000)) << "never heard: not silent, and halted anyway";
    EXPECT_EQ(state.playing(60000).play, Play::Halt);
    state.heard(1000);
    ASSERT_TRUE(state.onReferee(decision(SSL_Referee::FORCE_START, 7), &line));
    struct Step {
        qint64 at;   // ms
        bool heard;  // a datagram (the same decision repeated) arrives at `at`
        bool silent; // then
        Play play;
    } steps[] = {
        {1100, true, false, Play::Running},   {2900, false, false, Play::Running}, // 1.8 s after the last
        {3099, false, false, Play::Running},  {3100, false, true, Play::Halt},     // 2 s: nobody referees
        {9000, false, true, Play::Halt},      {9500, true, false, Play::Running},  // the repeat is back
        {11499, false, false, Play::Running}, {11500, false, true, Play::Halt},
    };
    for (const Step& s : steps) {
        if (s.heard) {
            state.heard(s.at);
            EXPECT_FALSE(state.onReferee(decision(SSL_Referee::FORCE_START, 7), &line)) << "a repeat, no decision";
        }
        EXPECT_EQ(state.silent(s.at), s.silent) << s.at;
        EXPECT_EQ(state.playing(s.at).play, s.play) << s.at;
        EXPECT_EQ(state.situation().play, Play::Running) << "the decision holds, " << s.at;
    }
}

TEST(RefereeState, TeamCommandsAreOursOrTheirs)
{
    struct Case {
        SSL_Referee::Command command;
        Play play;
        bool oursForYellow;
        QString yellowCommand;
    } cases[] = {
        {SSL_Referee::PREPARE_KICKOFF_YELLOW, Play::PrepareKickoff, true, "ourKickOff"},
        {SSL_Referee::PREPARE_KICKOFF_BLUE, Play::PrepareKickoff, false, "theirKickOff"},
        {SSL_Referee::PREPARE_PENALTY_BLUE, Play::PreparePenalty, false, "theirPenaltyKick"},
        {SSL_Referee::DIRECT_FREE_YELLOW, Play::FreeKick, true, "ourDirectKick"},
        {SSL_Referee::INDIRECT_FREE_BLUE, Play::FreeKick, false, "theirIndirectKick"},
        {SSL_Referee::TIMEOUT_YELLOW, Play::Timeout, true, "gameHalt"},
        {SSL_Referee::GOAL_BLUE, Play::Stop, false, "gameStop"},
    };
    quint32 counter = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(SSL_Referee::Command_Name(c.command));
        RefereeState yellow(false, -1), blue(true, 1);
        QString line;
        ASSERT_TRUE(yellow.onReferee(decision(c.command, ++counter), &line));
        ASSERT_TRUE(blue.onReferee(decision(c.command, counter), &line));
        EXPECT_EQ(yellow.situation().play, c.play);
        EXPECT_EQ(blue.situation().play, c.play);
        if (c.play != Play::Stop && c.play != Play::Timeout) {
            EXPECT_EQ(yellow.situation().ours, c.oursForYellow);
            EXPECT_EQ(blue.situation().ours, !c.oursForYellow);
        }
        EXPECT_EQ(yellow.command(), c.yellowCommand);
    }
}

TEST(RefereeState, NormalStartTakesThePreparedKick)
{
    struct Case {
        SSL_Referee::Command before;
        Play after;
        bool ours;
    } cases[] = {
        {SSL_Referee::PREPARE_KICKOFF_BLUE, Play::Kickoff, true},
        {SSL_Referee::PREPARE_PENALTY_YELLOW, Play::Penalty, false},
        {SSL_Referee::STOP, Play::Running, false}, // nothing prepared: open play
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(SSL_Referee::Command_Name(c.before));
        RefereeState blue(true, 1);
        QString line;
        blue.onReferee(decision(c.before, 1), &line);
        blue.onReferee(decision(SSL_Referee::NORMAL_START, 2), &line);
        EXPECT_EQ(blue.situation().play, c.after);
        EXPECT_EQ(blue.situation().ours, c.ours);
    }
}

TEST(RefereeState, SetPieceBecomesOpenPlayOnceTheBallMoves)
{
    RefereeState yellow(false, 1);
    QString line;
    yellow.onReferee(decision(SSL_Referee::PREPARE_KICKOFF_YELLOW, 1), &line);
    EXPECT_FALSE(yellow.update(true, QPointF(300, 0), &line)) << "not before the kick-off is started";
    yellow.onReferee(decision(SSL_Referee::NORMAL_START, 2), &line);
    EXPECT_FALSE(yellow.update(false, QPointF(), &line)) << "no ball seen";
    EXPECT_FALSE(yellow.update(true, QPointF(10, 0), &line)) << "where the ball lay at the start";
    EXPECT_FALSE(yellow.update(true, QPointF(50, 10), &line)) << "still within 5 cm";
    line.clear();
    EXPECT_TRUE(yellow.update(true, QPointF(80, 0), &line));
    EXPECT_EQ(yellow.situation().play, Play::Running);
    EXPECT_TRUE(line.contains("ball in play")) << line.toStdString();
    EXPECT_FALSE(yellow.update(true, QPointF(2000, 0), &line)) << "logged once";
}

TEST(RefereeState, PlacementSpotIsTurnedIntoTheFieldFrame)
{
    // The spot comes in centimetres in the placing team's own frame; a team
    // on side "r" (attacking -x) has its frame turned by half a turn.
    struct Case {
        SSL_Referee::Command command;
        bool blueEngine;
        int attackSign;
        bool ours;
        QPointF field; // mm
    } cases[] = {
        {SSL_Referee::BALL_PLACEMENT_YELLOW, false, -1, true, {-1000, 500}},
        {SSL_Referee::BALL_PLACEMENT_YELLOW, true, 1, false, {-1000, 500}},
        {SSL_Referee::BALL_PLACEMENT_BLUE, true, 1, true, {1000, -500}},
        {SSL_Referee::BALL_PLACEMENT_BLUE, false, -1, false, {1000, -500}},
        {SSL_Referee::BALL_PLACEMENT_BLUE, true, -1, true, {-1000, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SSL_Referee::Command_Name(c.command) << " blue engine " << c.blueEngine
                                        << " sign " << c.attackSign);
        RefereeState state(c.blueEngine, c.attackSign);
        QString line;
        ASSERT_TRUE(state.onReferee(placement(c.command, 5, 100, -50), &line));
        EXPECT_EQ(state.situation().play, Play::Placement);
        EXPECT_EQ(state.situation().ours, c.ours);
        ASSERT_TRUE(state.situation().hasPlacement);
        EXPECT_NEAR(state.situation().placement.x(), c.field.x(), 1e-3);
        EXPECT_NEAR(state.situation().placement.y(), c.field.y(), 1e-3);
        EXPECT_TRUE(line.contains("placement=(100, -50) cm")) << line.toStdString();
    }
}

TEST(RefereeState, PlacementWithoutAUsableSpotKeepsClearOfTheBall)
{
    RefereeState state(false, 1);
    QString line;
    ASSERT_TRUE(state.onReferee(decision(SSL_Referee::BALL_PLACEMENT_YELLOW, 1), &line));
    EXPECT_EQ(state.situation().play, Play::Stop);
    EXPECT_TRUE(line.contains("no usable placement position")) << line.toStdString();
    ASSERT_TRUE(state.onReferee(placement(SSL_Referee::BALL_PLACEMENT_BLUE, 2, NAN, 0), &line));
    EXPECT_EQ(state.situation().play, Play::Stop);
}

TEST(RefereeState, EndOfMatchHaltsForGood)
{
    RefereeState state(true, 1);
    SSL_Referee end = decision(SSL_Referee::HALT, 9);
    end.set_stage(SSL_Referee::POST_GAME);
    QString line;
    ASSERT_TRUE(state.onReferee(end, &line));
    EXPECT_EQ(state.situation().play, Play::GameOver);
    EXPECT_EQ(state.play(), "Ref_GameOver");
}

} // namespace
