// The start of a match without any window: refusal while an engine runs,
// the referee channel, the launch and the timer-driven wait for the engine.
#include "setup/MatchStart.h"

#include "settings/Config.h"

#include "TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class MatchStartTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Config::setMessageHandler([](const QString&, const QString&) {});
        writeConfig(3);
    }
    void TearDown() override { Config::resetInstanceForTests(); }

    void writeConfig(int detectCount)
    {
        dir.write("pitchwright_conf.json",
                  QStringLiteral(R"({"referee_communication": {"udp_host": "127.0.0.9", "udp_port": 9999,
                                      "udp_host2": "127.0.0.1", "udp_port2": 10004},
                                     "monitor": {"start_detect_cnt": %1}})")
                      .arg(detectCount)
                      .toUtf8());
        Config::resetInstanceForTests();
        Config::instance()->matchSetup().envir = 1;
    }

    MatchStart::Hooks hooks()
    {
        MatchStart::Hooks h;
        h.engineRunning = [this](const QList<qint64>&) {
            ++probes;
            return engineAfter >= 0 && probes > engineAfter;
        };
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
    engineAfter = 0;
    const QByteArray before = dir.read("pitchwright_conf.json");
    MatchStart start(nullptr, hooks());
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
    for (const Case& c : {Case{1, SIMU, "224.5.23.1"}, Case{2, REAL, "127.0.0.1"}}) {
        writeConfig(3);
        Config::instance()->matchSetup().envir = c.envir;
        engineAfter = -1;
        MatchStart start(nullptr, hooks());
        ASSERT_TRUE(start.begin(c.type, TRAIN));
        const QJsonObject section = refereeSection();
        EXPECT_EQ(section.value("udp_host").toString(), QString(c.host)) << c.envir;
        EXPECT_EQ(section.value("udp_port").toInt(), 10003) << c.envir;
        EXPECT_FALSE(section.contains("udp_host2")) << c.envir;
        EXPECT_FALSE(section.contains("udp_port2")) << c.envir;
        EXPECT_EQ(Config::instance()->refereeCommunication().udpHost, QString(c.host));
        start.cancel();
    }
    ASSERT_EQ(launches.size(), 2);
    EXPECT_EQ(launches[0].envir, SIMU);
    EXPECT_EQ(launches[1].envir, REAL);
    EXPECT_EQ(launches[1].mode, TRAIN);
}

TEST_F(MatchStartTest, GivesUpAfterTheConfiguredPollsWhileEventsKeepFlowing)
{
    MatchStart start(nullptr, hooks());
    QSignalSpy waiting(&start, &MatchStart::waiting);
    QSignalSpy notSeen(&start, &MatchStart::engineNotSeen);
    QSignalSpy started(&start, &MatchStart::engineStarted);
    int ticks = 0;
    QTimer other;
    QObject::connect(&other, &QTimer::timeout, [&] { ++ticks; });
    other.start(20);

    ASSERT_TRUE(start.begin(SIMU, GAME));
    // begin() returns at once: the wait runs on a timer.
    EXPECT_TRUE(start.inProgress());
    EXPECT_EQ(probes, 1) << "only the check before the launch";
    EXPECT_FALSE(start.begin(SIMU, GAME)) << "a second start while one is under way";
    EXPECT_EQ(launches.size(), 1);

    ASSERT_TRUE(waitUntil([&] { return notSeen.count() == 1; }, 10000));
    EXPECT_GT(ticks, 0) << "other timers ran during the wait";
    EXPECT_EQ(start.pollsDone(), 3);
    EXPECT_EQ(probes, 1 + 3);
    EXPECT_EQ(started.count(), 0);
    EXPECT_FALSE(start.inProgress());
    EXPECT_FALSE(Config::instance()->engineRunning());
    ASSERT_GE(waiting.count(), 3);
    EXPECT_EQ(waiting.first().at(0).toInt(), 0);
}

TEST_F(MatchStartTest, EngineSeenAtTheSecondPoll)
{
    engineAfter = 2; // the check before the launch, then one negative poll
    MatchStart start(nullptr, hooks());
    QSignalSpy started(&start, &MatchStart::engineStarted);
    QSignalSpy notSeen(&start, &MatchStart::engineNotSeen);
    ASSERT_TRUE(start.begin(SIMU, TRAIN));
    ASSERT_TRUE(waitUntil([&] { return started.count() == 1; }, 10000));
    EXPECT_EQ(started.first().at(0).toInt(), int(TRAIN));
    EXPECT_EQ(start.pollsDone(), 2);
    EXPECT_TRUE(Config::instance()->engineRunning());
    EXPECT_EQ(start.launchedPids(), QList<qint64>{4242});
    EXPECT_EQ(notSeen.count(), 0);
}

TEST_F(MatchStartTest, LauncherComplaintsAreReported)
{
    MatchStart::Hooks h = hooks();
    h.launch = [](const LaunchSettings&, ProgramLauncher::Notify notify, ProgramLauncher::Wait, QList<qint64>*) {
        notify(ProgramLauncher::Notice::TeamFileMissing, "file lose warn", "Lose the system fileX, check it please");
        return false;
    };
    MatchStart start(nullptr, h);
    QSignalSpy notice(&start, &MatchStart::launchNotice);
    QSignalSpy notSeen(&start, &MatchStart::engineNotSeen);
    ASSERT_TRUE(start.begin(REAL, GAME));
    ASSERT_EQ(notice.count(), 1);
    EXPECT_EQ(notice.first().at(1).toString(), QString("file lose warn"));
    // The launch result is not used: the wait decides.
    EXPECT_TRUE(waitUntil([&] { return notSeen.count() == 1; }, 10000));
}

} // namespace
