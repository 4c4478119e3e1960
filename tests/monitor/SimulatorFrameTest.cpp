// The monitor against the demo simulator through the vision client: what the
// operator drops or drags lands under the cursor, the field is drawn the way
// round the simulator has it and robots face where the simulator says.
#include "FieldTestSupport.h"

#include "protocol/VisionMessage.h"
#include "settings/MatchSetup.h"
#include "monitor/ui/FieldPictures.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "monitor/ui/SimulatorMoves.h"
#include "monitor/ui/VisionMonitor.h"
#include "vision/Client.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QNetworkDatagram>
#include <QProcess>
#include <QUdpSocket>
#include <QtMath>

namespace {

// Ports of their own so this test can run beside others in one namespace.
constexpr int kVisionPort = 10521;
constexpr int kControlPort = 10801;
constexpr int kMonitorPort = 30521;

class ClientMoves : public SimulatorMoves
{
public:
    explicit ClientMoves(Client* client) : m_client(client) {}
    void simMovePlayer(int side, int number, float x, float y, double angle) override
    {
        m_client->simMovePlayer(side, number, x, y, angle);
    }
    void simMoveBall(float x, float y) override { m_client->simMoveBall(x, y); }

private:
    Client* m_client;
};

QPointF facing(const QGraphicsRobotItem* robot)
{
    return QTransform().rotate(robot->rotation()).map(FieldPictures::robotFront());
}

class SimulatorFrameTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setup.envir = 1;
        setup.teams = 1;
        setup.yellowSide = 2;
        setup.blueSide = 1;
        simulator.setProgram(builtProgram("Gloamrun"));
        simulator.setArguments({"--cameras", "2", "--rate", "100", "--still-ball", "--vision-port",
                                QString::number(kVisionPort), "--control-port", QString::number(kControlPort)});
        simulator.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        simulator.start();
        ASSERT_TRUE(simulator.waitForStarted(10000)) << qPrintable(simulator.errorString());

        ASSERT_TRUE(monitorSocket.bind(QHostAddress(QHostAddress::LocalHost), kMonitorPort));
        ClientSettings settings;
        settings.simulator.host = QStringLiteral("127.0.0.1");
        settings.simulator.visionHost = QStringLiteral("224.5.23.2");
        settings.simulator.visionPort = kVisionPort;
        settings.simulator.controlPort = kControlPort;
        settings.monitorPort = kMonitorPort;
        settings.printOldFrames = false;
        client = std::make_unique<Client>(settings);
        moves = std::make_unique<ClientMoves>(client.get());
        ASSERT_TRUE(client->doVisionConnect(true)) << qPrintable(client->lastError());
        monitor = std::make_unique<VisionMonitor>(fieldOf(9000, 6000), &setup, moves.get());
        monitor->setRealMode(false);
    }

    void TearDown() override
    {
        if (client) client->doVisionDisconnect();
        simulator.kill();
        simulator.waitForFinished(5000);
    }

    // Shows every forwarded message until pred holds.
    bool showUntil(const std::function<bool()>& pred, int timeoutMs = 10000)
    {
        return waitUntil(
            [&] {
                while (monitorSocket.hasPendingDatagrams()) {
                    const QNetworkDatagram d = monitorSocket.receiveDatagram();
                    monitor->showVisionMessage(VisionMessage::fromBytes(d.data()));
                    if (pred()) return true;
                }
                return false;
            },
            timeoutMs);
    }

    void mouse(QEvent::Type type, const QPointF& scenePos, Qt::MouseButton button = Qt::NoButton)
    {
        QGraphicsSceneMouseEvent ev(type);
        ev.setScenePos(scenePos);
        ev.setButton(button);
        ev.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        QCoreApplication::sendEvent(monitor.get(), &ev);
    }

    bool robotAt(int team, int number, const QPointF& scenePos) const
    {
        const QGraphicsRobotItem* r = monitor->robotItem(team, number);
        return r && QLineF(r->pos(), scenePos).length() < 0.5;
    }

    MatchSetup setup;
    QProcess simulator;
    QUdpSocket monitorSocket;
    std::unique_ptr<Client> client;
    std::unique_ptr<ClientMoves> moves;
    std::unique_ptr<VisionMonitor> monitor;
};

