/*
 * Tests the monitor's field scene: how it maps a configured field size in millimetres onto a 440
 * by 301 drawing, how it places and removes robot and ball items, and how it runs the debug
 * overlay fed by datagrams. A TestZoo is built either from fieldOf or, with no argument, from the
 * field type in Config. Results are read back through the zoo's accessors, or by painting an item
 * into a QImage and sampling pixels. DebugCapture collects debug output so a test can check which
 * messages were logged.
 */
#include "FieldTestSupport.h"

#include "monitor/ui/FieldPictures.h"
#include "monitor/GuiDebugDatagram.h"
#include "monitor/ui/QGraphicsGuiDebugItem.h"
#include "monitor/ui/QGraphicsRobotItem.h"
#include "settings/Config.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QGraphicsPixmapItem>
#include <QPainter>
#include <QTimer>

TEST(SoccerZoo, ScalesAConfiguredFieldTypeOntoTheDrawing)
{
    DebugCapture debug;
    TestZoo zoo(fieldOf(9000, 6000));
    // Each axis has its own scale, drawing size over field size: 440/9000 ≈ 0.04889 and 301/6000 ≈
    // 0.05017.
    EXPECT_FLOAT_EQ(zoo.scaleX(), 440.0f / 9000.0f);
    EXPECT_FLOAT_EQ(zoo.scaleY(), 301.0f / 6000.0f);
    EXPECT_EQ(zoo.fieldToScene(0, 0), QPointF(0, 0));
    // Half-length 4500 × 0.04889 = 220 and half-width -3000 × 0.05017 = -150.5.
    const QPointF corner = zoo.fieldToScene(4500, -3000);
    EXPECT_NEAR(corner.x(), 220.0, 1e-4);
    EXPECT_NEAR(corner.y(), -150.5, 1e-4);
    // With the flag false the point is returned as given, without scaling.
    EXPECT_EQ(zoo.fieldToScene(4500, -3000, false), QPointF(4500, -3000));
    const QPointF back = zoo.sceneToField(float(corner.x()), float(corner.y()));
    EXPECT_NEAR(back.x(), 4500, 0.01);
    EXPECT_NEAR(back.y(), -3000, 0.01);
    EXPECT_TRUE(debug.lines().contains(
        QStringLiteral("Scale real field size with scale: %1, %2").arg(440.0f / 9000.0f).arg(301.0f / 6000.0f)))
        << debug.lines().join('|').toStdString();
    // The scene rect is 28 units wider and 21 units taller on each side than the scaled field,
    // from (-248, -171.5) to (248, 171.5).
    EXPECT_EQ(zoo.sceneRect(), QRectF(-248, -171.5, 496, 343));
}

// The monitor shows the field type saved at the last start and follows the
// operator's choice at once.
TEST(SoccerZoo, FollowsTheSelectedFieldType)
{
    ScopedWorkDir dir;
    dir.write(Config::fileName(), R"({"fields": [{"label": "Full", "valid_length": 9000, "valid_width": 6000},
                                                 {"label": "Half", "valid_length": 4500, "valid_width": 3000}],
                                      "monitor": {"field_type": 1}})");
    // Makes Config read the file just written in the work directory, so field type 1 ("Half")
    // applies before the zoo is built.
    Config::resetInstanceForTests();
    {
        TestZoo zoo;
        EXPECT_FLOAT_EQ(zoo.scaleX(), 440.0f / 4500.0f);
        EXPECT_FLOAT_EQ(zoo.scaleY(), 301.0f / 3000.0f);
        struct Step {
            unsigned type;
            bool accepted;
            float length, width;
            bool redrawn; // what was drawn at the old scale is gone
        };
        // Type 7 has no field entry, so it is refused and the old scale and drawing stay. Choosing
        // type 1 again while it is already selected is accepted, but nothing is redrawn.
        const Step steps[] = {{0, true, 9000, 6000, true},
                              {1, true, 4500, 3000, true},
                              {7, false, 4500, 3000, false},
                              {1, true, 4500, 3000, false}};
        for (const Step& s : steps) {
            SCOPED_TRACE(s.type);
            // A ball is placed before every step, so a null ball afterwards shows that the scene
            // was cleared.
            zoo.placeBall(100, 100);
            EXPECT_EQ(Config::instance()->setFieldType(s.type), s.accepted);
            EXPECT_FLOAT_EQ(zoo.scaleX(), 440.0f / s.length);
            EXPECT_FLOAT_EQ(zoo.scaleY(), 301.0f / s.width);
            EXPECT_EQ(zoo.ballItem() == nullptr, s.redrawn);
        }
    }
    // Reset again so that later tests do not keep settings read from the temporary directory.
    Config::resetInstanceForTests();
}

