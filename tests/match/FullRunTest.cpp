// A whole demo match: the launcher starts the demo simulator and the demo
// engines from the working-folder template, the referee page shows what they
// send, referee decisions reach the engines and change what the robots do,
// and stopping the competition ends the programs.
#include "match/CompetionRefereePage.h"

#include "app/Config.h"
#include "app/SoccerZooConfig.h"
#include "app/TeamConfig.h"
#include "field/QGraphicsGuiDebugItem.h"
#include "field/VisionMonitor.h"
#include "match/ProgramLauncher.h"
#include "match/ProgramNames.h"
#include "match/SslLogRecorder.h"
#include "Resources/PwResources.h"
#include "platform/ProcessControl.h"
#include "vision/Client.h"

#include "TestSupport.h"
#include "messages_robocup_ssl_wrapper.pb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QLineF>
#include <QMap>
#include <QNetworkDatagram>
#include <QUdpSocket>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QToolButton>
#include <QPixmap>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/types.h>

namespace {

void copyFromTemplate(const ScopedWorkDir& dir, const QString& name)
{
    const QString from = QStringLiteral(PW_SOURCE_DIR "/scripts/workdir-template/") + name;
    QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
    ASSERT_TRUE(QFile::copy(from, dir.filePath(name))) << qPrintable(name);
}

// The console's style sheet and the main window's dark background behind the
// page, for pictures of it.
void styleAsInTheConsole(CompetionRefereePage& page)
{
    initPitchwrightResources();
    QFile qss(":/Pitchwright3/Resources/style.qss");
    if (qss.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet(page.styleSheet() + "#CompetionRefereePage { background-color: #141b22; }");
}

bool anyRunning(const QList<qint64>& pids, const QString& image)
{
    for (qint64 pid : findProgramProcesses(image))
        if (pids.contains(pid)) return true;
    return false;
}

bool monitorShowsRobots(VisionMonitor* m)
{
    for (int team = 0; team < 2; ++team)
        for (int n = 1; n <= 12; ++n)
            if (m->robotItem(team, n)) return true;
    return false;
}

// The demo simulator and engine started from the working-folder template for
// a simulator match of the yellow team; only the programs started here are
// ever ended.
class DemoMatch
{
public:
    void start()
    {
        for (const char* f : {"pitchwright_conf.json", "bin/Gloamrun", "bin/Tacticor-SSL", "Team/yellowteam.sh",
                              "Team/Tacticor_Yellow.xml"})
            copyFromTemplate(dir, f);
        dir.write("Team/lua_scripts/config_yellow.json", "{}");
        dir.write("Team/lua_scripts/Config_yellow.lua", "-- roles\n");

        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        cfg = Config::instance();
        MatchSetup& setup = cfg->matchSetup();
        setup.teams = 1;
        setup.yellowSide = 1;
        setup.mode = 2;
        setup.envir = 1;
        cfg->teamConfig(0)->setSelected(true);
        cfg->soccerZooConfig()->setTeamSide(0, 1);
        cfg->setEnvironment(SIMU);
        cfg->setRefereeChannel("224.5.23.1", 10003, "", 0); // as the set-up wizard does for the simulator

        std::vector<QString> notices;
        ProgramLauncher launcher(LaunchSettings::fromConfig(SIMU, GAME), isProgramRunning,
                                 [&](ProgramLauncher::Notice, const QString& t, const QString& x) {
                                     notices.push_back(t + ": " + x);
                                 });
        ASSERT_TRUE(launcher.startBackgroundExes()) << (notices.empty() ? "" : qPrintable(notices.front()));
        ours = launcher.launchedPids();
        ASSERT_EQ(ours.size(), 2);
        ASSERT_TRUE(waitUntil([&] { return anyRunning(ours, ProgramNames::engineImage()); }, 10000));
        cfg->setEngineRunning(true);

        hooks.closeProgram = [this](const QString& image) {
            closed << image;
            for (qint64 pid : findProgramProcesses(image))
                if (ours.contains(pid)) ::kill(pid_t(pid), SIGTERM);
        };
        hooks.confirm = [](const QString&) { return true; };
        hooks.critical = hooks.warning = [](const QString& t, const QString& x) { ADD_FAILURE() << qPrintable(t + x); };
        client = std::make_unique<Client>(ClientSettings::fromConfig(*cfg));
    }

    ~DemoMatch()
    {
        for (qint64 pid : ours) ::kill(pid_t(pid), SIGKILL); // whatever is left, should a check have failed
        Config::resetInstanceForTests();
    }

    ScopedWorkDir dir;
    Config* cfg = nullptr;
    QList<qint64> ours;
    QStringList closed;
    RefereePageHooks hooks;
    std::unique_ptr<Client> client;
};

TEST(FullRun, DemoMatchFromLaunchToStop)
{
    DemoMatch demo;
    ASSERT_NO_FATAL_FAILURE(demo.start());
    const ScopedWorkDir& dir = demo.dir;
    const QList<qint64>& ours = demo.ours;
    const QStringList& closed = demo.closed;
    {
        CompetionRefereePage page(nullptr, demo.hooks, demo.client.get());
        page.resize(1095, 600);
        page.show();
        page.setModeType("game");
        page.enterMatch();
        ASSERT_TRUE(page.monitorActive());

        auto* info = page.findChild<QTableWidget*>("infoTable");
        auto* log = page.findChild<QTableWidget*>("logTable");
        EXPECT_TRUE(waitUntil([&] { return monitorShowsRobots(page.monitor()); }, 15000)) << "robots on the monitor";
        EXPECT_TRUE(waitUntil([&] { return page.monitor()->guiDebugItem() != nullptr; }, 15000)) << "debug drawing";
        EXPECT_TRUE(waitUntil([&] { return info->rowCount() == 6; }, 15000)) << "robot information";
        EXPECT_TRUE(waitUntil([&] { return log->rowCount() > 0; }, 15000)) << "log rows";

        // A referee decision reaches the engine, which logs it and reports it back.
        page.onStopPress();
        EXPECT_TRUE(waitUntil([&] { return dir.read("Team/vorpex.log").contains("STOP"); }, 10000))
            << dir.read("Team/vorpex.log").constData();
        EXPECT_TRUE(waitUntil([&] {
            for (int r = 0; r < log->rowCount(); ++r)
                if (log->item(r, 0) && log->item(r, 0)->text() == "Stop") return true;
            return false;
        }, 10000));
        EXPECT_TRUE(dir.read("Team/vorpex.log").contains("ourTeam=y ourSide=r isSimulation=1 isTest=0"));

        // PW_SCREENSHOT=path.png keeps a picture of the page (one per tab).
        const QByteArray shot = qgetenv("PW_SCREENSHOT");
        if (!shot.isEmpty()) {
            styleAsInTheConsole(page);
            page.onYKickOffPress();
            auto* tabs = info->parentWidget()->parentWidget();
            for (int tab = 0; tab < 2; ++tab) {
                if (auto* t = qobject_cast<QTabWidget*>(tabs)) t->setCurrentIndex(tab);
                waitUntil([] { return false; }, 1000);
                // A drawing lives until the next vision message: take the
                // picture while one is up.
                waitUntil([&] { return page.monitor()->guiDebugItem() != nullptr; }, 3000);
                QString path = QString::fromLocal8Bit(shot);
                if (tab == 1) path.replace(".png", "_log.png");
                page.grab().save(path);
                EXPECT_LE(page.width(), 1095) << "the page must fit the main window";
            }
        }

        page.stopCompetition();
        EXPECT_EQ(closed, (QStringList{"Tacticor-SSL", "Gloamrun"}));
        EXPECT_TRUE(waitUntil([&] {
            return !anyRunning(ours, ProgramNames::engineImage()) && !anyRunning(ours, ProgramNames::simulatorImage());
        }, 10000));
    }
}

// REC during a demo match also writes an official log; it opens in
// pwctl log-info with vision from every camera and the decisions pressed.
TEST(FullRun, RecordingOfADemoMatchOpensInLogInfo)
{
    DemoMatch demo;
    ASSERT_NO_FATAL_FAILURE(demo.start());
    QString vdata;
    {
        CompetionRefereePage page(nullptr, demo.hooks, demo.client.get());
        page.setModeType("game");
        page.enterMatch();
        ASSERT_TRUE(page.monitorActive());
        ASSERT_TRUE(waitUntil([&] { return monitorShowsRobots(page.monitor()); }, 15000));
        page.findChild<QToolButton*>("recTB")->setChecked(true);
        ASSERT_TRUE(waitUntil([&] { return page.recorder().fileOpen(); }, 5000));
        vdata = page.recorder().currentFile();
        waitUntil([] { return false; }, 500);
        page.onStopPress();
        waitUntil([] { return false; }, 300);
        page.onYKickOffPress();
        waitUntil([] { return false; }, 300);
        page.onStartPress();
        waitUntil([] { return false; }, 500);
        page.findChild<QToolButton*>("recTB")->setChecked(false);
        page.stopCompetition();
    }
    QProcess info;
    info.start(builtProgram("pwctl"), {"log-info", SslLogRecorder::pathBeside(vdata), "--json"});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().constData();
    const QJsonObject json = QJsonDocument::fromJson(info.readAllStandardOutput()).object();
    EXPECT_TRUE(json["indexed"].toBool());
    const QJsonArray cameras = json["cameras"].toArray();
    EXPECT_EQ(cameras.size(), 4) << "the demo simulator's cameras";
    for (const QJsonValue& c : cameras) EXPECT_GT(c.toObject()["frames"].toInt(), 20) << c.toObject()["id"].toInt();
    QStringList pressed;
    for (const QJsonValue& d : json["decisions"].toArray()) pressed << d.toObject()["command"].toString();
    EXPECT_EQ(pressed, (QStringList{"STOP", "PREPARE_KICKOFF_YELLOW", "NORMAL_START"}));
}

// The simulator's own view of the field, read from its vision group: where
// the ball and each robot are and how fast the robots go.
class FieldWatcher
{
public:
    FieldWatcher()
    {
        m_socket.bind(QHostAddress::AnyIPv4, 10020, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint);
        m_socket.joinMulticastGroup(QHostAddress("224.5.23.2"));
        QObject::connect(&m_socket, &QUdpSocket::readyRead, [this] { read(); });
    }
    bool seen() const { return m_ballSeen && !m_robots.isEmpty(); }
    QPointF ball() const { return m_ball; }
    // Every robot's speed over the last 100 ms or more is below mmPerS.
    bool everyRobotSlowerThan(double mmPerS) const
    {
        for (const Track& t : m_robots)
            if (t.speed < 0 || t.speed >= mmPerS) return false;
        return !m_robots.isEmpty();
    }
    double nearestRobotToBall() const
    {
        double d = 1e9;
        for (const Track& t : m_robots) d = std::min(d, QLineF(t.pos, m_ball).length());
        return d;
    }
    // Forgets the speeds, so the next figures come from sightings after now.
    void restartSpeeds()
    {
        for (Track& t : m_robots) {
            t.speed = -1;
            t.since = t.pos;
            t.sinceT = t.t;
        }
    }

private:
    struct Track {
        QPointF pos, since;
        double t = 0, sinceT = -1, speed = -1;
    };
    void read()
    {
        while (m_socket.hasPendingDatagrams()) {
            const QNetworkDatagram d = m_socket.receiveDatagram();
            SSL_WrapperPacket p;
            if (!p.ParseFromArray(d.data().constData(), d.data().size()) || !p.has_detection()) continue;
            const SSL_DetectionFrame& f = p.detection();
            for (const SSL_DetectionBall& b : f.balls()) {
                m_ball = QPointF(b.x(), b.y());
                m_ballSeen = true;
            }
            for (int team = 0; team < 2; ++team) {
                for (const SSL_DetectionRobot& r : team ? f.robots_blue() : f.robots_yellow()) {
                    Track& t = m_robots[team * 100 + int(r.robot_id())];
                    t.pos = QPointF(r.x(), r.y());
                    t.t = f.t_capture();
                    if (t.sinceT < 0) {
                        t.since = t.pos;
                        t.sinceT = t.t;
                    } else if (t.t - t.sinceT >= 0.1) {
                        t.speed = QLineF(t.since, t.pos).length() / (t.t - t.sinceT);
                        t.since = t.pos;
                        t.sinceT = t.t;
                    }
                }
            }
        }
    }
    QUdpSocket m_socket;
    QPointF m_ball;
    bool m_ballSeen = false;
    QMap<int, Track> m_robots;
};

// Both engines play in the simulator; the referee page's buttons change what
// the robots do.
TEST(FullRun, DemoMatchFollowsTheReferee)
{
    ScopedWorkDir dir;
    for (const char* f : {"pitchwright_conf.json", "bin/Gloamrun", "bin/Tacticor-SSL", "Team/yellowteam.sh",
                          "Team/blueteam.sh", "Team/Tacticor_Yellow.xml", "Team/Tacticor_Blue.xml",
                          "Team/lua_scripts/config_yellow.json", "Team/lua_scripts/config_blue.json"})
        copyFromTemplate(dir, f);
    dir.write("Team/lua_scripts/Config_yellow.lua", "-- roles\n");
    dir.write("Team/lua_scripts/Config_blue.lua", "-- roles\n");

    Config::setMessageHandler([](const QString&, const QString&) {});
    Config::resetInstanceForTests();
    Config* cfg = Config::instance();
    MatchSetup& setup = cfg->matchSetup();
    setup.teams = 3;
    setup.yellowSide = 1; // yellow defends the +x goal, where the simulator puts it
    setup.blueSide = 2;
    setup.mode = 2;
    setup.envir = 1;
    for (int team : {0, 1}) {
        cfg->teamConfig(team)->setSelected(true);
        cfg->soccerZooConfig()->setTeamSide(team, team == 0 ? 1 : 2);
    }
    cfg->setEnvironment(SIMU);
    cfg->setRefereeChannel("224.5.23.1", 10003, "", 0);

    FieldWatcher field;
    std::vector<QString> notices;
    ProgramLauncher launcher(LaunchSettings::fromConfig(SIMU, GAME), isProgramRunning,
                             [&](ProgramLauncher::Notice, const QString& t, const QString& x) {
                                 notices.push_back(t + ": " + x);
                             });
    ASSERT_TRUE(launcher.startBackgroundExes()) << (notices.empty() ? "" : qPrintable(notices.front()));
    const QList<qint64> ours = launcher.launchedPids();
    ASSERT_EQ(ours.size(), 3);
    ASSERT_TRUE(waitUntil([&] { return anyRunning(ours, ProgramNames::engineImage()); }, 10000));
    cfg->setEngineRunning(true);

    RefereePageHooks hooks;
    hooks.closeProgram = [&](const QString& image) {
        for (qint64 pid : findProgramProcesses(image))
            if (ours.contains(pid)) ::kill(pid_t(pid), SIGTERM);
    };
    hooks.confirm = [](const QString&) { return true; };
    hooks.critical = hooks.warning = [](const QString& t, const QString& x) { ADD_FAILURE() << qPrintable(t + x); };
    Client client(ClientSettings::fromConfig(*cfg));
    {
        CompetionRefereePage page(nullptr, hooks, &client);
        page.resize(1095, 600);
        page.show();
        page.setModeType("game");
        page.enterMatch();
        auto press = [&](const char* name) {
            auto* b = page.findChild<QAbstractButton*>(name);
            ASSERT_TRUE(b) << name;
            ASSERT_TRUE(b->isEnabled()) << name;
            b->click();
        };
        // With two colours each engine has its own capture file.
        auto log = [&] { return dir.read("Team/vorpex_yellow.log") + dir.read("Team/vorpex_blue.log"); };
        ASSERT_TRUE(waitUntil([&] { return field.seen(); }, 15000)) << "the simulator's vision";
        ASSERT_TRUE(waitUntil([&] { return monitorShowsRobots(page.monitor()); }, 15000)) << "robots on the monitor";
        press("stopControlBtn");
        waitUntil([] { return false; }, 2000);

        // FORCE_START: the ball moves more than 1 m within 20 s.
        const QPointF kickOff = field.ball();
        press("forceStartControlBtn");
        EXPECT_TRUE(waitUntil([&] { return QLineF(field.ball(), kickOff).length() > 1000; }, 20000))
            << "ball at " << field.ball().x() << "," << field.ball().y() << "\n" << log().constData();

        // PW_PLAY_SCREENSHOT=path.png keeps a picture of the page during play.
        const QString shot = QString::fromLocal8Bit(qgetenv("PW_PLAY_SCREENSHOT"));
        if (!shot.isEmpty()) {
            styleAsInTheConsole(page);
            waitUntil([] { return false; }, 1500);
            waitUntil([&] { return page.monitor()->guiDebugItem() != nullptr; }, 3000);
            page.grab().save(shot);
        }

        // HALT: every robot below 0.1 m/s within 1 s.
        press("haltControlBtn");
        QElapsedTimer clock;
        clock.start();
        field.restartSpeeds();
        EXPECT_TRUE(waitUntil([&] { return field.everyRobotSlowerThan(100); }, 5000));
        EXPECT_LE(clock.elapsed(), 1000 + 150) << "(speeds are measured over 100 ms)";

        // STOP: every robot at least 0.5 m from the ball within 3 s.
        press("stopControlBtn");
        clock.restart();
        EXPECT_TRUE(waitUntil([&] { return field.nearestRobotToBall() >= 500; }, 10000))
            << "nearest " << field.nearestRobotToBall();
        EXPECT_LE(clock.elapsed(), 3000);

        // BALL_PLACEMENT for yellow: the ball ends within 0.15 m of the spot.
        // The boxes hold yellow's own frame in cm; yellow on side 1 sees the field turned.
        page.findChild<QDoubleSpinBox*>("yellowBallXDoubleSpinBox")->setValue(100);
        page.findChild<QDoubleSpinBox*>("yellowBallYDoubleSpinBox")->setValue(-50);
        const QPointF spot(-1000, 500);
        press("yellowPlaceBtn");
        EXPECT_TRUE(waitUntil([&] {
            return QLineF(field.ball(), spot).length() < 150 && field.nearestRobotToBall() > 300;
        }, 60000)) << "ball at " << field.ball().x() << "," << field.ball().y();
        waitUntil([] { return false; }, 1500);
        EXPECT_LT(QLineF(field.ball(), spot).length(), 150) << "and left there";

        // Each decision is logged once by each engine, however often it is seen.
        for (const char* colour : {"yellow", "blue"}) {
            const QByteArray engine = dir.read(QString("Team/vorpex_%1.log").arg(colour));
            for (const char* decision : {"FORCE_START", "HALT", "BALL_PLACEMENT_YELLOW"})
                EXPECT_EQ(engine.count(QByteArray(": ") + decision + " stage"), 1) << colour << " " << decision;
        }

        page.stopCompetition();
        EXPECT_TRUE(waitUntil([&] {
            return !anyRunning(ours, ProgramNames::engineImage()) && !anyRunning(ours, ProgramNames::simulatorImage());
        }, 10000));
    }
    for (qint64 pid : ours) ::kill(pid_t(pid), SIGKILL);
    Config::resetInstanceForTests();
}

} // namespace
