#include "monitor/ui/SimulatorMoves.h"

#include "vision/Client.h"

namespace {

// The monitor's moves go to the vision client, which forwards them to the
// simulator only while it is connected to one.
class ClientMoves : public SimulatorMoves
{
public:
    void simMovePlayer(int side, int number, float x, float y, double angle) override
    {
        Client::instance()->simMovePlayer(side, number, x, y, angle);
    }
    void simMoveBall(float x, float y) override { Client::instance()->simMoveBall(x, y); }
};

} // namespace

SimulatorMoves* defaultSimulatorMoves()
{
    static ClientMoves moves;
    return &moves;
}
