// From orders to robot speeds: around what is in the way, braking in time,
// in the robot's own frame.
#include "MotionControl.h"

#include <QLineF>
#include <gtest/gtest.h>
#include <cmath>

namespace {

RobotOrder moveTo(const QPointF& target, double heading, double speed = 2000)
{
    RobotOrder o;
    o.id = 1;
    o.kind = RobotOrder::Move;
    o.target = target;
    o.heading = heading;
    o.maxSpeed = speed;
    return o;
}

WorldRobot robotAt(const QPointF& pos, double heading)
{
    WorldRobot r;
    r.pos = pos;
    r.heading = heading;
    r.seenMs = 0;
    return r;
}

TEST(MotionControl, SpeedsAreInTheRobotsFrame)
{
    const MotionControl m;
    struct Case {
        double heading;
        double forward, left; // sign of each, for a target at +x far away
    } cases[] = {{0, 1, 0}, {M_PI / 2, 0, -1}, {M_PI, -1, 0}, {-M_PI / 2, 0, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const RobotDrive d = m.drive(moveTo(QPointF(3000, 0), c.heading), robotAt(QPointF(), c.heading), {});
        EXPECT_NEAR(std::hypot(d.forward, d.left), 2.0, 1e-6) << "the order's speed";
        EXPECT_NEAR(d.forward, 2.0 * c.forward, 0.01);
        EXPECT_NEAR(d.left, 2.0 * c.left, 0.01);
        EXPECT_NEAR(d.angular, 0, 1e-9);
    }
}

TEST(MotionControl, BrakesInTimeAndStopsOnTheSpot)
{
    const MotionControl m;
    double last = 1e9;
    for (double d : {2000.0, 800.0, 200.0, 40.0, 5.0}) {
        const RobotDrive drive = m.drive(moveTo(QPointF(d, 0), 0), robotAt(QPointF(), 0), {});
        // Able to stop within d at the planned braking.
        EXPECT_LE(drive.forward * 1000, std::sqrt(2 * MotionControl::kBraking * d) + 1e-6) << d;
        EXPECT_LE(drive.forward, last);
        last = drive.forward;
    }
    EXPECT_EQ(last, 0) << "on the spot";
}

TEST(MotionControl, TurnsTheShortWayAndStandMeansZero)
{
    const MotionControl m;
    // From -3.0 to 3.0 rad the short way is clockwise, across +-pi.
    const double across = m.drive(moveTo(QPointF(), 3.0), robotAt(QPointF(), -3.0), {}).angular;
    EXPECT_LT(across, 0);
    EXPECT_LT(std::fabs(across), 3) << "a small turn, not the long way";
    EXPECT_LT(m.drive(moveTo(QPointF(), 0.2), robotAt(QPointF(), 1.0), {}).angular, 0);
    EXPECT_LE(std::fabs(m.drive(moveTo(QPointF(), M_PI), robotAt(QPointF(), 0), {}).angular),
              MotionControl::kMaxAngular);

    RobotOrder stand = moveTo(QPointF(1000, 0), 1);
    stand.kind = RobotOrder::Stand;
    stand.dribbler = true;
    const RobotDrive d = m.drive(stand, robotAt(QPointF(), 0), {});
    EXPECT_EQ(d.forward, 0);
    EXPECT_EQ(d.left, 0);
    EXPECT_EQ(d.angular, 0);
    EXPECT_FALSE(d.dribbler);
}

TEST(MotionControl, GoesRoundWhatIsInTheWay)
{
    const QVector<MotionControl::Obstacle> ball{{QPointF(1000, 50), 600}};
    // Through the circle: a detour point outside it, on the near side.
    const QPointF via = MotionControl::waypoint(QPointF(), QPointF(2000, 0), ball);
    EXPECT_GE(QLineF(via, QPointF(1000, 50)).length(), 600);
    EXPECT_LT(via.y(), 0);
    // A clear path, or a target inside the circle: straight there.
    EXPECT_EQ(MotionControl::waypoint(QPointF(), QPointF(0, 2000), ball), QPointF(0, 2000));
    EXPECT_EQ(MotionControl::waypoint(QPointF(), QPointF(1000, 0), ball), QPointF(1000, 0));
    // Caught inside it: out first, the short way.
    const QPointF out = MotionControl::waypoint(QPointF(1100, 50), QPointF(3000, 2000), ball);
    EXPECT_GT(QLineF(out, QPointF(1000, 50)).length(), 600);
    EXPECT_GT(out.x(), 1000);
}

TEST(MotionControl, ObstaclesAreOtherRobotsTheGoalsAndTheBallWhenKeptClear)
{
    EngineWorld world;
    world.setBall(QPointF(100, 100), QPointF(), 1000);
    world.setRobot(0, 1, QPointF(), 0, QPointF(), 1000); // the robot itself
    world.setRobot(0, 2, QPointF(500, 0), 0, QPointF(), 1000);
    world.setRobot(1, 1, QPointF(-500, 0), 0, QPointF(), 1000);
    world.setRobot(1, 3, QPointF(0, 500), 0, QPointF(), -1000); // not seen for 2 s
    RobotOrder o = moveTo(QPointF(1000, 0), 0);
    const int goalWalls = 12;
    EXPECT_EQ(MotionControl::obstaclesFor(o, world, 0, 1000).size(), 2 + goalWalls);
    o.avoidBall = 650;
    const auto withBall = MotionControl::obstaclesFor(o, world, 0, 1000);
    ASSERT_EQ(withBall.size(), 3 + goalWalls);
    EXPECT_EQ(withBall[2].centre, QPointF(100, 100));
    EXPECT_EQ(withBall[2].radius, 650);
}

} // namespace
