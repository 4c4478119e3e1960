/*
 * Tests the launcher that prepares and starts the team engines and the simulator. It covers three
 * things: rewriting an engine's XML settings for colour, side, environment and mode; checking a
 * team's support files against a reference copy; and starting the background programs. Every test
 * works in a fresh ScopedWorkDir. Launch supplies the launcher's three functions: a scripted probe
 * for whether the simulator answers, a sink that records each notice as "title|text", and a wait
 * that adds up the milliseconds asked for. The start scripts write to both output streams and
 * touch a marker last, so a test waits for the marker before reading their output.
 */
#include "setup/ProgramLauncher.h"
#include "setup/ProgramNames.h"

#include "TestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

namespace {

// Every field the rewrite sets holds a placeholder; camera_number is there to show that other
// elements survive unchanged.
const QByteArray kSettingsXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                "<Tacticor>\n"
                                "  <VisionConfig>\n"
                                "    <ourTeam>x</ourTeam>\n"
                                "    <ourSide>x</ourSide>\n"
                                "    <isSimulation>x</isSimulation>\n"
                                "    <isTest>x</isTest>\n"
                                "    <camera_number>4</camera_number>\n"
                                "  </VisionConfig>\n"
                                "  <CCommControl>\n"
                                "    <COM_NUM>0</COM_NUM>\n"
                                "    <COM_Freq>0</COM_Freq>\n"
                                "  </CCommControl>\n"
                                "</Tacticor>\n";

// Gives an empty string when the group or the element is absent, because a null QDomElement has
// empty text.
QString childText(const QDomDocument& doc, const QString& group, const QString& name)
{
    return doc.documentElement().firstChildElement(group).firstChildElement(name).text();
}

// Open and parse results are not checked; an unreadable file gives an empty document, and every
// lookup in it returns empty text.
QDomDocument readXml(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QDomDocument doc;
    doc.setContent(f.readAll());
    return doc;
}

// One parameter set: the colour index and side going in, then the text each element must hold
// after the rewrite.
struct RewriteCase {
    const char* name;
    int colour;
    int side;
    EnvironmentType envir;
    ModeType mode;
    const char* team;
    const char* ourSide;
    const char* simulation;
    const char* test;
    const char* comNum; // CCommControl after the rewrite
    const char* comFreq;
};

class SettingsRewrite_ : public ::testing::TestWithParam<RewriteCase>
{
};

// Traced through the cases: colour 0 gives "y" and 1 gives "b"; side 1 gives "r" and 2 gives "l";
// SIMU sets isSimulation to 1 and TRAIN sets isTest to 1; on REAL, comPort 3 and comFreq 12 are
// written, and otherwise both stay "0".
TEST_P(SettingsRewrite_, SetsVisionConfigAndOnlyOnRealFieldTheTransmitter)
{
    const RewriteCase c = GetParam();
    ScopedWorkDir dir;
    dir.write("Team/Tacticor_yellow.xml", kSettingsXml);
    LaunchSettings s;
    s.envir = c.envir;
    s.mode = c.mode;
    s.comPort = 3;
    s.comFreq = 12;
    // Only the tested colour's side is set; the other one keeps its default.
    s.side[c.colour] = c.side;
    const QString path = dir.filePath("Team/Tacticor_yellow.xml");

    ASSERT_EQ(ProgramLauncher::rewriteEngineSettings(path, c.colour, s), SettingsRewrite::Rewritten);

    const QDomDocument doc = readXml(path);
    EXPECT_EQ(childText(doc, "VisionConfig", "ourTeam"), c.team);
    EXPECT_EQ(childText(doc, "VisionConfig", "ourSide"), c.ourSide);
    EXPECT_EQ(childText(doc, "VisionConfig", "isSimulation"), c.simulation);
    EXPECT_EQ(childText(doc, "VisionConfig", "isTest"), c.test);
    EXPECT_EQ(childText(doc, "VisionConfig", "camera_number"), "4"); // untouched
    EXPECT_EQ(childText(doc, "CCommControl", "COM_NUM"), c.comNum);
    EXPECT_EQ(childText(doc, "CCommControl", "COM_Freq"), c.comFreq);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsRewrite_,
    ::testing::Values(RewriteCase{"YellowLeftSimuGame", 0, 2, SIMU, GAME, "y", "l", "1", "0", "0", "0"},
                      RewriteCase{"BlueRightSimuTrain", 1, 1, SIMU, TRAIN, "b", "r", "1", "1", "0", "0"},
                      RewriteCase{"YellowRightRealGame", 0, 1, REAL, GAME, "y", "r", "0", "0", "3", "12"},
                      RewriteCase{"BlueLeftRealTrain", 1, 2, REAL, TRAIN, "b", "l", "0", "1", "3", "12"}),
    [](const auto& test) { return std::string(test.param.name); });

// ourTeam is self-closing and ourSide is open but empty; both must come out holding text.
TEST(SettingsRewrite, EmptyElementReceivesItsValue)
{
    ScopedWorkDir dir;
    dir.write("s.xml", "<T><VisionConfig><ourTeam/><ourSide></ourSide></VisionConfig></T>");
    LaunchSettings s;
    s.side[1] = 1;
    ASSERT_EQ(ProgramLauncher::rewriteEngineSettings(dir.filePath("s.xml"), 1, s), SettingsRewrite::Rewritten);
    const QDomDocument doc = readXml(dir.filePath("s.xml"));
    EXPECT_EQ(childText(doc, "VisionConfig", "ourTeam"), "b");
    EXPECT_EQ(childText(doc, "VisionConfig", "ourSide"), "r");
}

TEST(SettingsRewrite, MissingAndMalformedFilesAreReportedAndNotTouched)
{
    ScopedWorkDir dir;
    LaunchSettings s;
    // A missing file is reported, and the attempt does not create it.
    EXPECT_EQ(ProgramLauncher::rewriteEngineSettings(dir.filePath("none.xml"), 0, s), SettingsRewrite::NotOpened);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("none.xml")));

    // VisionConfig closes while ourTeam is still open, so the document does not parse.
    const QByteArray broken = "<T><VisionConfig><ourTeam>x</VisionConfig>";
    dir.write("bad.xml", broken);
    QString message;
    EXPECT_EQ(ProgramLauncher::rewriteEngineSettings(dir.filePath("bad.xml"), 0, s, &message),
              SettingsRewrite::Malformed);
    EXPECT_TRUE(message.contains("****"));
    // The malformed file must be left exactly as it was, byte for byte.
    EXPECT_EQ(dir.read("bad.xml"), broken);
}

