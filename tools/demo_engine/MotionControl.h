#pragma once

#include "EngineWorld.h"
#include "TacticPlanner.h"

#include <QVector>

// One robot command as it leaves the engine: speeds in the robot's own
// frame (forward towards the dribbler, left), m/s and rad/s.
struct RobotDrive {
    int id = -1;
    double forward = 0, left = 0, angular = 0;
    bool dribbler = false;
    double kickSpeed = 0; // m/s, 0: no kick
    double chipAngle = 0; // degrees
};

// Turns orders into robot speeds: straight at the target unless a robot (or
// the ball, when the order keeps clear of it) is in the way, braking in time
// to stop on the spot, and turning to the ordered heading.
class MotionControl
{
public:
    static constexpr double kBraking = 1800;       // mm/s^2, below what a robot can do
    static constexpr double kRobotClearance = 220; // centre to centre when passing a robot
    static constexpr double kMaxAngular = 6;       // rad/s
    static constexpr double kGoalWallClearance = 110;

    struct Obstacle {
        QPointF centre;
        double radius;
    };

    RobotDrive drive(const RobotOrder& order, const WorldRobot& me, const QVector<Obstacle>& obstacles) const;
    // Obstacles for robot id of team: the other robots seen, the goals' walls,
    // and the ball when the order keeps clear of it.
    static QVector<Obstacle> obstaclesFor(const RobotOrder& order, const EngineWorld& world, int team, qint64 nowMs);
    // Where to head first: the target, or a point beside the first obstacle on the way.
    static QPointF waypoint(const QPointF& from, const QPointF& to, const QVector<Obstacle>& obstacles);
};
