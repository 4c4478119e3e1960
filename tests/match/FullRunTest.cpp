// A whole demo match: the launcher starts the demo simulator and the demo
// engine from the working-folder template, the referee page shows what they
// send, a referee decision reaches the engine, and stopping the competition
// ends both programs.
#include "match/CompetionRefereePage.h"

#include "app/Config.h"
#include "app/SoccerZooConfig.h"
#include "app/TeamConfig.h"
#include "field/QGraphicsGuiDebugItem.h"
#include "field/VisionMonitor.h"
#include "match/ProgramLauncher.h"
#include "match/ProgramNames.h"
#include "Resources/PwResources.h"
#include "platform/ProcessControl.h"
#include "vision/Client.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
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

TEST(FullRun, DemoMatchFromLaunchToStop)
{
    ScopedWorkDir dir;
    for (const char* f : {"pitchwright_conf.json", "bin/Gloamrun", "bin/Tacticor-SSL", "Team/yellowteam.sh",
                          "Team/Tacticor_Yellow.xml"})
        copyFromTemplate(dir, f);
    dir.write("Team/lua_scripts/config_yellow.json", "{}");
    dir.write("Team/lua_scripts/Config_yellow.lua", "-- roles\n");

    Config::setMessageHandler([](const QString&, const QString&) {});
    Config::resetInstanceForTests();
    Config* cfg = Config::instance();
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
    const QList<qint64> ours = launcher.launchedPids();
    ASSERT_EQ(ours.size(), 2);
    ASSERT_TRUE(waitUntil([&] { return anyRunning(ours, ProgramNames::engineImage()); }, 10000));
    cfg->setEngineRunning(true);

    // Only the programs this test started are ended.
    QStringList closed;
    RefereePageHooks hooks;
    hooks.closeProgram = [&](const QString& image) {
        closed << image;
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
            initPitchwrightResources();
            QFile qss(":/Pitchwright3/Resources/style.qss");
            if (qss.open(QIODevice::ReadOnly)) qApp->setStyleSheet(QString::fromUtf8(qss.readAll()));
            // The main window's dark background behind the page.
            page.setAttribute(Qt::WA_StyledBackground);
            page.setStyleSheet(page.styleSheet() + "#CompetionRefereePage { background-color: #141b22; }");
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
    for (qint64 pid : ours) ::kill(pid_t(pid), SIGKILL); // whatever is left, should a check have failed
    Config::resetInstanceForTests();
}

} // namespace
