/*
 * Unit tests for the DefendUtils defence geometry and for the CDefPos2013 and CDefPos2015 position
 * classes. Pure geometry runs without a world. The Defence fixture installs its own CVisionModule
 * as the global vision for the length of each test, and its helpers place the ball and one
 * opponent before each call under test. A last test leaves vision unset and expects each
 * world-reading function to throw MissingGlobal naming that global.
 */
#include "DefPos.h"
#include "DefendUtils.h"
#include "ScriptGlobals.h"
#include "Utils.h"
#include "VisionModule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

constexpr double kPi = Utils::kPi;

// Compares both coordinates within 1e-6 and tags any failure with the case name, so table-driven
// loops report which row failed.
void expectPoint(const CGeoPoint& p, double x, double y, const char* what = "")
{
    EXPECT_NEAR(p.x(), x, 1e-6) << what;
    EXPECT_NEAR(p.y(), y, 1e-6) << what;
}

// A vision module the defence functions read through the global `vision`.
class Defence : public ::testing::Test
{
protected:
    // TearDown restores nullptr so that tests outside this fixture, such as DefenceWithoutVision,
    // start with no vision module.
    void SetUp() override { vision = &world; }
    void TearDown() override { vision = nullptr; }

    void ball(double x, double y, double vx = 0, double vy = 0)
    {
        // Sets the filtered and raw positions together and marks the ball valid, so code reading
        // either view sees the same ball.
        world.Ball().SetPos(x, y);
        world.Ball().SetRawPos(x, y);
        world.Ball().SetVel(vx, vy);
        world.Ball().SetValid(true);
    }
    void robot(double x, double y, double dir)
    {
        // This is always slot 1 of the opponents, which is why getEnemyShooter reports 1 when the
        // ball rolls toward this robot.
        PlayerVisionT& r = world.TheirPlayer(1);
        r.SetPos(x, y);
        r.SetDir(dir);
        r.SetValid(true);
    }

    CVisionModule world;
};

} // namespace

TEST(DefenceGeometry, BlockAngleAndArcs)
{
    // The distance of 100 gives asin(7.2 / 100). At distance 5 that ratio would be 1.44, above
    // one, and the expected value there is asin(7.2 / 7.3) instead.
    EXPECT_DOUBLE_EQ(DefendUtils::calcBlockAngle(CGeoPoint(0, 0), CGeoPoint(3, 4)), std::fabs(std::asin(7.2 / 7.3)));
    EXPECT_DOUBLE_EQ(DefendUtils::calcBlockAngle(CGeoPoint(0, 0), CGeoPoint(0, 100)), std::asin(0.072));
    // leftCirValid accepts (400, -30) but rejects y = -25 and x = 332, while rightCirValid accepts
    // (400, 30) but rejects x = 450.
    EXPECT_TRUE(DefendUtils::leftCirValid(CGeoPoint(400, -30)));
    EXPECT_FALSE(DefendUtils::leftCirValid(CGeoPoint(400, -25)));
    EXPECT_FALSE(DefendUtils::leftCirValid(CGeoPoint(332, -30)));
    EXPECT_TRUE(DefendUtils::rightCirValid(CGeoPoint(400, 30)));
    EXPECT_FALSE(DefendUtils::rightCirValid(CGeoPoint(450, 30)));
    expectPoint(DefendUtils::reversePoint(CGeoPoint(3, -4)), -3, 4);
}

TEST(DefenceGeometry, DefenderPointOnTheBoundary)
{
    struct Case {
        const char* name;
        CGeoPoint from;
        double dir;
        int side;
        CGeoPoint expected;
    };
    // This is the boundary point at x = 400: 25 + sqrt(13924 - 2500), about 131.88.
    const double arcY = 25 + std::sqrt(118.0 * 118 - 50 * 50);
    // From (200, 0) heading 0 the front line is met at x = 332, and the side choice only moves y
    // by 7.2. A side value of 7 is expected to give the middle point. The two rows whose ray
    // misses the arc expect (332, 25).
    const Case cases[] = {
        {"straight at the front line", CGeoPoint(200, 0), 0, POS_SIDE_MIDDLE, CGeoPoint(332, 0)},
        {"left side steps off the line", CGeoPoint(200, 0), 0, POS_SIDE_LEFT, CGeoPoint(332, -7.2)},
        {"right side steps off the line", CGeoPoint(200, 0), 0, POS_SIDE_RIGHT, CGeoPoint(332, 7.2)},
        {"down onto the right arc", CGeoPoint(400, 200), -kPi / 2, POS_SIDE_MIDDLE, CGeoPoint(400, arcY)},
        {"up onto the left arc", CGeoPoint(400, -200), kPi / 2, POS_SIDE_MIDDLE, CGeoPoint(400, -arcY)},
        {"beside, missing the arc", CGeoPoint(400, 300), 0, POS_SIDE_MIDDLE, CGeoPoint(332, 25)},
        {"in front, pointing away", CGeoPoint(0, -200), kPi, POS_SIDE_MIDDLE, CGeoPoint(332, 25)},
        {"an unknown side stands in the middle", CGeoPoint(200, 0), 0, 7, CGeoPoint(332, 0)},
    };
    for (const Case& c : cases) {
        expectPoint(DefendUtils::calcDefenderPoint(c.from, c.dir, c.side), c.expected.x(), c.expected.y(), c.name);
    }
}

TEST_F(Defence, MiddleDefenderOnTheRobotToBallLine)
{
    // The robot sits at the origin facing 0. The ball at (50, 50) puts the robot-to-ball line on y
    // = x, which reaches x = 100 at (100, 100).
    robot(0, 0, 0);
    ball(50, 50);
    expectPoint(DefendUtils::getMiddleDefender(100), 100, 100);
    ball(0, 50); // the line is parallel to the defender's line
    // With no crossing point the expected result is (0, 0).
    expectPoint(DefendUtils::getMiddleDefender(100), 0, 0);
}

