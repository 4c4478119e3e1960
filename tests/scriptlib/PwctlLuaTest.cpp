/*
 * End-to-end tests of the pwctl program's lua command. Each test starts the built executable as a
 * child process and checks its exit code and output. In these cases, 0 means the script ran
 * through, and 1 means a script error, a syntax error or an exceeded time limit, with a Lua
 * traceback on stderr. 2 means bad command-line arguments. Scripts are written into temporary work
 * directories, except for the demo team test, which runs from the source tree.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

struct LuaRun {
    // The exit code stays -1 when the program does not finish or ends abnormally.
    int exitCode = -1;
    QString out;
    QString err;
};

LuaRun pwctlLua(const QStringList& args, const QString& workDir = QDir::currentPath())
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(builtProgram("pwctl"), QStringList{"lua"} + args);
    LuaRun run;
    // The wait lasts at most 60 s. On timeout the run is returned with -1 and empty output, so the
    // test's exit-code check fails instead of hanging.
    if (!p.waitForFinished(60000)) return run;
    // A crash counts as -1, which keeps it apart from any code the program returns.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

QString demoTeamTest()
{
    return QStringLiteral(PW_SOURCE_DIR "/scripts/workdir-template/Team/lua_scripts/test/DefenceTest.lua");
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    // An unreadable file gives an empty array, which the caller's contains check then rejects.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(PwctlLua, DemoTeamTestPasses)
{
    // The working directory is the template team folder, so the script's relative path resolves
    // there.
    const LuaRun run = pwctlLua({"lua_scripts/test/DefenceTest.lua"}, PW_SOURCE_DIR "/scripts/workdir-template/Team");
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("DefenceTest: 5 checks passed")) << run.out.toStdString();
}

TEST(PwctlLua, FailingTeamTestExitsOneWithTheTraceback)
{
    ScopedWorkDir dir;
    QByteArray script = readFile(demoTeamTest());
    ASSERT_TRUE(script.contains("-442.5"));
    // Changing the expected goalie x makes the script's own check fail. The message must show both
    // values to two decimals, followed by a traceback that reaches the main chunk.
    script.replace("-442.5", "-400"); // a team's wrong expectation
    dir.write("Team/lua_scripts/test/DefenceTest.lua", script);
    const LuaRun run = pwctlLua({"Team/lua_scripts/test/DefenceTest.lua"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("goalie x: expected -400.00, got -442.50")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("stack traceback:")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("DefenceTest.lua:")) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("in main chunk")) << run.err.toStdString();
    EXPECT_FALSE(run.out.contains("checks passed"));
}

TEST(PwctlLua, ModuleErrorsReachTheScriptsTraceback)
{
    ScopedWorkDir dir;
    dir.write("t.lua", "local function defend()\n  return DefendUtils.getMiddleDefender(100)\nend\ndefend()\n");
    const LuaRun run = pwctlLua({"t.lua"});
    EXPECT_EQ(run.exitCode, 1);
    // An error raised in C++ by getMiddleDefender without a vision module arrives as a Lua error
    // at the calling line, t.lua:2. The traceback must also name the enclosing Lua function.
    EXPECT_TRUE(run.err.contains("t.lua:2: error in function 'getMiddleDefender': the global 'vision' is not assigned"))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("in function 'defend'")) << run.err.toStdString();
}

TEST(PwctlLua, ArgumentsReachTheScript)
{
    ScopedWorkDir dir;
    // Arguments after the file reach the script both as ... and in arg, with arg[0] holding the
    // script name. The bound modules are loaded, so require('vorpex') succeeds and CGeoPoint is a
    // table.
    dir.write("args.lua", "local a, b = ...\nprint(a, b, arg[0], #arg, require('vorpex') ~= nil, type(CGeoPoint))\n");
    const LuaRun run = pwctlLua({"args.lua", "one", "two"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out.trimmed(), "one\ttwo\targs.lua\t2\ttrue\ttable");
}

TEST(PwctlLua, RunawayScriptsAreStopped)
{
    ScopedWorkDir dir;
    dir.write("loop.lua", "local function spin() while true do end end\nspin()\n");
    // Catching the error does not help: every instruction after the limit fails.
    dir.write("stubborn.lua", "while true do pcall(function() while true do end end) end\n");
    for (const char* name : {"loop.lua", "stubborn.lua"}) {
        // With a 1 s limit, both the plain loop and the pcall loop must end with exit code 1 and
        // the time-limit message.
        const LuaRun run = pwctlLua({"--time-limit", "1", name});
        EXPECT_EQ(run.exitCode, 1) << name;
        EXPECT_TRUE(run.err.contains("script stopped after 1 s (time limit")) << run.err.toStdString();
    }
    // Where it was stopped is in the traceback.
    EXPECT_TRUE(pwctlLua({"--time-limit", "1", "loop.lua"}).err.contains("in function 'spin'"));
    // Stuck inside one pattern match: no Lua instruction to stop at, the process ends.
    dir.write("pattern.lua", "string.find(string.rep('a', 40), string.rep('a?', 40) .. string.rep('a', 40) .. 'b')\n");
    // The subject holds forty 'a's and no 'b', so the match can never succeed, while forty
    // optional items give the matcher many ways to try first. No Lua instruction runs during that
    // time, so the program reports a stuck library call and exits with 1.
    const LuaRun stuck = pwctlLua({"--time-limit", "1", "pattern.lua"});
    EXPECT_EQ(stuck.exitCode, 1);
    EXPECT_TRUE(stuck.err.contains("script stopped (time limit, see --time-limit): stuck in a library call"))
        << stuck.err.toStdString();
}

TEST(PwctlLua, BadArguments)
{
    ScopedWorkDir dir;
    // A missing file, a file that cannot be opened and a limit of 0 are argument errors with exit
    // code 2. A syntax error is a script error with code 1, and its message names the file and
    // line.
    EXPECT_EQ(pwctlLua({}).exitCode, 2);
    const LuaRun missing = pwctlLua({"missing.lua"});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains("cannot open missing.lua")) << missing.err.toStdString();
    EXPECT_EQ(pwctlLua({"--time-limit", "0", "x.lua"}).exitCode, 2);
    dir.write("syntax.lua", "if then\n");
    const LuaRun syntax = pwctlLua({"syntax.lua"});
    EXPECT_EQ(syntax.exitCode, 1);
    EXPECT_TRUE(syntax.err.contains("syntax.lua:1:")) << syntax.err.toStdString();
}

// pwctl's own --help comes before FILE; after it, --help is the script's
// argument: a team's failing test run with --help used to pass unseen.
TEST(PwctlLua, HelpAfterTheFileBelongsToTheScript)
{
    ScopedWorkDir dir;
    dir.write("echo.lua", "print(table.concat(arg, ' '))\n");
    dir.write("fails.lua", "error('team check failed')\n");
    const struct {
        QStringList args;
        int exitCode;
        const char* out; // what stdout starts with; "": nothing printed
    } cases[] = {
        {{"echo.lua", "--help"}, 0, "--help\n"},
        {{"echo.lua", "-h", "x"}, 0, "-h x\n"},
        {{"--time-limit", "5", "echo.lua", "one", "--help"}, 0, "one --help\n"},
        {{"fails.lua", "--help"}, 1, ""},
        {{"--help"}, 0, "lua [--time-limit S] FILE"},
        {{"--help", "echo.lua"}, 0, "lua [--time-limit S] FILE"},
        {{"--time-limit", "5", "-h", "echo.lua"}, 0, "lua [--time-limit S] FILE"},
    };
    // Options before the file, including --help and -h, belong to pwctl and print its usage. After
    // the file they reach the script's arg table, and a failing script still exits with 1, prints
    // nothing on stdout and shows its own error on stderr.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const LuaRun run = pwctlLua(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        // An empty expectation string means stdout must be empty.
        const bool printed = *c.out ? run.out.startsWith(QString::fromUtf8(c.out)) : run.out.isEmpty();
        EXPECT_TRUE(printed) << run.out.toStdString();
        if (c.exitCode == 1) {
            EXPECT_TRUE(run.err.contains("team check failed")) << run.err.toStdString();
        }
    }
}

// A team's script gives 4 robots to 6 spots (and 6 robots to 4), nearest
// first: the solver pads the problem instead of raising an error.
TEST(PwctlLua, RectangularAssignmentsSolveInAScript)
{
    ScopedWorkDir dir;
    dir.write("assign.lua", R"(
local function assign(robots, spots)
  local m = Matrix_double_(#robots, #spots)
  for r = 1, #robots do
    for s = 1, #spots do m:setValue(r - 1, s - 1, CGeoPoint(robots[r], 0):dist(CGeoPoint(spots[s], 0))) end
  end
  Munkres():solve(m)
  local taken = {}
  for r = 1, #robots do
    local spot = "-"
    for s = 1, #spots do
      if m:getValue(r - 1, s - 1) == 0 then spot = tostring(s) end
    end
    taken[#taken + 1] = spot
  end
  print(table.concat(taken, " "))
end
assign({0, 100, 200, 300}, {-900, 210, 5, 310, 90, 900})
assign({0, 100, 200, 300, 400, 500}, {110, 210, 310, 410})
)");
    const LuaRun run = pwctlLua({"assign.lua"});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Robots at 0, 100, 200 and 300 take spots 3 (at 5), 5 (at 90), 2 (at 210) and 4 (at 310), a
    // total distance of 35. With six robots and four spots, the robots at 0 and 500 get none and
    // print "-", while the rest take spots 1 to 4. Spot numbers print 1-based, while the matrix is
    // indexed from 0.
    EXPECT_EQ(run.out, "3 5 2 4\n- 1 2 3 4 -\n");
}
