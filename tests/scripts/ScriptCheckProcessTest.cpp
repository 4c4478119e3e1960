/*
 * Tests for running the Lua script check in a child process under a wall-clock limit.
 * ScriptCheckProcess::run blocks until the result is in. start returns at once, reports through
 * the finished signal and can be cancelled. The pwctl check-script command is tested for its exit
 * codes. The runaway scripts are ones the in-process instruction budget cannot stop, so only the
 * time limit ends them.
 */
#include "scripts/ScriptCheckProcess.h"
#include "TestSupport.h"

#include <QProcess>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The linter asserts a global that the start script sets, so the check fails unless the start
// script runs first.
void writeTeam(const ScopedWorkDir& dir)
{
    dir.write("Team/lua_scripts/StartTacticor_yellow.lua", "gStarted = 1\n");
    dir.write("Team/lua_scripts/linter.lua", "assert(gStarted == 1)\n");
}

// Scripts the in-process instruction budget could not stop.
struct Runaway {
    const char* what;
    QByteArray script;
};
// These cover three ways to run without end: a plain loop, a loop inside an xpcall error handler,
// and a pattern search whose matching takes a very long time.
const Runaway kRunaways[] = {
    {"a loop", "while true do end\n"},
    {"a loop in an xpcall handler", "xpcall(function() while true do end end, function() while true do end end)\n"},
    {"a slow pattern", "string.find(string.rep('a', 40), string.rep('a*', 40) .. 'b')\n"},
};

} // namespace

TEST(ScriptCheckProcess, ReportsPassAndFailureLikeTheCheck)
{
    ScopedWorkDir dir;
    writeTeam(dir);
    dir.write("ok.lua", "x = CGetRefMsg()\n");
    dir.write("bad.lua", "x = = 1\n");
    // The third argument is the time limit in seconds and the fourth is the path of the checker
    // program; a pass produces no output at all.
    const ScriptCheckResult ok = ScriptCheckProcess::run("ok.lua", "Team");
    EXPECT_TRUE(ok.passed) << ok.output.toStdString();
    EXPECT_TRUE(ok.output.isEmpty());
    const ScriptCheckResult bad = ScriptCheckProcess::run("bad.lua", "Team");
    EXPECT_FALSE(bad.passed);
    EXPECT_FALSE(bad.timedOut);
    EXPECT_TRUE(bad.output.startsWith("Lua Error - Script Run\nScript Name:")) << bad.output.toStdString();
    EXPECT_TRUE(bad.output.contains("bad.lua:1: unexpected symbol")) << bad.output.toStdString();

    // A checker that cannot be launched is reported as a failure with "could not start", not as a
    // pass.
    const ScriptCheckResult missing = ScriptCheckProcess::run("ok.lua", "Team", 5, dir.filePath("no-such-checker"));
    EXPECT_FALSE(missing.passed);
    EXPECT_TRUE(missing.output.contains("could not start")) << missing.output.toStdString();
}

TEST(ScriptCheckProcess, StopsARunawayScriptAtTheWallClockLimit)
{
    for (const Runaway& r : kRunaways) {
        ScopedWorkDir dir;
        writeTeam(dir);
        dir.write("runaway.lua", r.script);
        // With a one-second limit, the child is stopped, and the output names both the limit and
        // the script.
        const ScriptCheckResult result = ScriptCheckProcess::run("runaway.lua", "Team", 1);
        EXPECT_FALSE(result.passed) << r.what;
        EXPECT_TRUE(result.timedOut) << r.what;
        EXPECT_TRUE(result.output.contains("Check stopped after 1 s")) << r.what << ": " << result.output.toStdString();
        EXPECT_TRUE(result.output.contains("runaway.lua")) << r.what;
    }
}

// The caller's event loop keeps running while a check runs, and the result
// arrives as a signal.
TEST(ScriptCheckProcess, RunsBesideTheEventLoop)
{
    for (const Runaway& r : kRunaways) {
        ScopedWorkDir dir;
        writeTeam(dir);
        dir.write("runaway.lua", r.script);
        ScriptCheckProcess check;
        // The limit of 2 s gives the 20 ms ticker room for about 100 ticks; more than 5 shows that
        // the caller was never blocked.
        check.setTimeLimit(2);
        int ticks = 0;
        QTimer ticker;
        QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
        ticker.start(20);
        bool done = false;
        ScriptCheckResult result;
        QObject::connect(&check, &ScriptCheckProcess::finished, [&](const ScriptCheckResult& rr) {
            result = rr;
            done = true;
        });
        ASSERT_TRUE(check.start("runaway.lua", "Team")) << r.what;
        EXPECT_TRUE(check.isRunning());
        // A second start while a check runs is refused and leaves the first one running.
        EXPECT_FALSE(check.start("runaway.lua", "Team")) << "one check at a time";
        ASSERT_TRUE(waitUntil([&] { return done; }, 60000)) << r.what;
        EXPECT_FALSE(check.isRunning());
        EXPECT_TRUE(result.timedOut) << r.what << ": " << result.output.toStdString();
        EXPECT_TRUE(result.output.contains("Check stopped after 2 s")) << r.what;
        EXPECT_GT(ticks, 5) << r.what << ": the event loop stood still during the check";
    }
}

TEST(ScriptCheckProcess, CancelEndsTheChildWithoutAResult)
{
    ScopedWorkDir dir;
    writeTeam(dir);
    dir.write("loop.lua", "while true do end\n");
    ScriptCheckProcess check;
    bool finished = false;
    QObject::connect(&check, &ScriptCheckProcess::finished, [&] { finished = true; });
    ASSERT_TRUE(check.start("loop.lua", "Team"));
    // After cancel, isRunning is false at once, no finished signal arrives within 500 ms, and the
    // object accepts a new start.
    check.cancel();
    EXPECT_FALSE(check.isRunning());
    waitUntil([&] { return finished; }, 500);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(check.start("loop.lua", "Team")) << "a new check can start";
}

TEST(PwctlCheckScript, StopsARunawayScriptAndRefusesABadLimit)
{
    ScopedWorkDir dir;
    writeTeam(dir);
    dir.write("spin.lua", kRunaways[1].script);
    QProcess run;
    // pwctl exits with 1 when a check fails.
    run.start(builtProgram("pwctl"), {"check-script", "spin.lua", "--team", "Team", "--time-limit", "1"});
    ASSERT_TRUE(run.waitForFinished(60000));
    EXPECT_EQ(run.exitCode(), 1);
    const QString out = run.readAllStandardOutput();
    EXPECT_TRUE(out.contains("FAILED spin.lua")) << out.toStdString();
    EXPECT_TRUE(out.contains("Check stopped after 1 s")) << out.toStdString();

    // A limit of 0, a non-number or a value too large (99999) ends in a usage error with exit code
    // 2.
    for (const char* bad : {"0", "abc", "99999"}) {
        QProcess usage;
        usage.start(builtProgram("pwctl"), {"check-script", "spin.lua", "--time-limit", bad});
        ASSERT_TRUE(usage.waitForFinished(30000));
        EXPECT_EQ(usage.exitCode(), 2) << bad;
    }
}
