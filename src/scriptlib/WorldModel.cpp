/*
 * Implements the few CWorldModel queries that keep state. KickDirArrived keeps per-robot counters
 * in the instance's own arrays. The ball-handler, best-player and kick-off records live in one
 * process-wide WorldMemories reached through memories(), so every CWorldModel shares them. Queries
 * that read vision return false when it is null; the best-player check and the ball-handler record
 * never read vision.
 */
#include "WorldModel.h"

#include "BestPlayer.h"
#include "KickStatus.h"
#include "Utils.h"
#include "VisionModule.h"

#include <algorithm>

namespace {

// The memories the engine keeps for the life of the process.
struct WorldMemories {
    CKickStatus kickStatus;
    int ballHandler = 0;
    bool bestPlayerSeen = false;
    int lastBestPlayer = 0;
    int lastKickOffCycle = 0;
    bool kickOffLatch = false;
    bool kickOffChangeMarker = true;
};

WorldMemories& memories()
{
    // Built on the first call and kept until the process exits. kickOffChangeMarker starts true so
    // the kick-off latch can be set exactly once.
    static WorldMemories instance;
    return instance;
}

} // namespace

// Answers 6 when our robot 1 is seen as valid, and 0 otherwise, including when there is no vision.
int CWorldModel::OurRobotNum() const { return vision && vision->OurPlayer(1).Valid() ? 6 : 0; }

bool CWorldModel::KickDirArrived(int cycle, double dir, double tolerance, int robot)
{
    // Robot numbers outside 0 to kKickDirRobots - 1 are turned away before any array is touched.
    if (!vision || robot < 0 || robot >= kKickDirRobots) return false;
    _lastKickDirCycle = cycle;
    _kickDirCycle[robot] = cycle;
    // Widened: a script may pass cycles from both ends of the int range.
    if (static_cast<long long>(cycle) - _kickDirLastCall[robot] > 10) _kickDirCounter[robot] = 0;
    // Stored after the gap test, so the next call measures its gap from this one. For example,
    // calls at cycles 100 and then 111 restart the count.
    _kickDirLastCall[robot] = cycle;

    const double heading = vision->OurPlayer(robot).Dir();
    const double low = Utils::Normalize(dir - tolerance);
    const double high = Utils::Normalize(dir + tolerance);
    // inside takes the larger of the heading's normalized offsets from the two window edges. The
    // heading counts as in the window only when that value lies strictly between 0 and twice the
    // tolerance.
    const double inside = std::max(Utils::Normalize(high - heading), Utils::Normalize(heading - low));
    int& counter = _kickDirCounter[robot];
    bool arrived = false;
    if (inside > 0 && inside < 2 * tolerance) {
        // Arrived from the third call in a row that finds the heading in the window.
        if (counter >= 2) {
            counter = 2;
            arrived = true;
        } else {
            ++counter;
        }
    } else {
        // A miss lowers the count by one rather than clearing it. After arriving at 2, one miss
        // gives 1, the next hit gives 2 without arriving, and the hit after that arrives again.
        counter = std::max(0, counter - 1);
    }
    _kickDirAnswer[robot] = arrived;
    return arrived;
}

bool CWorldModel::IsBallKicked(int)
{
    // Only refreshes the kick status with the current cycle; the answer is false in every case.
    if (vision) memories().kickStatus.updateForceClose(vision->Cycle());
    return false;
}

bool CWorldModel::IsBestPlayerChanged()
{
    WorldMemories& m = memories();
    const int best = CBestPlayer::memory().getOurBestPlayer();
    // The first call only records the current best player, so it never reports a change.
    if (!m.bestPlayerSeen) {
        m.bestPlayerSeen = true;
        m.lastBestPlayer = best;
        return false;
    }
    const bool changed = best != m.lastBestPlayer;
    m.lastBestPlayer = best;
    return changed;
}

bool CWorldModel::checkEnemyKickOffNumChanged()
{
    if (!vision) return false;
    WorldMemories& m = memories();
    // Repeat calls within one vision cycle return the stored answer without touching the state.
    if (vision->Cycle() == m.lastKickOffCycle) return m.kickOffLatch;
    m.lastKickOffCycle = vision->Cycle();
    // The marker lets the latch be set once, on the first call in a cycle other than the recorded
    // one (0 at start). From then on every answer is true.
    if (m.kickOffChangeMarker) {
        m.kickOffChangeMarker = false;
        m.kickOffLatch = true;
    }
    return m.kickOffLatch;
}

// Writes the shared record, so ballHandler() and every other CWorldModel see the new value.
void CWorldModel::setBallHandler(int robot) { memories().ballHandler = robot; }

int CWorldModel::ballHandler() { return memories().ballHandler; }
