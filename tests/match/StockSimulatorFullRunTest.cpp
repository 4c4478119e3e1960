// The console against a simulator that behaves as the league's stock
// simulators do (Gloamrun --stock-like --robots-per-team 11: eleven robots a
// side, four cameras in two rows, removed robots parked far away). The
// operator runs that simulator; the console is set to use it
// (simulator.program "") and is set up through its wizard with mouse clicks.
#include "settings/Config.h"
#include "app/MainWindow.h"
#include "settings/TeamConfig.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "monitor/ui/VisionMonitor.h"
#include "vision/Client.h"
#include "vision/SimulatorLink.h"

#include "OwnProgramsPages.h"
#include "SetupFixture.h"

#include <QGraphicsSceneMouseEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <atomic>
#include <cmath>
#include <mutex>
#include <set>

namespace {

class StockSimulatorRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(copyWorkingFolderTemplate(dir.path()));
        // Use the simulator that runs already; never start or end one.
        QJsonObject conf = QJsonDocument::fromJson(dir.read("pitchwright_conf.json")).object();
        QJsonObject sim = conf["simulator"].toObject();
        sim["program"] = "";
        conf["simulator"] = sim;
        dir.write("pitchwright_conf.json", QJsonDocument(conf).toJson());

        simulator.setProgram(builtProgram("Gloamrun"));
        simulator.setArguments({"--stock-like", "--robots-per-team", "11", "--cameras", "4"});
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulator.start();
        ASSERT_TRUE(simulator.waitForStarted(5000));

        Config::setMessageHandler([](const QString&, const QString&) {});
        installScriptCatalogue();
        Config::resetInstanceForTests();
        auto f = std::make_unique<OwnProgramsPages>();
        pages = f.get();
        window = std::make_unique<MainWindow>(std::move(f));
        window->resize(1400, 860);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override
    {
        Client::instance()->setFrameObserver(nullptr);
        if (pages)
            for (qint64 pid : pages->launched()) ::kill(pid_t(pid), SIGKILL); // should a check have failed
        window.reset();
        simulator.kill();
        simulator.waitForFinished(5000);
        Config::resetInstanceForTests();
    }

    void start(const WizardDriver::Plan& plan)
    {
        WizardDriver drive(pages->setup);
        ASSERT_TRUE(drive.startMatch(plan)) << qPrintable(drive.error());
        ASSERT_TRUE(waitUntil([&] { return window->currentPage() == pages->referee; }, 40000))
            << "status: " << qPrintable(pages->setup->startStatusLabel()->text())
            << " messages: " << qPrintable(drive.answerer().seen().join(" | "));
        EXPECT_TRUE(drive.answerer().seen().isEmpty()) << qPrintable(drive.answerer().seen().join(" | "));
        EXPECT_EQ(pages->running(ProgramNames::simulatorImage()), 0) << "the console started no simulator";
        link = Client::instance()->simulatorLink();
        ASSERT_TRUE(link);
    }

    // The operator drags a robot on the monitor to a field position (mm).
    void drag(int team, int number, QPointF to)
    {
        VisionMonitor* m = pages->referee->monitor();
        QGraphicsRobotItem* item = m->robotItem(team, number);
        if (!item) return;
        const QPointF target = m->fieldToScene(float(to.x()), float(to.y()), true);
        mouse(QEvent::GraphicsSceneMousePress, item->pos());
        for (int k = 1; k <= 4; ++k)
            mouse(QEvent::GraphicsSceneMouseMove, item->pos() + (target - item->pos()) * k / 4);
        mouse(QEvent::GraphicsSceneMouseRelease, target);
    }
    void mouse(QEvent::Type type, const QPointF& scenePos)
    {
        QGraphicsSceneMouseEvent ev(type);
        ev.setScenePos(scenePos);
        ev.setButton(Qt::LeftButton);
        ev.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton));
        QCoreApplication::sendEvent(pages->referee->monitor(), &ev);
    }

    // PW_SCREENSHOT=dir/ keeps pictures of the window as the test goes.
    void shot(const char* name)
    {
        const QString path = QString::fromLocal8Bit(qgetenv("PW_SCREENSHOT"));
        if (!path.isEmpty()) window->grab().save(path + QLatin1String(name) + ".png");
    }

    std::vector<QPointF> robotsOnField() const
    {
        std::vector<QPointF> at;
        for (int team = 0; team < 2; ++team)
            for (int id = 0; id < 16; ++id) {
                QPointF p;
                if (link->robotOnField(team, id, &p)) at.push_back(p);
            }
        return at;
    }

    ScopedWorkDir dir;
    QProcess simulator;
    OwnProgramsPages* pages = nullptr;
    std::unique_ptr<MainWindow> window;
    SimulatorLink* link = nullptr;
};

