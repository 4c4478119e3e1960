/*
 * Keeps the robots and ball of a demo field, advances them with DemoPhysics, and turns their state
 * into SSL-Vision wrapper packets, one detection packet per camera plus a geometry packet.
 * Simulator-control and robot-control messages come in with metres, m/s and degrees, and are
 * converted to the millimetres and radians the physics uses. apply and applyRobotControl change
 * m_robots and m_ball between calls to step. step also re-kicks a ball that has rested long enough
 * while no team sends commands and no teleport is recent. m_lastRobotCommand, m_restSince and
 * m_lastTeleport are the timestamps that gate that automatic kick.
 */
#include "DemoWorld.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "ssl_simulation_control.pb.h"
#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kQuietTeams = 3.0; // s without robot commands before the ball is kicked again

// Wheels of a four-wheel omni robot: angle of each wheel's position from the
// forward axis (counter-clockwise), in the order of MoveWheelVelocity. A
// positive wheel speed turns the robot counter-clockwise.
constexpr double kWheelAngles[4] = {-60 * kPi / 180, -135 * kPi / 180, 135 * kPi / 180, 60 * kPi / 180};
constexpr double kWheelRadius = 0.08; // m from the centre

// Robot velocity (forward, left in m/s, angular in rad/s) that best explains
// the four wheel speeds: the least-squares inverse of the wheel equations
// w_i = -sin(a_i) forward + cos(a_i) left + R angular.
void wheelsToLocal(const double wheels[4], double* forward, double* left, double* angular)
{
    // Each row holds one wheel's coefficients, so m times (forward, left, angular) gives the four
    // wheel speeds.
    double m[4][3];
    for (int i = 0; i < 4; ++i) {
        m[i][0] = -std::sin(kWheelAngles[i]);
        m[i][1] = std::cos(kWheelAngles[i]);
        m[i][2] = kWheelRadius;
    }
    // With four wheels and three unknowns the system is overdetermined. a = mᵀm and b = mᵀ·wheels
    // form the normal equations, whose solution is the least-squares fit.
    double a[3][3] = {}, b[3] = {};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 4; ++i) a[r][c] += m[i][r] * m[i][c];
        for (int i = 0; i < 4; ++i) b[r] += m[i][r] * wheels[i];
    }
    // Cramer's rule on the 3 x 3 normal equations.
    auto det = [](const double q[3][3]) {
        return q[0][0] * (q[1][1] * q[2][2] - q[1][2] * q[2][1]) - q[0][1] * (q[1][0] * q[2][2] - q[1][2] * q[2][0]) +
               q[0][2] * (q[1][0] * q[2][1] - q[1][1] * q[2][0]);
    };
    // For these wheel angles the columns of m are independent (the first column is orthogonal to
    // the other two, and the last is constant while the second is not), so d is not zero.
    const double d = det(a);
    double out[3];
    for (int k = 0; k < 3; ++k) {
        double q[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) q[r][c] = c == k ? b[r] : a[r][c];
        out[k] = det(q) / d;
    }
    *forward = out[0];
    *left = out[1];
    *angular = out[2];
}

bool finite(float v) { return std::isfinite(v); }

} // namespace

// A camera count below one is raised to one. Ids from robotsPerTeam upward start absent. When
// stock-like they also start parked, so onField rejects them. The closing kick gives the ball its
// first motion.
DemoWorld::DemoWorld(int cameras, int robotsPerTeam, bool keepRolling, bool stockLike)
    : m_cameras(std::max(1, cameras)), m_keepRolling(keepRolling), m_stockLike(stockLike)
{
    for (int team = 0; team < DemoPhysics::kTeams; ++team)
        for (int id = 0; id <= kMaxRobotId; ++id) {
            m_robots[team][id] = homePosition(team, id);
            m_robots[team][id].present = id < robotsPerTeam;
            if (stockLike && id >= robotsPerTeam) parkingSpot(team, id, &m_robots[team][id].x, &m_robots[team][id].y);
        }
    kick();
}

// Every spot is at least 1e6 mm out on both axes, which is not below kFarAway, so onField is
// false. For example, team 1, id 3 goes to (4e6, 2e6).
void DemoWorld::parkingSpot(int team, int id, float* x, float* y)
{
    *x = 1.0e6f * float(id + 1); // mm: a kilometre per id
    *y = 1.0e6f * float(team + 1);
}

