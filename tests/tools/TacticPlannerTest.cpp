// The demo engine's decisions against scripted worlds: what each robot is
// told to do in each game situation.
#include "TacticPlanner.h"

#include <QLineF>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Drives TacticPlanner::plan directly with scripted EngineWorld scenes and Situation values, then
// checks the RobotOrder list of the returned Plan: kinds, roles, targets, speeds, kick settings
// and aims for halts, stops, placements, kickoffs, penalties and open play. Each test builds a
// world, constructs a planner from a team number (0 yellow, 1 blue), a sign and a Roster, and
// calls plan once. Sign 1 puts our goal at negative x, as the kickoff and penalty tests expect,
// and -1 mirrors it. Every scene timestamp is kNow and plan is given the same kNow, so robots
// count as fresh unless a test backdates one.
constexpr qint64 kNow = 100000;

// Yellow (ids 0-5) and blue (ids 0-5) robots and the ball, all seen just now.
struct Scene {
    // Filled once by the constructor and then handed to plan; tests may overwrite single robots
    // afterwards.
    EngineWorld world;
    // Places ids 0 to robots-1 of both teams at fixed, distinct spots with zero velocity: yellow
    // id 3, for instance, at (300, -1500) facing 0 and blue id 3 at (500, 1600) facing pi, so
    // yellow stays below y = 0 and blue above it.
    Scene(const QPointF& ball, int robots = 6)
    {
        world.setBall(ball, QPointF(), kNow);
        for (int id = 0; id < robots; ++id) {
            world.setRobot(0, id, QPointF(-3000 + 1100 * id, -1500 + 500 * (id % 3)), 0, QPointF(), kNow);
            world.setRobot(1, id, QPointF(-2800 + 1100 * id, 1600 - 450 * (id % 3)), M_PI, QPointF(), kNow);
        }
    }
};

// hasPlacement is set only for Play::Placement, so a point passed with any other play is stored
// but not flagged.
Situation situation(Play play, bool ours = false, QPointF placement = QPointF())
{
    Situation s;
    s.play = play;
    s.ours = ours;
    s.hasPlacement = play == Play::Placement;
    s.placement = placement;
    return s;
}

// Returns the first order carrying that role, or nullptr; the pointer points into p.orders and is
// only valid while that Plan lives.
const RobotOrder* withRole(const Plan& p, const QString& role)
{
    for (const RobotOrder& o : p.orders)
        if (o.role == role) return &o;
    return nullptr;
}

// Projects p onto the line through a and b and clamps t to [0, 1] so the nearest point stays on
// the segment; if a equals b, l2 is 0 and t falls back to 0, giving the distance to a. Example: a
// (0, 0), b (10, 0), p (15, 3) gives t clamped to 1 and a distance of about 5.83.
double distanceToSegment(const QPointF& p, const QPointF& a, const QPointF& b)
{
    const QPointF ab = b - a;
    const double l2 = ab.x() * ab.x() + ab.y() * ab.y();
    const double t = l2 > 0 ? std::max(0.0, std::min(1.0, ((p - a).x() * ab.x() + (p - a).y() * ab.y()) / l2)) : 0;
    return QLineF(p, a + ab * t).length();
}

// Each play runs on a fresh scene; all six yellow robots must get Stand, and a failure names the
// robot id.
TEST(TacticPlanner, HaltTimeoutAndGameOverStandEveryRobot)
{
    for (Play play : {Play::Halt, Play::Timeout, Play::GameOver}) {
        Scene scene(QPointF(500, 200));
        TacticPlanner yellow(0, 1, Roster());
        const Plan p = yellow.plan(situation(play), scene.world, kNow, nullptr);
        ASSERT_EQ(p.orders.size(), 6);
        for (const RobotOrder& o : p.orders) EXPECT_EQ(o.kind, RobotOrder::Stand) << o.id;
    }
}

// Every ball spot is tried with both signs so the mirrored geometry is checked too; the plan must
// also report a positive keepClear.
TEST(TacticPlanner, StopKeepsEveryRobotClearAndSlow)
{
    // Ball in the middle, in front of either goal, in a corner, on a side line.
    for (const QPointF& ball :
         {QPointF(0, 0), QPointF(-3700, 300), QPointF(3900, -800), QPointF(4400, 2900), QPointF(-1000, -2950)}) {
        for (int sign : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "ball " << ball.x() << "," << ball.y() << " sign " << sign);
            Scene scene(ball);
            TacticPlanner yellow(0, sign, Roster());
            const Plan p = yellow.plan(situation(Play::Stop), scene.world, kNow, nullptr);
            ASSERT_EQ(p.orders.size(), 6);
            for (const RobotOrder& o : p.orders) {
                ASSERT_EQ(o.kind, RobotOrder::Move);
                // The target centre must lie 500 plus one kRobotRadius from the ball, so the
                // robot's edge stays 500 away.
                EXPECT_GE(QLineF(o.target, ball).length(), 500 + TacticPlanner::kRobotRadius) << o.role.toStdString();
                EXPECT_LT(o.maxSpeed, 1500);
                EXPECT_GE(o.avoidBall, 500 + TacticPlanner::kRobotRadius) << "keeps clear on the way too";
                EXPECT_EQ(o.kickSpeed, 0);
                // Targets must stay within 4500 by 3000 in absolute value, so the corner and
                // side-line balls cannot be cleared by sending robots off the field.
                EXPECT_LE(std::fabs(o.target.x()), 4500);
                EXPECT_LE(std::fabs(o.target.y()), 3000);
            }
            EXPECT_GT(p.keepClear, 0) << "drawn";
        }
    }
}