// A game of both teams: the non-players (ids 6-10) leave the field, and for
// ten seconds of play, with the operator dragging robots and dropping the
// ball on the monitor, every frame shows each team's players.
TEST_F(StockSimulatorRun, GameKeepsEveryPlayerInEveryFrameWhileTheOperatorMovesThem)
{
    WizardDriver::Plan plan; // GAME, SIMU, both teams, ALL players
    ASSERT_NO_FATAL_FAILURE(start(plan));
    std::set<int> players[2];
    for (int team = 0; team < 2; ++team)
        for (const auto& p : Config::instance()->teamConfig(team)->players()) players[team].insert(p.first - 1);
    ASSERT_EQ(players[0].size(), 6u);
    ASSERT_EQ(players[1].size(), 6u);
    ASSERT_TRUE(waitUntil([&] { return robotsOnField().size() == 12; }, 10000))
        << robotsOnField().size() << " robots on the field";
    for (int team = 0; team < 2; ++team)
        for (int id = 0; id < 11; ++id) EXPECT_EQ(link->robotOnField(team, id), players[team].count(id) == 1) << id;

    std::mutex lock;
    int frames = 0;
    QStringList missing;
    Client::instance()->setFrameObserver([&](const VisionMessage& forwarded) {
        std::lock_guard<std::mutex> g(lock);
        ++frames;
        for (int team = 0; team < 2; ++team) {
            const int first = team == 0 ? VisionMessage::kYellowFirst : VisionMessage::kBlueFirst;
            std::set<int> shown;
            for (int k = 0; k < VisionMessage::kTeamSlots; ++k)
                if (forwarded.found[first + k]) shown.insert(forwarded.index[first + k] - 1);
            if (shown != players[team] && missing.size() < 10)
                missing
                    << QStringLiteral("cycle %1 team %2: %3 shown").arg(forwarded.cycle).arg(team).arg(shown.size());
        }
    });
    // Ten seconds of play; the operator moves a robot or the ball every second.
    const QPointF spots[] = {{-3000, 1500}, {2500, -2000}, {0, 0}, {-100, 2900}, {3900, 50}};
    for (int second = 0; second < 10; ++second) {
        const int team = second % 2, number = 1 + second % 6;
        if (second % 3 == 2) {
            mouse(QEvent::GraphicsSceneMousePress, pages->referee->monitor()->fieldToScene(800, -400, true));
            mouse(QEvent::GraphicsSceneMouseRelease, pages->referee->monitor()->fieldToScene(800, -400, true));
        } else {
            drag(team, number, spots[second % 5]);
        }
        if (second == 5) shot("stock_game");
        waitUntil([] { return false; }, 1000);
    }
    Client::instance()->setFrameObserver(nullptr);
    {
        std::lock_guard<std::mutex> g(lock);
        EXPECT_GT(frames, 200) << "ten seconds of a 60 Hz simulator";
        EXPECT_TRUE(missing.isEmpty()) << qPrintable(missing.join(" | "));
    }
    EXPECT_FALSE(pages->referee->findChild<QLabel*>("simulatorStateLB")->isVisibleTo(pages->referee));

    QTest::mouseClick(pages->referee->findChild<QPushButton*>("exitPB"), Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return window->currentPage() == pages->setup; }, 10000));
    waitUntil([] { return false; }, 500);
    EXPECT_EQ(simulator.state(), QProcess::Running) << "a simulator the console did not start is never ended";
}

// Training of the yellow team: the blue robots are the obstacles. They all
// leave the field at the start; each obstacle button puts its robot back on
// blue's own half, clear of every other robot, and takes it off again.
TEST_F(StockSimulatorRun, ObstaclesComeBackOnTheFieldAndGoAgain)
{
    WizardDriver::Plan plan;
    plan.mode = TRAIN;
    plan.blue = false;
    ASSERT_NO_FATAL_FAILURE(start(plan));
    auto blueOnField = [&] {
        int n = 0;
        for (int id = 0; id < 11; ++id) n += link->robotOnField(1, id) ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return link->hasState() && blueOnField() == 0; }, 10000)) << blueOnField();

    auto button = [&](int number) {
        return pages->referee->findChild<QPushButton*>(QStringLiteral("bluePile%1Btn").arg(number));
    };
    VisionMonitor* monitor = pages->referee->monitor();
    for (int round = 0; round < 2; ++round) {
        QTest::mouseClick(button(3), Qt::LeftButton);
        QPointF at;
        ASSERT_TRUE(waitUntil([&] { return link->robotOnField(1, 2, &at); }, 5000)) << "round " << round;
        EXPECT_LT(at.x(), 0) << "blue's own half";
        EXPECT_LT(std::fabs(at.x()), 4500);
        EXPECT_LT(std::fabs(at.y()), 3000);
        EXPECT_TRUE(waitUntil([&] { return monitor->robotItem(1, 3) != nullptr; }, 5000));
        QTest::mouseClick(button(3), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return !link->robotOnField(1, 2) && !monitor->robotItem(1, 3); }, 5000));
    }

    // Several at once, faster than vision shows them: none lands on another.
    for (int number : {1, 2, 4, 5, 6}) QTest::mouseClick(button(number), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return blueOnField() == 5; }, 5000)) << blueOnField();
    // Among themselves: yellow's players move under their engine and may
    // walk up to a robot just put back.
    std::vector<QPointF> at;
    for (int id = 0; id < 11; ++id) {
        QPointF p;
        if (link->robotOnField(1, id, &p)) at.push_back(p);
    }
    for (size_t a = 0; a < at.size(); ++a)
        for (size_t b = a + 1; b < at.size(); ++b)
            EXPECT_GE(std::hypot(at[a].x() - at[b].x(), at[a].y() - at[b].y()), 250.0);
    EXPECT_TRUE(waitUntil([&] { return monitor->robotItem(1, 6) != nullptr; }, 5000));
    shot("stock_training");
}

} // namespace
