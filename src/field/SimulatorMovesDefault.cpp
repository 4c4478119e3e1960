#include "field/SimulatorMoves.h"

// Builds without the vision client have nowhere to send moves.
SimulatorMoves* defaultSimulatorMoves()
{
    return nullptr;
}
