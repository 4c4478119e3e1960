/*
 * Fills a TrainingRun from the configuration store: its test script slot, the set-up's team, and
 * whether the environment is the simulator.
 */
#include "match/TrainingRun.h"

#include "settings/Config.h"

TrainingRun TrainingRun::fromConfig(Config& config)
{
    TrainingRun run;
    run.script = config.testScriptSlot();
    run.team = config.matchSetup().teams;
    run.simulator = config.environment() == SIMU;
    return run;
}
