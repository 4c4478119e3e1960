#pragma once

#include "DemoPhysics.h"

#include <string>
#include <vector>

class SSL_WrapperPacket;
namespace sslsim {
class RobotControl;
class RobotControlResponse;
class SimulatorControl;
class SimulatorResponse;
} // namespace sslsim

// The demo field: two teams and a ball on a 9000 x 6000 mm field, seen by a
// row of cameras that split the field along x with an overlap (robots near a
// border are seen by two cameras). Robots move as their teams command them;
// DemoPhysics does the moving.
//
// Stock-like, it behaves as the league's stock simulators do: an even number
// of cameras (four or more) splits the field in two rows as well, each camera
// sees only its part of the field and the area around it, a removed robot is
// parked far outside the field, and putting it back without a position leaves
// it there.
class DemoWorld
{
public:
    static constexpr float kHalfLength = 4500.0f;
    static constexpr float kHalfWidth = 3000.0f;
    static constexpr float kOverlap = 250.0f;
    static constexpr int kMaxRobotId = DemoPhysics::kRobots - 1;
    static constexpr int kYellow = 0;
    static constexpr int kBlue = 1;

    DemoWorld(int cameras, int robotsPerTeam, bool keepRolling, bool stockLike = false);

    // Advances the bodies by dt seconds; now is the world's clock (seconds).
    void step(double dt, double now);
    // One detection frame per camera, serialised wrappers; now is wall time.
    std::vector<std::string> detectionDatagrams(double now);
    std::string geometryDatagram() const;
    // Applies a control message; errors go into response.
    void apply(const sslsim::SimulatorControl& control, double now, sslsim::SimulatorResponse* response);
    // Applies one team's robot commands (team kYellow or kBlue) and answers
    // with feedback for each robot commanded; what cannot be used is reported.
    void applyRobotControl(int team, const sslsim::RobotControl& control, double now,
                           sslsim::RobotControlResponse* response);

    int cameras() const { return m_cameras; }
    const SimRobot& robot(int team, int id) const { return m_robots[team][id]; } // team 0 yellow, 1 blue
    SimRobot& robot(int team, int id) { return m_robots[team][id]; }
    const SimBall& ball() const { return m_ball; }
    SimBall& ball() { return m_ball; }
    float ballX() const { return m_ball.x; }
    float ballY() const { return m_ball.y; }
    const DemoPhysics& physics() const { return m_physics; }

protected:
    // Where robot id of a team stands at start and when it is added again.
    static SimRobot homePosition(int team, int id);
    // Where a stock simulator keeps a removed robot: a kilometre and more away.
    static void parkingSpot(int team, int id, float* x, float* y);

private:
    void kick();
    bool teamsAreQuiet(double now) const;

    struct View {
        float x0, x1, y0, y1; // what the camera sees, mm
        float px0, py0;       // field position of its image's corner
    };
    View cameraView(int cam) const;

    int m_cameras;
    bool m_keepRolling;
    bool m_stockLike;
    DemoPhysics m_physics;
    SimRobot m_robots[DemoPhysics::kTeams][DemoPhysics::kRobots];
    SimBall m_ball;
    double m_restSince = -1;
    double m_lastTeleport = -1e9;
    double m_lastRobotCommand = -1e9;
    unsigned m_frameNumber = 0;
    unsigned m_kicks = 0;
};