// Blue plans with sign 1 for their placement; every robot's target must be at least 500 from the
// segment the ball travels from its spot to the placement point.
TEST(TacticPlanner, TheirPlacementKeepsClearOfTheBallAndItsPath)
{
    const QPointF ball(-2000, 1000), spot(1500, -500);
    Scene scene(ball);
    TacticPlanner blue(1, 1, Roster());
    const Plan p = blue.plan(situation(Play::Placement, false, spot), scene.world, kNow, nullptr);
    ASSERT_EQ(p.orders.size(), 6);
    for (const RobotOrder& o : p.orders)
        EXPECT_GE(distanceToSegment(o.target, ball, spot), 500) << o.role.toStdString();
}

// Our placement with sign -1: one robot takes role P, and everyone else must stay off the ball's
// path.
TEST(TacticPlanner, OurPlacementSendsOnePlacerToTheBall)
{
    const QPointF ball(-2000, 1000), spot(1500, -500);
    Scene scene(ball);
    TacticPlanner yellow(0, -1, Roster());
    const Plan p = yellow.plan(situation(Play::Placement, true, spot), scene.world, kNow, nullptr);
    const RobotOrder* placer = withRole(p, "P");
    ASSERT_TRUE(placer);
    EXPECT_LT(QLineF(placer->target, ball).length(), 300) << "goes to the ball first";
    // Behind the ball as seen from the spot, facing the spot.
    EXPECT_LT(QLineF(placer->target, spot).length(), QLineF(ball, spot).length() + 300);
    for (const RobotOrder& o : p.orders)
        if (&o != placer) {
            EXPECT_GE(distanceToSegment(o.target, ball, spot), 500) << o.role.toStdString();
        }
}

// Runs both kickoff sides with both signs on a ball at the centre spot.
TEST(TacticPlanner, KickoffFormationsStayOnOurHalf)
{
    for (bool ours : {true, false}) {
        for (int sign : {1, -1}) {
            SCOPED_TRACE(testing::Message() << "ours " << ours << " sign " << sign);
            Scene scene(QPointF(0, 0));
            TacticPlanner blue(1, sign, Roster());
            const Plan p = blue.plan(situation(Play::PrepareKickoff, ours), scene.world, kNow, nullptr);
            ASSERT_EQ(p.orders.size(), 6);
            int nearBall = 0;
            for (const RobotOrder& o : p.orders) {
                // x times sign at most -kRobotRadius: with sign 1 every target has x <= -radius,
                // with sign -1 x >= radius, so no robot crosses the halfway line.
                EXPECT_LE(o.target.x() * sign, -TacticPlanner::kRobotRadius) << o.role.toStdString() << " on our half";
                const double d = QLineF(o.target, QPointF()).length();
                // Counts targets inside the centre circle widened by one robot radius.
                if (d < 500 + TacticPlanner::kRobotRadius) ++nearBall;
            }
            EXPECT_EQ(nearBall, ours ? 1 : 0) << "only our kicker in the centre circle";
            if (ours) {
                const RobotOrder* k = withRole(p, "K");
                ASSERT_TRUE(k);
                EXPECT_LT(QLineF(k->target, QPointF()).length(), 300);
                EXPECT_EQ(k->kickSpeed, 0) << "no kick before NORMAL_START";
            }
        }
    }
}

TEST(TacticPlanner, PenaltyKickerAtTheBallOthersBehindIt)
{
    const QPointF ball(2500, 0); // yellow attacks +x
    for (bool ours : {true, false}) {
        SCOPED_TRACE(ours);
        // Their penalty is staged with the ball at -2500, in front of our goal at negative x, so
        // our other robots must then keep x >= -1500.
        Scene scene(ours ? ball : -ball);
        TacticPlanner yellow(0, 1, Roster());
        const Plan p = yellow.plan(situation(Play::PreparePenalty, ours), scene.world, kNow, nullptr);
        for (const RobotOrder& o : p.orders) {
            if (o.role == "K") {
                EXPECT_LT(QLineF(o.target, ball).length(), 300);
            } else if (o.role == "G") {
                EXPECT_LT(o.target.x(), -4000) << "the goalie stays in goal";
            } else if (ours) {
                EXPECT_LE(o.target.x(), ball.x() - 1000) << "1 m behind the ball";
            } else {
                EXPECT_GE(o.target.x(), -ball.x() + 1000) << "1 m behind the ball, seen from their kicker";
            }
        }
    }
}