DemoWorld::View DemoWorld::cameraView(int cam) const
{
    // Stock-like, an even number of four or more cameras forms two rows.
    const int rows = m_stockLike && m_cameras >= 4 && m_cameras % 2 == 0 ? 2 : 1;
    const int columns = m_cameras / rows;
    // Cameras are numbered along a row first; with 2 rows of 2, cam 3 is column 1, row 1.
    const int column = cam % columns, row = cam / columns;
    const float stripX = 2 * kHalfLength / float(columns), stripY = 2 * kHalfWidth / float(rows);
    View v;
    // px0/py0 are the unextended corner of the strip; pixel coordinates are measured from it.
    v.px0 = -kHalfLength + stripX * float(column);
    v.py0 = -kHalfWidth + stripY * float(row);
    // kOverlap widens each view, so a body near a strip border appears in both neighbouring
    // cameras.
    v.x0 = v.px0 - kOverlap;
    v.x1 = v.px0 + stripX + kOverlap;
    v.y0 = v.py0 - kOverlap;
    v.y1 = v.py0 + stripY + kOverlap;
    // The outer cameras see beyond the field: only as far as a real camera
    // would when stock-like, everything otherwise.
    const float outer = m_stockLike ? 1500.0f : 1e9f;
    if (column == 0) v.x0 = -kHalfLength - outer;
    if (column == columns - 1) v.x1 = kHalfLength + outer;
    if (row == 0) v.y0 = -kHalfWidth - outer;
    if (row == rows - 1) v.y1 = kHalfWidth + outer;
    return v;
}

// Ids fill four columns and four rows. For example, blue id 5 has column 1 and row 1, giving x =
// -(600 + 900) = -1500 and y = -1800 + 1200 = -600.
SimRobot DemoWorld::homePosition(int team, int id)
{
    // Yellow on the +x half facing -x, blue on the -x half facing +x.
    SimRobot r;
    const float side = team == kYellow ? 1.0f : -1.0f;
    const int column = id % 4;
    const int row = id / 4;
    r.x = side * (600.0f + 900.0f * float(column));
    r.y = -1800.0f + 1200.0f * float(row);
    r.orientation = team == kYellow ? float(kPi) : 0.0f;
    return r;
}

void DemoWorld::kick()
{
    // A different direction every time, fixed sequence (reproducible runs).
    const double angle = 0.7 + 2.1 * double(m_kicks++);
    m_ball.vx = float(1800.0 * std::cos(angle));
    m_ball.vy = float(1800.0 * std::sin(angle));
    // Clears the rest timer so the next auto-kick again needs a full rest period.
    m_restSince = -1;
}

bool DemoWorld::teamsAreQuiet(double now) const { return now - m_lastRobotCommand > kQuietTeams; }

void DemoWorld::step(double dt, double now)
{
    m_physics.step(m_robots, m_ball, dt, now);
    // Exact zero is reached because friction in the physics clamps the speed to zero rather than
    // letting it decay forever. A held ball never counts as resting.
    const bool resting = m_ball.vx == 0 && m_ball.vy == 0 && !m_ball.airborne() && m_ball.heldTeam < 0;
    if (!resting) {
        m_restSince = -1;
    } else if (m_restSince < 0) {
        m_restSince = now;
    } else if (m_keepRolling && teamsAreQuiet(now) && now - m_restSince > 3.0 && now - m_lastTeleport > 10.0) {
        // Nobody plays: keep the demo field alive.
        kick();
    }
}

std::vector<std::string> DemoWorld::detectionDatagrams(double now)
{
    std::vector<std::string> out;
    // One frame number is shared by every camera's packet from the same call.
    ++m_frameNumber;
    for (int cam = 0; cam < m_cameras; ++cam) {
        const View v = cameraView(cam);
        auto inView = [&](float x, float y) { return x >= v.x0 && x <= v.x1 && y >= v.y0 && y <= v.y1; };
        // Pixels are a 10 mm-per-pixel projection offset by 40 from the strip corner, so a body at
        // px0 maps to pixel 40.
        auto pixelX = [&](float x) { return (x - v.px0) / 10.0f + 40.0f; };
        auto pixelY = [&](float y) { return (y - v.py0) / 10.0f + 40.0f; };

        SSL_WrapperPacket packet;
        SSL_DetectionFrame* f = packet.mutable_detection();
        f->set_frame_number(m_frameNumber);
        f->set_t_capture(now);
        f->set_t_sent(now + 0.001);
        f->set_camera_id(unsigned(cam));
        if (inView(m_ball.x, m_ball.y)) {
            SSL_DetectionBall* b = f->add_balls();
            b->set_confidence(0.95f);
            b->set_x(m_ball.x);
            b->set_y(m_ball.y);
            b->set_z(m_ball.z);
            b->set_pixel_x(pixelX(m_ball.x));
            b->set_pixel_y(pixelY(m_ball.y));
        }
        for (int team = 0; team < 2; ++team) {
            for (int id = 0; id <= kMaxRobotId; ++id) {
                const SimRobot& r = m_robots[team][id];
                if (!r.onField() || !inView(r.x, r.y)) continue;
                // Team index 0 is reported in the yellow list, index 1 in the blue list.
                SSL_DetectionRobot* d = team == 0 ? f->add_robots_yellow() : f->add_robots_blue();
                d->set_confidence(0.9f);
                d->set_robot_id(unsigned(id));
                d->set_x(r.x);
                d->set_y(r.y);
                d->set_orientation(r.orientation);
                d->set_pixel_x(pixelX(r.x));
                d->set_pixel_y(pixelY(r.y));
                d->set_height(150.0f);
            }
        }
        out.push_back(packet.SerializeAsString());
    }
    return out;
}

