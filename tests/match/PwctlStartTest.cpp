// pwctl start: a match started without the window. Each run that starts
// programs does so in a process namespace of its own, so it neither sees
// nor leaves behind the engines of other tests.
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// shellPrefix: commands run first in the same process namespace.
ProgramRun pwctl(const ScopedWorkDir& dir, const QStringList& args, const QString& shellPrefix = QString())
{
    // Each argument is wrapped in single quotes so that bash keeps it as one word even if it holds
    // spaces.
    QStringList quoted;
    for (const QString& a : args) quoted << "'" + a + "'";
    // shellPrefix runs first in the same bash. exec then replaces bash with pwctl, so the run's
    // exit code and output are pwctl's own.
    const QString script = shellPrefix + "exec '" + builtProgram("pwctl") + "' start " + quoted.join(' ');
    // unshare --pid --fork --mount-proc gives the script a fresh PID namespace with its own /proc.
    // Any process search pwctl makes sees only what this script started, and all of it ends with
    // the namespace.
    return runProgram("unshare", {"--pid", "--fork", "--mount-proc", "bash", "-c", script}, dir.path(), 60000);
}

// Sets ourSide in a colour's engine settings file.
void setOurSide(const ScopedWorkDir& dir, const QString& file, const char* side)
{
    QString text = QString::fromUtf8(dir.read(file));
    // The pattern matches exactly one character between the tags, so a one-letter value such as
    // "l" is replaced: with side "r", "<ourSide>l</ourSide>" becomes "<ourSide>r</ourSide>". A
    // longer value would be left as it is.
    text.replace(QRegularExpression("<ourSide>.</ourSide>"), QStringLiteral("<ourSide>%1</ourSide>").arg(side));
    dir.write(file, text.toUtf8());
}

TEST(PwctlStart, BadArgumentsAndConfiguration)
{
    ScopedWorkDir dir;
    // The smallest argument set that passes every check; the cases below add one wrong piece to
    // it.
    const QStringList game = {"--mode", "game", "--envir", "simu", "--teams", "yellow"};
    struct Case {
        QStringList args;
        int code;
    };
    // Every malformed command line is expected to exit with 2. Only the well-formed game gets past
    // the argument checks, and it exits with 3 because the folder is empty.
    const Case cases[] = {
        {{}, 2},
        {{"--mode", "game", "--envir", "simu"}, 2},
        {{"--mode", "match", "--envir", "simu", "--teams", "yellow"}, 2},
        {game + QStringList{"--extra"}, 2},
        {game + QStringList{"--port", "10"}, 2},
        {{"--mode", "train", "--envir", "simu", "--teams", "both"}, 2},
        {{"--mode", "game", "--envir", "real", "--teams", "both"}, 2},
        {game, 3}, // no configuration file in the folder
    };
    // All cases share one empty folder; each must also leave a reason on stderr.
    for (const Case& c : cases) {
        const ProgramRun r = pwctl(dir, c.args);
        EXPECT_EQ(r.code, c.code) << qPrintable(c.args.join(' ')) << ": " << qPrintable(r.err);
        EXPECT_FALSE(r.err.isEmpty());
    }
}

