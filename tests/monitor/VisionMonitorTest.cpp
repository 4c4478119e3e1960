#include "FieldTestSupport.h"

#include "protocol/VisionMessage.h"
#include "settings/MatchSetup.h"
#include "monitor/GuiDebugDatagram.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "monitor/ui/SimulatorMoves.h"
#include "monitor/ui/MonitorView.h"
#include "monitor/ui/VisionMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSimpleTextItem>

namespace {

struct MoveRecorder : SimulatorMoves {
    struct Call {
        QString what;
        int side, number;
        float x, y;
        double angle;
    };
    QVector<Call> calls;
    void simMovePlayer(int side, int number, float x, float y, double angle) override
    {
        calls.append({"player", side, number, x, y, angle});
    }
    void simMoveBall(float x, float y) override { calls.append({"ball", -1, -1, x, y, 0}); }
};

class VisionMonitorTest : public ::testing::Test
{
protected:
    VisionMonitorTest() : monitor(fieldOf(9000, 6000), &setup, &moves) {}

    void mouse(QEvent::Type type, float fieldX, float fieldY, Qt::MouseButton button = Qt::NoButton)
    {
        QGraphicsSceneMouseEvent ev(type);
        ev.setScenePos(monitor.fieldToScene(fieldX, fieldY));
        ev.setButton(button);
        ev.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
        QCoreApplication::sendEvent(&monitor, &ev);
    }

    static void setSlot(VisionMessage& m, int slot, int index, float x, float y, float rot, bool found = true)
    {
        m.index[slot] = quint8(index);
        m.found[slot] = found ? 1 : 0;
        m.x[slot] = x;
        m.y[slot] = y;
        m.rotation[slot] = rot;
    }

    MatchSetup setup;
    MoveRecorder moves;
    VisionMonitor monitor;
};

void expectNear(const QPointF& a, const QPointF& b)
{
    EXPECT_NEAR(a.x(), b.x(), 1e-3);
    EXPECT_NEAR(a.y(), b.y(), 1e-3);
}

} // namespace

TEST_F(VisionMonitorTest, DrawsBothTeamsAndTheBallFromAMessage)
{
    setup.envir = 2; // real field: positions as sent
    VisionMessage m;
    m.ballFound = 1;
    m.ballX = 1200;
    m.ballY = -300;
    setSlot(m, 0, 3, 1000, 500, 45);   // blue 3
    setSlot(m, 6, 1, -2000, 100, -30); // yellow 1
    setSlot(m, 7, 2, 0, 0, 0, false);  // yellow 2 listed but not seen
    setSlot(m, 8, 13, 100, 100, 0);    // number 13: not drawn
    monitor.showVisionMessage(m);

    ASSERT_NE(monitor.robotItem(1, 3), nullptr);
    expectNear(monitor.robotItem(1, 3)->pos(), monitor.fieldToScene(1000, 500));
    // Seen from above: the picture (front up) turned to heading 45, up and left.
    EXPECT_DOUBLE_EQ(monitor.robotItem(1, 3)->rotation(), 45.0);
    ASSERT_NE(monitor.robotItem(0, 1), nullptr);
    expectNear(monitor.robotItem(0, 1)->pos(), monitor.fieldToScene(-2000, 100));
    EXPECT_DOUBLE_EQ(monitor.robotItem(0, 1)->rotation(), 120.0);
    EXPECT_EQ(monitor.robotItem(0, 2), nullptr);
    ASSERT_NE(monitor.ballItem(), nullptr);
    expectNear(monitor.ballItem()->pos(), monitor.fieldToScene(1200, -300));

    int robots = 0;
    for (QGraphicsItem* item : monitor.items()) robots += item->type() == QGraphicsRobotItem::Type;
    EXPECT_EQ(robots, 2);

    // The next message redraws from scratch: robots gone from it vanish, no ball.
    VisionMessage next;
    setSlot(next, 6, 1, 0, 0, 0);
    monitor.showVisionMessage(next);
    EXPECT_EQ(monitor.robotItem(1, 3), nullptr);
    EXPECT_NE(monitor.robotItem(0, 1), nullptr);
    EXPECT_EQ(monitor.ballItem(), nullptr);
}