TEST(SoccerZoo, FieldTypeEqualToTheDrawingKeepsUnitScale)
{
    DebugCapture debug;
    TestZoo zoo(fieldOf(440, 301));
    EXPECT_FLOAT_EQ(zoo.scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(zoo.scaleY(), 1.0f);
    // At unit scale the scale message is not logged.
    EXPECT_FALSE(debug.contains("Scale real field size"));
}

TEST(SoccerZoo, FieldTypeWithoutUsableSizeKeepsUnitScale)
{
    // A zero, negative or NaN length gives unit scale on both axes, even though the width of 6000
    // is usable.
    for (float bad : {0.0f, -9000.0f, std::numeric_limits<float>::quiet_NaN()}) {
        TestZoo zoo(fieldOf(bad, 6000));
        EXPECT_FLOAT_EQ(zoo.scaleX(), 1.0f) << bad;
        EXPECT_FLOAT_EQ(zoo.scaleY(), 1.0f) << bad;
    }
}

TEST(SoccerZoo, PlacesRobotsOnlyForKnownTeamsAndNumbers)
{
    TestZoo zoo(fieldOf(9000, 6000));
    struct Case {
        int team, number;
        bool placed;
    };
    // Numbers 1 to 12 are accepted for teams 0 and 1. Other numbers for a known team are dropped
    // without any log line.
    const Case cases[] = {{0, 1, true},  {0, 12, true},  {1, 1, true},   {1, 12, true},
                          {0, 0, false}, {0, 13, false}, {1, -1, false}, {1, 255, false}};
    for (const Case& c : cases) {
        DebugCapture debug;
        zoo.placeRobot(c.team, c.number, 1000, -500, 30);
        EXPECT_EQ(zoo.robotItem(c.team, c.number) != nullptr, c.placed) << c.team << "/" << c.number;
        EXPECT_TRUE(debug.lines().isEmpty()) << c.team << "/" << c.number; // ignored without a word
    }
    int robots = 0;
    for (QGraphicsItem* item : zoo.items())
        if (item->type() == QGraphicsRobotItem::Type) ++robots;
    // Only the four accepted cases created items. Repeated placements of the same robot add
    // nothing more.
    EXPECT_EQ(robots, 4);

    DebugCapture debug;
    // An unknown team, unlike an unknown number, logs "Unsupported team_id", and it has no slot at
    // all.
    zoo.placeRobot(2, 1, 0, 0, 0);
    EXPECT_TRUE(debug.contains("Unsupported team_id"));
    EXPECT_EQ(zoo.robotSlot(2, 1), nullptr);
    EXPECT_EQ(zoo.robotSlot(-1, 1), nullptr);
}

TEST(SoccerZoo, RobotItemTakesScaledPositionAndTurnedHeading)
{
    TestZoo zoo(fieldOf(9000, 6000));
    zoo.placeRobot(1, 7, 1000, -500, 30);
    QGraphicsRobotItem* robot = zoo.robotItem(1, 7);
    ASSERT_NE(robot, nullptr);
    EXPECT_EQ(robot->type(), 31);
    EXPECT_EQ(robot->team(), 1);
    EXPECT_EQ(robot->number(), 7);
    // 1000 × 440/9000 ≈ 48.89 and -500 × 301/6000 ≈ -25.08.
    EXPECT_NEAR(robot->pos().x(), 1000 * 440.0 / 9000, 1e-4);
    EXPECT_NEAR(robot->pos().y(), -500 * 301.0 / 6000, 1e-4);
    // Rotation is -(heading + 90): heading 30 gives -120, and heading -90 below gives 0.
    EXPECT_DOUBLE_EQ(robot->rotation(), -120.0);
    // The picture is centred on the item's origin.
    EXPECT_EQ(robot->labelRect().center(), QPointF(0, 0));
    EXPECT_EQ(robot->boundingRect().center(), QPointF(0, 0));

    // Placing again moves the same item; unscaled positions are taken as scene units.
    zoo.placeRobot(1, 7, 10, 20, -90, false);
    EXPECT_EQ(zoo.robotItem(1, 7), robot);
    EXPECT_EQ(robot->pos(), QPointF(10, 20));
    EXPECT_DOUBLE_EQ(robot->rotation(), 0.0);

    zoo.removeRobot(1, 7);
    EXPECT_EQ(zoo.robotItem(1, 7), nullptr);
    zoo.removeRobot(1, 7); // already gone: nothing happens
}

TEST(SoccerZoo, BallIsCentredOnItsScaledPosition)
{
    TestZoo zoo(fieldOf(9000, 6000));
    EXPECT_EQ(zoo.ballItem(), nullptr);
    // (-4500, 3000) maps to the drawing's corner, (-220, 150.5).
    zoo.placeBall(-4500, 3000);
    ASSERT_NE(zoo.ballItem(), nullptr);
    EXPECT_NEAR(zoo.ballItem()->pos().x(), -220, 1e-4);
    EXPECT_NEAR(zoo.ballItem()->pos().y(), 150.5, 1e-4);
    EXPECT_EQ(zoo.ballItem()->boundingRect().center(), QPointF(0, 0));
    zoo.removeBall();
    EXPECT_EQ(zoo.ballItem(), nullptr);
}

TEST(SoccerZoo, NonFinitePositionsAreNotDrawn)
{
    TestZoo zoo(fieldOf(9000, 6000));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN or infinite coordinate leaves the item undrawn.
    zoo.placeBall(nan, 0);
    zoo.placeRobot(0, 1, 0, std::numeric_limits<float>::infinity(), 0);
    EXPECT_EQ(zoo.ballItem(), nullptr);
    EXPECT_EQ(zoo.robotItem(0, 1), nullptr);
    // A NaN heading still places the robot, turned as for heading 0: -(0 + 90) = -90.
    zoo.placeRobot(0, 2, 0, 0, nan);
    ASSERT_NE(zoo.robotItem(0, 2), nullptr);
    EXPECT_DOUBLE_EQ(zoo.robotItem(0, 2)->rotation(), -90.0);
}

TEST(SoccerZoo, ClearZooRemovesBallRobotsAndDebugDrawing)
{
    TestZoo zoo(fieldOf(9000, 6000));
    zoo.clearZoo(); // empty scene: nothing to do
    EXPECT_TRUE(zoo.items().isEmpty());

    zoo.placeBall(0, 0);
    for (int n = 1; n <= 12; ++n) {
        zoo.placeRobot(0, n, n * 100.0f, 0, 0);
        zoo.placeRobot(1, n, -n * 100.0f, 0, 0);
    }
    ASSERT_TRUE(zoo.applyGuiDebug(GuiDebugDatagramBuilder().line(0, 0, 0, 10, 10).datagram()));
    ASSERT_TRUE(zoo.debugTimer()->isActive());
    // 1 ball, 24 robots and 1 debug overlay make 26 items.
    EXPECT_EQ(zoo.items().size(), 26);

    zoo.clearZoo();
    EXPECT_TRUE(zoo.items().isEmpty());
    EXPECT_EQ(zoo.ballItem(), nullptr);
    EXPECT_EQ(zoo.guiDebugItem(), nullptr);
    EXPECT_EQ(zoo.robotItem(0, 12), nullptr);
    // Clearing also stops the expiry timer started by the datagram.
    EXPECT_FALSE(zoo.debugTimer()->isActive());
}

TEST(SoccerZoo, DebugDatagramCreatesOneOverlayAndReplacesItsDrawing)
{
    TestZoo zoo(fieldOf(9000, 6000));
    ASSERT_TRUE(zoo.applyGuiDebug(GuiDebugDatagramBuilder().line(1, 100, 50, 0, 0).hidden(0, 1, 1).datagram()));
    QGraphicsGuiDebugItem* item = zoo.guiDebugItem();
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->type(), 27);
    // The overlay sits at the origin and covers the whole scene rect.
    EXPECT_EQ(item->pos(), QPointF(0, 0));
    EXPECT_EQ(item->boundingRect(), zoo.sceneRect());
    ASSERT_EQ(item->drawingList().size(), 1);
    // Debug coordinate 100 becomes 1000 mm, then is scaled: 1000 × 440/9000 ≈ 48.89.
    EXPECT_FLOAT_EQ(item->drawingList()[0].x1, 1000 * 440.0f / 9000.0f);
    EXPECT_EQ(item->hiddenList().size(), 1);

    ASSERT_TRUE(zoo.applyGuiDebug(GuiDebugDatagramBuilder().arc(2, 0, 0, 5, 0, 90).arc(2, 1, 1, 5, 0, 90).datagram()));
    EXPECT_EQ(zoo.guiDebugItem(), item);
    EXPECT_EQ(item->drawingList().size(), 2);
    EXPECT_TRUE(item->hiddenList().isEmpty());

    // Count 0 empties the drawing; a datagram without a count changes nothing.
    ASSERT_TRUE(zoo.applyGuiDebug(GuiDebugDatagramBuilder().datagram()));
    EXPECT_TRUE(item->drawingList().isEmpty());
    zoo.applyGuiDebug(GuiDebugDatagramBuilder().line(0, 0, 0, 1, 1).datagram());
    // This datagram is refused and leaves the single line from the previous datagram in place.
    EXPECT_FALSE(zoo.applyGuiDebug(QByteArray("\x01\x00", 2)));
    EXPECT_EQ(item->drawingList().size(), 1);
}

