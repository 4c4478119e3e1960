// The start of a match without any window: refusal while an engine runs,
// the referee channel, the launch and the timer-driven wait for the engine.
#include "setup/MatchStart.h"

#include "settings/Config.h"
#include "platform/ProcessControl.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A strategy engine running in folder/Team: a copy of sleep under the
// engine's name (no ports), or the demo engine (the referee port, shared).
std::unique_ptr<QProcess> engineIn(const QString& folder, bool demo)
{
    // The engine runs with folder/Team as its working folder. That folder, in canonical form, is
    // what the tests expect MatchStart to name.
    QDir().mkpath(folder + "/Team");
    QString exe = builtProgram("Tacticor-SSL");
    if (!demo) {
        // The sleep copy carries the engine's executable name. Given 30, it lives for 30 seconds,
        // long enough for one case, and opens no ports.
        exe = folder + "/Team/Tacticor-SSL";
        QFile::copy("/bin/sleep", exe);
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
    }
    auto p = std::make_unique<QProcess>();
    p->setWorkingDirectory(folder + "/Team");
    // The engine's output goes to the null device so it does not mix with the test's output.
    p->setStandardOutputFile(QProcess::nullDevice());
    p->start(exe, demo ? QStringList() : QStringList{"30"});
    EXPECT_TRUE(p->waitForStarted(5000)) << qPrintable(exe);
    return p;
}

// Runs MatchStart against a real Config store read from a file in a temporary work folder. Its
// hooks count engine probes and record launches instead of starting programs.
class MatchStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Config::setMessageHandler([](const QString&, const QString&) {});
        // With 3, the wait polls three times for the engine before giving up.
        writeConfig(3);
    }
    void TearDown() override
    {
        QThreadPool::globalInstance()->waitForDone(); // the launches call back into this fixture
        Config::resetInstanceForTests();
    }

    void writeConfig(int detectCount)
    {
        dir.write("pitchwright_conf.json",
                  QStringLiteral(R"({"referee_communication": {"udp_host": "127.0.0.9", "udp_port": 9999,
                                      "udp_host2": "127.0.0.1", "udp_port2": 10004},
                                     "monitor": {"start_detect_cnt": %1}})")
                      .arg(detectCount)
                      .toUtf8());
        // Config is reset so it reads the file just written. envir 1 is the simulator set-up the
        // tests start from.
        Config::resetInstanceForTests();
        Config::instance()->matchSetup().envir = 1;
    }

    static MatchStart::Settings storeSettings() { return MatchStart::Settings::fromConfig(*Config::instance()); }

    MatchStart::Hooks hooks()
    {
        MatchStart::Hooks h;
        // Each call counts as one probe. With engineAfter 0, the first probe, the check before the
        // launch, already sees an engine.
        h.engineRunning = [this](const QList<qint64>&) {
            ++probes;
            return engineAfter >= 0 && probes > engineAfter;
        };
        // Records the settings and reports process 4242 as launched without starting anything. The
        // notify and wait callbacks are not used.
        h.launch = [this](const LaunchSettings& s, ProgramLauncher::Notify, ProgramLauncher::Wait,
                          QList<qint64>* pids) {
            launches << s;
            *pids = {4242};
            return true;
        };
        return h;
    }

    QJsonObject refereeSection() const
    {
        return QJsonDocument::fromJson(dir.read("pitchwright_conf.json"))
            .object()
            .value("referee_communication")
            .toObject();
    }

    ScopedWorkDir dir;
    int probes = 0;
    int engineAfter = -1; // the engine shows at probe engineAfter + 1; -1 never
    QList<LaunchSettings> launches;
};

