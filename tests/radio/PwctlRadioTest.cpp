/*
 * Runs the built pwctl program as a child process and checks its radio subcommands end to end:
 * packet printing, argument refusal, and search and drive against a transmitter simulated by
 * RadioSimProcess, plus config-file handling. Each test works in its own temporary directory, so
 * no stray pitchwright_conf.json is found. The simulator gives a device pattern whose %1 the
 * program fills with the port number. Results are judged by exit code, stdout and stderr text, and
 * by the frames the simulator recorded. The exit codes the tests expect are 0 for success, 1 when
 * no robot answered, 2 for refused arguments, 3 for a missing --config file and 5 for a
 * transmitter that cannot be opened or goes away.
 */
#include "RadioSimProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Wraps runProgram for the built pwctl binary; the 30 s default limits how long a child may run
// before the call gives up on it.
ProgramRun pwctl(const QStringList& args, const QString& workDir, int timeoutMs = 30000)
{
    return runProgram(builtProgram("pwctl"), args, workDir, timeoutMs);
}

} // namespace

// Each case runs radio packet and compares the whole printed line, trailing newline included, so
// any change in spacing or in a single byte fails. The 2016 case adds --suck and --freq; the 2011
// case adds --chip and --power.
TEST(PwctlRadio, PacketPrintsTheCommandBytes)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        QString expected;
    };
    const Case cases[] = {
        {{"--version", "2016", "--id", "3", "--vx", "100", "--vy", "-50", "--r", "20", "--suck", "--freq", "5"},
         "FF 00 04 11 06 48 C8 14 00 00 00 00 00 00 00 00 00 00 00 00 00 50 00 00 00\n"},
        {{"--version", "2011", "--id", "10", "--vx", "-255", "--vy", "0", "--r", "-400", "--chip", "--power", "60"},
         "FF 02 00 40 FE 00 90 00 00 00 00 00 00 00 00 4C 00 00 3C 00 00 00 00 00 00\n"},
    };
    for (const Case& c : cases) {
        const ProgramRun r = pwctl(QStringList{"radio", "packet"} + c.args, dir.path());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, c.expected);
    }
}

// Every case must end with exit code 2. The argument list is printed on failure so the failing
// case is named. The cases cover a missing --r, an unknown version, id 17, a non-numeric id, a
// search given only --port, an unknown subcommand, and speeds past the ±511 a packet can carry,
// for both packet and drive.
TEST(PwctlRadio, BadArgumentsAreRefused)
{
    QTemporaryDir dir;
    const QStringList cases[] = {
        {"radio", "packet", "--version", "2016", "--id", "3", "--vx", "1", "--vy", "0"}, // --r missing
        {"radio", "packet", "--version", "1999", "--id", "3", "--vx", "1", "--vy", "0", "--r", "0"},
        {"radio", "packet", "--version", "2016", "--id", "17", "--vx", "1", "--vy", "0", "--r", "0"},
        {"radio", "packet", "--version", "2016", "--id", "x", "--vx", "1", "--vy", "0", "--r", "0"},
        {"radio", "search", "--port", "1"},
        {"radio", "fly"},
        // Speeds a packet cannot carry are refused, not wrapped (600 would go out as 88).
        {"radio", "packet", "--version", "2016", "--id", "3", "--vx", "600", "--vy", "0", "--r", "0"},
        {"radio", "packet", "--version", "2011", "--id", "3", "--vx", "0", "--vy", "-512", "--r", "0"},
        {"radio", "packet", "--version", "2016", "--id", "3", "--vx", "0", "--vy", "0", "--r", "512"},
        {"radio", "drive", "--port", "1", "--freq", "2", "--id", "4", "--vx", "600", "--vy", "0", "--r", "0",
         "--seconds", "1"},
        {"radio", "drive", "--port", "1", "--freq", "2", "--id", "4", "--vx", "0", "--vy", "0", "--r", "-100000",
         "--seconds", "1"},
    };
    for (const QStringList& args : cases) EXPECT_EQ(pwctl(args, dir.path()).code, 2) << args.join(' ').toStdString();
}