TEST_F(Defence, EnemyShooter)
{
    // Only the ball's velocity changes between the three calls: 50 toward the robot, then 400
    // toward it, then 400 away.
    robot(100, 0, 0);
    ball(0, 0, 50, 0);
    EXPECT_EQ(DefendUtils::getEnemyShooter(), 0) << "a slow ball reads the (empty) best-player list";
    ball(0, 0, 400, 0);
    EXPECT_EQ(DefendUtils::getEnemyShooter(), 1) << "the robot the fast ball rolls to";
    ball(0, 0, -400, 0);
    EXPECT_EQ(DefendUtils::getEnemyShooter(), 0) << "rolling away from every robot";
}

TEST_F(Defence, TargetAndLineForABallAtRest)
{
    ball(-200, 100);
    CGeoPoint target;
    double dir = 99;
    const CGeoLine line = DefendUtils::getDefenceTargetAndLine(target, dir);
    // The target is the ball mirrored through the origin. dir is the angle from that target to
    // (450, 0): dx 250, dy 100.
    expectPoint(target, 200, -100);
    EXPECT_NEAR(dir, std::atan2(100, 250), 1e-9);
    expectPoint(line.point1(), 200, -100);
    expectPoint(line.point2(), 450, 0);
}

TEST_F(Defence, TargetAndLineForABallRollingAtTheGoal)
{
    ball(-200, 0, -100, 0);
    CGeoPoint target;
    double dir = 99;
    // Rolling at -100 in x, the mirrored ball stays on y = 0, so the line's a and c coefficients
    // are both zero and dir is 0.
    const CGeoLine line = DefendUtils::getDefenceTargetAndLine(target, dir);
    expectPoint(target, 200, 0);
    EXPECT_NEAR(dir, 0, 1e-9);
    EXPECT_NEAR(line.a(), 0, 1e-9); // the ball's own path
    EXPECT_NEAR(line.c(), 0, 1e-9);
}

TEST_F(Defence, SlowBallAtTheRobotsFeetDefendsTheGoalCentre)
{
    // Rolling just outside the posts (within the 10-degree margin), slowly,
    // beside a robot that faces the goal: the goal centre is defended.
    const double motion = 0.6;
    // The ball moves at speed 100 along angle 0.6 + π, and the robot 20 below it faces 0.3 - π.
    // The expected target (190, -100) and dir toward (450, 0), with dx 260 and dy 100, follow the
    // same mirrored-ball rule as the ball-at-rest case.
    ball(-190, 100, -100 * std::cos(motion), -100 * std::sin(motion));
    robot(-190, 80, 0.3 - kPi);
    CGeoPoint target;
    double dir = 0;
    const CGeoLine line = DefendUtils::getDefenceTargetAndLine(target, dir);
    expectPoint(target, 190, -100);
    EXPECT_NEAR(dir, std::atan2(100, 260), 1e-9);
    expectPoint(line.point2(), 450, 0);
}

TEST_F(Defence, IndirectDefenderWithoutAttackersGuardsTheGoal)
{
    ball(0, 0);
    expectPoint(DefendUtils::getIndirectDefender(50, CGeoPoint(0, 0), CGeoPoint(1, 1), 1), -60, 0);
}

TEST_F(Defence, PositionClasses)
{
    CDefPos2013 defPos;
    // The 2013 layout is read from a world with no ball or robot set, and it yields fixed points
    // at negative x.
    const defend2013 layout = defPos.getDefPos2013(&world);
    expectPoint(layout.goalieD, -442.5, 0);
    expectPoint(layout.leftD, -330, -30);
    expectPoint(layout.rightD, -330, 30);
    expectPoint(layout.singleD, -330, 0);
    expectPoint(layout.getMiddlePos(), 0, 0);

    CDefPos2015 positions;
    ball(-200, 100);
    // On the default cycle the first call returns an all-zero leftD and leaves target at (0, 0).
    // Only after the cycle moves to 5 is a target generated, equal to the mirrored ball as in
    // TargetAndLineForABallAtRest.
    expectPoint(positions.getDefPos2015(&world).leftD, 0, 0);
    expectPoint(positions.target(), 0, 0, "same cycle: nothing generated");
    world.setCycle(5);
    positions.getDefPos2015(&world);
    expectPoint(positions.target(), 200, -100);
    // A null world is rejected with invalid_argument.
    EXPECT_THROW(positions.getDefPos2015(nullptr), std::invalid_argument);
}

TEST(DefenceWithoutVision, NamesTheMissingGlobal)
{
    // This relies on the fixture's TearDown having cleared the global. A failed ASSERT stops the
    // test here, so the calls below never run against a leftover module.
    ASSERT_EQ(vision, nullptr);
    CGeoPoint target;
    double dir = 0;
    const std::function<void()> calls[] = {
        [] { DefendUtils::getEnemyShooter(); },
        [&] { DefendUtils::getDefenceTargetAndLine(target, dir); },
        [] { DefendUtils::getMiddleDefender(10); },
        [] { DefendUtils::getIndirectDefender(50, CGeoPoint(), CGeoPoint(), 1); },
    };
    // Each call must throw MissingGlobal with a message that quotes 'vision'. Returning normally
    // counts as a failure, and any other exception escapes to gtest and fails the test.
    for (const auto& call : calls) {
        try {
            call();
            ADD_FAILURE() << "no error without a vision module";
        } catch (const MissingGlobal& e) {
            EXPECT_NE(std::string(e.what()).find("'vision'"), std::string::npos) << e.what();
        }
    }
}