TEST_F(MatchStartTest, RefusedWhileAnEngineRunsAndNothingIsTouched)
{
    // With engineAfter 0 the check before the launch sees an engine, so begin() must refuse. The
    // config file must then be unchanged byte for byte.
    engineAfter = 0;
    const QByteArray before = dir.read("pitchwright_conf.json");
    MatchStart start(storeSettings(), nullptr, hooks());
    QSignalSpy refused(&start, &MatchStart::refused);
    EXPECT_FALSE(start.begin(SIMU, GAME));
    EXPECT_EQ(refused.count(), 1);
    EXPECT_TRUE(launches.isEmpty());
    EXPECT_FALSE(start.inProgress());
    EXPECT_EQ(dir.read("pitchwright_conf.json"), before);
}

TEST_F(MatchStartTest, RefereeChannelFollowsTheEnvironment)
{
    struct Case {
        int envir;
        EnvironmentType type;
        const char* host;
    };
    // For each environment, begin() rewrites the referee channel in the file: the host follows the
    // environment, the port becomes 10003 and the second host and port are removed. The in-memory
    // store follows the file.
    for (const Case& c : {Case{1, SIMU, "224.5.23.1"}, Case{2, REAL, "127.0.0.1"}}) {
        writeConfig(3);
        Config::instance()->matchSetup().envir = c.envir;
        engineAfter = -1;
        MatchStart start(storeSettings(), nullptr, hooks());
        ASSERT_TRUE(start.begin(c.type, TRAIN));
        const QJsonObject section = refereeSection();
        EXPECT_EQ(section.value("udp_host").toString(), QString(c.host)) << c.envir;
        EXPECT_EQ(section.value("udp_port").toInt(), 10003) << c.envir;
        EXPECT_FALSE(section.contains("udp_host2")) << c.envir;
        EXPECT_FALSE(section.contains("udp_port2")) << c.envir;
        EXPECT_EQ(Config::instance()->refereeCommunication().udpHost, QString(c.host));
        // Each start is cancelled before the next case builds its own.
        start.cancel();
    }
    QThreadPool::globalInstance()->waitForDone(); // a cancelled start's launch still runs to its end
    // Both launches reached the hook, even though their starts were cancelled, each with its
    // environment and mode.
    ASSERT_EQ(launches.size(), 2);
    EXPECT_EQ(launches[0].envir, SIMU);
    EXPECT_EQ(launches[1].envir, REAL);
    EXPECT_EQ(launches[1].mode, TRAIN);
}

TEST_F(MatchStartTest, GivesUpAfterTheConfiguredPollsWhileEventsKeepFlowing)
{
    MatchStart start(storeSettings(), nullptr, hooks());
    QSignalSpy waiting(&start, &MatchStart::waiting);
    QSignalSpy notSeen(&start, &MatchStart::engineNotSeen);
    QSignalSpy started(&start, &MatchStart::engineStarted);
    // A second timer at 20 ms shows the event loop keeps running while MatchStart waits.
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(20);

    ASSERT_TRUE(start.begin(SIMU, GAME));
    // begin() returns at once: the wait runs on a timer.
    EXPECT_TRUE(start.inProgress());
    EXPECT_EQ(probes, 1) << "only the check before the launch";
    EXPECT_FALSE(start.begin(SIMU, GAME)) << "a second start while one is under way";
    // waiting is only emitted once the launch on the worker thread has returned.
    ASSERT_TRUE(waitUntil([&] { return waiting.count() > 0; })) << "the launch, on a worker, ends";
    EXPECT_EQ(launches.size(), 1);

    ASSERT_TRUE(waitUntil([&] { return notSeen.count() == 1; }, 10000));
    EXPECT_GT(ticks, 0) << "other timers ran during the wait";
    EXPECT_EQ(start.pollsDone(), 3);
    // One probe happens before the launch and one per poll: 1 + 3 = 4.
    EXPECT_EQ(probes, 1 + 3);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(start.inProgress());
    // When the wait gives up, the store's engineRunning flag stays false.
    EXPECT_FALSE(Config::instance()->engineRunning());
    ASSERT_GE(waiting.count(), 3);
    // The first waiting signal reports 0 polls done. With three polls there are at least three
    // such signals.
    EXPECT_EQ(waiting.first().at(0).toInt(), 0);
}

