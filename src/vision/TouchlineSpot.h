#pragma once

#include <QPointF>
#include <vector>

// Where a robot that comes back onto the field is put: on its team's own
// half, near a touchline, clear of every robot and the ball. A stock
// simulator leaves a returning robot wherever it parked it (far off the
// field) unless it is told a position, so the console always gives one.
class TouchlineSpot
{
public:
    static constexpr float kClearance = 300.0f; // mm between centres (two robots and a margin)
    static constexpr float kInset = 250.0f;     // mm from the touchline to the robot's centre

    // ownHalf: +1 when the team's own half is the +x half, -1 for -x.
    // halfLength, halfWidth: the field's playing area (mm). occupied: robot
    // and ball positions (mm) to keep clear of.
    static QPointF find(int ownHalf, float halfLength, float halfWidth, const std::vector<QPointF>& occupied);
    // Heading (rad) that faces the far goal from the own half.
    static float headingFor(int ownHalf);
};
