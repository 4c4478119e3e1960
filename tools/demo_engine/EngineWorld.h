#pragma once

#include <QPointF>
#include <QtGlobal>

class SSL_DetectionFrame;
class SSL_GeometryFieldSize;

// Field size in millimetres; the defence areas follow the field's size.
struct FieldSize {
    double halfLength = 4500;
    double halfWidth = 3000;
    double goalHalfWidth = 500;
    double defenseDepth() const { return halfLength * 2 / 9; }
    double defenseHalfWidth() const { return halfWidth / 3; }
};

struct WorldRobot {
    QPointF pos;        // mm
    double heading = 0; // rad
    QPointF vel;        // mm/s
    qint64 seenMs = -1; // -1: never seen
};

struct WorldBall {
    QPointF pos;
    QPointF vel;
    qint64 seenMs = -1;
};

// What the engine knows of the field, in vision's frame (millimetres, the
// origin at the centre): the latest position of the ball and of every robot
// with speeds estimated from successive sightings. Times are the engine's
// own clock in milliseconds.
class EngineWorld
{
public:
    static constexpr int kTeams = 2; // 0 yellow, 1 blue
    static constexpr int kIds = 16;
    static constexpr qint64 kLostAfterMs = 1000;

    void addDetection(const SSL_DetectionFrame& frame, qint64 nowMs);
    void setGeometry(const SSL_GeometryFieldSize& field);

    // Direct updates (toy worlds, scripted tests).
    void setRobot(int team, int id, const QPointF& pos, double heading, const QPointF& vel, qint64 nowMs);
    void setBall(const QPointF& pos, const QPointF& vel, qint64 nowMs);
    void forgetRobot(int team, int id) { m_robots[team][id] = WorldRobot(); }

    const WorldRobot& robot(int team, int id) const { return m_robots[team][id]; }
    const WorldBall& ball() const { return m_ball; }
    // Seen within the last second.
    bool robotLive(int team, int id, qint64 nowMs) const;
    bool ballLive(qint64 nowMs) const;
    bool visionLive(qint64 nowMs) const { return m_lastFrameMs >= 0 && nowMs - m_lastFrameMs <= kLostAfterMs; }
    qint64 lastFrameMs() const { return m_lastFrameMs; }
    const FieldSize& field() const { return m_field; }

private:
    static void track(QPointF* pos, QPointF* vel, qint64* seenMs, const QPointF& seen, qint64 nowMs);

    WorldRobot m_robots[kTeams][kIds];
    WorldBall m_ball;
    FieldSize m_field;
    qint64 m_lastFrameMs = -1;
};