void expectDirection(const QPointF& actual, const QPointF& expected, const char* what)
{
    EXPECT_NEAR(actual.x(), expected.x(), 0.02) << what;
    EXPECT_NEAR(actual.y(), expected.y(), 0.02) << what;
}

} // namespace

TEST_F(SimulatorFrameTest, FieldIsDrawnTheWayRoundTheSimulatorHasIt)
{
    // The demo simulator starts blue robot id 0 at (-600, -1800) facing +x and
    // yellow id 0 at (600, -1800) facing -x.
    ASSERT_TRUE(showUntil([&] { return monitor->robotItem(1, 1) && monitor->robotItem(0, 1); }));
    EXPECT_TRUE(robotAt(1, 1, monitor->fieldToScene(-600, -1800)));
    EXPECT_TRUE(robotAt(0, 1, monitor->fieldToScene(600, -1800)));
    expectDirection(facing(monitor->robotItem(1, 1)), QPointF(1, 0), "blue faces +x");
    expectDirection(facing(monitor->robotItem(0, 1)), QPointF(-1, 0), "yellow faces -x");
}

TEST_F(SimulatorFrameTest, RobotsFaceTheSimulatorsHeading)
{
    ASSERT_TRUE(showUntil([&] { return monitor->robotItem(1, 2) != nullptr; }));
    // A move with angle a gives the simulator heading pi - a (the console's
    // angle convention); 90 therefore faces +y, 30 faces 150 degrees.
    struct Case {
        double angle;
        double simulatorHeadingDeg;
    };
    for (const Case c : {Case{90, 90}, Case{30, 150}, Case{-45, -135}}) {
        client->simMovePlayer(1, 2, -1000, -1000, c.angle);
        // Field direction t in the scene: the field is drawn as seen from
        // above, its +y against the scene's.
        const double t = qDegreesToRadians(c.simulatorHeadingDeg);
        const QPointF expected(qCos(t), -qSin(t));
        ASSERT_TRUE(showUntil([&] {
            const QGraphicsRobotItem* r = monitor->robotItem(1, 2);
            return r && QLineF(facing(r), expected).length() < 0.02;
        })) << "angle "
            << c.angle << " shown facing (" << facing(monitor->robotItem(1, 2)).x() << ", "
            << facing(monitor->robotItem(1, 2)).y() << ")";
        // The robot stands where it was sent, in the monitor's field frame.
        EXPECT_TRUE(robotAt(1, 2, monitor->fieldToScene(-1000, 1000)));
    }
}

TEST_F(SimulatorFrameTest, DroppedBallAndDraggedRobotLandUnderTheCursor)
{
    ASSERT_TRUE(showUntil([&] { return monitor->robotItem(1, 1) && monitor->ballItem(); }));

    // Left click on an empty spot drops the ball there.
    const QPointF drop = monitor->fieldToScene(1500, 1000);
    mouse(QEvent::GraphicsSceneMousePress, drop, Qt::LeftButton);
    mouse(QEvent::GraphicsSceneMouseRelease, drop, Qt::LeftButton);
    ASSERT_TRUE(showUntil([&] {
        return monitor->ballItem() && QLineF(monitor->ballItem()->pos(), drop).length() < 0.5;
    })) << "ball shown at ("
        << monitor->ballItem()->pos().x() << ", " << monitor->ballItem()->pos().y() << ")";

    // Pick blue 1 where it is drawn and drag it.
    const QPointF start = monitor->robotItem(1, 1)->pos();
    const QPointF target = monitor->fieldToScene(-2000, 1500);
    mouse(QEvent::GraphicsSceneMousePress, start, Qt::LeftButton);
    ASSERT_EQ(monitor->pickedTeam(), 1);
    ASSERT_EQ(monitor->pickedNumber(), 1);
    mouse(QEvent::GraphicsSceneMouseMove, (start + target) / 2);
    mouse(QEvent::GraphicsSceneMouseMove, target);
    mouse(QEvent::GraphicsSceneMouseRelease, target, Qt::LeftButton);
    ASSERT_TRUE(showUntil([&] { return robotAt(1, 1, target); }))
        << "robot shown at (" << monitor->robotItem(1, 1)->pos().x() << ", " << monitor->robotItem(1, 1)->pos().y()
        << ")";
    // The ball stayed where it was dropped.
    EXPECT_LT(QLineF(monitor->ballItem()->pos(), drop).length(), 0.5);
}
