#include "DemoPhysics.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr double kSubStep = 0.001;   // s; a 6.5 m/s ball moves 6.5 mm, well below a wall's thickness
constexpr double kLongestStep = 0.1; // a stalled process does not make bodies jump
constexpr float kRobotHeight = 150;  // a chip above this flies over robots
constexpr float kGoalNetFriction = 4000;
constexpr float kCatchSpeed = 1500; // mm/s, ball against robot

float wrapAngle(float a)
{
    a = std::fmod(a + kPi, 2 * kPi);
    if (a < 0) a += 2 * kPi;
    return a - kPi;
}

// Limits the vector (x, y) to length at most max.
void clampLength(float* x, float* y, float max)
{
    const float len = std::hypot(*x, *y);
    if (len > max && len > 0) {
        *x *= max / len;
        *y *= max / len;
    }
}

struct Rect {
    float x0, y0, x1, y1;
};

// How far a circle reaches into a rectangle: false when it does not; else
// the unit normal pointing out of the rectangle and the depth.
bool circleIntoRect(float px, float py, float radius, const Rect& r, float* nx, float* ny, float* depth)
{
    const float cx = std::max(r.x0, std::min(r.x1, px));
    const float cy = std::max(r.y0, std::min(r.y1, py));
    const float dx = px - cx, dy = py - cy;
    const float d = std::hypot(dx, dy);
    if (d > 0) {
        if (d >= radius) return false;
        *nx = dx / d;
        *ny = dy / d;
        *depth = radius - d;
        return true;
    }
    // Centre inside: leave through the nearest face.
    const float faces[4] = {px - r.x0, r.x1 - px, py - r.y0, r.y1 - py};
    const int k = int(std::min_element(faces, faces + 4) - faces);
    const float normals[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    *nx = normals[k][0];
    *ny = normals[k][1];
    *depth = faces[k] + radius;
    return true;
}

// The three walls of each goal (sides and back), in field coordinates. The
// gap behind a goal is narrower than a robot: for robots the back wall
// reaches the field wall.
void goalWalls(const SimLimits& l, bool forRobots, Rect out[6])
{
    const float inner = l.halfLength;
    const float outer = forRobots ? l.halfLength + l.boundary + l.robotRadius : l.halfLength + l.goalDepth + l.goalWall;
    const float g = l.goalHalfWidth, w = l.goalWall;
    int n = 0;
    for (float s : {1.0f, -1.0f}) {
        auto rect = [&](float xa, float xb, float y0, float y1) {
            out[n++] = Rect{std::min(s * xa, s * xb), y0, std::max(s * xa, s * xb), y1};
        };
        rect(inner, outer, g, g + w);
        rect(inner, outer, -g - w, -g);
        rect(l.halfLength + l.goalDepth, outer, -g - w, g + w);
    }
}

// Removes the part of velocity (vx, vy) that goes against the normal.
void stopInto(float* vx, float* vy, float nx, float ny)
{
    const float vn = *vx * nx + *vy * ny;
    if (vn < 0) {
        *vx -= vn * nx;
        *vy -= vn * ny;
    }
}

} // namespace

void DemoPhysics::toLocal(const SimRobot& r, float x, float y, float* fwd, float* left)
{
    const float dx = x - r.x, dy = y - r.y;
    const float c = std::cos(r.orientation), s = std::sin(r.orientation);
    *fwd = dx * c + dy * s;
    *left = -dx * s + dy * c;
}

bool DemoPhysics::touchesDribbler(const SimRobot& r, const SimBall& ball) const
{
    if (ball.z > 30) return false;
    float f, l;
    toLocal(r, ball.x, ball.y, &f, &l);
    const float rest = m_limits.frontDistance + m_limits.ballRadius;
    return f >= rest - 3 && f <= rest + 10 && std::fabs(l) <= m_limits.frontHalfWidth - 5;
}

