/*
 * Tests for checkScript, which runs a team's start script, then its linter, then the given script
 * in one sandboxed Lua 5.1 state. Failures come back as text with a fixed "Lua Error" heading, a
 * "Script Name:" line and an "Error Message:" section. The tests cover the engine function stubs,
 * how the working folder is restored, the instruction budget, a sandbox without io, process and
 * file functions, bytecode or C modules, and a memory cap. They end with the exit codes of the
 * pwctl command line.
 */
#include "scripts/ScriptCheck.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

extern "C" {
#include <lua.h>
}

namespace {

// A team folder whose start script sets a global and whose checker wraps it.
void writeTeam(const ScopedWorkDir& dir, const QByteArray& start = "gStarted = 1\nshared = 'start'\n",
               const QByteArray& linter = "assert(gStarted == 1)\ngLinted = true\n")
{
    // The linter sets gLinted, which a checked script can assert to prove the linter ran before
    // it.
    dir.write("Team/lua_scripts/StartTacticor_yellow.lua", start);
    dir.write("Team/lua_scripts/linter.lua", linter);
}

} // namespace

TEST(ScriptCheck, PassesAScriptThatRunsToTheEnd)
{
    ScopedWorkDir dir;
    writeTeam(dir);
    // Each assert pins the answer of a stub; the last line overwrites a global set by the start
    // script without harm.
    dir.write("ok.lua", "assert(gLinted)\n"
                        "assert(CGetRefMsg() == 'Ref_Halt')\n"
                        "assert(CIsSim(true) == true)\n"
                        "assert(CGetBallX(1, 250) == 250)\n"
                        "assert(select('#', CHalt('x')) == 0)\n"
                        "shared = 'mine'\n");
    QString output;
    EXPECT_TRUE(checkScript("ok.lua", output));
    EXPECT_TRUE(output.isEmpty()) << output.toStdString();
    // The current folder must be the test folder again after the check.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

TEST(ScriptCheck, ReportsTheFailingFileAndRestoresTheFolder)
{
    struct Case {
        const char* what;
        QByteArray start;
        QByteArray script;
        QString failingFile;
        QString message;
    };
    // A null script means no file is written, so the check hits a missing file. A broken start
    // script is reported under its own path, relative to the team folder.
    const Case cases[] = {
        {"syntax error at load", "gStarted = 1", "x = = 1\n", "bad.lua", "unexpected symbol"},
        {"error while running", "gStarted = 1", "error('boom')\n", "bad.lua", "boom"},
        {"broken start script", "this is not lua", "x = 1\n", "./lua_scripts/StartTacticor_yellow.lua",
         "StartTacticor_yellow.lua"},
        {"missing script", "gStarted = 1", QByteArray(), "absent.lua", "cannot open"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        writeTeam(dir, c.start);
        if (!c.script.isNull()) dir.write("bad.lua", c.script);
        QString output;
        EXPECT_FALSE(checkScript(c.script.isNull() ? "absent.lua" : "bad.lua", output)) << c.what;
        EXPECT_TRUE(output.startsWith("Lua Error - Script Run\nScript Name:")) << c.what;
        // The second line of the output is "Script Name:" followed by the failing file.
        const QString named = output.section('\n', 1, 1);
        EXPECT_TRUE(named.endsWith(c.failingFile)) << c.what << ": " << named.toStdString();
        EXPECT_TRUE(output.contains("Error Message:")) << c.what;
        EXPECT_TRUE(output.contains(c.message)) << c.what << ": " << output.toStdString();
        EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath()) << c.what;
    }
}

TEST(ScriptCheck, StopsARunawayScript)
{
    ScopedWorkDir dir;
    writeTeam(dir);
    dir.write("loop.lua", "while true do end\n");
    dir.write("caught.lua", "while true do pcall(function() while true do end end) end\n");
    dir.write("resumed.lua",
              "while true do coroutine.resume(coroutine.create(function() while true do end end)) end\n");
    QString output;
    for (const char* script : {"loop.lua", "caught.lua", "resumed.lua"}) {
        output.clear();
        // With a budget of 1,000,000 instructions, even a loop inside pcall or a resumed coroutine
        // is stopped, and the error names the instruction limit.
        EXPECT_FALSE(checkScript(script, output, "Team", 1000000)) << script;
        EXPECT_TRUE(output.contains("instruction limit")) << script << ": " << output.toStdString();
    }
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

// The checked script runs in a state without files, processes or native code.
TEST(ScriptCheck, SandboxRefusesFilesProcessesAndNativeCode)
{
    struct Case {
        const char* what;
        QByteArray script;
        QString message; // part of the failure text; empty: the script must pass
    };
    // io is not present at all, so any use of it fails as a nil global. The listed os and package
    // functions fail with an error naming themselves. C modules never load, and bytecode is
    // refused. Source text and Lua modules from the team folder still load. 64 strings of 16 MiB
    // each (1 GiB) hit the memory cap.
    const Case cases[] = {
        {"io.open for writing", "io.open('written.txt', 'w'):write('x')\n", "global 'io'"},
        {"io.popen", "io.popen('touch executed.txt')\n", "global 'io'"},
        {"os.execute", "os.execute('touch executed.txt')\n", "os.execute is not available"},
        {"os.remove", "os.remove('keep.txt')\n", "os.remove is not available"},
        {"os.rename", "os.rename('keep.txt', 'moved.txt')\n", "os.rename is not available"},
        {"os.exit", "os.exit(3)\n", "os.exit is not available"},
        {"os.tmpname", "os.tmpname()\n", "os.tmpname is not available"},
        {"package.loadlib", "package.loadlib('libc.so.6', 'system')\n", "package.loadlib is not available"},
        {"a C module on the C path",
         "package.cpath = './?.so'\nlocal ok, err = pcall(require, 'cmod')\n"
         "assert(not ok and not err:find('error loading module'), err)\n",
         QString()},
        {"a precompiled chunk from a string",
         "local f, err = loadstring(string.dump(function() return 1 end))\n"
         "assert(f == nil and err:find('precompiled'), 'bytecode was loaded')\n",
         QString()},
        {"a precompiled chunk from a reader",
         "local s = string.dump(function() return 1 end)\n"
         "local f, err = load(function() local p = s; s = nil; return p end)\n"
         "assert(f == nil and err:find('precompiled'), 'bytecode was loaded')\n",
         QString()},
        {"source text still loads", "assert(loadstring('return 1')() == 1)\nassert(load(function() end))\n", QString()},
        {"a Lua module still loads", "assert(require('helper') == 42)\n", QString()},
        {"memory is capped", "local t = {}\nfor i = 1, 64 do t[i] = string.rep('x', 16 * 1024 * 1024) .. i end\n",
         "not enough memory"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        writeTeam(dir);
        dir.write("keep.txt", "keep");
        dir.write("cmod.so", "not really a library");
        dir.write("Team/helper.lua", "return 42\n");
        dir.write("script.lua", c.script);
        QString output;
        const bool passed = checkScript("script.lua", output);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(passed) << c.what << ": " << output.toStdString();
        } else {
            EXPECT_FALSE(passed) << c.what;
            EXPECT_TRUE(output.contains(c.message)) << c.what << ": " << output.toStdString();
        }
        // Relative paths are checked after the run, from the restored folder and from the team
        // folder, to show that nothing was written or executed.
        EXPECT_FALSE(QFile::exists("written.txt")) << c.what;
        EXPECT_FALSE(QFile::exists("Team/written.txt")) << c.what;
        EXPECT_FALSE(QFile::exists("Team/executed.txt")) << c.what;
        EXPECT_EQ(dir.read("keep.txt"), QByteArray("keep")) << c.what;
    }
}

TEST(ScriptCheck, RefusesAPrecompiledScript)
{
    const QString luac = QStandardPaths::findExecutable("luac5.1");
    // The test is skipped, not failed, when the Lua 5.1 compiler is not installed.
    if (luac.isEmpty()) GTEST_SKIP() << "luac5.1 is not installed";
    ScopedWorkDir dir;
    writeTeam(dir);
    dir.write("source.lua", "x = 1\n");
    ASSERT_EQ(QProcess::execute(luac, {"-o", "compiled.lua", "source.lua"}), 0);
    QString output;
    EXPECT_FALSE(checkScript("compiled.lua", output));
    EXPECT_TRUE(output.contains("precompiled")) << output.toStdString();
}

TEST(ScriptCheck, MissingTeamFolderFailsWithoutMoving)
{
    ScopedWorkDir dir;
    dir.write("ok.lua", "x = 1\n");
    QString output;
    // Without a Team folder, the check fails and its message names the folder.
    EXPECT_FALSE(checkScript("ok.lua", output));
    EXPECT_TRUE(output.contains("Team")) << output.toStdString();
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

TEST(ScriptCheck, RunnerRegistersEveryStubAndReportsToItsSink)
{
    int count = 0;
    // The stub table has a fixed count and order; the first, a middle and the last entry are
    // pinned.
    const char* const* names = scriptStubNames(&count);
    ASSERT_EQ(count, 49);
    EXPECT_STREQ(names[0], "CKicker_Skill");
    EXPECT_STREQ(names[20], "CGetRefMsg");
    EXPECT_STREQ(names[48], "CRole2TargetDist");

    QStringList sink;
    // The runner hands every error text to the callback. A syntax error here is reported as
    // "Script Load", where checkScript reports "Script Run".
    LuaScriptRunner runner([&](const QString& text) { sink << text; });
    for (int i = 0; i < count; ++i) {
        // Every stub must be registered as a C function in the runner's globals.
        lua_getfield(runner.state(), LUA_GLOBALSINDEX, names[i]);
        EXPECT_TRUE(lua_iscfunction(runner.state(), -1)) << names[i];
        lua_pop(runner.state(), 1);
    }
    ScopedWorkDir dir;
    dir.write("bad.lua", "x = = 1\n");
    EXPECT_FALSE(runner.runFile("bad.lua"));
    ASSERT_EQ(sink.size(), 1);
    EXPECT_TRUE(sink[0].startsWith("Lua Error - Script Load\nScript Name:bad.lua\nError Message:"));
}

TEST(PwctlCheckScript, ExitCodeFollowsTheCheck)
{
    ScopedWorkDir dir;
    writeTeam(dir);
    dir.write("good.lua", "x = CGetRefMsg()\n");
    dir.write("broken.lua", "x = = 1\n");
    QProcess good;
    good.start(builtProgram("pwctl"), {"check-script", "good.lua", "--team", "Team"});
    ASSERT_TRUE(good.waitForFinished(30000));
    EXPECT_EQ(good.exitCode(), 0) << good.readAllStandardOutput().constData();

    QProcess broken;
    // One failing script among several makes the exit code 1, and the error text goes to standard
    // output.
    broken.start(builtProgram("pwctl"), {"check-script", "good.lua", "broken.lua", "--team", "Team"});
    ASSERT_TRUE(broken.waitForFinished(30000));
    EXPECT_EQ(broken.exitCode(), 1);
    const QString out = broken.readAllStandardOutput();
    EXPECT_TRUE(out.contains("Lua Error - Script Run\nScript Name:")) << out.toStdString();
    EXPECT_TRUE(out.contains("broken.lua:1: unexpected symbol")) << out.toStdString();

    QProcess usage;
    // Calling it with no script is a usage error and exits with code 2.
    usage.start(builtProgram("pwctl"), {"check-script"});
    ASSERT_TRUE(usage.waitForFinished(30000));
    EXPECT_EQ(usage.exitCode(), 2);
}
