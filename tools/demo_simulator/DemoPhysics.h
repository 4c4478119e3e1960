#pragma once

#include <cmath>

// Bodies of the demo field. Positions in millimetres, speeds in mm/s,
// angles in radians (SSL-Vision frame: origin at the centre, +x towards the
// positive goal, counter-clockwise angles).

struct SimBall {
    float x = 0, y = 0, z = 0; // z: height while a chip is in the air
    float vx = 0, vy = 0, vz = 0;
    int heldTeam = -1, heldId = -1; // the robot whose dribbler holds it
    bool airborne() const { return z > 0 || vz > 0; }
};

// The move a robot was last told to make.
struct SimMove {
    enum Frame { Global, Local } frame = Global;
    float vx = 0, vy = 0; // global: field axes; local: forward, left
    float angular = 0;    // rad/s counter-clockwise
};

struct SimRobot {
    bool present = false;
    float x = 0, y = 0;
    float orientation = 0;
    float vx = 0, vy = 0; // actual velocity
    float angular = 0;

    SimMove move;
    double commandTime = -1e9; // when the last command came, seconds
    bool dribbler = false;
    float kickSpeed = 0;      // armed kick, mm/s; 0 = none
    float kickAngle = 0;      // radians above the ground
    double kickerReady = 0;   // the kicker recharges after a kick
    bool ballContact = false; // the ball touched the dribbler in the last step

    // On the field and moving; a robot parked far away (as a stock
    // simulator parks removed robots) takes no part.
    bool onField() const { return present && std::fabs(x) < kFarAway && std::fabs(y) < kFarAway; }
    static constexpr float kFarAway = 1.0e6f; // mm

    // Stops every motion and forgets the command (teleport, removal).
    void halt()
    {
        vx = vy = angular = 0;
        move = SimMove();
        dribbler = false;
        kickSpeed = 0;
        commandTime = -1e9;
    }
};

// What the bodies can do and how the field holds them.
struct SimLimits {
    float maxSpeed = 3000;        // mm/s
    float maxAcceleration = 3000; // mm/s^2
    float maxAngular = 10;        // rad/s
    float maxAngularAcceleration = 40;
    float maxKickSpeed = 6500; // mm/s
    float maxChipAngle = 1.3f; // rad
    float robotRadius = 90;
    float frontDistance = 80;  // centre to the dribbler face
    float frontHalfWidth = 41; // half the flat front
    float ballRadius = 21.5f;
    float rollingFriction = 450; // mm/s^2
    float ballWallRestitution = 0.6f;
    float goalRestitution = 0.1f; // the net and the goal's frame swallow a shot
    float ballRobotRestitution = 0.3f;
    float gravity = 9810;        // mm/s^2
    float commandTimeout = 0.5f; // s: a robot stops when its team goes quiet
    float kickerRecharge = 0.4f; // s
    // The field: playing area, the boundary up to the walls, the goals.
    float halfLength = 4500, halfWidth = 3000, boundary = 300;
    float goalHalfWidth = 500, goalDepth = 180, goalWall = 20;
};

// Moves the bodies: commanded velocities within the robots' limits, the
// dribbler and the kicker, rolling friction, the walls and the goals, and
// robots and ball as bodies that never pass through each other.
class DemoPhysics
{
public:
    static constexpr int kTeams = 2;
    static constexpr int kRobots = 16;

    explicit DemoPhysics(const SimLimits& limits = SimLimits()) : m_limits(limits) {}
    const SimLimits& limits() const { return m_limits; }

    // Advances by dt seconds (in small sub-steps) at time now.
    void step(SimRobot (&robots)[kTeams][kRobots], SimBall& ball, double dt, double now) const;

    // Global velocity a command asks for, clamped to the limits.
    void commandedVelocity(const SimRobot& r, double now, float* vx, float* vy, float* angular) const;
    // Ball centre in the robot's frame (forward, left).
    static void toLocal(const SimRobot& r, float x, float y, float* fwd, float* left);
    // Whether the ball rests against the dribbler of r.
    bool touchesDribbler(const SimRobot& r, const SimBall& ball) const;

private:
    void moveRobot(SimRobot& r, double dt, double now) const;
    void moveBall(SimBall& ball, double dt) const;
    void holdOrKick(SimRobot& r, int team, int id, SimBall& ball, double now) const;
    void separateRobots(SimRobot& a, SimRobot& b) const;
    // How far the ball reaches into robot r: normal (out of the robot) and depth.
    bool ballOverlap(const SimRobot& r, const SimBall& ball, float* nx, float* ny, float* depth) const;
    void bounceBallOffRobot(const SimRobot& r, SimBall& ball) const;
    void yieldToBall(SimRobot& r, const SimBall& ball) const;
    void keepRobotInside(SimRobot& r) const;
    void keepBallInside(SimBall& ball) const;

    SimLimits m_limits;
};