void DemoPhysics::commandedVelocity(const SimRobot& r, double now, float* vx, float* vy, float* angular) const
{
    *vx = *vy = *angular = 0;
    if (now - r.commandTime > double(m_limits.commandTimeout)) return;
    if (r.move.frame == SimMove::Local) {
        const float c = std::cos(r.orientation), s = std::sin(r.orientation);
        *vx = r.move.vx * c - r.move.vy * s;
        *vy = r.move.vx * s + r.move.vy * c;
    } else {
        *vx = r.move.vx;
        *vy = r.move.vy;
    }
    clampLength(vx, vy, m_limits.maxSpeed);
    *angular = std::max(-m_limits.maxAngular, std::min(m_limits.maxAngular, r.move.angular));
}

void DemoPhysics::moveRobot(SimRobot& r, double dt, double now) const
{
    float tx, ty, tw;
    commandedVelocity(r, now, &tx, &ty, &tw);
    float dx = tx - r.vx, dy = ty - r.vy;
    clampLength(&dx, &dy, m_limits.maxAcceleration * float(dt));
    r.vx += dx;
    r.vy += dy;
    const float dwMax = m_limits.maxAngularAcceleration * float(dt);
    r.angular += std::max(-dwMax, std::min(dwMax, tw - r.angular));
    r.x += r.vx * float(dt);
    r.y += r.vy * float(dt);
    r.orientation = wrapAngle(r.orientation + r.angular * float(dt));
}

void DemoPhysics::holdOrKick(SimRobot& r, int team, int id, SimBall& ball, double now) const
{
    const bool holding = ball.heldTeam == team && ball.heldId == id;
    const bool contact = holding || (ball.heldTeam < 0 && touchesDribbler(r, ball));
    r.ballContact = contact;
    if (!contact) return;
    const float c = std::cos(r.orientation), s = std::sin(r.orientation);
    if (r.kickSpeed > 0 && now >= r.kickerReady) {
        const float rest = m_limits.frontDistance + m_limits.ballRadius + 1;
        ball.heldTeam = ball.heldId = -1;
        ball.x = r.x + c * rest;
        ball.y = r.y + s * rest;
        const float flat = r.kickSpeed * std::cos(r.kickAngle);
        ball.vx = c * flat;
        ball.vy = s * flat;
        ball.vz = r.kickAngle > 0 ? r.kickSpeed * std::sin(r.kickAngle) : 0;
        ball.z = 0;
        r.kickSpeed = 0;
        r.kickerReady = now + double(m_limits.kickerRecharge);
        return;
    }
    // A ball that just left the kicker, or comes in fast, is not caught.
    const float relative = std::hypot(ball.vx - r.vx, ball.vy - r.vy);
    if (r.dribbler && (holding || relative < kCatchSpeed)) {
        ball.heldTeam = team;
        ball.heldId = id;
        // The dribbler pulls the ball to the middle of the front.
        const float rest = m_limits.frontDistance + m_limits.ballRadius;
        ball.x = r.x + c * rest;
        ball.y = r.y + s * rest;
        ball.z = ball.vz = 0;
        ball.vx = r.vx - r.angular * s * rest;
        ball.vy = r.vy + r.angular * c * rest;
    } else if (holding) {
        ball.heldTeam = ball.heldId = -1;
    }
}

void DemoPhysics::moveBall(SimBall& ball, double dt) const
{
    if (ball.heldTeam >= 0) return;
    const float h = float(dt);
    ball.x += ball.vx * h;
    ball.y += ball.vy * h;
    if (ball.airborne()) {
        ball.z += ball.vz * h;
        ball.vz -= m_limits.gravity * h;
        if (ball.z <= 0) {
            // Each bounce keeps a third of the vertical speed and loses some of the horizontal.
            ball.z = 0;
            ball.vz = -ball.vz * 0.35f;
            if (ball.vz < 300) ball.vz = 0;
            ball.vx *= 0.8f;
            ball.vy *= 0.8f;
        }
        return;
    }
    const bool inGoal = std::fabs(ball.x) > m_limits.halfLength && std::fabs(ball.y) < m_limits.goalHalfWidth;
    const float friction = inGoal ? kGoalNetFriction : m_limits.rollingFriction;
    const float speed = std::hypot(ball.vx, ball.vy);
    if (speed > 0) {
        const float scale = std::max(0.0f, speed - friction * h) / speed;
        ball.vx *= scale;
        ball.vy *= scale;
    }
}