TEST_F(MatchStartTest, EngineSeenAtTheSecondPoll)
{
    engineAfter = 2; // the check before the launch, then one negative poll
    MatchStart start(storeSettings(), nullptr, hooks());
    QSignalSpy started(&start, &MatchStart::engineStarted);
    QSignalSpy notSeen(&start, &MatchStart::engineNotSeen);
    ASSERT_TRUE(start.begin(SIMU, TRAIN));
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }, 10000));
    EXPECT_EQ(started.first().at(0).toInt(), int(TRAIN));
    // Probe 3 is the second poll and the first to answer true, so pollsDone is 2.
    EXPECT_EQ(start.pollsDone(), 2);
    // When the engine is seen, the store is marked as running, and the pids reported by the launch
    // hook are kept.
    EXPECT_TRUE(Config::instance()->engineRunning());
    EXPECT_EQ(start.launchedPids(), QList<qint64>{4242});
    EXPECT_EQ(notSeen.count(), 0);
}

TEST_F(MatchStartTest, LauncherComplaintsAreReported)
{
    MatchStart::Hooks h = hooks();
    // This launch hook reports a missing team file through notify and returns false.
    h.launch = [](const LaunchSettings&, ProgramLauncher::Notify notify, ProgramLauncher::Wait, QList<qint64>*) {
        notify(ProgramLauncher::Notice::TeamFileMissing, "file lose warn", "Lose the system fileX, check it please");
        return false;
    };
    MatchStart start(storeSettings(), nullptr, h);
    QSignalSpy notice(&start, &MatchStart::launchNotice);
    QSignalSpy notSeen(&start, &MatchStart::engineNotSeen);
    ASSERT_TRUE(start.begin(REAL, GAME));
    // The result of this wait is not checked; the count assertion after it decides.
    waitUntil([&] { return notice.count() > 0; });
    ASSERT_EQ(notice.count(), 1);
    // Argument 1 of launchNotice carries the second string that was given to notify.
    EXPECT_EQ(notice.first().at(1).toString(), QString("file lose warn"));
    // The launch result is not used: the wait decides.
    EXPECT_TRUE(waitUntil([&] { return notSeen.count() == 1; }, 10000));
}