TEST(SoccerZoo, DebugDrawingExpiresAfterOneSecondButTheOverlayStays)
{
    TestZoo zoo(fieldOf(9000, 6000));
    ASSERT_TRUE(zoo.applyGuiDebug(GuiDebugDatagramBuilder().line(0, 0, 0, 10, 10).hidden(0, 0, 0).datagram()));
    QGraphicsGuiDebugItem* item = zoo.guiDebugItem();
    ASSERT_TRUE(zoo.debugTimer()->isActive());
    // The drawing expires 1000 ms after a datagram. The wait below allows up to 10 s.
    EXPECT_EQ(zoo.debugTimer()->interval(), 1000);

    ASSERT_TRUE(waitUntil([&] { return item->drawingList().isEmpty(); }, 10000));
    EXPECT_TRUE(item->hiddenList().isEmpty());
    EXPECT_EQ(zoo.guiDebugItem(), item);
    EXPECT_TRUE(zoo.items().contains(item));
    EXPECT_FALSE(zoo.debugTimer()->isActive());

    // The next datagram draws again on the same overlay.
    ASSERT_TRUE(zoo.applyGuiDebug(GuiDebugDatagramBuilder().line(0, 0, 0, 10, 10).datagram()));
    EXPECT_EQ(zoo.guiDebugItem(), item);
    EXPECT_EQ(item->drawingList().size(), 1);
}