TEST_F(VisionMonitorTest, SimulatorMessagesAreTurnedHalfWayRound)
{
    struct Case {
        int envir;
        float sign;
        double rotation; // of heading 90
    };
    // Heading 90 faces field +y in either frame: the same on the field seen from above.
    for (const Case c : {Case{1, -1.0f, 0.0}, Case{2, 1.0f, 0.0}, Case{0, 1.0f, 0.0}}) {
        setup.envir = c.envir;
        VisionMessage m;
        m.ballFound = 1;
        m.ballX = 1200;
        m.ballY = -300;
        setSlot(m, 5, 6, 1000, 500, 90);
        setSlot(m, 11, 6, -700, -800, 10);
        monitor.showVisionMessage(m);
        expectNear(monitor.ballItem()->pos(), monitor.fieldToScene(c.sign * 1200, c.sign * -300));
        expectNear(monitor.robotItem(1, 6)->pos(), monitor.fieldToScene(c.sign * 1000, c.sign * 500));
        expectNear(monitor.robotItem(0, 6)->pos(), monitor.fieldToScene(c.sign * -700, c.sign * -800));
        // The simulator's headings come in the console's convention already.
        EXPECT_DOUBLE_EQ(monitor.robotItem(1, 6)->rotation(), c.rotation) << c.envir;
    }
}

TEST_F(VisionMonitorTest, CoordinateTextsShowTheCursorInEachTeamsFrame)
{
    struct Case {
        int yellowSide, blueSide;
        const char* yellow;
        const char* blue;
    };
    const Case cases[] = {
        {1, 2, "(-100, -50)", "(100, 50)"},
        {1, 0, "(-100, -50)", "(100, 50)"},
        {0, 2, "(-100, -50)", "(100, 50)"},
        {2, 1, "(100, 50)", "(-100, -50)"},
        {2, 0, "(100, 50)", "(-100, -50)"},
        {0, 1, "(100, 50)", "(-100, -50)"},
        {0, 0, "", ""},
        {-1, -1, "", ""},
    };
    monitor.setRealMode(true); // texts follow the cursor in any mode
    for (const Case& c : cases) {
        setup.yellowSide = c.yellowSide;
        setup.blueSide = c.blueSide;
        mouse(QEvent::GraphicsSceneMouseMove, 1000, 500);
        EXPECT_EQ(monitor.yellowCoordText()->text(), QString::fromLatin1(c.yellow)) << c.yellowSide << c.blueSide;
        EXPECT_EQ(monitor.blueCoordText()->text(), QString::fromLatin1(c.blue)) << c.yellowSide << c.blueSide;
    }
    EXPECT_TRUE(moves.calls.isEmpty());
    // Both texts sit by the field's corner, turned to read in the turned view.
    EXPECT_EQ(monitor.yellowCoordText()->pos(), QPointF(-220, -150.5));
    EXPECT_EQ(monitor.blueCoordText()->pos(), QPointF(-232, -150.5));
    EXPECT_EQ(monitor.yellowCoordText()->rotation(), 90);
    EXPECT_EQ(monitor.yellowCoordText()->font().weight(), 75);
}

TEST_F(VisionMonitorTest, RightClickSetsThePlacementPointInTheChosenTeamsFrame)
{
    struct Case {
        int teams, yellowSide, blueSide;
        const char* label;
        QColor color;
        bool shown;
    };
    const Case cases[] = {
        {1, 1, 2, "(-100, 50)", QColor(Qt::yellow), true},        {1, 2, 1, "(100, -50)", QColor(Qt::yellow), true},
        {2, 2, 1, "(-100, 50)", QColor(92, 196, 255), true},      {2, 1, 2, "(100, -50)", QColor(92, 196, 255), true},
        {3, 1, 2, "(100, -50)", QColor(255, 255, 255, 0), false},
    };
    for (const Case& c : cases) {
        setup.teams = c.teams;
        setup.yellowSide = c.yellowSide;
        setup.blueSide = c.blueSide;
        VisionMonitor fresh(fieldOf(9000, 6000), &setup, &moves);
        fresh.setRealMode(true); // the right button works in any mode
        QVector<QPointF> emitted;
        QObject::connect(&fresh, &VisionMonitor::changePlacePos,
                         [&](float x, float y) { emitted.append(QPointF(x, y)); });
        QGraphicsSceneMouseEvent ev(QEvent::GraphicsSceneMousePress);
        ev.setScenePos(fresh.fieldToScene(1000, -500)); // right of the centre on the real field
        ev.setButton(Qt::RightButton);
        QCoreApplication::sendEvent(&fresh, &ev);

        ASSERT_NE(fresh.placePointItem(), nullptr);
        expectNear(fresh.placePointItem()->pos(), fresh.fieldToScene(1000, -500)); // under the cursor
        ASSERT_NE(fresh.placeLabel(), nullptr);
        EXPECT_EQ(fresh.placeLabel()->text(), QString::fromLatin1(c.label)) << c.teams << c.yellowSide;
        EXPECT_EQ(fresh.placeLabel()->brush().color(), c.color) << c.teams;
        EXPECT_EQ(fresh.placeLabel()->scene() == &fresh, c.shown) << c.teams;
        EXPECT_EQ(fresh.placeLabel()->rotation(), c.shown ? 90 : 0) << c.teams;
        // The label moves left of a point on the right half.
        expectNear(fresh.placeLabel()->pos(), fresh.fieldToScene(1000, -500) - QPointF(0, 100));
        ASSERT_EQ(emitted.size(), 1);
        EXPECT_NEAR(emitted[0].x(), 100, 1e-3);
        EXPECT_NEAR(emitted[0].y(), -50, 1e-3);
        EXPECT_TRUE(moves.calls.isEmpty());
    }
}

