/*
 * Keeps the engine's picture of the field from SSL-Vision detection and geometry messages.
 * addDetection picks one ball per frame and passes every usable ball and robot sighting through
 * track, which holds position, a smoothed speed and the time of the sighting. setRobot and setBall
 * write values directly without smoothing. The liveness checks compare these times with
 * kLostAfterMs, and setGeometry accepts only plausible field sizes.
 */
#include "EngineWorld.h"

#include "messages_robocup_ssl_detection.pb.h"
#include "messages_robocup_ssl_geometry.pb.h"

#include <QLineF>
#include <cmath>

namespace {
// Speeds come from sightings at least this far apart, so two cameras
// reporting the same robot a moment apart do not make it jump.
constexpr qint64 kMinSpeedIntervalMs = 8;
} // namespace

// Example: last seen at (0,0) 20 ms ago, now at (10,0): instant is 500 mm/s along x, and a stored
// speed of 0 becomes 250.
void EngineWorld::track(QPointF* pos, QPointF* vel, qint64* seenMs, const QPointF& seen, qint64 nowMs)
{
    const qint64 dt = nowMs - *seenMs;
    // A robot never seen, or unseen for over 200 ms, takes the new position with zero speed.
    if (*seenMs < 0 || dt > 200) {
        *vel = QPointF();
    } else if (dt >= kMinSpeedIntervalMs) {
        const QPointF instant = (seen - *pos) * (1000.0 / double(dt));
        *vel = *vel * 0.5 + instant * 0.5;
    } else {
        // Any gap under 8 ms, including a negative one, leaves position, speed and time unchanged.
        return; // same moment from another camera: keep the earlier sighting
    }
    *pos = seen;
    *seenMs = nowMs;
}

void EngineWorld::addDetection(const SSL_DetectionFrame& frame, qint64 nowMs)
{
    // Stamped even when the frame holds no usable ball or robot, so visionLive reflects frames
    // received.
    m_lastFrameMs = nowMs;
    // Of several balls, the one nearest to where the ball was.
    const SSL_DetectionBall* best = nullptr;
    double bestDistance = 0;
    for (const SSL_DetectionBall& b : frame.balls()) {
        if (!std::isfinite(b.x()) || !std::isfinite(b.y())) continue;
        // Distance is measured from the stored position, which is the origin before any ball has
        // been seen.
        const double d = QLineF(m_ball.pos, QPointF(b.x(), b.y())).length();
        // The first finite ball is taken, and only a strictly nearer one replaces it.
        if (!best || d < bestDistance) {
            best = &b;
            bestDistance = d;
        }
    }
    if (best) track(&m_ball.pos, &m_ball.vel, &m_ball.seenMs, QPointF(best->x(), best->y()), nowMs);

    for (int team = 0; team < kTeams; ++team) {
        for (const SSL_DetectionRobot& r : team == 0 ? frame.robots_yellow() : frame.robots_blue()) {
            // Sightings without an id, with an id of 16 or more, or at a non-finite spot are
            // dropped.
            if (!r.has_robot_id() || r.robot_id() >= unsigned(kIds) || !std::isfinite(r.x()) || !std::isfinite(r.y()))
                continue;
            WorldRobot& w = m_robots[team][r.robot_id()];
            track(&w.pos, &w.vel, &w.seenMs, QPointF(r.x(), r.y()), nowMs);
            // The heading is updated even when track kept the earlier sighting, and a non-finite
            // orientation keeps the old heading.
            if (std::isfinite(r.orientation())) w.heading = r.orientation();
        }
    }
}

void EngineWorld::setGeometry(const SSL_GeometryFieldSize& field)
{
    // Only sizes a field can have; anything else keeps the last good one.
    if (field.field_length() >= 1000 && field.field_width() >= 1000 && field.field_length() <= 30000 &&
        field.field_width() <= 30000) {
        // A field_length of 9000 gives a halfLength of 4500.
        m_field.halfLength = field.field_length() / 2.0;
        m_field.halfWidth = field.field_width() / 2.0;
    }
    // Checked against the incoming field width even when that field size was rejected above.
    if (field.goal_width() >= 100 && field.goal_width() < field.field_width())
        m_field.goalHalfWidth = field.goal_width() / 2.0;
}

void EngineWorld::setRobot(int team, int id, const QPointF& pos, double heading, const QPointF& vel, qint64 nowMs)
{
    WorldRobot& w = m_robots[team][id];
    w.pos = pos;
    w.heading = heading;
    w.vel = vel;
    // Speed is stored as given, with no smoothing, and the update also counts as a vision frame.
    w.seenMs = nowMs;
    m_lastFrameMs = nowMs;
}

void EngineWorld::setBall(const QPointF& pos, const QPointF& vel, qint64 nowMs)
{
    m_ball.pos = pos;
    m_ball.vel = vel;
    m_ball.seenMs = nowMs;
    m_lastFrameMs = nowMs;
}

bool EngineWorld::robotLive(int team, int id, qint64 nowMs) const
{
    const qint64 seen = m_robots[team][id].seenMs;
    // Inclusive bound: a robot seen at 1000 ms is still live at 2000 ms and lost at 2001 ms.
    return seen >= 0 && nowMs - seen <= kLostAfterMs;
}

bool EngineWorld::ballLive(qint64 nowMs) const { return m_ball.seenMs >= 0 && nowMs - m_ball.seenMs <= kLostAfterMs; }