// The rewrite used to replace the file with whatever the serialiser made of
// it; the next launch then refused a file that was no longer well-formed.
TEST(SettingsRewrite, OddDocumentsAreRewrittenOnlyWhenTheResultParses)
{
    struct Case {
        const char* name;
        QByteArray xml;
        SettingsRewrite result;
        const char* note; // the kept note element's text after a rewrite
    };
    // Two cases declare an encoding other than UTF-8: the rewrite must turn the note's character
    // into its UTF-8 bytes and declare UTF-8. The third holds a character reference whose output
    // would not parse, so the file must stay untouched.
    const Case cases[] = {
        {"declared Latin-1",
         "<?xml version='1.0' encoding='ISO-8859-1'?>\n<T><VisionConfig><ourTeam>x</ourTeam>"
         "</VisionConfig><note>caf\xe9</note></T>",
         SettingsRewrite::Rewritten, "caf\xc3\xa9"},
        {"declared GBK",
         "<?xml version=\"1.0\" encoding=\"GBK\" standalone=\"yes\"?>\n<T><VisionConfig><ourTeam>x"
         "</ourTeam></VisionConfig><note>\xb1\xea</note></T>",
         SettingsRewrite::Rewritten, "\xe6\xa0\x87"},
        {"non-character reference",
         "<?xml version=\"1.0\"?>\n<T><VisionConfig><ourTeam>x</ourTeam></VisionConfig>"
         "<note>&#xFFFE;</note></T>",
         SettingsRewrite::WriteFailed, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedWorkDir dir;
        dir.write("Team/Tacticor_blue.xml", c.xml);
        LaunchSettings s;
        s.side[1] = 1;
        QString message;
        EXPECT_EQ(ProgramLauncher::rewriteEngineSettings(dir.filePath("Team/Tacticor_blue.xml"), 1, s, &message),
                  c.result);
        const QByteArray after = dir.read("Team/Tacticor_blue.xml");
        // A refused write must leave the original bytes in place and explain why in the message.
        if (c.result == SettingsRewrite::WriteFailed) {
            EXPECT_EQ(after, c.xml);
            EXPECT_TRUE(message.contains("would not be well-formed")) << message.toStdString();
            continue;
        }
        QDomDocument doc;
        // The rewritten file has to parse, and the note element, which the rewrite does not set,
        // must keep its character.
        ASSERT_TRUE(doc.setContent(after)) << after.toStdString();
        EXPECT_EQ(childText(doc, "VisionConfig", "ourTeam"), "b");
        EXPECT_EQ(doc.documentElement().firstChildElement("note").text(), QString::fromUtf8(c.note));
        EXPECT_TRUE(after.startsWith("<?xml version")) << after.toStdString();
        // Only the first 60 bytes are searched, so UTF-8 has to be named in the declaration at the
        // top.
        EXPECT_TRUE(after.left(60).contains("UTF-8")) << after.toStdString();
    }
}

// The support files every colour needs, a few of them.
void writeTeamTree(const ScopedWorkDir& dir, bool withCommon = true)
{
    // Each support file goes into Team/ and, unless withCommon is false, into common/ as the
    // reference copy; the role and template files for both colours go only into Team/.
    for (const char* f : {"lua_scripts/utils/score.lua", "lua_scripts/worldmodel/ball.lua", "lua_scripts/Play.lua",
                          "lua_scripts/StartTacticor_yellow.lua", "lua_scripts/StartTacticor_blue.lua"}) {
        if (withCommon) dir.write(QString("common/") + f, "--");
        dir.write(QString("Team/") + f, "--");
    }
    for (int c = 0; c < 2; ++c) {
        dir.write("Team/" + ProgramNames::roleFile(c), "{}");
        dir.write("Team/" + ProgramNames::templateFile(c), "--");
    }
}

TEST(CheckTeamFiles, ReportsTheFirstMissingFile)
{
    struct Case {
        const char* remove; // file removed from Team/ (or from common/ with "common/")
        int colour;
        const char* missing; // expected path, empty when the check passes
    } cases[] = {
        {"", 0, ""},
        {"Team/lua_scripts/worldmodel/ball.lua", 0, "Team/lua_scripts/worldmodel/ball.lua"},
        {"Team/lua_scripts/StartTacticor_blue.lua", 0, ""}, // another colour's start script
        {"Team/lua_scripts/StartTacticor_blue.lua", 1, "Team/lua_scripts/StartTacticor_blue.lua"},
        {"Team/lua_scripts/config_blue.json", 1, "Team/lua_scripts/config_blue.json"},
        {"Team/lua_scripts/Config_yellow.lua", 0, "Team/lua_scripts/Config_yellow.lua"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        writeTeamTree(dir);
        // An empty remove string leaves the tree whole, and the check is then expected to pass
        // with missing left empty.
        if (*c.remove) QFile::remove(dir.filePath(c.remove));
        QString missing;
        // No folder is passed, so the check relies on ScopedWorkDir to make dir the folder it
        // looks in.
        const bool ok = ProgramLauncher::checkTeamFiles(c.colour, &missing);
        // The check must pass exactly when no missing path is expected.
        EXPECT_EQ(ok, *c.missing == 0) << c.remove;
        EXPECT_EQ(missing, QString(c.missing)) << c.remove;
    }
}

// Play.lua is gone from Team/, but common/ holds no copy of it either, so it is not required.
TEST(CheckTeamFiles, FileAbsentFromReferenceCopyIsNotRequired)
{
    ScopedWorkDir dir;
    writeTeamTree(dir, /*withCommon=*/false);
    QFile::remove(dir.filePath("Team/lua_scripts/Play.lua"));
    QString missing;
    EXPECT_TRUE(ProgramLauncher::checkTeamFiles(0, &missing));
}

// A start script that leaves a marker and writes to both output streams.
QByteArray startScript(const char* colour)
{
    // For "yellow", the script echoes "yellow out" to stdout, echoes "yellow err" to stderr, and
    // then touches started_yellow.
    return QByteArray("echo \"") + colour + " out\"\necho \"" + colour + " err\" >&2\ntouch started_" + colour + "\n";
}

struct Launch {
    std::vector<QString> notices;
    // The total of the milliseconds the launcher asked to wait.
    int waits = 0;
    // How many times the launcher has asked whether the simulator answers.
    int probes = 0;
    // The probe answers from this one on (1-based); 0: never.
    int answersFrom = 1;

    // The three lambdas capture this, so the Launch must outlive the launcher it makes.
    ProgramLauncher make(const LaunchSettings& s)
    {
        return ProgramLauncher(
            s,
            [this](int, QString* why) {
                ++probes;
                // With answersFrom 4, probes 1 to 3 report nothing and the fourth answers; with 0,
                // every probe fails and fills in the reason.
                const bool up = answersFrom > 0 && probes >= answersFrom;
                if (!up && why) *why = "nothing answered within 500 ms";
                return up;
            },
            [this](ProgramLauncher::Notice, const QString& title, const QString& text) {
                notices.push_back(title + "|" + text);
            },
            [this](int ms) {
                waits += ms;
                // The real sleep is a fifth of the request, so a 500 ms wait sleeps 100 ms.
                QThread::msleep(ms / 5); // time for a program that ends at once to be seen ended
            });
    }
};

LaunchSettings realMatch(const ScopedWorkDir& dir, bool yellow, bool blue)
{
    LaunchSettings s;
    s.baseDir = dir.path();
    s.envir = REAL;
    s.selected[0] = yellow;
    s.selected[1] = blue;
    // Yellow plays side 1, which the rewrite writes as ourSide "r", and blue plays side 2; an
    // unselected colour gets -1.
    s.side[0] = yellow ? 1 : -1;
    s.side[1] = blue ? 2 : -1;
    return s;
}

// The scripts touch their marker last, so once it is there their output is complete.
bool waitForMarker(const ScopedWorkDir& dir, const char* colour)
{
    // Each script gets up to 10 s to leave its marker.
    return waitUntil([&] { return QFileInfo::exists(dir.filePath(QString("Team/started_") + colour)); }, 10000);
}

TEST(StartBackgroundExes, SingleColourCapturesBothStreamsIntoVorpexLog)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    dir.write("bin/yellowteam.sh", startScript("yellow"));
    dir.write("Team/Tacticor_Yellow.xml", kSettingsXml); // capitalised name is found too
    Launch l;
    ProgramLauncher launcher = l.make(realMatch(dir, true, false));

    EXPECT_TRUE(launcher.startBackgroundExes());
    EXPECT_EQ(l.probes, 0); // no simulator on the real field
    // With a single colour, the capture file name carries no colour.
    EXPECT_EQ(launcher.captureFileFor(0), "vorpex.log");
    ASSERT_TRUE(waitForMarker(dir, "yellow")); // ran in Team/
    EXPECT_TRUE(dir.read("Team/vorpex.log").contains("yellow out"));
    EXPECT_TRUE(dir.read("Team/vorpex.log").contains("yellow err"));
    EXPECT_EQ(childText(readXml(dir.filePath("Team/Tacticor_Yellow.xml")), "VisionConfig", "ourSide"), "r");
    // The existing capitalised file is edited; no lowercase copy is created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/Tacticor_yellow.xml")));
}

TEST(StartBackgroundExes, TwoColoursKeepEachOthersOutput)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    // No bin/ scripts: the bare names resolve against Team/.
    dir.write("Team/yellowteam.sh", startScript("yellow"));
    dir.write("Team/blueteam.sh", startScript("blue"));
    Launch l;
    ProgramLauncher launcher = l.make(realMatch(dir, true, true));

    EXPECT_TRUE(launcher.startBackgroundExes());
    ASSERT_TRUE(waitForMarker(dir, "yellow"));
    ASSERT_TRUE(waitForMarker(dir, "blue"));
    // Compared exactly: each log holds only its own script's two lines, the stdout line first.
    EXPECT_EQ(dir.read("Team/vorpex_yellow.log"), "yellow out\nyellow err\n");
    EXPECT_EQ(dir.read("Team/vorpex_blue.log"), "blue out\nblue err\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/vorpex.log")));
}