// Counterpart to the refusals above: exactly 511 and -511 must still build a packet and exit with
// 0.
TEST(PwctlRadio, SpeedLimitsThemselvesAreAccepted)
{
    QTemporaryDir dir;
    const ProgramRun r = pwctl(
        {"radio", "packet", "--version", "2016", "--id", "1", "--vx", "511", "--vy", "-511", "--r", "0"}, dir.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
}

// A search in a directory without a settings file must fall back to defaults with a plain notice
// on stderr and no error wording. The simulator is started without --robots, so exit code 1 is the
// expected outcome here, not a failure.
TEST(PwctlRadio, WithoutASettingsFileItSaysDefaultsAreUsed)
{
    QTemporaryDir dir; // no pitchwright_conf.json here
    RadioSimProcess sim(dir.path(), 1);
    ASSERT_TRUE(sim.start());
    const ProgramRun r =
        pwctl({"radio", "search", "--port", "1", "--freq", "3", "--seconds", "1", "--device", sim.devicePattern()},
              dir.path());
    EXPECT_EQ(r.code, 1) << r.err.toStdString(); // nobody answered
    EXPECT_TRUE(r.err.contains("radio search: no pitchwright_conf.json here; using the default settings"))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("fix the config file")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Error")) << r.err.toStdString();
}

// Two open failures, each expected to exit with 5 and to name the device path followed by the
// reason. The first asks for port 3 of a pattern pointing into an empty directory, so tty%1
// becomes tty3, which does not exist.
TEST(PwctlRadio, AFailedOpenSaysWhy)
{
    QTemporaryDir dir;
    const ProgramRun missing =
        pwctl({"radio", "search", "--port", "3", "--freq", "3", "--device", dir.path() + "/tty%1"}, dir.path());
    EXPECT_EQ(missing.code, 5);
    EXPECT_TRUE(missing.err.contains(dir.path() + "/tty3: No such file or directory")) << missing.err.toStdString();

    // A device the user may not open, as for someone outside the dialout
    // group: a user namespace takes the test's root rights away.
    const QString device = dir.filePath("ttyLOCKED4");
    QFile locked(device);
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    locked.close();
    // Empty permissions remove every read and write bit, so the open is refused only to a process
    // without root rights.
    ASSERT_TRUE(locked.setPermissions(QFileDevice::Permissions()));
    QProcess p;
    p.setWorkingDirectory(dir.path());
    // Running pwctl under unshare --user puts it in a new user namespace, where root rights the
    // test runner may hold do not apply, so the permission bits take effect.
    p.start("unshare", {"--user", builtProgram("pwctl"), "radio", "search", "--port", "4", "--freq", "3", "--device",
                        dir.path() + "/ttyLOCKED%1"});
    ASSERT_TRUE(p.waitForFinished(30000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    // An abnormal end of unshare, or its own error message on stderr, means the host forbids user
    // namespaces; the test is then skipped rather than failed.
    if (p.exitStatus() != QProcess::NormalExit || err.contains("unshare:"))
        GTEST_SKIP() << "no user namespaces here: " << err.toStdString();
    EXPECT_EQ(p.exitCode(), 5);
    EXPECT_TRUE(err.contains(device + ": permission denied \u2014 add yourself to the dialout group"))
        << err.toStdString();
}

TEST(PwctlRadio, SearchListsTheSimulatedRobots)
{
    // With --junk, frames shaped like reports with ids outside 1..16, no or a
    // 25 V battery, or cut short come with every answer: still two robots.
    for (const QStringList& extra : {QStringList{}, QStringList{"--junk", "--noise"}}) {
        QTemporaryDir dir;
        RadioSimProcess sim(dir.path(), 1, QStringList{"--robots", "5:160:0,2:150:3"} + extra);
        ASSERT_TRUE(sim.start());
        const ProgramRun r = pwctl({"radio", "search", "--port", "1", "--freq", "3", "--seconds", "2", "--device",
                                    sim.devicePattern(), "--version", "2016"},
                                   dir.path());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out, "robot 2 a=150 b=3 battery=14.8275V\nrobot 5 a=160 b=0 battery=15.816V\n")
            << extra.join(' ').toStdString();
    }
}

// A device pattern naming no file must exit with 5; a running simulator with no robots must exit
// with 1 and print nothing on stdout.
TEST(PwctlRadio, SearchReportsAMissingTransmitterAndSilence)
{
    QTemporaryDir dir;
    const ProgramRun missing =
        pwctl({"radio", "search", "--port", "1", "--freq", "3", "--device", dir.path() + "/none%1"}, dir.path());
    EXPECT_EQ(missing.code, 5);

    RadioSimProcess sim(dir.path(), 1);
    ASSERT_TRUE(sim.start());
    const ProgramRun silent = pwctl({"radio", "search", "--port", "1", "--freq", "3", "--seconds", "1", "--device",
                                     sim.devicePattern(), "--version", "2016"},
                                    dir.path());
    EXPECT_EQ(silent.code, 1);
    EXPECT_TRUE(silent.out.isEmpty());
}

// Drives robot 4 at vx 50 for one second, then inspects the frames the simulator recorded. There
// must be at least three commands: the first carries the speed and the last is a stop whose bytes
// 4 to 7 are zero.
TEST(PwctlRadio, DriveSendsCommandsThenStops)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 1);
    ASSERT_TRUE(sim.start());
    const ProgramRun r =
        pwctl({"radio",     "drive", "--port", "1",   "--freq", "2",         "--id", "4",        "--vx",
               "50",        "--vy",  "0",      "--r", "0",      "--seconds", "1",    "--device", sim.devicePattern(),
               "--version", "2016"},
              dir.path());
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const QList<QByteArray> commands = sim.received("command");
    ASSERT_GE(commands.size(), 3);
    EXPECT_EQ(static_cast<quint8>(commands.first()[5]), 0x20); // vx 50: low nibble 2 in byte 5
    EXPECT_EQ(static_cast<quint8>(commands.first()[4]), 0x03);
    EXPECT_EQ(commands.last().mid(4, 4), QByteArray(4, '\0')); // the closing stop command
    EXPECT_TRUE(r.out.startsWith("sent "));
}