// With the ball at (1000, -400), yellow 4 at (1400, -1000) is about 721 away and yellow 3 at (300,
// -1500) about 1304, so yellow 4 should be the attacker.
TEST(TacticPlanner, OpenPlayHasOneAttackerAGoalieAndDefenders)
{
    const QPointF ball(1000, -400);
    Scene scene(ball);
    TacticPlanner yellow(0, 1, Roster());
    const Plan p = yellow.plan(situation(Play::Running), scene.world, kNow, nullptr);
    int attackers = 0, defenders = 0;
    for (const RobotOrder& o : p.orders) {
        if (o.role == "A") {
            ++attackers;
            ASSERT_TRUE(o.hasAim);
            EXPECT_NEAR(o.aim.x(), 4500, 1) << "shoots at their goal";
            EXPECT_LT(QLineF(o.target, ball).length(), 300);
        } else if (o.role == "G") {
            // The goalie stands about 150 in front of the goal line at x = -4500, within 500 of
            // the centre.
            EXPECT_NEAR(o.target.x(), -4350, 1);
            EXPECT_LE(std::fabs(o.target.y()), 500);
        } else if (o.role == "D") {
            ++defenders;
            EXPECT_LT(o.target.x(), ball.x()) << "between the ball and our goal";
            EXPECT_GT(o.target.x(), -3500) << "outside our defence area";
        }
    }
    EXPECT_EQ(attackers, 1);
    EXPECT_GE(defenders, 2);
    // The robot nearest the ball attacks.
    const RobotOrder* a = withRole(p, "A");
    ASSERT_TRUE(a);
    const QPointF nearest = scene.world.robot(0, a->id).pos;
    for (int id = 1; id < 6; ++id)
        EXPECT_LE(QLineF(nearest, ball).length(), QLineF(scene.world.robot(0, id).pos, ball).length() + 1);
}

// Ball at the origin, yellow attacking +x: the attacker gets a positive kickSpeed only in the
// first case, and otherwise must place its target behind the ball.
TEST(TacticPlanner, AttackerArmsTheKickerOnlyWhenLinedUp)
{
    const QPointF ball(0, 0);
    struct Case {
        QPointF robot;
        double heading;
        bool armed;
    } cases[] = {
        {{-150, 0}, 0, true},         // behind the ball, facing their goal
        {{-150, 0}, M_PI / 2, false}, // behind it, facing sideways
        {{150, 0}, M_PI, false},      // on the wrong side
        {{-150, 300}, 0, false},      // off the line
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.robot.x() << "," << c.robot.y() << " h " << c.heading);
        // A bare world holding only the ball, a yellow goalie at (-4300, 0) and the robot under
        // test as id 1, with no blue robots.
        EngineWorld world;
        world.setBall(ball, QPointF(), kNow);
        world.setRobot(0, 0, QPointF(-4300, 0), 0, QPointF(), kNow); // goalie
        world.setRobot(0, 1, c.robot, c.heading, QPointF(), kNow);
        TacticPlanner yellow(0, 1, Roster());
        const Plan p = yellow.plan(situation(Play::Running), world, kNow, nullptr);
        const RobotOrder* a = withRole(p, "A");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->kickSpeed > 0, c.armed);
        if (!c.armed) {
            EXPECT_LT(a->target.x(), ball.x() - 100) << "goes behind the ball first";
        }
    }
}

// Roster numbers are vision id plus one, so numbers 4, 2 and 6 select ids 3, 1 and 5; only those
// move under Stop, id 3 plays goalie, and the rest get role "-" and another order kind.
TEST(TacticPlanner, RosterChoosesThePlayersAndTheGoalie)
{
    Roster roster;
    roster.numberByRole = {{"Goalie", 4}, {"Kicker", 2}, {"Defender", 6}};
    Scene scene(QPointF(1000, 0));
    TacticPlanner yellow(0, 1, roster);
    const Plan p = yellow.plan(situation(Play::Stop), scene.world, kNow, nullptr);
    ASSERT_EQ(p.orders.size(), 6);
    for (const RobotOrder& o : p.orders) {
        const bool onRoster = o.id == 3 || o.id == 1 || o.id == 5;
        EXPECT_EQ(o.kind == RobotOrder::Move, onRoster) << o.id;
        if (o.id == 3) {
            EXPECT_EQ(o.role, "G");
        }
        if (!onRoster) {
            EXPECT_EQ(o.role, "-");
        }
    }
}

TEST(TacticPlanner, RobotsUnseenForASecondGetNoOrders)
{
    Scene scene(QPointF(0, 0));
    // Robot 2 was last seen 1.5 s before kNow; it must be left out, leaving five orders.
    scene.world.setRobot(0, 2, QPointF(100, 100), 0, QPointF(), kNow - 1500);
    TacticPlanner yellow(0, 1, Roster());
    const Plan p = yellow.plan(situation(Play::Running), scene.world, kNow, nullptr);
    EXPECT_EQ(p.orders.size(), 5);
    for (const RobotOrder& o : p.orders) EXPECT_NE(o.id, 2);
}

} // namespace
