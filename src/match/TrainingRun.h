#pragma once

#include "settings/MatchSetup.h"

#include <QString>

class Config;

// A training run as the referee page shows it: the test script that runs,
// the team that trains, and the robots the operator may put on the field as
// obstacles - the other team's, and only in the simulator.
struct TrainingRun {
    TestScriptSlot script;
    int team = 0; // the set-up's teams: 1 yellow, 2 blue; anything else names no team
    bool simulator = false;

    // From the configuration store's test script slot and set-up.
    static TrainingRun fromConfig(Config& config);

    bool knownTeam() const { return team == 1 || team == 2; }
    bool yellowObstacles() const { return team == 2 && simulator; }
    bool blueObstacles() const { return team == 1 && simulator; }
    // Scripts of the kind "Others" have no formal place to go to.
    bool transferable() const { return script.play != QLatin1String("Others"); }
    // The simulator team (0 yellow, 1 blue) whose robots the obstacle
    // buttons add and take off, for the match's chosen team.
    static int obstacleTeam(int chosenTeam) { return chosenTeam == 1 ? 1 : 0; }
};