TEST(PwctlRadio, SearchTakesTheTransmitterSettingsFromTheConfigFile)
{
    QTemporaryDir dir;
    // Robot 12 is never polled by the 2016 query (ids 0..10); the older
    // layout's query makes every robot answer, so the list shows which one was used.
    RadioSimProcess sim(dir.path(), 1, {"--robots", "5:160:0,12:140:0"});
    ASSERT_TRUE(sim.start());
    ASSERT_TRUE(QDir(dir.path()).mkpath("conf"));
    ASSERT_TRUE(QDir(dir.path()).mkpath("elsewhere"));
    const QString configPath = dir.filePath("conf/match.json");
    QFile config(configPath);
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(QStringLiteral("{\"wireless_communication\": {\"serial_device\": \"%1\", \"version\": 2016}}")
                     .arg(sim.devicePattern())
                     .toUtf8());
    config.close();

    // The program runs in the empty elsewhere directory, so settings can only come from --config.
    // Neither the device pattern nor the version is on the command line, so both must be read from
    // that file for the search to reach the simulator.
    const ProgramRun r =
        pwctl({"radio", "search", "--port", "1", "--freq", "3", "--seconds", "2", "--config", configPath},
              dir.filePath("elsewhere"));
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "robot 5 a=160 b=0 battery=15.816V\n");

    // A --config path that does not exist must end with exit 3 before any command frame reaches
    // the simulator.
    const ProgramRun missing = pwctl({"radio", "drive", "--port", "1", "--freq", "3", "--id", "5", "--vx", "0", "--vy",
                                      "0", "--r", "0", "--seconds", "1", "--config", dir.filePath("none.json")},
                                     dir.path());
    EXPECT_EQ(missing.code, 3);
    EXPECT_TRUE(sim.received("command").isEmpty());
}

// pwctl is started asynchronously with a 60 s drive so the simulator can be stopped while it is
// still sending. The first recorded command proves the transmitter was open. The program must then
// end within 30 s with exit 5 and say the device went away, instead of running out its 60 seconds.
TEST(PwctlRadio, DriveReportsATransmitterLostOnTheWay)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 1);
    ASSERT_TRUE(sim.start());
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start(builtProgram("pwctl"), {"radio", "drive", "--port", "1", "--freq", "2", "--id", "4", "--vx", "50", "--vy",
                                    "0", "--r", "0", "--seconds", "60", "--device", sim.devicePattern()});
    ASSERT_TRUE(waitUntil([&] { return !sim.received("command").isEmpty(); }, 15000));
    sim.stop();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 5);
    EXPECT_TRUE(p.readAllStandardError().contains("went away"));
}
