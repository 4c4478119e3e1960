#include "MotionControl.h"

#include "PlaneMath.h"

#include <QLineF>
#include <cmath>

using namespace PlaneMath;

namespace {

constexpr double kOnTheEdge = 20;           // mm
constexpr double kControlPeriod = 1.0 / 60; // s

} // namespace

QVector<MotionControl::Obstacle> MotionControl::obstaclesFor(const RobotOrder& order, const EngineWorld& world,
                                                             int team, qint64 nowMs)
{
    QVector<Obstacle> out;
    for (int t = 0; t < EngineWorld::kTeams; ++t)
        for (int id = 0; id < EngineWorld::kIds; ++id)
            if ((t != team || id != order.id) && world.robotLive(t, id, nowMs))
                out << Obstacle{world.robot(t, id).pos, kRobotClearance};
    if (order.avoidBall > 0 && world.ballLive(nowMs)) out << Obstacle{world.ball().pos, order.avoidBall};
    // The goals' side walls, so robots go round a goal instead of catching on it.
    const FieldSize& f = world.field();
    for (double sx : {1.0, -1.0})
        for (double sy : {1.0, -1.0})
            for (double depth : {0.0, 100.0, 190.0})
                out << Obstacle{QPointF(sx * (f.halfLength + depth), sy * (f.goalHalfWidth + 10)), kGoalWallClearance};
    return out;
}

QPointF MotionControl::waypoint(const QPointF& from, const QPointF& to, const QVector<Obstacle>& obstacles)
{
    // Inside a circle kept clear of (the ball's, wider than a robot's) that the
    // target is not in: leave it the short way first. Being close to another
    // robot needs no escape; going round it does.
    for (const Obstacle& o : obstacles) {
        if (o.radius <= kRobotClearance) continue;
        const double d = QLineF(from, o.centre).length();
        if (d < o.radius - 1 && QLineF(to, o.centre).length() >= o.radius - kOnTheEdge) {
            const QPointF out = d > 1 ? (from - o.centre) / d
                                      : QPointF(-(to - from).y(), (to - from).x()) / std::max(1.0, length(to - from));
            // Out, and round towards the target.
            return o.centre + out * (o.radius + 60) + (to - from) / std::max(1.0, length(to - from)) * 60;
        }
    }
    const QPointF path = to - from;
    const double l2 = path.x() * path.x() + path.y() * path.y();
    if (l2 < 1) return to;
    const Obstacle* first = nullptr;
    double firstT = 2;
    QPointF firstClosest;
    for (const Obstacle& o : obstacles) {
        // The target is in there: go anyway. A target on the edge (a spot kept
        // just clear of the ball) is outside.
        if (QLineF(to, o.centre).length() < o.radius - kOnTheEdge) continue;
        const double t = ((o.centre.x() - from.x()) * path.x() + (o.centre.y() - from.y()) * path.y()) / l2;
        if (t <= 0 || t >= 1) continue;
        const QPointF closest = from + path * t;
        if (QLineF(closest, o.centre).length() >= o.radius || t >= firstT) continue;
        first = &o;
        firstT = t;
        firstClosest = closest;
    }
    if (!first) return to;
    QPointF side = firstClosest - first->centre;
    if (length(side) < 1) side = QPointF(-path.y(), path.x());
    side /= length(side);
    // Round the near side, unless that point lies in another circle (a robot
    // beside the ball kept clear of, say) and the far side does not.
    auto blocked = [&](const QPointF& p) {
        for (const Obstacle& o : obstacles)
            if (&o != first && QLineF(p, o.centre).length() < o.radius) return true;
        return false;
    };
    const QPointF near = first->centre + side * (first->radius + 80);
    const QPointF far = first->centre - side * (first->radius + 80);
    return blocked(near) && !blocked(far) ? far : near;
}

RobotDrive MotionControl::drive(const RobotOrder& order, const WorldRobot& me, const QVector<Obstacle>& obstacles) const
{
    RobotDrive d;
    d.id = order.id;
    if (order.kind == RobotOrder::Stand) return d;

    const QPointF via = waypoint(me.pos, order.target, obstacles);
    const double remaining = length(via - me.pos) + length(order.target - via);
    double speed = std::min(order.maxSpeed, std::sqrt(2 * kBraking * remaining));
    speed = std::min(speed, 4.0 * remaining); // settles on the spot instead of circling it
    if (remaining < 8) speed = 0;
    const QPointF dir = length(via - me.pos) > 1e-6 ? (via - me.pos) / length(via - me.pos) : QPointF();
    const double vx = dir.x() * speed, vy = dir.y() * speed;

    const double turn = wrap(order.heading - me.heading);
    double angular = 0;
    if (std::fabs(turn) > 0.005)
        angular =
            std::copysign(std::min({kMaxAngular, std::sqrt(2 * 15 * std::fabs(turn)), 8 * std::fabs(turn)}), turn);

    // The robot turns while it drives: rotate by the heading half-way through the period.
    const double h = me.heading + angular * kControlPeriod / 2;
    d.forward = (vx * std::cos(h) + vy * std::sin(h)) / 1000;
    d.left = (-vx * std::sin(h) + vy * std::cos(h)) / 1000;
    d.angular = angular;
    d.dribbler = order.dribbler;
    d.kickSpeed = order.kickSpeed;
    d.chipAngle = order.chipAngle;
    return d;
}