void DemoPhysics::separateRobots(SimRobot& a, SimRobot& b) const
{
    float dx = a.x - b.x, dy = a.y - b.y;
    float d = std::hypot(dx, dy);
    const float min = 2 * m_limits.robotRadius;
    if (d >= min) return;
    if (d < 1e-3f) {
        dx = 1;
        dy = 0;
        d = 1;
    }
    const float nx = dx / d, ny = dy / d, push = (min - std::max(d, 1e-3f)) / 2;
    a.x += nx * push;
    a.y += ny * push;
    b.x -= nx * push;
    b.y -= ny * push;
    // Neither drives on into the other: both share the closing speed.
    const float closing = (a.vx - b.vx) * nx + (a.vy - b.vy) * ny;
    if (closing < 0) {
        a.vx -= closing / 2 * nx;
        a.vy -= closing / 2 * ny;
        b.vx += closing / 2 * nx;
        b.vy += closing / 2 * ny;
    }
}

bool DemoPhysics::ballOverlap(const SimRobot& r, const SimBall& ball, float* nx, float* ny, float* depth) const
{
    if (ball.z > kRobotHeight) return false;
    float f, l;
    toLocal(r, ball.x, ball.y, &f, &l);
    const float c = std::cos(r.orientation), s = std::sin(r.orientation);
    const float front = m_limits.frontDistance + m_limits.ballRadius;
    if (f > 0 && std::fabs(l) <= m_limits.frontHalfWidth) {
        if (f >= front) return false;
        *nx = c;
        *ny = s;
        *depth = front - f;
        return true;
    }
    const float d = std::hypot(f, l);
    const float reach = m_limits.robotRadius + m_limits.ballRadius;
    if (d >= reach) return false;
    const float lf = d > 0 ? f / d : 1, ll = d > 0 ? l / d : 0;
    *nx = lf * c - ll * s;
    *ny = lf * s + ll * c;
    *depth = reach - d;
    return true;
}

void DemoPhysics::bounceBallOffRobot(const SimRobot& r, SimBall& ball) const
{
    float nx, ny, depth;
    if (!ballOverlap(r, ball, &nx, &ny, &depth)) return;
    ball.x += nx * depth;
    ball.y += ny * depth;
    // Velocity of the robot's surface where the ball touches it.
    const float rx = ball.x - r.x, ry = ball.y - r.y;
    const float px = r.vx - r.angular * ry, py = r.vy + r.angular * rx;
    float relX = ball.vx - px, relY = ball.vy - py;
    const float vn = relX * nx + relY * ny;
    if (vn < 0) {
        const float e = r.dribbler ? 0.0f : m_limits.ballRobotRestitution;
        relX -= (1 + e) * vn * nx;
        relY -= (1 + e) * vn * ny;
        ball.vx = px + relX;
        ball.vy = py + relY;
    }
}

void DemoPhysics::yieldToBall(SimRobot& r, const SimBall& ball) const
{
    float nx, ny, depth;
    if (!ballOverlap(r, ball, &nx, &ny, &depth)) return;
    r.x -= nx * depth;
    r.y -= ny * depth;
    stopInto(&r.vx, &r.vy, -nx, -ny);
    keepRobotInside(r);
}

void DemoPhysics::keepRobotInside(SimRobot& r) const
{
    Rect walls[6];
    goalWalls(m_limits, true, walls);
    for (const Rect& w : walls) {
        float nx, ny, depth;
        if (!circleIntoRect(r.x, r.y, m_limits.robotRadius, w, &nx, &ny, &depth)) continue;
        r.x += nx * depth;
        r.y += ny * depth;
        stopInto(&r.vx, &r.vy, nx, ny);
    }
    // The field walls last: whatever pushed the robot, it ends inside them.
    const float xMax = m_limits.halfLength + m_limits.boundary - m_limits.robotRadius;
    const float yMax = m_limits.halfWidth + m_limits.boundary - m_limits.robotRadius;
    if (std::fabs(r.x) > xMax) {
        r.x = std::copysign(xMax, r.x);
        if (r.vx * r.x > 0) r.vx = 0;
    }
    if (std::fabs(r.y) > yMax) {
        r.y = std::copysign(yMax, r.y);
        if (r.vy * r.y > 0) r.vy = 0;
    }
}

