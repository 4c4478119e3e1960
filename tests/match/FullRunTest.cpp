// A whole demo match: the launcher starts the demo simulator and the demo
// engine from the working-folder template, the referee page shows what they
// send, a referee decision reaches the engine, and stopping the competition
// ends both programs.
#include "match/ui/RefereePage.h"

#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "monitor/ui/QGraphicsGuiDebugItem.h"
#include "monitor/ui/VisionMonitor.h"
#include "setup/ProgramLauncher.h"
#include "setup/ProgramNames.h"
#include "recording/SslLogRecorder.h"
#include "resources/PwResources.h"
#include "platform/ProcessControl.h"
#include "vision/Client.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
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

// Copies a file from the source tree's template into the work folder. The parent folder is created
// first because names such as "bin/Gloamrun" include a subfolder.
void copyFromTemplate(const ScopedWorkDir& dir, const QString& name)
{
    const QString from = QStringLiteral(PW_SOURCE_DIR "/scripts/workdir-template/") + name;
    QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
    ASSERT_TRUE(QFile::copy(from, dir.filePath(name))) << qPrintable(name);
}

// The console's style sheet and the main window's dark background behind the
// page, for pictures of it.
void styleAsInTheConsole(RefereePage& page)
{
    initPitchwrightResources();
    QFile qss(":/Pitchwright3/Resources/style.qss");
    if (qss.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
    page.setAttribute(Qt::WA_StyledBackground);
    page.setStyleSheet(page.styleSheet() + "#RefereePage { background-color: #141b22; }");
}

// Counts only PIDs this test launched, so other running copies of the same program are ignored.
bool anyRunning(const QList<qint64>& pids, const QString& image)
{
    for (qint64 pid : findProgramProcesses(image))
        if (pids.contains(pid)) return true;
    return false;
}

// True as soon as the monitor has an item for any robot number from 1 to 12 on either team.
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
    // Copies the simulator, engine, launch script and yellow settings, and adds stub lua files. It
    // then rebuilds the Config singleton with the match set-up, launches the background programs
    // and prepares the page hooks. The hooks and client are made only after both programs are up.
    void start()
    {
        for (const char* f : {"pitchwright_conf.json", "bin/Gloamrun", "bin/Tacticor-SSL", "Team/yellowteam.sh",
                              "Team/Tacticor_Yellow.xml"})
            copyFromTemplate(dir, f);
        dir.write("Team/lua_scripts/config_yellow.json", "{}");
        dir.write("Team/lua_scripts/Config_yellow.lua", "-- roles\n");

        Config::setMessageHandler([](const QString&, const QString&) {});
        // Resetting the singleton keeps settings from an earlier test out of this match.
        Config::resetInstanceForTests();
        cfg = Config::instance();
        MatchSetup& setup = cfg->matchSetup();
        setup.teams = 1;
        setup.yellowSide = 1;
        setup.mode = 2;
        setup.envir = 1;
        cfg->teamConfig(0)->setSelected(true);
        cfg->fieldGeometry()->setTeamSide(0, 1);
        cfg->setEnvironment(SIMU);
        cfg->setRefereeChannel("224.5.23.1", 10003, "", 0); // as the set-up wizard does for the simulator

        std::vector<QString> notices;
        // Launcher notices are collected so that the first one can explain a failed start.
        ProgramLauncher launcher(
            LaunchSettings::fromConfig(SIMU, GAME), ProgramLauncher::Probe(),
            [&](ProgramLauncher::Notice, const QString& t, const QString& x) { notices.push_back(t + ": " + x); });
        ASSERT_TRUE(launcher.startBackgroundExes()) << (notices.empty() ? "" : qPrintable(notices.front()));
        ours = launcher.launchedPids();
        // Exactly two PIDs are expected: the simulator and the engine.
        ASSERT_EQ(ours.size(), 2);
        ASSERT_TRUE(waitUntil([&] { return anyRunning(ours, ProgramNames::engineImage()); }, 10000));
        cfg->setEngineRunning(true);

        // Records each closed image name in call order, and sends SIGTERM only to processes this
        // match started.
        hooks.closeProgram = [this](const QString& image) {
            closed << image;
            for (qint64 pid : findProgramProcesses(image))
                if (ours.contains(pid)) ::kill(pid_t(pid), SIGTERM);
        };
        hooks.confirm = [](const QString&) { return true; };
        // Any critical or warning message box during the run fails the test.
        hooks.critical = hooks.warning = [](const QString& t, const QString& x) { ADD_FAILURE() << qPrintable(t + x); };
        client = std::make_unique<Client>(ClientSettings::fromConfig(*cfg));
    }

    // Kills whatever this match started and is still running, then resets Config so the next test
    // starts from a fresh instance.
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
        RefereePage page(nullptr, demo.hooks, demo.client.get());
        // This width is the limit the screenshot check below enforces.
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
        // The engine writes the STOP decision to vorpex.log in the Team folder, and reports it
        // back as a "Stop" row in the log table.
        EXPECT_TRUE(waitUntil([&] { return dir.read("Team/vorpex.log").contains("STOP"); }, 10000))
            << dir.read("Team/vorpex.log").constData();
        EXPECT_TRUE(waitUntil(
            [&] {
                for (int r = 0; r < log->rowCount(); ++r)
                    if (log->item(r, 0) && log->item(r, 0)->text() == "Stop") return true;
                return false;
            },
            10000));
        // The engine echoes the settings that the launcher set up for the yellow team in the
        // simulator.
        EXPECT_TRUE(dir.read("Team/vorpex.log").contains("ourTeam=y ourSide=r isSimulation=1 isTest=0"));

        // PW_SCREENSHOT=path.png keeps a picture of the page (one per tab).
        const QByteArray shot = qgetenv("PW_SCREENSHOT");
        if (!shot.isEmpty()) {
            styleAsInTheConsole(page);
            page.onYKickOffPress();
            auto* tabs = info->parentWidget()->parentWidget();
            for (int tab = 0; tab < 2; ++tab) {
                if (auto* t = qobject_cast<QTabWidget*>(tabs)) t->setCurrentIndex(tab);
                // Waits a full second with the event loop turning, so the tab switch and new data
                // can be painted.
                waitUntil([] { return false; }, 1000);
                // A drawing lives until the next vision message: take the
                // picture while one is up.
                waitUntil([&] { return page.monitor()->guiDebugItem() != nullptr; }, 3000);
                QString path = QString::fromLocal8Bit(shot);
                // The second tab gets its own file: shot.png becomes shot_log.png.
                if (tab == 1) path.replace(".png", "_log.png");
                page.grab().save(path);
                EXPECT_LE(page.width(), 1095) << "the page must fit the main window";
            }
        }

        // The engine is expected to close before the simulator, and only their images are closed.
        page.stopCompetition();
        EXPECT_EQ(closed, (QStringList{"Tacticor-SSL", "Gloamrun"}));
        EXPECT_TRUE(waitUntil(
            [&] {
                return !anyRunning(ours, ProgramNames::engineImage()) &&
                       !anyRunning(ours, ProgramNames::simulatorImage());
            },
            10000));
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
        RefereePage page(nullptr, demo.hooks, demo.client.get());
        page.setModeType("game");
        page.enterMatch();
        ASSERT_TRUE(page.monitorActive());
        ASSERT_TRUE(waitUntil([&] { return monitorShowsRobots(page.monitor()); }, 15000));
        // Checking the REC button starts recording; the wait below confirms the file is open
        // before any decision is pressed.
        page.findChild<QToolButton*>("recTB")->setChecked(true);
        ASSERT_TRUE(waitUntil([&] { return page.recorder().fileOpen(); }, 5000));
        vdata = page.recorder().currentFile();
        // The pauses between decisions let every camera gather frames and keep the three decisions
        // in order.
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
    // SslLogRecorder::pathBeside() turns the recorder's current file into the path of the log that
    // pwctl reads.
    info.start(builtProgram("pwctl"), {"log-info", SslLogRecorder::pathBeside(vdata), "--json"});
    ASSERT_TRUE(info.waitForFinished(30000));
    EXPECT_EQ(info.exitCode(), 0) << info.readAllStandardError().constData();
    const QJsonObject json = QJsonDocument::fromJson(info.readAllStandardOutput()).object();
    EXPECT_TRUE(json["indexed"].toBool());
    const QJsonArray cameras = json["cameras"].toArray();
    EXPECT_EQ(cameras.size(), 4) << "the demo simulator's cameras";
    // More than 20 frames per camera shows that each camera was recorded for the whole run.
    for (const QJsonValue& c : cameras) EXPECT_GT(c.toObject()["frames"].toInt(), 20) << c.toObject()["id"].toInt();
    QStringList pressed;
    for (const QJsonValue& d : json["decisions"].toArray()) pressed << d.toObject()["command"].toString();
    EXPECT_EQ(pressed, (QStringList{"STOP", "PREPARE_KICKOFF_YELLOW", "NORMAL_START"}));
}

} // namespace