std::string DemoWorld::geometryDatagram() const
{
    SSL_WrapperPacket packet;
    SSL_GeometryFieldSize* field = packet.mutable_geometry()->mutable_field();
    // Goal width, depth and boundary are fixed numbers matching the SimLimits defaults (2 × 500,
    // 180, 300), not read from m_physics.
    field->set_field_length(int(2 * kHalfLength));
    field->set_field_width(int(2 * kHalfWidth));
    field->set_goal_width(1000);
    field->set_goal_depth(180);
    field->set_boundary_width(300);
    return packet.SerializeAsString();
}

void DemoWorld::apply(const sslsim::SimulatorControl& control, double now, sslsim::SimulatorResponse* response)
{
    // Errors only accumulate in the response. A rejected entry is skipped, and the rest of the
    // message is still applied.
    auto fail = [&](const std::string& code, const std::string& message) {
        sslsim::SimulatorError* e = response->add_errors();
        e->set_code(code);
        e->set_message(message);
    };
    if (control.has_teleport_ball()) {
        const sslsim::TeleportBall& b = control.teleport_ball();
        if ((b.has_x() && !finite(b.x())) || (b.has_y() && !finite(b.y())) || (b.has_vx() && !finite(b.vx())) ||
            (b.has_vy() && !finite(b.vy()))) {
            fail("BALL_VALUE", "ball position or speed is not a number");
        } else {
            const SimLimits& l = m_physics.limits();
            // These are the same bounds keepBallInside enforces. A request for x = 10 m becomes
            // 10000 mm and is clamped to 4500 + 180 + 20 - 21.5 = 4678.5 with default limits.
            const float xMax = l.halfLength + l.goalDepth + l.goalWall - l.ballRadius;
            const float yMax = l.halfWidth + l.boundary - l.ballRadius;
            if (b.has_x()) m_ball.x = std::max(-xMax, std::min(xMax, b.x() * 1000.0f));
            if (b.has_y()) m_ball.y = std::max(-yMax, std::min(yMax, b.y() * 1000.0f));
            // Unset velocity fields read as the protobuf default 0, so a teleport without speeds
            // stops the ball.
            m_ball.vx = b.vx() * 1000.0f;
            m_ball.vy = b.vy() * 1000.0f;
            m_ball.z = m_ball.vz = 0;
            m_ball.heldTeam = m_ball.heldId = -1;
            // Restarts the rest timer and blocks the automatic kick for the next 10 s.
            m_restSince = now;
            m_lastTeleport = now;
        }
    }
    for (const sslsim::TeleportRobot& t : control.teleport_robot()) {
        const sslsim::RobotId& id = t.id();
        if (!id.has_id() || id.id() > unsigned(kMaxRobotId)) {
            fail("ROBOT_ID", "robot id missing or above 15");
            continue;
        }
        if (id.team() != sslsim::YELLOW && id.team() != sslsim::BLUE) {
            fail("ROBOT_TEAM", "robot team must be YELLOW or BLUE");
            continue;
        }
        if ((t.has_x() && !finite(t.x())) || (t.has_y() && !finite(t.y())) ||
            (t.has_orientation() && !finite(t.orientation()))) {
            fail("ROBOT_VALUE", "robot position or orientation is not a number");
            continue;
        }
        const int team = id.team() == sslsim::YELLOW ? kYellow : kBlue;
        SimRobot& r = m_robots[team][id.id()];
        // Every accepted teleport stops the robot and drops its command, even one that only sets a
        // position.
        r.halt();
        if (t.has_present()) {
            // Off stock-like mode, a robot brought back gets its home pose first, which explicit
            // x, y and orientation then override.
            if (t.present() && !r.present && !m_stockLike) {
                const SimRobot home = homePosition(team, int(id.id()));
                r.x = home.x;
                r.y = home.y;
                r.orientation = home.orientation;
            }
            // A stock simulator parks a removed robot far away and leaves it
            // there when it comes back without a position.
            if (!t.present() && m_stockLike) parkingSpot(team, int(id.id()), &r.x, &r.y);
            r.present = t.present();
        }
        if (t.has_x()) r.x = t.x() * 1000.0f;
        if (t.has_y()) r.y = t.y() * 1000.0f;
        if (t.has_orientation()) r.orientation = t.orientation();
    }
}