void DemoPhysics::keepBallInside(SimBall& ball) const
{
    const float e = m_limits.ballWallRestitution;
    // Behind the goal lines the ball stops at the goals' back walls: a ball
    // deeper than that, in a corner beside a goal, no robot could reach.
    const float xMax = m_limits.halfLength + m_limits.goalDepth + m_limits.goalWall - m_limits.ballRadius;
    const float yMax = m_limits.halfWidth + m_limits.boundary - m_limits.ballRadius;
    if (std::fabs(ball.x) > xMax) {
        ball.x = std::copysign(xMax, ball.x);
        if (ball.vx * ball.x > 0) ball.vx = -ball.vx * e;
    }
    if (std::fabs(ball.y) > yMax) {
        ball.y = std::copysign(yMax, ball.y);
        if (ball.vy * ball.y > 0) ball.vy = -ball.vy * e;
    }
    Rect walls[6];
    goalWalls(m_limits, false, walls);
    for (const Rect& w : walls) {
        float nx, ny, depth;
        if (!circleIntoRect(ball.x, ball.y, m_limits.ballRadius, w, &nx, &ny, &depth)) continue;
        ball.x += nx * depth;
        ball.y += ny * depth;
        const float vn = ball.vx * nx + ball.vy * ny;
        if (vn < 0) {
            ball.vx -= (1 + m_limits.goalRestitution) * vn * nx;
            ball.vy -= (1 + m_limits.goalRestitution) * vn * ny;
        }
    }
}

void DemoPhysics::step(SimRobot (&robots)[kTeams][kRobots], SimBall& ball, double dt, double now) const
{
    dt = std::min(dt, kLongestStep);
    if (dt <= 0) return;
    const int n = std::max(1, int(std::ceil(dt / kSubStep)));
    const double h = dt / n;
    for (int k = 0; k < n; ++k) {
        const double t = now - dt + h * (k + 1);
        for (auto& team : robots)
            for (SimRobot& r : team)
                if (r.onField()) moveRobot(r, h, t);

        for (int a = 0; a < kTeams * kRobots; ++a) {
            SimRobot& ra = robots[a / kRobots][a % kRobots];
            if (!ra.onField()) continue;
            for (int b = a + 1; b < kTeams * kRobots; ++b) {
                SimRobot& rb = robots[b / kRobots][b % kRobots];
                if (rb.onField()) separateRobots(ra, rb);
            }
        }
        for (auto& team : robots)
            for (SimRobot& r : team)
                if (r.onField()) keepRobotInside(r);

        // A holder that left the field, or was removed, lets go.
        if (ball.heldTeam >= 0 && !robots[ball.heldTeam][ball.heldId].onField()) ball.heldTeam = ball.heldId = -1;
        for (int team = 0; team < kTeams; ++team)
            for (int id = 0; id < kRobots; ++id)
                if (robots[team][id].onField()) holdOrKick(robots[team][id], team, id, ball, t);

        moveBall(ball, h);
        if (ball.heldTeam < 0) {
            for (auto& team : robots)
                for (SimRobot& r : team)
                    if (r.onField()) bounceBallOffRobot(r, ball);
        }
        keepBallInside(ball);
        // A ball pinned against a wall or between two robots, or held by a
        // dribbler, stops the robot running into it.
        for (int team = 0; team < kTeams; ++team)
            for (int id = 0; id < kRobots; ++id)
                if (robots[team][id].onField() && (team != ball.heldTeam || id != ball.heldId))
                    yieldToBall(robots[team][id], ball);
    }
}
