#include "DemoWorld.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "ssl_simulation_control.pb.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kFriction = 350.0f; // mm/s^2
constexpr double kPi = 3.14159265358979323846;
}

DemoWorld::DemoWorld(int cameras, int robotsPerTeam, bool keepRolling)
    : m_cameras(std::max(1, cameras)), m_keepRolling(keepRolling)
{
    for (int team = 0; team < 2; ++team)
        for (int id = 0; id <= kMaxRobotId; ++id) {
            m_robots[team][id] = homePosition(team, id);
            m_robots[team][id].present = id < robotsPerTeam;
        }
    kick(0);
}

DemoWorld::Robot DemoWorld::homePosition(int team, int id)
{
    // Yellow on the +x half facing -x, blue on the -x half facing +x.
    Robot r;
    const float side = team == 0 ? 1.0f : -1.0f;
    const int column = id % 4;
    const int row = id / 4;
    r.x = side * (600.0f + 900.0f * float(column));
    r.y = -1800.0f + 1200.0f * float(row);
    r.orientation = team == 0 ? float(kPi) : 0.0f;
    return r;
}

void DemoWorld::kick(double now)
{
    // A different direction every time, fixed sequence (reproducible runs).
    const double angle = 0.7 + 2.1 * double(m_kicks++);
    m_ballVx = float(1800.0 * std::cos(angle));
    m_ballVy = float(1800.0 * std::sin(angle));
    m_restSince = -1;
    (void)now;
}

void DemoWorld::step(double dt, double now)
{
    const float speed = std::hypot(m_ballVx, m_ballVy);
    if (speed > 0) {
        const float newSpeed = std::max(0.0f, speed - kFriction * float(dt));
        const float scale = newSpeed / speed;
        m_ballX += m_ballVx * float(dt);
        m_ballY += m_ballVy * float(dt);
        m_ballVx *= scale;
        m_ballVy *= scale;
        if (m_ballX > kHalfLength || m_ballX < -kHalfLength) {
            m_ballX = std::max(-kHalfLength, std::min(kHalfLength, m_ballX));
            m_ballVx = -m_ballVx;
        }
        if (m_ballY > kHalfWidth || m_ballY < -kHalfWidth) {
            m_ballY = std::max(-kHalfWidth, std::min(kHalfWidth, m_ballY));
            m_ballVy = -m_ballVy;
        }
        if (newSpeed == 0) m_restSince = now;
    } else if (m_keepRolling && m_restSince >= 0 && now - m_restSince > 3.0 && now - m_lastTeleport > 10.0) {
        kick(now);
    }
}

std::vector<std::string> DemoWorld::detectionDatagrams(double now)
{
    std::vector<std::string> out;
    ++m_frameNumber;
    const float strip = 2 * kHalfLength / float(m_cameras);
    for (int cam = 0; cam < m_cameras; ++cam) {
        const float x0 = -kHalfLength + strip * float(cam);
        const float lo = cam == 0 ? -1e9f : x0 - kOverlap;
        const float hi = cam == m_cameras - 1 ? 1e9f : x0 + strip + kOverlap;
        auto inView = [&](float x) { return x >= lo && x <= hi; };
        auto pixelX = [&](float x) { return (x - x0) / 10.0f + 40.0f; };
        auto pixelY = [&](float y) { return (y + kHalfWidth) / 10.0f + 40.0f; };

        SSL_WrapperPacket packet;
        SSL_DetectionFrame* f = packet.mutable_detection();
        f->set_frame_number(m_frameNumber);
        f->set_t_capture(now);
        f->set_t_sent(now + 0.001);
        f->set_camera_id(unsigned(cam));
        if (inView(m_ballX)) {
            SSL_DetectionBall* b = f->add_balls();
            b->set_confidence(0.95f);
            b->set_x(m_ballX);
            b->set_y(m_ballY);
            b->set_z(0);
            b->set_pixel_x(pixelX(m_ballX));
            b->set_pixel_y(pixelY(m_ballY));
        }
        for (int team = 0; team < 2; ++team) {
            for (int id = 0; id <= kMaxRobotId; ++id) {
                const Robot& r = m_robots[team][id];
                if (!r.present || !inView(r.x)) continue;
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
    field->set_field_length(int(2 * kHalfLength));
    field->set_field_width(int(2 * kHalfWidth));
    field->set_goal_width(1000);
    field->set_goal_depth(180);
    field->set_boundary_width(300);
    return packet.SerializeAsString();
}

void DemoWorld::apply(const sslsim::SimulatorControl& control, double now, sslsim::SimulatorResponse* response)
{
    auto fail = [&](const std::string& code, const std::string& message) {
        sslsim::SimulatorError* e = response->add_errors();
        e->set_code(code);
        e->set_message(message);
    };
    auto finite = [](float v) { return std::isfinite(v); };

    if (control.has_teleport_ball()) {
        const sslsim::TeleportBall& b = control.teleport_ball();
        if ((b.has_x() && !finite(b.x())) || (b.has_y() && !finite(b.y())) || (b.has_vx() && !finite(b.vx())) ||
            (b.has_vy() && !finite(b.vy()))) {
            fail("BALL_VALUE", "ball position or speed is not a number");
        } else {
            if (b.has_x()) m_ballX = std::max(-kHalfLength - 300, std::min(kHalfLength + 300, b.x() * 1000.0f));
            if (b.has_y()) m_ballY = std::max(-kHalfWidth - 300, std::min(kHalfWidth + 300, b.y() * 1000.0f));
            m_ballVx = b.vx() * 1000.0f;
            m_ballVy = b.vy() * 1000.0f;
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
        Robot& r = m_robots[id.team() == sslsim::YELLOW ? 0 : 1][id.id()];
        if (t.has_present()) {
            if (t.present() && !r.present) {
                const Robot home = homePosition(id.team() == sslsim::YELLOW ? 0 : 1, int(id.id()));
                r.x = home.x;
                r.y = home.y;
                r.orientation = home.orientation;
            }
            r.present = t.present();
        }
        if (t.has_x()) r.x = t.x() * 1000.0f;
        if (t.has_y()) r.y = t.y() * 1000.0f;
        if (t.has_orientation()) r.orientation = t.orientation();
    }
}
