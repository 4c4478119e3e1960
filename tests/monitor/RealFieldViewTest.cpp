// The real field on the monitor as the operator sees it on the screen: the
// field seen from above with +x up, so +y points left. Checked in screen
// pixels of the turned view, not through the scene's own mapping.
#include "FieldTestSupport.h"

#include "protocol/VisionMessage.h"
#include "settings/MatchSetup.h"
#include "monitor/ui/FieldPictures.h"
#include "monitor/GuiDebugDatagram.h"
#include "monitor/ui/MonitorView.h"
#include "monitor/ui/QGraphicsGuiDebugItem.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "monitor/ui/SimulatorMoves.h"
#include "monitor/ui/VisionMonitor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsPixmapItem>
#include <QGraphicsSimpleTextItem>
#include <QMouseEvent>
#include <QtMath>
#include <cmath>

namespace {

struct NoMoves : SimulatorMoves {
    int calls = 0;
    void simMovePlayer(int, int, float, float, double) override { ++calls; }
    void simMoveBall(float, float) override { ++calls; }
};

// A pose on the field (mm, degrees) and where the operator must see it:
// screen offsets from the centre mark in units of the field's own scale
// (right and down positive, as screen pixels go) and the screen direction
// the robot's front points to.
struct Pose {
    float x, y, heading;
    QPointF facingOnScreen;
};

const Pose kPoses[] = {
    {1500, 1000, 90, {-1, 0}},               // above and left of the centre, facing left
    {1500, -1000, 0, {0, -1}},               // above and right, facing up (+x)
    {-2000, 500, 180, {0, 1}},               // below and left, facing down
    {-1000, -2500, -90, {1, 0}},             // below and right, facing right
    {3000, 0, 45, {-M_SQRT1_2, -M_SQRT1_2}}, // straight above, facing up and left
    {0, 2800, 135, {-M_SQRT1_2, M_SQRT1_2}}, // straight left, facing down and left
};

class RealFieldViewTest : public ::testing::Test
{
protected:
    RealFieldViewTest() : monitor(fieldOf(9000, 6000), &setup, &moves)
    {
        setup.envir = 2; // real field
        setup.teams = 1;
        setup.yellowSide = 2;
        setup.blueSide = 1;
        view.resize(600, 860);
        MonitorView::setup(&view, &monitor);
        view.show();
    }

    // Screen pixels of a scene point in the view's viewport.
    QPointF screen(const QPointF& scenePos) const { return view.viewportTransform().map(scenePos); }

    // Where vision position (x, y) mm must appear: +x up, +y left, each axis
    // at its own scale (the 9000 x 6000 field drawn 440 x 301 units).
    QPointF expectedScreen(float x, float y) const
    {
        const qreal zoom = std::sqrt(std::fabs(view.viewportTransform().determinant()));
        return screen(QPointF(0, 0)) + QPointF(-y * 301.0 / 6000.0 * zoom, -x * 440.0 / 9000.0 * zoom);
    }

    QPointF facingOnScreen(const QGraphicsItem* robot) const
    {
        const QPointF from = screen(robot->mapToScene(QPointF(0, 0)));
        const QPointF to = screen(robot->mapToScene(FieldPictures::robotFront() * 10));
        const QPointF d = to - from;
        return d / std::hypot(d.x(), d.y());
    }

    void click(Qt::MouseButton button, const QPointF& at)
    {
        QWidget* port = view.viewport();
        const QPoint p = at.toPoint();
        QMouseEvent press(QEvent::MouseButtonPress, p, port->mapToGlobal(p), button, button, Qt::NoModifier);
        QApplication::sendEvent(port, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, p, port->mapToGlobal(p), button, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &release);
    }

