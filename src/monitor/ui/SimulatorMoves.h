#pragma once

// Where the monitor sends the operator's moves in the simulator: the vision
// client in the console, a recorder in tests. Millimetres in the monitor's
// field frame as the mouse handlers pass them; angle in degrees.
class SimulatorMoves
{
public:
    virtual ~SimulatorMoves() = default;
    virtual void simMovePlayer(int side, int number, float x, float y, double angle) = 0;
    virtual void simMoveBall(float x, float y) = 0;
};

// The console's vision client.
SimulatorMoves* defaultSimulatorMoves();