TEST(SoccerZoo, ArcKeepsItsRadiusWhileItsCentreFollowsTheScale)
{
    // Radius 50 draws a 100-unit circle on any field; the centre (200, 0) cm
    // lands at 2000 mm x scale.
    for (float length : {9000.0f, 12000.0f}) {
        TestZoo zoo(fieldOf(length, 6000));
        zoo.applyGuiDebug(GuiDebugDatagramBuilder().arc(1, 200, 0, 50, 0, 360).datagram());
        const GuiDebugRecord arc = zoo.guiDebugItem()->drawingList().value(0);
        // The centre 2000 mm is scaled: about 97.78 on the 9000 mm field and 73.33 on the 12000 mm
        // field. The radius is not scaled.
        const float cx = 2000 * 440.0f / length;
        EXPECT_FLOAT_EQ(arc.x1, cx);

        // Paint the overlay alone and find the circle's extent along its centre row.
        QImage img(600, 400, QImage::Format_ARGB32);
        img.fill(Qt::black);
        QPainter p(&img);
        // Scene origin at pixel (300, 200). Colour 1 is red, so the red channel on row 200 finds
        // the circle's two crossings.
        p.translate(300, 200);
        zoo.guiDebugItem()->paint(&p, nullptr, nullptr);
        p.end();
        int left = -1, right = -1;
        for (int x = 0; x < img.width(); ++x) {
            if (qRed(img.pixel(x, 200)) > 120) {
                if (left < 0) left = x;
                right = x;
            }
        }
        // The tolerance of 1.5 pixels allows for the pen width on each edge.
        EXPECT_NEAR(left - 300, cx - 50, 1.5) << length;
        EXPECT_NEAR(right - 300, cx + 50, 1.5) << length;
    }
}