TEST_F(VisionMonitorTest, PlacementFromTheTrainingBoxes)
{
    setup.teams = 1;
    setup.yellowSide = 1;
    // The boxes give the chosen team's own frame: the point is turned, the label not.
    // (-1000, -500) is right of the centre on the real field: the label moves left of it.
    monitor.setPlacePoint(1000, 500, false);
    EXPECT_EQ(monitor.placeLabel()->text(), QStringLiteral("(100, 50)"));
    expectNear(monitor.placePointItem()->pos(), monitor.fieldToScene(-1000, -500));
    expectNear(monitor.placeLabel()->pos(), monitor.fieldToScene(-1000, -500) - QPointF(0, 100));

    setup.yellowSide = 2;
    monitor.setPlacePoint(1000, 500, false);
    EXPECT_EQ(monitor.placeLabel()->text(), QStringLiteral("(100, 50)"));
    expectNear(monitor.placePointItem()->pos(), monitor.fieldToScene(1000, 500));

    // A point on the left half keeps its label beside it.
    monitor.setPlacePoint(-1234.5f, 500, false);
    EXPECT_EQ(monitor.placeLabel()->text(), QStringLiteral("(-123.45, 50)"));
    expectNear(monitor.placeLabel()->pos(), monitor.fieldToScene(-1234.5f, 500));

    // The point survives vision messages.
    monitor.showVisionMessage(VisionMessage());
    EXPECT_NE(monitor.placePointItem(), nullptr);
    EXPECT_EQ(monitor.placePointItem()->scene(), &monitor);
}

TEST_F(VisionMonitorTest, LeftClickInRealModeOnlyWritesTheDebugLine)
{
    DebugCapture debug;
    setup.envir = 2;
    VisionMessage m;
    setSlot(m, 0, 1, 1000, 500, 0);
    monitor.showVisionMessage(m);
    mouse(QEvent::GraphicsSceneMousePress, 1000, 500, Qt::LeftButton);
    mouse(QEvent::GraphicsSceneMouseMove, 0, 0);
    EXPECT_TRUE(moves.calls.isEmpty());
    EXPECT_EQ(monitor.pickedTeam(), -1);
    EXPECT_TRUE(debug.contains("Now in Real Mode, Press is disabled"));
}

