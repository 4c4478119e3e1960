// Both demo engines play a whole match in the demo simulator's world, in
// simulated time: referee decisions must change what the robots do.
#include "ScriptedMatch.h"

#include <gtest/gtest.h>

namespace {

bool ballAt(const ScriptedMatch& m, const QPointF& spot, double within)
{
    const SimBall& b = m.world.ball();
    return std::hypot(b.x - spot.x(), b.y - spot.y()) < within && std::hypot(b.vx, b.vy) < 1 && b.heldTeam < 0;
}

TEST(ScriptedMatch, ForceStartPlaysHaltStopsStopKeepsClear)
{
    // The moment of each decision varies, so robots are caught in different motions.
    for (double playFor : {0.0, 2.3, 5.1, 9.7, 41.4, 65.7}) {
        SCOPED_TRACE(playFor);
        ScriptedMatch m;
        m.referee(SSL_Referee::FORCE_START);
        EXPECT_TRUE(m.runUntil(20, [&] { return std::hypot(m.world.ball().x, m.world.ball().y) > 1000; }))
            << "the ball moves more than 1 m";
        m.run(playFor);

        m.referee(SSL_Referee::HALT);
        EXPECT_TRUE(m.runUntil(1.0, [&] { return m.everyRobot([&](const SimRobot& r) { return m.speed(r) < 100; }); }));
        m.run(1);
        EXPECT_TRUE(m.everyRobot([&](const SimRobot& r) { return m.speed(r) == 0; })) << "and they stay";

        m.referee(SSL_Referee::STOP);
        EXPECT_TRUE(m.runUntil(
            3.0, [&] { return m.everyRobot([&](const SimRobot& r) { return m.distanceToBall(r) >= 500; }); }));
        // A ball still rolling may catch up with a robot; once it has lain
        // still for a second every robot is clear of it again, and stays so.
        int still = 0;
        for (int frame = 0; frame < 240; ++frame) {
            m.step();
            ASSERT_TRUE(m.everyRobot([&](const SimRobot& r) { return m.speed(r) < 1500; })) << "below 1.5 m/s";
            still = m.world.ball().vx == 0 && m.world.ball().vy == 0 ? still + 1 : 0;
            if (still > 60) {
                ASSERT_TRUE(m.everyRobot([&](const SimRobot& r) { return m.distanceToBall(r) >= 500; })) << frame;
            }
        }
    }
}

TEST(ScriptedMatch, PlacementCarriesTheBallToTheSpotAndTheOthersKeepAway)
{
    // Spots in centimetres in the placing team's frame (yellow attacks -x here,
    // so its frame is turned), and where that is on the field.
    struct Case {
        SSL_Referee::Command command;
        float x, y;
        QPointF field;
        QPointF ballFrom;
    } cases[] = {
        {SSL_Referee::BALL_PLACEMENT_YELLOW, -120, 80, {1200, -800}, {-1500, 1200}},
        {SSL_Referee::BALL_PLACEMENT_BLUE, 0, 0, {0, 0}, {3000, -2000}},
        {SSL_Referee::BALL_PLACEMENT_YELLOW, 0, 0, {0, 0}, {4300, 2950}}, // from a corner
        {SSL_Referee::BALL_PLACEMENT_BLUE, 300, 200, {3000, 2000}, {-600, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << SSL_Referee::Command_Name(c.command) << " to " << c.x << "," << c.y);
        ScriptedMatch m;
        m.world.ball().x = float(c.ballFrom.x());
        m.world.ball().y = float(c.ballFrom.y());
        m.referee(SSL_Referee::STOP);
        m.run(2);
        m.referee(c.command, c.x, c.y);
        ASSERT_TRUE(m.runUntil(40,
                               [&] {
                                   return ballAt(m, c.field, 150) &&
                                          m.everyRobot([&](const SimRobot& r) { return m.distanceToBall(r) > 300; });
                               }))
            << "ball at " << m.world.ball().x << "," << m.world.ball().y;
        const bool yellowPlaced = c.command == SSL_Referee::BALL_PLACEMENT_YELLOW;
        for (int id = 0; id < 6; ++id)
            EXPECT_GE(m.distanceToBall(m.world.robot(yellowPlaced ? DemoWorld::kBlue : DemoWorld::kYellow, id)), 500)
                << "the other team keeps away";
        m.run(2);
        EXPECT_TRUE(ballAt(m, c.field, 150)) << "left there";
    }
}

TEST(ScriptedMatch, KickoffTakesItsFormationAndKicksOnNormalStart)
{
    for (auto kickoff : {SSL_Referee::PREPARE_KICKOFF_YELLOW, SSL_Referee::PREPARE_KICKOFF_BLUE}) {
        SCOPED_TRACE(SSL_Referee::Command_Name(kickoff));
        ScriptedMatch m;
        m.referee(kickoff);
        m.run(6);
        for (int id = 0; id < 6; ++id) {
            EXPECT_GT(m.world.robot(DemoWorld::kYellow, id).x, 0) << "yellow on its half";
            EXPECT_LT(m.world.robot(DemoWorld::kBlue, id).x, 0) << "blue on its half";
        }
        const int defending = kickoff == SSL_Referee::PREPARE_KICKOFF_YELLOW ? DemoWorld::kBlue : DemoWorld::kYellow;
        for (int id = 0; id < 6; ++id)
            EXPECT_GE(m.distanceToBall(m.world.robot(defending, id)), 500) << "outside the centre circle";
        m.run(2);
        EXPECT_LT(std::hypot(m.world.ball().x, m.world.ball().y), 50) << "nobody kicks before NORMAL_START";
        m.referee(SSL_Referee::NORMAL_START);
        EXPECT_TRUE(m.runUntil(5, [&] { return std::hypot(m.world.ball().x, m.world.ball().y) > 500; }));
        // Only the kicking side touched it first: the ball went towards the defenders' goal.
        const double towards = kickoff == SSL_Referee::PREPARE_KICKOFF_YELLOW ? -1 : 1;
        EXPECT_GT(m.world.ball().vx * towards, 0);
        EXPECT_EQ(m.yellow().referee.situation().play, Play::Running);
    }
}

TEST(ScriptedMatch, PenaltyIsShotAtGoal)
{
    ScriptedMatch m;
    // Blue's penalty at yellow's goal (+x); the ball lies on the penalty mark.
    m.world.ball().x = 2500;
    m.referee(SSL_Referee::PREPARE_PENALTY_BLUE);
    m.run(6);
    for (int id = 0; id < 6; ++id) {
        const SimRobot& y = m.world.robot(DemoWorld::kYellow, id);
        if (y.x < 4000) {
            EXPECT_LE(y.x, 1500 + 20) << "yellow " << id << " 1 m behind the ball";
        }
    }
    m.referee(SSL_Referee::NORMAL_START);
    EXPECT_TRUE(m.runUntil(5, [&] { return m.world.ball().vx > 2000; })) << "shot towards the goal";
}

TEST(ScriptedMatch, FreeKickTakerPlaysTheBallTheOthersStandOff)
{
    ScriptedMatch m;
    m.world.ball().x = -1000;
    m.world.ball().y = 1500;
    m.referee(SSL_Referee::STOP);
    m.run(3);
    m.referee(SSL_Referee::INDIRECT_FREE_BLUE);
    bool clear = true;
    const bool kicked = m.runUntil(10, [&] {
        if (std::hypot(m.world.ball().vx, m.world.ball().vy) > 1000) return true;
        for (int id = 0; id < 6; ++id) clear = clear && m.distanceToBall(m.world.robot(DemoWorld::kYellow, id)) >= 500;
        return false;
    });
    EXPECT_TRUE(kicked);
    EXPECT_TRUE(clear) << "yellow keeps 0.5 m until the kick";
}

} // namespace