TEST(SoccerZoo, DebugColoursComeFromTheTableWithColourZeroForBadIndexes)
{
    EXPECT_EQ(QGraphicsGuiDebugItem::colorAt(1), QColor(240, 0, 0));
    EXPECT_EQ(QGraphicsGuiDebugItem::colorAt(7), QColor(92, 7, 233));
    EXPECT_EQ(QGraphicsGuiDebugItem::colorAt(9), QColor(Qt::black));

    // Lines of colour 1, 10 and -1, painted four times enlarged so the
    // 0.9-unit pen covers whole pixels.
    TestZoo zoo(fieldOf(440, 301));
    zoo.applyGuiDebug(GuiDebugDatagramBuilder()
                          .line(1, -10, -10, 10, -10)
                          .line(10, -10, 0, 10, 0)
                          .line(-1, -10, 10, 10, 10)
                          .datagram(),
                      false);
    QImage img(160, 160, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.translate(80, 80);
    // The lines at y -10, 0 and 10 land on pixel rows 40, 80 and 120. Row 60, between two lines,
    // stays black.
    p.scale(4, 4);
    zoo.guiDebugItem()->paint(&p, nullptr, nullptr);
    p.end();
    EXPECT_EQ(QColor(img.pixel(80, 40)), QColor(240, 0, 0));
    // The test expects colour indexes 10 and -1 to paint white.
    EXPECT_EQ(QColor(img.pixel(80, 80)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(80, 120)), QColor(Qt::white));
    EXPECT_EQ(QColor(img.pixel(80, 60)), QColor(Qt::black));
}

TEST(SoccerZoo, FacingMarkIsARobotSizedChordOpenTowardsItsAngle)
{
    TestZoo zoo(fieldOf(440, 301));
    // Angle 0 converts to start 135 degrees; 270 degrees on from there the
    // chord leaves open the quarter centred on 90 degrees (towards -y).
    zoo.applyGuiDebug(GuiDebugDatagramBuilder().facingMark(0, 0, 0, 0).datagram(), false);
    ASSERT_FLOAT_EQ(zoo.guiDebugItem()->drawingList().value(0).angle, 0);
    zoo.applyGuiDebug(GuiDebugDatagramBuilder().facingMark(0, 0, 0, 0).datagram(), true);
    ASSERT_FLOAT_EQ(zoo.guiDebugItem()->drawingList().value(0).angle, 135);

    const qreal d = QGraphicsGuiDebugItem::facingMarkDiameter();
    // With a diameter above 4 units, the sampled offsets below fall on distinct pixels.
    ASSERT_GT(d, 4);
    QImage img(100, 100, QImage::Format_ARGB32);
    img.fill(Qt::black);
    QPainter p(&img);
    p.translate(50, 50);
    zoo.guiDebugItem()->paint(&p, nullptr, nullptr);
    p.end();
    // Between the chord (0.71 r from the centre) and the circle lies the open part.
    const int off = int(d / 2 * 0.88);
    EXPECT_GT(qGreen(img.pixel(50, 50 + off)), 40);              // filled below the centre
    EXPECT_LT(qGreen(img.pixel(50, 50 - off)), 10);              // open above it
    EXPECT_GT(qGreen(img.pixel(50, 50 - int(d / 2 * 0.5))), 40); // inside the chord
    EXPECT_EQ(qGreen(img.pixel(50 + int(d), 50)), 0);            // nothing beyond the diameter
}

TEST(SoccerZoo, RobotPicturesShowTheirFrontWhereTheItemExpectsIt)
{
    // A robot's flat front is nearer the centre than its round back: the
    // opaque rows must end closer to the centre on the front's side.
    ASSERT_EQ(FieldPictures::robotFront(), QPointF(0, -1));
    for (int team : {0, 1}) {
        // The picture's front is (0, -1), its top edge, so the front's opaque rows must end nearer
        // the centre than the back's.
        const QImage img = FieldPictures::robot(team).toImage().convertToFormat(QImage::Format_ARGB32);
        int top = -1, bottom = -1;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if (qAlpha(img.pixel(x, y)) > 128) {
                    if (top < 0) top = y;
                    bottom = y;
                }
        ASSERT_GE(top, 0) << team;
        const double centre = (img.height() - 1) / 2.0;
        // For example, with height 40 the centre is 19.5. If top is 5, the distance 14.5 is less
        // than bottom - 19.5 - 4 only when bottom is above 38.
        EXPECT_LT(centre - top, bottom - centre - 0.1 * img.height()) << "team " << team;
    }
}