TEST_F(VisionMonitorTest, LeftClickInTheSimulatorDropsTheBallOrDragsARobot)
{
    setup.envir = 1;
    monitor.setRealMode(false);
    VisionMessage m;
    setSlot(m, 2, 4, -1000, -500, 0); // blue 4, drawn at (1000, 500) after the turn
    monitor.showVisionMessage(m);
    // A debug drawing over the whole field must not hide the robot from the mouse.
    monitor.applyGuiDebug(GuiDebugDatagramBuilder().line(0, -300, 0, 300, 0).datagram());

    mouse(QEvent::GraphicsSceneMousePress, -2000, 1500, Qt::LeftButton);
    ASSERT_EQ(moves.calls.size(), 1);
    EXPECT_EQ(moves.calls[0].what, "ball");
    EXPECT_NEAR(moves.calls[0].x, -2000, 0.05);
    EXPECT_NEAR(moves.calls[0].y, -1500, 0.05);
    mouse(QEvent::GraphicsSceneMouseRelease, -2000, 1500, Qt::LeftButton);
    moves.calls.clear();

    DebugCapture debug;
    mouse(QEvent::GraphicsSceneMousePress, 1000, 500, Qt::LeftButton);
    EXPECT_EQ(monitor.pickedTeam(), 1);
    EXPECT_EQ(monitor.pickedNumber(), 4);
    EXPECT_TRUE(debug.contains("Get robot Blue 4 at "));
    mouse(QEvent::GraphicsSceneMouseMove, 1500, -700);
    mouse(QEvent::GraphicsSceneMouseRelease, 1500, -700, Qt::LeftButton);
    mouse(QEvent::GraphicsSceneMouseMove, 0, 0);

    ASSERT_EQ(moves.calls.size(), 2);
    EXPECT_EQ(moves.calls[0].what, "player");
    EXPECT_EQ(moves.calls[0].side, 1);
    EXPECT_EQ(moves.calls[0].number, 4);
    EXPECT_NEAR(moves.calls[0].x, 1000, 0.05);
    EXPECT_NEAR(moves.calls[0].y, -500, 0.05);
    EXPECT_EQ(moves.calls[0].angle, 0.0);
    EXPECT_NEAR(moves.calls[1].x, 1500, 0.05); // follows the cursor
    EXPECT_NEAR(moves.calls[1].y, 700, 0.05);
    EXPECT_EQ(monitor.pickedTeam(), -1);
}

// The operator works through the turned view: what the pointer is over on
// the screen is what the monitor acts on.
TEST_F(VisionMonitorTest, PointerInTheTurnedViewActsWhereItPoints)
{
    setup.envir = 1;
    setup.teams = 1;
    setup.yellowSide = 2;
    monitor.setRealMode(false);
    VisionMessage m;
    setSlot(m, 6, 2, -1000, -500, 0); // yellow 2, drawn at field (1000, 500)
    monitor.showVisionMessage(m);

    MonitorView view;
    view.resize(600, 860);
    MonitorView::setup(&view, &monitor);
    view.show();
    QWidget* port = view.viewport();
    const auto at = [&](float x, float y) { return view.mapFromScene(monitor.fieldToScene(x, y)); };
    const auto send = [&](QEvent::Type type, const QPoint& p, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent ev(type, p, port->mapToGlobal(p), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(port, &ev);
    };

    // Upright and seen from above: +x of the field up the screen, +y to the left.
    EXPECT_LT(at(1000, 0).y(), at(0, 0).y() - 50);
    EXPECT_LT(at(0, 1000).x(), at(0, 0).x() - 50);

    // Moving the pointer without a button updates the coordinate texts.
    send(QEvent::MouseMove, at(-2000, 1000), Qt::NoButton, Qt::NoButton);
    EXPECT_TRUE(monitor.yellowCoordText()->text().startsWith("(-200"))
        << monitor.yellowCoordText()->text().toStdString();

    QVector<QPointF> emitted;
    QObject::connect(&monitor, &VisionMonitor::changePlacePos, [&](float x, float y) { emitted.append({x, y}); });
    send(QEvent::MouseButtonPress, at(-1500, 2000), Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, at(-1500, 2000), Qt::RightButton, Qt::NoButton);
    ASSERT_EQ(emitted.size(), 1);
    EXPECT_NEAR(emitted[0].x(), -150, 2);
    EXPECT_NEAR(emitted[0].y(), 200, 2);
    ASSERT_NE(monitor.placePointItem(), nullptr);
    EXPECT_LT(QLineF(monitor.placePointItem()->pos(), monitor.fieldToScene(-1500, 2000)).length(), 1.0);

    // Drag yellow 2 from where it is shown.
    send(QEvent::MouseButtonPress, at(1000, 500), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(monitor.pickedTeam(), 0);
    EXPECT_EQ(monitor.pickedNumber(), 2);
    send(QEvent::MouseMove, at(2500, -1000), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at(2500, -1000), Qt::LeftButton, Qt::NoButton);
    ASSERT_EQ(moves.calls.size(), 2);
    EXPECT_EQ(moves.calls[1].what, "player");
    EXPECT_NEAR(moves.calls[1].x, 2500, 20);
    EXPECT_NEAR(moves.calls[1].y, 1000, 20); // the handlers send (x, -y)
    EXPECT_EQ(monitor.pickedTeam(), -1);
}