    void hover(const QPointF& at)
    {
        QWidget* port = view.viewport();
        const QPoint p = at.toPoint();
        QMouseEvent move(QEvent::MouseMove, p, port->mapToGlobal(p), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }

    static VisionMessage messageWithPoses()
    {
        VisionMessage m;
        int slot = 0;
        for (const Pose& p : kPoses) {
            m.index[slot] = quint8(slot % VisionMessage::kTeamSlots + 1);
            m.found[slot] = 1;
            m.x[slot] = p.x;
            m.y[slot] = p.y;
            m.rotation[slot] = p.heading;
            ++slot;
        }
        m.ballFound = 1;
        m.ballX = 1500;
        m.ballY = 1000;
        return m;
    }

    static const QGraphicsRobotItem* robotOf(const VisionMonitor& monitor, int slot)
    {
        const int team = slot < VisionMessage::kYellowFirst ? 1 : 0;
        return monitor.robotItem(team, slot % VisionMessage::kTeamSlots + 1);
    }

    MatchSetup setup;
    NoMoves moves;
    VisionMonitor monitor;
    MonitorView view;
};

void expectNearPoint(const QPointF& actual, const QPointF& expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
}

// The mean position of the pixels of a colour, or (-1, -1) when none has it.
template <class Pred>
QPointF colourCentre(const QImage& image, Pred pred)
{
    double sx = 0, sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (pred(image.pixel(x, y))) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
    return n ? QPointF(sx / n, sy / n) : QPointF(-1, -1);
}

std::string describe(const Pose& p)
{
    return "robot at (" + std::to_string(int(p.x)) + ", " + std::to_string(int(p.y)) + ") heading " +
           std::to_string(int(p.heading));
}

} // namespace

TEST_F(RealFieldViewTest, RobotsAndBallStandWhereTheFieldSeenFromAboveHasThem)
{
    monitor.showVisionMessage(messageWithPoses());

    for (int slot = 0; slot < int(std::size(kPoses)); ++slot) {
        const Pose& p = kPoses[slot];
        const QGraphicsRobotItem* robot = robotOf(monitor, slot);
        ASSERT_NE(robot, nullptr) << describe(p);
        expectNearPoint(screen(robot->pos()), expectedScreen(p.x, p.y), 1.0, describe(p));
        expectNearPoint(facingOnScreen(robot), p.facingOnScreen, 0.02, describe(p) + " faces");
    }
    // The first pose in plain words: (+1500, +1000) is above and left of the centre mark.
    const QPointF centre = screen(QPointF(0, 0));
    const QPointF first = screen(robotOf(monitor, 0)->pos());
    EXPECT_LT(first.y(), centre.y() - 20);
    EXPECT_LT(first.x(), centre.x() - 20);

    ASSERT_NE(monitor.ballItem(), nullptr);
    expectNearPoint(screen(monitor.ballItem()->pos()), expectedScreen(1500, 1000), 1.0, "ball");
}

TEST_F(RealFieldViewTest, RightClickReportsAndMarksTheFieldPointUnderTheCursor)
{
    monitor.showVisionMessage(messageWithPoses());
    QVector<QPointF> sent;
    QObject::connect(&monitor, &VisionMonitor::changePlacePos, [&](float x, float y) { sent.append({x, y}); });

    for (int slot = 0; slot < int(std::size(kPoses)); ++slot) {
        const Pose& p = kPoses[slot];
        // Right-click on the robot as it is drawn: the point is the robot's field position.
        const QPointF onRobot = screen(robotOf(monitor, slot)->pos());
        sent.clear();
        click(Qt::RightButton, onRobot);
        ASSERT_EQ(sent.size(), 1) << describe(p);
        // One screen pixel is about 1.3 cm at this size; clicks land on whole pixels.
        EXPECT_NEAR(sent[0].x(), p.x / 10, 2.5) << describe(p);
        EXPECT_NEAR(sent[0].y(), p.y / 10, 2.5) << describe(p);
        ASSERT_NE(monitor.placePointItem(), nullptr);
        expectNearPoint(screen(monitor.placePointItem()->pos()), onRobot, 1.0, describe(p) + " mark");

        // The label (chosen yellow team, on side 2: the field's own frame) and
        // the cursor texts say the same point.
        const QString label = monitor.placeLabel()->text();
        const QStringList parts = label.mid(1, label.size() - 2).split(QStringLiteral(", "));
        ASSERT_EQ(parts.size(), 2) << label.toStdString();
        EXPECT_NEAR(parts[0].trimmed().toDouble(), sent[0].x(), 0.01) << label.toStdString();
        EXPECT_NEAR(parts[1].trimmed().toDouble(), sent[0].y(), 0.01) << label.toStdString();

        hover(onRobot);
        EXPECT_EQ(monitor.yellowCoordText()->text(), label) << describe(p);
        const QString blue = monitor.blueCoordText()->text();
        const QStringList blueParts = blue.mid(1, blue.size() - 2).split(QStringLiteral(", "));
        ASSERT_EQ(blueParts.size(), 2) << blue.toStdString();
        EXPECT_NEAR(blueParts[0].trimmed().toDouble(), -sent[0].x(), 0.01) << blue.toStdString();
        EXPECT_NEAR(blueParts[1].trimmed().toDouble(), -sent[0].y(), 0.01) << blue.toStdString();
    }
    EXPECT_EQ(moves.calls, 0);
}

TEST_F(RealFieldViewTest, PlacementFromTheBoxesIsDrawnWhereTheFieldHasIt)
{
    // Yellow on side 2 types the field's own frame; blue on side 1 its turned frame.
    struct Case {
        int teams;
        float x, y; // as typed, mm
        float fieldX, fieldY;
    };
    for (const Case c : {Case{1, 1500, 1000, 1500, 1000}, Case{2, 1500, 1000, -1500, -1000}}) {
        setup.teams = c.teams;
        monitor.setPlacePoint(c.x, c.y, false);
        expectNearPoint(screen(monitor.placePointItem()->pos()), expectedScreen(c.fieldX, c.fieldY), 1.0,
                        "team " + std::to_string(c.teams));
    }
}

TEST_F(RealFieldViewTest, EngineDrawingLiesOnTheRobotsItIsAbout)
{
    monitor.showVisionMessage(messageWithPoses());
    // Centimetres, field frame: a line from the first robot to the ball's
    // spot mirrored in y, a quarter arc around the centre from +x to +y and a
    // text at the second robot.
    monitor.applyGuiDebug(GuiDebugDatagramBuilder()
                              .line(1, 150, 100, 150, -100)
                              .arc(2, 0, 0, 20, 0, 90)
                              .text(0, 150, -100, "two")
                              .datagram());
    const QVector<GuiDebugRecord> drawn = monitor.guiDebugItem()->drawingList();
    ASSERT_EQ(drawn.size(), 3);
    const QGraphicsItem* overlay = monitor.guiDebugItem();
    const auto onScreen = [&](float x, float y) { return screen(overlay->mapToScene(QPointF(x, y))); };

    expectNearPoint(onScreen(drawn[0].x1, drawn[0].y1), screen(robotOf(monitor, 0)->pos()), 1.0, "line start");
    expectNearPoint(onScreen(drawn[0].x2, drawn[0].y2), screen(robotOf(monitor, 1)->pos()), 1.0, "line end");
    expectNearPoint(onScreen(drawn[2].x1, drawn[2].y1), screen(robotOf(monitor, 1)->pos()), 1.0, "text");

    // Arc angles come as the engine sends them, running from field +x towards
    // field -y; turned over with the field the arc keeps covering the same
    // field points, so 0..90 lies towards (+x, -y): up and to the right.
    const GuiDebugRecord& arc = drawn[1];
    const double mid = qDegreesToRadians(arc.startAngle + arc.spanAngle / 2.0);
    const QPointF midScene(arc.x1 + arc.radius * std::cos(mid), arc.y1 - arc.radius * std::sin(mid));
    const QPointF d = onScreen(float(midScene.x()), float(midScene.y())) - onScreen(arc.x1, arc.y1);
    const QPointF want = expectedScreen(1000, -1000) - expectedScreen(0, 0);
    expectNearPoint(d / std::hypot(d.x(), d.y()), want / std::hypot(want.x(), want.y()), 0.03, "arc middle");
    EXPECT_GT(d.x(), 5);
    EXPECT_LT(d.y(), -5);
}

// Both environments draw the field as seen from above, +x up and +y left,
// judged on the pixels of the grabbed view: the robots' own colours are
// looked for where the field position must appear, worked out from the
// widget's size alone. The client hands the simulator's state over turned
// half way round, so its record holds the position negated.
TEST_F(RealFieldViewTest, BothEnvironmentsShowTheFieldFromAbove)
{
    struct Case {
        const char* name;
        int envir;
        float recordSign; // what the record holds of a field position
    };
    // Field positions (mm) of yellow 1 and blue 2.
    const QPointF yellowAt(2000, 1500), blueAt(-2500, -1000);
    for (const Case c : {Case{"simulator", 1, -1.0f}, Case{"real field", 2, 1.0f}}) {
        setup.envir = c.envir;
        VisionMessage m;
        const int yellow = VisionMessage::kYellowFirst, blue = VisionMessage::kBlueFirst + 1;
        m.index[yellow] = 1;
        m.index[blue] = 2;
        m.found[yellow] = m.found[blue] = 1;
        m.x[yellow] = c.recordSign * float(yellowAt.x());
        m.y[yellow] = c.recordSign * float(yellowAt.y());
        m.x[blue] = c.recordSign * float(blueAt.x());
        m.y[blue] = c.recordSign * float(blueAt.y());
        monitor.showVisionMessage(m);
        // The last case's mark and its (yellow) label are not what is looked for.
        for (QGraphicsItem* mark :
             {static_cast<QGraphicsItem*>(monitor.placePointItem()), static_cast<QGraphicsItem*>(monitor.placeLabel())})
            if (mark) mark->hide();
        QApplication::processEvents();
        const QImage shot = view.viewport()->grab().toImage();

        // The 496 x 343 scene turned upright and fitted into the viewport.
        const QSizeF port = view.viewport()->size();
        const double zoom = std::min(port.width() / 343.0, port.height() / 496.0);
        const QPointF centre(port.width() / 2, port.height() / 2);
        const auto expected = [&](const QPointF& f) {
            return centre + QPointF(-f.y() * 301.0 / 6000.0, -f.x() * 440.0 / 9000.0) * zoom;
        };
        const auto isYellow = [](QRgb p) { return qRed(p) > 180 && qGreen(p) > 140 && qBlue(p) < 110; };
        const auto isBlue = [](QRgb p) { return qBlue(p) > 170 && qRed(p) < 120 && qGreen(p) > 80; };
        const QPointF yellowSeen = colourCentre(shot, isYellow);
        const QPointF blueSeen = colourCentre(shot, isBlue);
        expectNearPoint(yellowSeen, expected(yellowAt), 3.0, std::string(c.name) + ": yellow 1");
        expectNearPoint(blueSeen, expected(blueAt), 3.0, std::string(c.name) + ": blue 2");
        // In plain words: yellow above and left of the centre, blue below and right.
        EXPECT_LT(yellowSeen.x(), centre.x() - 40) << c.name;
        EXPECT_LT(yellowSeen.y(), centre.y() - 40) << c.name;
        EXPECT_GT(blueSeen.x(), centre.x() + 20) << c.name;
        EXPECT_GT(blueSeen.y(), centre.y() + 40) << c.name;

        // A right click on yellow as it is drawn marks that field point.
        QVector<QPointF> sent;
        const QMetaObject::Connection conn =
            QObject::connect(&monitor, &VisionMonitor::changePlacePos, [&](float x, float y) {
                sent.append({x, y});
            });
        click(Qt::RightButton, yellowSeen);
        QObject::disconnect(conn);
        ASSERT_EQ(sent.size(), 1) << c.name;
        EXPECT_NEAR(sent[0].x(), yellowAt.x() / 10, 5.0) << c.name;
        EXPECT_NEAR(sent[0].y(), yellowAt.y() / 10, 5.0) << c.name;
        expectNearPoint(screen(monitor.placePointItem()->pos()), yellowSeen, 1.5, std::string(c.name) + ": mark");
    }
}