void DemoWorld::applyRobotControl(int team, const sslsim::RobotControl& control, double now,
                                  sslsim::RobotControlResponse* response)
{
    auto fail = [&](unsigned id, const std::string& code, const std::string& message) {
        sslsim::SimulatorError* e = response->add_errors();
        e->set_code(code);
        e->set_message("robot " + std::to_string(id) + ": " + message);
    };
    // An unknown team index returns without adding any error.
    if (team != kYellow && team != kBlue) return;
    const SimLimits& l = m_physics.limits();
    for (const sslsim::RobotCommand& c : control.robot_commands()) {
        if (!c.has_id()) {
            sslsim::SimulatorError* e = response->add_errors();
            e->set_code("ROBOT_ID");
            e->set_message("robot command without id");
            continue;
        }
        const unsigned id = c.id();
        if (id > unsigned(kMaxRobotId) || !m_robots[team][id].present) {
            fail(id, "ROBOT_ID", "no such robot on the field");
            continue;
        }
        SimRobot& r = m_robots[team][id];
        // Any accepted command, even one without a move, keeps the teams from counting as quiet.
        // It also refreshes commandTime, so the physics does not time the robot out.
        m_lastRobotCommand = now;
        r.commandTime = now;

        if (c.has_move_command()) {
            const sslsim::RobotMoveCommand& m = c.move_command();
            SimMove move;
            bool ok = true;
            // IsInitialized checks that the message's required fields are set. Speeds are
            // converted from m/s to mm/s; the physics clamps them to the robot's limits.
            if (m.has_global_velocity()) {
                const sslsim::MoveGlobalVelocity& v = m.global_velocity();
                ok = v.IsInitialized() && finite(v.x()) && finite(v.y()) && finite(v.angular());
                move = SimMove{SimMove::Global, v.x() * 1000, v.y() * 1000, v.angular()};
            } else if (m.has_local_velocity()) {
                const sslsim::MoveLocalVelocity& v = m.local_velocity();
                ok = v.IsInitialized() && finite(v.forward()) && finite(v.left()) && finite(v.angular());
                move = SimMove{SimMove::Local, v.forward() * 1000, v.left() * 1000, v.angular()};
            } else if (m.has_wheel_velocity()) {
                const sslsim::MoveWheelVelocity& v = m.wheel_velocity();
                // Reorders the wheels to match kWheelAngles.
                const double wheels[4] = {v.front_right(), v.back_right(), v.back_left(), v.front_left()};
                ok = v.IsInitialized() && std::all_of(wheels, wheels + 4, [](double w) { return std::isfinite(w); });
                double forward = 0, left = 0, angular = 0;
                if (ok) wheelsToLocal(wheels, &forward, &left, &angular);
                move = SimMove{SimMove::Local, float(forward * 1000), float(left * 1000), float(angular)};
            }
            // A command without move_command keeps the previous move.
            if (ok) {
                r.move = move; // limited to what the robot can do when it moves
            } else {
                r.move = SimMove(); // a robot that cannot be told where to go stands still
                fail(id, "MOVE_COMMAND", "velocity missing or not a number; robot stopped");
            }
        }

        if (c.has_dribbler_speed() && !finite(c.dribbler_speed())) {
            fail(id, "DRIBBLER", "dribbler speed is not a number");
            r.dribbler = false;
        } else {
            // The dribbler is only on or off: any positive speed turns it on. An unset speed reads
            // as 0, so every command that omits it turns the dribbler off.
            r.dribbler = c.dribbler_speed() > 0;
        }

        // An unset kick_speed reads as 0 and disarms the kicker. An armed kick stays until the
        // physics fires it on dribbler contact.
        const float kick = c.kick_speed(), angle = c.kick_angle();
        if (!finite(kick) || !finite(angle)) {
            fail(id, "KICK", "kick speed or angle is not a number");
            r.kickSpeed = 0;
        } else {
            // Speed in m/s becomes mm/s and is capped, so 8 m/s becomes 6500 mm/s with default
            // limits. The angle arrives in degrees: 45° becomes about 0.785 rad, capped at
            // maxChipAngle.
            r.kickSpeed = std::max(0.0f, std::min(l.maxKickSpeed, kick * 1000));
            r.kickAngle = std::max(0.0f, std::min(l.maxChipAngle, float(angle * kPi / 180)));
        }

        // Feedback is added only for commands that passed the id checks. The contact flag comes
        // from the most recent physics step.
        sslsim::RobotFeedback* f = response->add_feedback();
        f->set_id(id);
        f->set_dribbler_ball_contact(r.ballContact);
    }
}