TEST(StartBackgroundExes, MissingBlueRoleFileLaunchesYellowThenWarns)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    QFile::remove(dir.filePath("Team/lua_scripts/config_blue.json"));
    dir.write("Team/yellowteam.sh", startScript("yellow"));
    dir.write("Team/blueteam.sh", startScript("blue"));
    Launch l;
    ProgramLauncher launcher = l.make(realMatch(dir, true, true));

    // Yellow still starts, but the launch as a whole reports failure, and exactly one notice names
    // the missing file.
    EXPECT_FALSE(launcher.startBackgroundExes());
    ASSERT_EQ(l.notices.size(), 1u);
    EXPECT_EQ(l.notices[0], "file lose warn|Lose the system fileTeam/lua_scripts/config_blue.json, check it please");
    EXPECT_TRUE(waitForMarker(dir, "yellow"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/started_blue")));
}

TEST(StartBackgroundExes, ColourWithoutSideIsNotLaunched)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    dir.write("Team/blueteam.sh", startScript("blue"));
    LaunchSettings s = realMatch(dir, false, true);
    s.selected[0] = true; // selected, but side still -1
    Launch l;
    ProgramLauncher launcher = l.make(s);
    EXPECT_TRUE(launcher.startBackgroundExes());
    // Only blue runs, so it gets the capture file name without a colour.
    EXPECT_EQ(launcher.captureFileFor(1), "vorpex.log");
    EXPECT_TRUE(waitForMarker(dir, "blue"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/started_yellow")));
}

TEST(StartBackgroundExes, MissingStartScriptFails)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    Launch l;
    ProgramLauncher launcher = l.make(realMatch(dir, true, false));
    // Without a start script the launch fails, and no notice is given.
    EXPECT_FALSE(launcher.startBackgroundExes());
    EXPECT_TRUE(l.notices.empty());
}

TEST(StartBackgroundExes, MalformedSettingsStopsBeforeTheLaunch)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    dir.write("Team/yellowteam.sh", startScript("yellow"));
    dir.write("Team/Tacticor_yellow.xml", "<T><VisionConfig>");
    Launch l;
    ProgramLauncher launcher = l.make(realMatch(dir, true, false));
    EXPECT_FALSE(launcher.startBackgroundExes());
    // The settings fail to parse, so nothing is started and no capture log appears.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/vorpex.log")));
}

