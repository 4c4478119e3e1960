// A training run as the referee page shows it, and the transfer of its
// script to the formal scripts, which goes once per run.
#include "match/RefereeTransfer.h"
#include "match/TrainingRun.h"

#include "settings/Config.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(TrainingRun, ObstaclesAreTheOtherTeamsRobotsInTheSimulator)
{
    const struct {
        int team;
        bool simulator;
        bool known, yellowObstacles, blueObstacles;
    } cases[] = {
        {1, true, true, false, true},   {2, true, true, true, false},   {1, false, true, false, false},
        {2, false, true, false, false}, {3, true, false, false, false}, {0, true, false, false, false},
    };
    for (const auto& c : cases) {
        TrainingRun run;
        run.team = c.team;
        run.simulator = c.simulator;
        EXPECT_EQ(run.knownTeam(), c.known) << c.team << c.simulator;
        EXPECT_EQ(run.yellowObstacles(), c.yellowObstacles) << c.team << c.simulator;
        EXPECT_EQ(run.blueObstacles(), c.blueObstacles) << c.team << c.simulator;
    }
    // The obstacle buttons act on the other team than the chosen one.
    EXPECT_EQ(TrainingRun::obstacleTeam(1), BLUE);
    EXPECT_EQ(TrainingRun::obstacleTeam(2), YELLOW);
    EXPECT_EQ(TrainingRun::obstacleTeam(3), YELLOW);
}

TEST(TrainingRun, ComesFromTheTestScriptSlotAndTheSetup)
{
    ScopedWorkDir dir;
    Config::setMessageHandler([](const QString&, const QString&) {});
    Config::resetInstanceForTests();
    Config* cfg = Config::instance();
    cfg->testScriptSlot().play = "Others";
    cfg->testScriptSlot().bashName = "Mine";
    cfg->matchSetup().teams = 2;
    cfg->setEnvironment(SIMU);
    const TrainingRun run = TrainingRun::fromConfig(*cfg);
    EXPECT_EQ(run.script.bashName, "Mine");
    EXPECT_EQ(run.team, 2);
    EXPECT_TRUE(run.simulator);
    EXPECT_FALSE(run.transferable()) << "Others has no formal place";
    cfg->testScriptSlot().play = "KickOff";
    EXPECT_TRUE(TrainingRun::fromConfig(*cfg).transferable());
    Config::resetInstanceForTests();
}

// The script of a run is transferred once; a refusal to overwrite or a
// failure leaves it to be tried again, and the next run starts afresh.
TEST(ScriptTransfer, GoesOncePerRun)
{
    ScopedWorkDir dir;
    const QString source = "Team/lua_scripts/play/Package/KickOff/MyKick.lua";
    const QString target = "Team/lua_scripts/play/Test/KickOff/MyKick.lua";
    dir.write(source, "new\n");
    dir.write(target, "old\n");
    int asked = 0;
    bool answer = false;
    auto ask = [&] {
        ++asked;
        return answer;
    };

    ScriptTransfer t;
    t.reset("KickOff", "MyKick", QString());
    EXPECT_EQ(t.run(ask), ScriptTransfer::Failed) << "no file to transfer";
    t.reset("KickOff", "MyKick", source);
    EXPECT_EQ(t.run(ask), ScriptTransfer::Declined);
    EXPECT_EQ(dir.read(target), "old\n");
    EXPECT_FALSE(t.done());
    answer = true;
    EXPECT_EQ(t.run(ask), ScriptTransfer::Done);
    EXPECT_EQ(dir.read(target), "new\n");
    EXPECT_TRUE(t.done());
    EXPECT_EQ(asked, 2);

    dir.write(source, "newer\n");
    EXPECT_EQ(t.run(ask), ScriptTransfer::AlreadyDone);
    EXPECT_EQ(dir.read(target), "new\n");
    EXPECT_EQ(asked, 2) << "nothing asked once it is done";

    t.reset("KickOff", "MyKick", source);
    EXPECT_EQ(t.run(ask), ScriptTransfer::Done) << "a new run";
    EXPECT_EQ(dir.read(target), "newer\n");
}

} // namespace
