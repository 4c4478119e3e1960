// The demo simulator's bodies: robots within a small-size robot's limits,
// the kicker and dribbler, the ball's friction, and a field nothing leaves.
#include "DemoWorld.h"
#include "messages_robocup_ssl_wrapper.pb.h"
#include "ssl_simulation_control.pb.h"
#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

#include <gtest/gtest.h>
#include <cmath>
#include <random>

namespace {

// One simulation frame at 60 frames per second; run() steps the world by this much each time.
constexpr double kFrame = 1.0 / 60;

// An empty field with the ball at rest far away, unless a test puts things.
class Field : public ::testing::Test
{
protected:
    // The ball is reset and parked at (4000, 2500), away from where the tests put robots, so it
    // takes no part unless a test moves it.
    Field() : world(1, 0, false)
    {
        world.ball() = SimBall();
        world.ball().x = 4000;
        world.ball().y = 2500;
    }

    SimRobot& put(int team, int id, float x, float y, float orientation)
    {
        // The robot is reset to a fresh SimRobot so that speed or state from an earlier case does
        // not carry over. The returned reference is kept by the tests and read after steps.
        SimRobot& r = world.robot(team, id);
        r = SimRobot();
        r.present = true;
        r.x = x;
        r.y = y;
        r.orientation = orientation;
        return r;
    }

    // Sends one command for yellow robot id and returns the reply.
    sslsim::RobotControlResponse command(int id, const std::function<void(sslsim::RobotCommand*)>& fill)
    {
        sslsim::RobotControl control;
        sslsim::RobotCommand* c = control.add_robot_commands();
        c->set_id(unsigned(id));
        fill(c);
        sslsim::RobotControlResponse response;
        // The command is applied at the fixture's current time, now, which run() and the tests
        // advance.
        world.applyRobotControl(DemoWorld::kYellow, control, now, &response);
        return response;
    }

    // Runs the world for seconds, re-sending the command each frame as an engine does.
    void run(double seconds, const std::function<void()>& eachFrame = nullptr)
    {
        // The epsilon keeps rounding from adding a frame: sixty additions of 1/60 can end just
        // under 1.0, so without it one second would take 61 frames.
        for (double t = 0; t < seconds - 1e-9; t += kFrame) {
            // The command goes in before each step, so every step acts on a fresh command.
            if (eachFrame) eachFrame();
            now += kFrame;
            world.step(kFrame, now);
        }
    }

    // In mm/s: a robot at 1 m/s reads 1000.
    static float speed(const SimRobot& r) { return std::hypot(r.vx, r.vy); }