TEST(PwctlStart, StartsAGameWithBothTeamsInTheSimulator)
{
    ScopedWorkDir dir;
    // The template supplies the configuration and engine settings files that pwctl edits.
    ASSERT_TRUE(copyWorkingFolderTemplate(dir.path()));
    // Blue's override puts Kicker on robot 2 and Goalie on 9; the checks below expect 2 to be used
    // and 9 to be reported as outside 1..6.
    dir.write("Team/lua_scripts/config_blue.json", R"({"gRoleFixNum": {"Kicker": 2, "Goalie": 9}})");
    // The sides are first set to the opposite of what pwctl must write (yellow "r", blue "l"), so
    // the final checks prove pwctl rewrote both files.
    setOurSide(dir, "Team/Tacticor_Yellow.xml", "r");
    setOurSide(dir, "Team/Tacticor_Blue.xml", "l");
    const ProgramRun r = pwctl(dir, {"--mode", "game", "--envir", "simu", "--teams", "both", "--yellow-side", "right"});
    ASSERT_EQ(r.code, 0) << qPrintable(r.out + r.err);
    // Yellow has no override, so its line shows the default role for each robot number 1 to 6.
    EXPECT_TRUE(r.out.contains("yellow players: 1 Goalie, 2 Kicker, 3 Receiver, 4 Defender, 5 Middle, 6 Tier"))
        << qPrintable(r.out);
    EXPECT_TRUE(r.out.contains("blue players: 2 Kicker")) << qPrintable(r.out);
    EXPECT_TRUE(r.err.contains("Goalie: number [9] is not a robot number 1..6")) << qPrintable(r.err);
    EXPECT_TRUE(r.out.contains("strategy engine running; referee commands to 224.5.23.1:10003")) << qPrintable(r.out);
    // pwctl writes the referee channel into pitchwright_conf.json before starting; the host read
    // back here must match the address printed at the previous check.
    const QJsonObject referee =
        QJsonDocument::fromJson(dir.read("pitchwright_conf.json")).object().value("referee_communication").toObject();
    EXPECT_EQ(referee.value("udp_host").toString(), QString("224.5.23.1"));
    // Yellow on the right is side 2 ("l" for the engine), blue on the left side 1 ("r").
    EXPECT_TRUE(dir.read("Team/Tacticor_Yellow.xml").contains("<ourSide>l</ourSide>"));
    EXPECT_TRUE(dir.read("Team/Tacticor_Blue.xml").contains("<ourSide>r</ourSide>"));
}

TEST(PwctlStart, RefusedWhileAnEngineRuns)
{
    ScopedWorkDir dir;
    ASSERT_TRUE(copyWorkingFolderTemplate(dir.path()));
    // A byte snapshot, so the test can show that a refused start writes nothing.
    const QByteArray before = dir.read("pitchwright_conf.json");
    const ProgramRun r = pwctl(dir, {"--mode", "train", "--envir", "real", "--teams", "blue"},
                               "(exec -a Tacticor-SSL sleep 30) & sleep 0.2; ");
    EXPECT_EQ(r.code, 1) << qPrintable(r.out + r.err);
    EXPECT_TRUE(r.err.contains("runs already")) << qPrintable(r.err);
    EXPECT_EQ(dir.read("pitchwright_conf.json"), before) << "nothing is touched";
}

TEST(PwctlStart, GivesUpWhenNoEngineAppears)
{
    ScopedWorkDir dir;
    ASSERT_TRUE(copyWorkingFolderTemplate(dir.path()));
    // Limits how many times pwctl checks for the engine, so the failure comes quickly and its
    // message names 3.
    setStartDetectCount(dir.path(), 3);
    // The engine program is replaced by a script that exits at once, so no engine process is ever
    // found.
    dir.write("bin/Tacticor-SSL", "#!/bin/sh\nexit 0\n");
    // Without owner execute permission the script could not be launched at all, and pwctl would
    // fail for a different reason.
    QFile::setPermissions(dir.filePath("bin/Tacticor-SSL"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // --port 4 is expected to end up as COM_NUM in yellow's engine settings.
    const ProgramRun r = pwctl(dir, {"--mode", "train", "--envir", "real", "--teams", "yellow", "--port", "4"});
    EXPECT_EQ(r.code, 1) << qPrintable(r.out + r.err);
    EXPECT_TRUE(r.err.contains("did not start within 3 checks")) << qPrintable(r.err);
    // The real field: loopback referee channel, the port in the engine's settings.
    const QJsonObject referee =
        QJsonDocument::fromJson(dir.read("pitchwright_conf.json")).object().value("referee_communication").toObject();
    // Even though the start gives up, the configuration written before the checks is kept: on the
    // real field the referee host is loopback.
    EXPECT_EQ(referee.value("udp_host").toString(), QString("127.0.0.1"));
    EXPECT_TRUE(dir.read("Team/Tacticor_Yellow.xml").contains("<COM_NUM>4</COM_NUM>"))
        << dir.read("Team/Tacticor_Yellow.xml").constData();
}

} // namespace