// An empty program means the launcher must not start a simulator, only find one that answers.
LaunchSettings simulatorMatch(const ScopedWorkDir& dir, const QString& program = "bin/Gloamrun")
{
    LaunchSettings s;
    s.baseDir = dir.path();
    s.envir = SIMU;
    s.simulatorProgram = program;
    return s;
}

void writeProgram(ScopedWorkDir& dir, const char* path, const QByteArray& script)
{
    dir.write(path, "#!/bin/sh\n" + script);
    // Owner-only permissions that include execute, so the script can be run directly through its
    // shebang line.
    QFile::setPermissions(dir.filePath(path), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(StartBackgroundExes, SimulatorIsStartedWithItsArgumentsAndWaitedForUntilItAnswers)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    // Writes its arguments to a file, then replaces itself with sleep so the process stays alive
    // under the launched pid.
    writeProgram(dir, "bin/Gloamrun", "echo \"$@\" > simulator_started\nexec sleep 30\n");
    LaunchSettings s = simulatorMatch(dir);
    s.simulatorArguments = QStringList{"--stock-like", "--robots-per-team", "11"};
    Launch l;
    l.answersFrom = 4; // not before it was started, then twice more not yet
    ProgramLauncher launcher = l.make(s);
    EXPECT_TRUE(launcher.startBackgroundExes()) << (l.notices.empty() ? "" : l.notices[0].toStdString());
    EXPECT_TRUE(launcher.startedSimulator());
    ASSERT_EQ(launcher.launchedPids().size(), 1);
    EXPECT_TRUE(
        waitUntil([&] { return dir.read("Team/simulator_started") == "--stock-like --robots-per-team 11\n"; }, 10000));
    // Both counts follow from answersFrom 4: the fourth probe is the first to answer, and by then
    // the launcher is expected to have waited two check periods.
    EXPECT_EQ(l.probes, 4);
    EXPECT_EQ(l.waits, 2 * ProgramLauncher::kSimulatorCheckMs);
    EXPECT_TRUE(l.notices.empty());
    ::kill(pid_t(launcher.launchedPids().first()), SIGKILL);
}

TEST(StartBackgroundExes, SimulatorThatNeverAnswersOrEndsAtOnceFailsTheLaunch)
{
    struct Case {
        const char* what;
        QByteArray script;
        int probes;
        const char* notice;
    } cases[] = {
        {"runs, never answers", "exec sleep 30\n", 1 + ProgramLauncher::kSimulatorChecks,
         "Pitchwright|Launch Simulator failed.\nIt runs, but nothing answers on 127.0.0.1:10300 (see "
         "Team/simulator.log)."},
        {"cannot bind its port", "echo 'Gloamrun: cannot bind control port 127.0.0.1:10300: in use' >&2\nexit 4\n", -1,
         "Pitchwright|Launch Simulator failed.\nThe simulator ended at once: Gloamrun: cannot bind control port "
         "127.0.0.1:10300: in use"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        writeTeamTree(dir);
        writeProgram(dir, "bin/Gloamrun", c.script);
        Launch l;
        // No probe ever answers, so each case can fail only through its script.
        l.answersFrom = 0;
        ProgramLauncher launcher = l.make(simulatorMatch(dir));
        EXPECT_FALSE(launcher.startBackgroundExes()) << c.what;
        if (c.probes > 0) {
            EXPECT_EQ(l.probes, c.probes) << c.what;
        }
        ASSERT_EQ(l.notices.size(), 1u) << c.what;
        EXPECT_EQ(l.notices[0], c.notice) << c.what;
        // Kills whatever was left running, such as the sleeping script.
        for (qint64 pid : launcher.launchedPids()) ::kill(pid_t(pid), SIGKILL);
    }
}

TEST(StartBackgroundExes, SimulatorAlreadyAnsweringIsUsedAndNotStarted)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    // The script would leave a marker if it ran, but the first probe already answers, so it must
    // never run.
    writeProgram(dir, "bin/Gloamrun", "touch simulator_started\n");
    Launch l;
    ProgramLauncher launcher = l.make(simulatorMatch(dir));
    EXPECT_TRUE(launcher.startBackgroundExes());
    EXPECT_FALSE(launcher.startedSimulator());
    EXPECT_TRUE(launcher.launchedPids().isEmpty()); // so nothing of it is ever ended
    EXPECT_EQ(l.probes, 1);
    // A condition that never becomes true gives a wrongly started script 300 ms to leave its
    // marker before the check.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/simulator_started")));
}

TEST(StartBackgroundExes, MissingSimulatorProgramFailsWithoutWaiting)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    Launch l;
    l.answersFrom = 0;
    EXPECT_FALSE(l.make(simulatorMatch(dir, "bin/NoSuchSimulator")).startBackgroundExes());
    // One probe and no waiting: the launch fails as soon as the program cannot be started.
    EXPECT_EQ(l.probes, 1);
    EXPECT_EQ(l.waits, 0);
    ASSERT_EQ(l.notices.size(), 1u);
    EXPECT_TRUE(l.notices[0].contains("NoSuchSimulator cannot be started")) << l.notices[0].toStdString();
}