// Only this working folder's engines refuse a start. Another folder's engine
// is named (folder and process id) and the match starts beside it, unless it
// holds the referee port where this match's engine could not have it: on the
// real field the decisions go to 127.0.0.1, and one datagram reaches one
// listener only.
TEST_F(MatchStartTest, AnotherFoldersEngineIsNamedAndRefusesOnlyOnAPortClash)
{
    // RefusedOwn is a refusal with empty text, RefusedClash is a refusal that names the other
    // engine and the port, and Starts means the start goes ahead beside the other engine.
    enum Outcome { RefusedOwn, RefusedClash, Starts };
    struct Case {
        const char* what;
        bool ours;
        bool demo;
        EnvironmentType envir;
        Outcome outcome;
    };
    const Case cases[] = {
        {"this folder's engine", true, false, SIMU, RefusedOwn},
        {"another folder's engine, simulator", false, false, SIMU, Starts},
        {"another folder's engine, real field", false, false, REAL, Starts},
        {"another folder's engine on the referee port, simulator", false, true, SIMU, Starts},
        {"another folder's engine on the referee port, real field", false, true, REAL, RefusedClash},
    };
    for (const Case& c : cases) {
        // Each case gets a separate folder for another folder's engine, so no engine from an
        // earlier case is in it.
        ScopedWorkDir other;
        const QString folder = c.ours ? dir.path() : other.path();
        std::unique_ptr<QProcess> engine = engineIn(folder, c.demo);
        const qint64 pid = engine->processId();
        // The demo engine needs time to bind its port. The case waits until the process holds UDP
        // 10003, so the clash check can see the port.
        if (c.demo) {
            ASSERT_TRUE(waitUntil([pid] { return processUdpPorts(pid).contains(10003); }, 10000)) << c.what;
        }
        launches.clear();
        MatchStart::Hooks h = hooks();
        h.engineRunning = nullptr; // the console's own check
        MatchStart start(storeSettings(), nullptr, h);
        QSignalSpy refused(&start, &MatchStart::refused);
        QSignalSpy others(&start, &MatchStart::otherEnginesRunning);
        QSignalSpy waiting(&start, &MatchStart::waiting);
        const bool begun = start.begin(c.envir, GAME);
        // The expected name uses the canonical Team path, so links in the temporary path do not
        // change the text.
        const QString named = QStringLiteral("process %1 in %2").arg(pid).arg(QDir(folder + "/Team").canonicalPath());
        if (c.outcome == Starts) {
            EXPECT_TRUE(begun) << c.what;
            ASSERT_EQ(others.count(), 1) << c.what;
            EXPECT_TRUE(others.first().at(0).toString().contains(named))
                << c.what << ": " << qPrintable(others.first().at(0).toString());
            EXPECT_TRUE(waitUntil([&] { return waiting.count() > 0; })) << c.what;
            EXPECT_EQ(launches.size(), 1) << c.what;
        } else {
            EXPECT_FALSE(begun) << c.what;
            ASSERT_EQ(refused.count(), 1) << c.what;
            const QString clash = refused.first().at(0).toString();
            if (c.outcome == RefusedOwn) {
                // A refusal for this folder's own engine carries empty text; only a port clash
                // gives a reason.
                EXPECT_TRUE(clash.isEmpty()) << c.what;
            } else {
                EXPECT_TRUE(clash.contains(named)) << c.what << ": " << qPrintable(clash);
                EXPECT_TRUE(clash.contains("UDP port 10003")) << c.what << ": " << qPrintable(clash);
            }
            EXPECT_TRUE(launches.isEmpty()) << c.what;
        }
        // The start is cancelled, and the engine is killed and waited for, so no engine from this
        // case remains when the next case checks.
        start.cancel();
        engine->kill();
        engine->waitForFinished(5000);
    }
}

// When another folder's engine holds the referee port: the real field always
// clashes; the simulator's group only when the port cannot be shared.
TEST_F(MatchStartTest, PortClashRules)
{
    struct Case {
        QList<int> ports;
        EnvironmentType envir;
        bool shareable;
        bool clash;
    };
    // Only a port list holding 10003 can clash. On REAL it clashes even when the port could be
    // shared; on SIMU it clashes only when the port cannot be shared.
    const Case cases[] = {
        {{}, REAL, false, false},     {{10020, 10004}, REAL, false, false}, {{10003}, REAL, true, true},
        {{10003}, SIMU, true, false}, {{10020, 10003}, SIMU, false, true},
    };
    for (const Case& c : cases) {
        MatchStart::OtherEngine e;
        e.pid = 321;
        e.folder = "/lessons/b/Team";
        e.ports = c.ports;
        // The lambda stands in for the check of whether a port can be shared, and it gives this
        // case's answer for every port.
        const QString text = MatchStart::portClash({e}, c.envir, [&c](int) { return c.shareable; });
        EXPECT_EQ(!text.isEmpty(), c.clash) << c.ports.size() << " " << int(c.envir) << " " << c.shareable;
        if (c.clash) {
            EXPECT_TRUE(text.contains("process 321 in /lessons/b/Team")) << qPrintable(text);
            EXPECT_TRUE(text.contains("UDP port 10003")) << qPrintable(text);
        }
    }
    // An engine with no folder is described with a fixed phrase in place of the folder.
    MatchStart::OtherEngine hidden;
    hidden.pid = 7;
    EXPECT_EQ(MatchStart::describe({hidden}), QString("process 7 in a folder it does not show"));
}

} // namespace
