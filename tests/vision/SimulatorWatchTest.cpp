// What the operator is told about the simulator during a match.
#include "vision/SimulatorWatch.h"

#include <gtest/gtest.h>

namespace {

struct FakeSimulator {
    qint64 silentMs = 0;
    qint64 now = 1000;
    QList<SimulatorProblem> problems;

    SimulatorWatch::Source source()
    {
        SimulatorWatch::Source s;
        s.silentMs = [this] { return silentMs; };
        s.newProblems = [this] {
            QList<SimulatorProblem> p;
            p.swap(problems);
            return p;
        };
        s.nowMs = [this] { return now; };
        return s;
    }
};

} // namespace

TEST(SimulatorWatch, SilenceIsToldWhileItLastsAndProblemsForAWhile)
{
    FakeSimulator sim;
    SimulatorWatch watch(sim.source());
    EXPECT_TRUE(watch.check().isEmpty());

    sim.silentMs = 1500; // a hiccup is not silence
    EXPECT_TRUE(watch.check().isEmpty());
    sim.silentMs = 3400;
    EXPECT_EQ(watch.check(), SimulatorWatch::silentText(3400));
    EXPECT_TRUE(watch.silent());
    EXPECT_TRUE(watch.check().contains("no vision for 3 s"));

    // A refusal while silent waits until vision is back.
    sim.problems = {{SimulatorReply::Errors, "ID: robot 16 does not exist"}};
    EXPECT_EQ(watch.check(), SimulatorWatch::silentText(3400));
    sim.silentMs = 20;
    EXPECT_EQ(watch.check(), "The simulator refused a command: ID: robot 16 does not exist");
    EXPECT_FALSE(watch.silent());
    sim.now += SimulatorWatch::kProblemShownMs - 1;
    EXPECT_FALSE(watch.check().isEmpty());
    sim.now += 2;
    EXPECT_TRUE(watch.check().isEmpty());

    sim.problems = {{SimulatorReply::NotAResponse, "the reply (64 bytes) is not a simulator response"}};
    EXPECT_TRUE(watch.check().startsWith("Something that is not a simulator answers on its control port (the reply "
                                         "(64 bytes)"));
    // A new match starts with nothing to say; problems of the last one are dropped.
    sim.problems = {{SimulatorReply::Errors, "OLD"}};
    watch.reset();
    EXPECT_TRUE(watch.check().isEmpty());
}