// simulator.program empty: the console only asks whether a simulator answers
// on the control port, here the demo simulator started by the test, and
// never starts one itself.
TEST(StartBackgroundExes, EmptyProgramUsesARunningSimulatorAndSaysSoWhenNoneAnswers)
{
    ScopedWorkDir dir;
    writeTeamTree(dir);
    writeProgram(dir, "bin/Gloamrun", "touch simulator_started\n");
    LaunchSettings s = simulatorMatch(dir, QString());
    // The control port comes first; the demo simulator below gets the next three ports for vision
    // and the two teams.
    s.simulatorControlPort = 47330;
    std::vector<QString> notices;
    auto notify = [&](ProgramLauncher::Notice, const QString& title, const QString& text) {
        notices.push_back(title + "|" + text);
    };

    QProcess sim;
    sim.start(builtProgram("Gloamrun"), {"--cameras", "1", "--control-port", "47330", "--vision-port", "47331",
                                         "--blue-port", "47332", "--yellow-port", "47333"});
    ASSERT_TRUE(sim.waitForStarted(5000));
    // The read empties the output buffer; any output at all is taken as the simulator being up.
    ASSERT_TRUE(waitUntil([&] { return sim.canReadLine() || !sim.readAllStandardOutput().isEmpty(); }, 10000));
    // An empty Probe and no wait function, so the launcher's own check runs against the real
    // simulator.
    ProgramLauncher withSimulator(s, ProgramLauncher::Probe(), notify);
    EXPECT_TRUE(withSimulator.startBackgroundExes()) << (notices.empty() ? "" : notices[0].toStdString());
    EXPECT_FALSE(withSimulator.startedSimulator());
    EXPECT_TRUE(withSimulator.launchedPids().isEmpty());
    EXPECT_EQ(sim.state(), QProcess::Running);
    sim.kill();
    sim.waitForFinished(5000);

    // With the simulator killed, the same settings must fail and give exactly one notice.
    ProgramLauncher withoutSimulator(s, ProgramLauncher::Probe(), notify);
    EXPECT_FALSE(withoutSimulator.startBackgroundExes());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "Pitchwright|No simulator answers on 127.0.0.1:47330 (nothing answered within 1500 ms)."
                          "\nStart your simulator first, or set simulator.program in "
                          "pitchwright_conf.json so that the console starts one.");
    // The program setting is empty, so the script under bin/ is never run.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Team/simulator_started")));
}

} // namespace