    DemoWorld world;
    double now = 100;
};

// Velocity in the field frame, in m/s.
void globalVelocity(sslsim::RobotCommand* c, float x, float y, float angular = 0)
{
    auto* v = c->mutable_move_command()->mutable_global_velocity();
    v->set_x(x);
    v->set_y(y);
    v->set_angular(angular);
}

// Velocity in the robot's own frame: forward along its orientation, left at right angles to it.
void localVelocity(sslsim::RobotCommand* c, float forward, float left, float angular = 0)
{
    auto* v = c->mutable_move_command()->mutable_local_velocity();
    v->set_forward(forward);
    v->set_left(left);
    v->set_angular(angular);
}

TEST_F(Field, RobotAtOneMetrePerSecondCoversOneMetreInOneSecond)
{
    struct Case {
        const char* name;
        float orientation;
        std::function<void(sslsim::RobotCommand*)> fill;
        float dirX, dirY; // expected direction on the field
    } cases[] = {
        {"global +x", 0.3f, [](sslsim::RobotCommand* c) { globalVelocity(c, 1, 0); }, 1, 0},
        {"global diagonal", 0, [](sslsim::RobotCommand* c) { globalVelocity(c, -0.6f, 0.8f); }, -0.6f, 0.8f},
        {"local forward, facing +y", float(M_PI / 2), [](sslsim::RobotCommand* c) { localVelocity(c, 1, 0); }, 0, 1},
        {"local left, facing +x", 0, [](sslsim::RobotCommand* c) { localVelocity(c, 0, 1); }, 0, 1},
        {"wheels, straight ahead", 0,
         [](sslsim::RobotCommand* c) {
             // Wheel speeds of 1 m/s forward: -sin(angle) for each wheel position.
             auto* w = c->mutable_move_command()->mutable_wheel_velocity();
             w->set_front_right(float(std::sin(60 * M_PI / 180)));
             w->set_back_right(float(std::sin(135 * M_PI / 180)));
             w->set_back_left(float(-std::sin(135 * M_PI / 180)));
             w->set_front_left(float(-std::sin(60 * M_PI / 180)));
         },
         1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimRobot& r = put(DemoWorld::kYellow, 0, -1500, -1000, c.orientation);
        auto drive = [&] { command(0, c.fill); };
        run(1.0, drive); // up to speed (3 m/s^2 takes a third of a second)
        const float x0 = r.x, y0 = r.y;
        run(1.0, drive);
        const float dx = r.x - x0, dy = r.y - y0;
        // The first second brings the robot up to speed, so the second second should cover 1000
        // mm, to within 50 mm.
        EXPECT_NEAR(std::hypot(dx, dy), 1000, 50);
        // The dot product with the expected unit direction equals the distance only when the
        // motion lies along it. For the diagonal, a move of (-600, 800) gives 360 + 640 = 1000.
        EXPECT_NEAR(dx * c.dirX + dy * c.dirY, std::hypot(dx, dy), 5) << "direction";
        EXPECT_NEAR(r.orientation, c.orientation, 1e-3) << "no turning";
    }
}

TEST_F(Field, RobotStaysWithinItsLimits)
{
    SimRobot& r = put(DemoWorld::kYellow, 0, -3000, 0, 0);
    // Absurd commands are cut to what the robot can do.
    auto flatOut = [&] { command(0, [](sslsim::RobotCommand* c) { globalVelocity(c, 1e6f, 0, 1e6f); }); };
    // 3 m/s² for 0.5 s gives 1.5 m/s, so 1500 mm/s.
    run(0.5, flatOut);
    EXPECT_NEAR(speed(r), 1500, 60) << "3 m/s^2 for half a second";
    run(1.0, flatOut);
    EXPECT_NEAR(speed(r), 3000, 1) << "3 m/s at most";
    EXPECT_NEAR(r.angular, 10, 1e-3) << "10 rad/s at most";

    // A team that goes quiet leaves its robots standing, not driving on.
    run(2.0);
    EXPECT_EQ(speed(r), 0);
    EXPECT_EQ(r.angular, 0);
}

TEST_F(Field, KickLeavesTheRobotAtTheCommandedSpeed)
{
    const SimLimits& l = world.physics().limits();
    struct Case {
        float speed, angle; // m/s, degrees
        float flat;         // mm/s along the ground
        bool airborne;
    } cases[] = {{4, 0, 4000, false}, {2.5f, 0, 2500, false}, {4, 45, 2828.4f, true}, {20, 0, 6500, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        put(DemoWorld::kYellow, 0, 0, 0, float(M_PI / 2)); // facing +y
        world.ball() = SimBall();
        // The ball sits 1 mm beyond touching distance, directly in front of the robot.
        world.ball().y = l.frontDistance + l.ballRadius + 1;
        now += 1; // kicker charged
        command(0, [&](sslsim::RobotCommand* cmd) {
            globalVelocity(cmd, 0, 0);
            cmd->set_kick_speed(c.speed);
            cmd->set_kick_angle(c.angle);
        });
        // A single 5 ms step measures the ball just after the kick, before friction can take a
        // noticeable share, so a 1% tolerance holds.
        now += 0.005;
        world.step(0.005, now);
        const SimBall& b = world.ball();
        EXPECT_NEAR(std::hypot(b.vx, b.vy), c.flat, c.flat * 0.01f);
        // The robot faces +y, so the kick must have no x component.
        EXPECT_NEAR(b.vx, 0, 1);
        EXPECT_GT(b.vy, 0);
        EXPECT_EQ(b.airborne(), c.airborne);
    }
}

TEST_F(Field, ChipFliesOverARobotAndAFlatKickDoesNot)
{
    const SimLimits& l = world.physics().limits();
    for (float angle : {0.0f, 45.0f}) {
        SCOPED_TRACE(angle);
        put(DemoWorld::kYellow, 0, 0, 0, 0);
        // A blue robot stands at x = 700, in the ball's path. A 45° chip has to land beyond 900,
        // while a flat kick hits it and rolls back below 700.
        put(DemoWorld::kBlue, 0, 700, 0, 0); // in the way
        world.ball() = SimBall();
        world.ball().x = l.frontDistance + l.ballRadius + 1;
        now += 1;
        command(0, [&](sslsim::RobotCommand* c) {
            c->set_kick_speed(3);
            c->set_kick_angle(angle);
        });
        run(1.0);
        if (angle > 0) {
            EXPECT_GT(world.ball().x, 900) << "over the robot";
        } else {
            EXPECT_LT(world.ball().x, 700) << "bounced back";
        }
    }
}

TEST_F(Field, RollingBallStopsByFriction)
{
    SimBall& b = world.ball();
    b = SimBall();
    b.x = -2000;
    b.vx = 2000;
    const float friction = world.physics().limits().rollingFriction;
    // With deceleration f mm/s², a ball at 2000 mm/s stops after 2000/f seconds, having gone
    // 2000²/(2f) mm. At f = 400, for example, that is 5 s and 5000 mm. The run stops half a second
    // short of that, then goes one second past it.
    run(2000 / friction - 0.5);
    EXPECT_GT(b.vx, 0) << "still rolling just before";
    run(1.0);
    EXPECT_EQ(b.vx, 0);
    EXPECT_EQ(b.vy, 0);
    EXPECT_NEAR(b.x, -2000 + 2000.0f * 2000 / (2 * friction), 30);
}

TEST_F(Field, DribblerCarriesTheBallAndLetsGo)
{
    const SimLimits& l = world.physics().limits();
    SimRobot& r = put(DemoWorld::kYellow, 0, 0, 0, 0);
    world.ball() = SimBall();
    world.ball().x = l.frontDistance + l.ballRadius + 2;
    // carry returns a per-frame action that re-sends a velocity with the dribbler on or off.
    auto carry = [&](float vx, float vy, bool dribble) {
        return [=] {
            command(0, [=](sslsim::RobotCommand* c) {
                globalVelocity(c, vx, vy);
                c->set_dribbler_speed(dribble ? 10000 : 0);
            });
        };
    };
    // A short still spell first lets the dribbler take hold of the ball before the robot moves.
    run(0.2, carry(0, 0, true));
    // Backwards and sideways, the ball stays at the front.
    run(1.5, carry(-0.8f, 0.5f, true));
    run(0.5, carry(0, 0, true));
    float f, left;
    // toLocal gives the ball's position in the robot's frame, so the ball must end up just at the
    // front: one ball radius past the front face, straight ahead.
    DemoPhysics::toLocal(r, world.ball().x, world.ball().y, &f, &left);
    EXPECT_NEAR(f, l.frontDistance + l.ballRadius, 2);
    EXPECT_NEAR(left, 0, 2);
    // The robot really has moved backwards, to beyond -800, with the ball held the whole way.
    EXPECT_LT(r.x, -800);
    const auto reply = command(0, [](sslsim::RobotCommand* c) { c->set_dribbler_speed(10000); });
    ASSERT_EQ(reply.feedback_size(), 1);
    EXPECT_TRUE(reply.feedback(0).dribbler_ball_contact());

    // Dribbler off, robot backs away: the ball stays where it was left.
    const float bx = world.ball().x, by = world.ball().y;
    // With the dribbler off, the ball is not pulled along; it must stay within 5 mm of where it
    // was left.
    run(1.0, carry(-0.5f, 0, false));
    EXPECT_NEAR(world.ball().x, bx, 5);
    EXPECT_NEAR(world.ball().y, by, 5);
    EXPECT_FALSE(command(0, [](sslsim::RobotCommand*) {}).feedback(0).dribbler_ball_contact());
}

TEST_F(Field, NothingLeavesTheFieldOrPassesThroughAnything)
{
    const SimLimits& l = world.physics().limits();
    // Fixed seed, so a failing frame can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int team = 0; team < 2; ++team)
        for (int id = 0; id < 6; ++id) put(team, id, 600 * (id - 2.5f), team ? -1500 : 1500, 0);
    world.ball().vx = 6000;
    world.ball().vy = 4000;
    sslsim::RobotControl controls[2];
    for (int frame = 0; frame < 60 * 40; ++frame) {
        // Every two seconds each robot gets a new flat-out direction, often into a wall.
        if (frame % 120 == 0) {
            for (int team = 0; team < 2; ++team) {
                controls[team].Clear();
                for (int id = 0; id < 6; ++id) {
                    auto* c = controls[team].add_robot_commands();
                    c->set_id(unsigned(id));
                    globalVelocity(c, 5 * unit(random), 5 * unit(random), 3 * unit(random));
                    c->set_kick_speed(6);
                    // Every fourth second (every 240 frames) the dribblers are off for the next
                    // two seconds; otherwise they are on.
                    c->set_dribbler_speed(frame % 240 == 0 ? 0 : 5000);
                }
            }
        }
        for (int team = 0; team < 2; ++team) {
            sslsim::RobotControlResponse ignored;
            world.applyRobotControl(team, controls[team], now, &ignored);
        }
        now += kFrame;
        world.step(kFrame, now);

        const SimBall& b = world.ball();
        // Along x the ball may enter the goal as far as its back wall; across y it may reach the
        // boundary strip. The extra 0.01 mm absorbs float rounding.
        ASSERT_LE(std::fabs(b.x), l.halfLength + l.goalDepth + l.goalWall - l.ballRadius + 0.01f) << frame;
        ASSERT_LE(std::fabs(b.y), l.halfWidth + l.boundary - l.ballRadius + 0.01f) << frame;
        for (int team = 0; team < 2; ++team) {
            for (int id = 0; id < 6; ++id) {
                const SimRobot& r = world.robot(team, id);
                ASSERT_LE(std::fabs(r.x), l.halfLength + l.boundary - l.robotRadius + 0.01f) << frame;
                ASSERT_LE(std::fabs(r.y), l.halfWidth + l.boundary - l.robotRadius + 0.01f) << frame;
                // Only a ball below 150 mm is checked against robot bodies, since a chipped ball
                // may pass over them.
                if (b.z < 150) {
                    ASSERT_GE(std::hypot(b.x - r.x, b.y - r.y), l.frontDistance + l.ballRadius - 2) << frame;
                }
                // Robots are numbered team * 6 + id, and each robot is compared only with higher
                // numbers, so every pair is checked once.
                for (int other = team * 6 + id + 1; other < 12; ++other) {
                    const SimRobot& o = world.robot(other / 6, other % 6);
                    // Two robots may overlap by up to 20 mm in one frame before this fails.
                    ASSERT_GE(std::hypot(o.x - r.x, o.y - r.y), 2 * l.robotRadius - 20) << frame;
                }
            }
        }
    }
}

TEST_F(Field, BallCannotGoThroughTheGoalWalls)
{
    const SimLimits& l = world.physics().limits();
    struct Case {
        float x, y, vx, vy;
        bool endsInGoal;
    } cases[] = {
        {3500, 0, 5000, 0, true},      // straight in: the net holds it
        {3500, 800, 0, -3000, false},  // across the mouth, in front of it
        {4600, 1500, 0, -4000, false}, // along the boundary into the side wall
        {4600, -300, 0, 0, true},      // resting inside
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SimBall& b = world.ball();
        b = SimBall();
        b.x = c.x;
        b.y = c.y;
        b.vx = c.vx;
        b.vy = c.vy;
        run(5);
        // In the goal means past the goal line at positive x and between the posts.
        const bool inGoal = b.x > l.halfLength && std::fabs(b.y) < l.goalHalfWidth;
        EXPECT_EQ(inGoal, c.endsInGoal) << b.x << "," << b.y;
        EXPECT_LE(b.x, l.halfLength + l.goalDepth + l.goalWall) << "not behind the goal";
    }
}

TEST_F(Field, BadRobotCommandsAreReportedAndIgnored)
{
    // Only robot 3 is on the field, so a command for the default id 0 names an absent robot.
    SimRobot& r = put(DemoWorld::kYellow, 3, 0, 0, 0);
    struct Case {
        const char* name;
        std::function<void(sslsim::RobotControl*)> fill;
        const char* error; // code expected, "" for none
        bool moves;
    } cases[] = {
        {"unknown id", [](sslsim::RobotControl* c) { globalVelocity(c->add_robot_commands(), 1, 0); }, "ROBOT_ID",
         false}, // id 0 is not on the field
        {"id above 15",
         [](sslsim::RobotControl* c) {
             auto* cmd = c->add_robot_commands();
             cmd->set_id(99);
             globalVelocity(cmd, 1, 0);
         },
         "ROBOT_ID", false},
        {"NaN velocity",
         [](sslsim::RobotControl* c) {
             auto* cmd = c->add_robot_commands();
             cmd->set_id(3);
             globalVelocity(cmd, NAN, 0);
         },
         "MOVE_COMMAND", false},
        {"local velocity without angular",
         [](sslsim::RobotControl* c) {
             auto* cmd = c->add_robot_commands();
             cmd->set_id(3);
             auto* v = cmd->mutable_move_command()->mutable_local_velocity();
             v->set_forward(1);
             v->set_left(0);
         },
         "MOVE_COMMAND", false},
        {"infinite kick, good move",
         [](sslsim::RobotControl* c) {
             auto* cmd = c->add_robot_commands();
             cmd->set_id(3);
             globalVelocity(cmd, 1, 0);
             cmd->set_kick_speed(INFINITY);
         },
         "KICK", true},
        {"good",
         [](sslsim::RobotControl* c) {
             auto* cmd = c->add_robot_commands();
             cmd->set_id(3);
             globalVelocity(cmd, 1, 0);
         },
         "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a robot at rest, so "moves" reflects only that case's command.
        r = SimRobot();
        r.present = true;
        sslsim::RobotControl control;
        c.fill(&control);
        sslsim::RobotControlResponse response;
        world.applyRobotControl(DemoWorld::kYellow, control, now, &response);
        if (*c.error) {
            ASSERT_EQ(response.errors_size(), 1);
            EXPECT_EQ(response.errors(0).code(), c.error) << response.errors(0).message();
        } else {
            EXPECT_EQ(response.errors_size(), 0);
        }
        now += 0.2;
        world.step(0.2, now);
        // 0.2 s at 3 m/s² reaches 600 mm/s, well above 100. A rejected move command leaves the
        // robot at 0. The "infinite kick" case still moves, because only its kick is rejected.
        EXPECT_EQ(speed(r) > 100, c.moves);
        EXPECT_TRUE(std::isfinite(r.x) && std::isfinite(r.y));
    }
}

} // namespace

namespace {

// Which cameras of a world's frames see a robot (team 0 yellow, 1 blue).
std::vector<unsigned> camerasSeeing(DemoWorld& world, int team, unsigned id, double now)
{
    std::vector<unsigned> cams;
    // Every datagram is parsed as a wrapper packet, and the camera id is recorded once for each
    // detection of this robot in that frame; a nonzero team means blue.
    for (const std::string& d : world.detectionDatagrams(now)) {
        SSL_WrapperPacket p;
        EXPECT_TRUE(p.ParseFromString(d));
        for (const SSL_DetectionRobot& r : team ? p.detection().robots_blue() : p.detection().robots_yellow())
            if (r.robot_id() == id) cams.push_back(p.detection().camera_id());
    }
    return cams;
}

void teleport(DemoWorld& world, int team, unsigned id, bool present, const float* xy = nullptr)
{
    sslsim::SimulatorControl control;
    sslsim::TeleportRobot* t = control.add_teleport_robot();
    t->mutable_id()->set_id(id);
    t->mutable_id()->set_team(team ? sslsim::BLUE : sslsim::YELLOW);
    t->set_present(present);
    // Positions are given in mm and sent in metres. Without xy, only the presence flag changes.
    if (xy) {
        t->set_x(xy[0] / 1000);
        t->set_y(xy[1] / 1000);
    }
    sslsim::SimulatorResponse response;
    world.apply(control, 1, &response);
    EXPECT_EQ(response.errors_size(), 0);
}

} // namespace

TEST(StockLikeWorld, ElevenRobotsFourCamerasInTwoRowsThatOverlap)
{
    DemoWorld world(4, 11, false, true);
    for (int team = 0; team < 2; ++team)
        for (unsigned id = 0; id < 16; ++id) EXPECT_EQ(camerasSeeing(world, team, id, 1).empty(), id >= 11) << id;

    struct Case {
        float x, y;
        size_t cameras;
    } cases[] = {
        {-3000, -2000, 1}, {3000, 2000, 1}, // inside one quarter
        {100, -2000, 2},                    // on the halfway line
        {-3000, 120, 2},                    // on the line between the rows
        {-100, 100, 4},                     // at the centre
        {5200, 3200, 1},                    // beyond the field's corner, still in view
    };
    for (const Case& c : cases) {
        world.robot(DemoWorld::kBlue, 3).x = c.x;
        world.robot(DemoWorld::kBlue, 3).y = c.y;
        EXPECT_EQ(camerasSeeing(world, DemoWorld::kBlue, 3, 1).size(), c.cameras) << c.x << ", " << c.y;
    }
}

TEST(StockLikeWorld, RemovedRobotIsParkedFarAwayAndComesBackOnlyWithAPosition)
{
    DemoWorld world(4, 11, false, true);
    teleport(world, DemoWorld::kYellow, 4, false);
    const SimRobot& r = world.robot(DemoWorld::kYellow, 4);
    // A removed robot is moved more than 10⁶ mm (a kilometre) from the centre, not deleted.
    EXPECT_GT(std::hypot(r.x, r.y), 1e6f);        // more than a kilometre away
    teleport(world, DemoWorld::kYellow, 4, true); // no position: stays parked
    EXPECT_TRUE(r.present);
    // Thirty frames of stepping must not bring the parked robot back toward the field, and no
    // camera may report it.
    for (int i = 0; i < 30; ++i) world.step(kFrame, 1 + i * kFrame); // the walls do not pull it in
    EXPECT_GT(std::hypot(r.x, r.y), 1e6f);
    EXPECT_TRUE(camerasSeeing(world, DemoWorld::kYellow, 4, 2).empty());
    const float spot[2] = {2500, -2750};
    // Only a teleport with a position brings it back. It lands exactly there and is seen by one
    // camera, since (2500, -2750) lies inside a single quarter.
    teleport(world, DemoWorld::kYellow, 4, true, spot);
    EXPECT_FLOAT_EQ(r.x, 2500);
    EXPECT_FLOAT_EQ(r.y, -2750);
    EXPECT_EQ(camerasSeeing(world, DemoWorld::kYellow, 4, 2).size(), 1u);

    // The demo's own behaviour stays: back home without a position.
    DemoWorld demo(4, 6, false);
    teleport(demo, DemoWorld::kYellow, 4, false);
    teleport(demo, DemoWorld::kYellow, 4, true);
    EXPECT_LT(std::hypot(demo.robot(DemoWorld::kYellow, 4).x, demo.robot(DemoWorld::kYellow, 4).y), 5000.0f);
    EXPECT_EQ(camerasSeeing(demo, DemoWorld::kYellow, 4, 2).size(), 1u);
}
