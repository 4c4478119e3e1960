#pragma once

#include <QString>
#include <string>
#include <vector>

class SSL_WrapperPacket;
namespace sslsim {
class SimulatorControl;
class SimulatorResponse;
}

// The demo field: two teams and a rolling ball on a 9000 x 6000 mm field,
// seen by a row of cameras that split the field along x with an overlap
// (robots near a border are seen by two cameras).
class DemoWorld
{
public:
    static constexpr float kHalfLength = 4500.0f;
    static constexpr float kHalfWidth = 3000.0f;
    static constexpr float kOverlap = 250.0f;
    static constexpr int kMaxRobotId = 15;

    struct Robot {
        bool present = false;
        float x = 0, y = 0;   // mm
        float orientation = 0; // rad
    };

    DemoWorld(int cameras, int robotsPerTeam, bool keepRolling);

    // Advances the ball by dt seconds at wall time now (seconds).
    void step(double dt, double now);
    // One detection frame per camera, serialised wrappers.
    std::vector<std::string> detectionDatagrams(double now);
    std::string geometryDatagram() const;
    // Applies a control message; errors go into response.
    void apply(const sslsim::SimulatorControl& control, double now, sslsim::SimulatorResponse* response);

    int cameras() const { return m_cameras; }
    const Robot& robot(int team, int id) const { return m_robots[team][id]; } // team 0 yellow, 1 blue
    float ballX() const { return m_ballX; }
    float ballY() const { return m_ballY; }

private:
    static Robot homePosition(int team, int id);
    void kick(double now);

    int m_cameras;
    bool m_keepRolling;
    Robot m_robots[2][kMaxRobotId + 1];
    float m_ballX = 0, m_ballY = 0, m_ballVx = 0, m_ballVy = 0; // mm, mm/s
    double m_restSince = -1;
    double m_lastTeleport = -1e9;
    unsigned m_frameNumber = 0;
    unsigned m_kicks = 0;
};
