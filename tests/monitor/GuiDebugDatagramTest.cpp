/*
 * Checks parseGuiDebugDatagram and its builder. It tests scaling from centimetres to scene units,
 * where hidden and unknown records go, and how the declared count is capped by the limit and by
 * the records present. It also covers records with unusable numbers, text termination, the signed
 * colour byte, the byte layout the builder writes, and mirrorGuiDebugY. Most tests build a
 * datagram with GuiDebugDatagramBuilder and parse it with the field scale kSx and kSy. Exact-size
 * copies let sanitizers catch any read past the end.
 */
#include "monitor/GuiDebugDatagram.h"

#include <gtest/gtest.h>

#include <QtEndian>
#include <cmath>
#include <limits>

namespace {

// 9000 x 6000 mm field drawn 440 x 301 units.
const float kSx = 440.0f / 9000.0f;
// A coordinate sent as 100 cm is 1000 mm, which becomes 1000 * kSx, about 48.9 scene units.
const float kSy = 301.0f / 6000.0f;

GuiDebugDrawing parse(const QByteArray& datagram, bool convert = true)
{
    GuiDebugDrawing d;
    // EXPECT is used rather than ASSERT because gtest's ASSERT only works in functions returning
    // void. A failed parse still returns the drawing as it was left.
    EXPECT_TRUE(parseGuiDebugDatagram(datagram, convert, kSx, kSy, &d));
    return d;
}

// One record of each drawn type, in this order: line, arc, text, triangle, facing mark.
GuiDebugDatagramBuilder everyDrawnType()
{
    GuiDebugDatagramBuilder b;
    // The later tests index these records 0 to 4 in exactly this order.
    b.line(1, 100, 50, -200, -30)
        .arc(2, 100, 50, 50, 30, 120)
        .text(3, 100, 50, "kick")
        .triangle(4, 10, 20, 30, 40, 50, 60)
        .facingMark(5, 100, 50, 30);
    return b;
}

} // namespace

TEST(GuiDebugDatagram, ConvertsCentimetresToSceneUnitsPerRecordType)
{
    const GuiDebugDrawing d = parse(everyDrawnType().datagram());
    ASSERT_EQ(d.drawing.size(), 5);

    const GuiDebugRecord& line = d.drawing[0];
    EXPECT_EQ(line.type, GuiDebug::Line);
    EXPECT_EQ(line.color, 1);
    EXPECT_FLOAT_EQ(line.x1, 1000 * kSx);
    EXPECT_FLOAT_EQ(line.y1, 500 * kSy);
    EXPECT_FLOAT_EQ(line.x2, -2000 * kSx);
    EXPECT_FLOAT_EQ(line.y2, -300 * kSy);

    // The arc's centre follows the field scale, its radius is scene units already.
    const GuiDebugRecord& arc = d.drawing[1];
    EXPECT_FLOAT_EQ(arc.x1, 1000 * kSx);
    EXPECT_FLOAT_EQ(arc.y1, 500 * kSy);
    EXPECT_FLOAT_EQ(arc.radius, 50);
    EXPECT_EQ(arc.startAngle, 30);
    EXPECT_EQ(arc.spanAngle, 120);

    const GuiDebugRecord& text = d.drawing[2];
    EXPECT_EQ(text.text, QStringLiteral("kick"));
    EXPECT_FLOAT_EQ(text.x1, 1000 * kSx);

    const GuiDebugRecord& tri = d.drawing[3];
    EXPECT_FLOAT_EQ(tri.x2, 300 * kSx);
    EXPECT_FLOAT_EQ(tri.y2, 400 * kSy);
    EXPECT_FLOAT_EQ(tri.x3, 500 * kSx);
    EXPECT_FLOAT_EQ(tri.y3, 600 * kSy);

    // A facing mark keeps its start angle: 135 - angle.
    const GuiDebugRecord& mark = d.drawing[4];
    EXPECT_FLOAT_EQ(mark.x1, 1000 * kSx);
    // The facing mark was sent with 30, so 135 - 30 gives 105.
    EXPECT_FLOAT_EQ(mark.angle, 105);
}

TEST(GuiDebugDatagram, WithoutConversionValuesStayAsSent)
{
    const QByteArray dg = GuiDebugDatagramBuilder().line(0, 100, 50, -200, -30).facingMark(0, 7, 8, 30).datagram();
    const GuiDebugDrawing d = parse(dg, false);
    ASSERT_EQ(d.drawing.size(), 2);
    EXPECT_FLOAT_EQ(d.drawing[0].x1, 100);
    EXPECT_FLOAT_EQ(d.drawing[0].y2, -30);
    EXPECT_FLOAT_EQ(d.drawing[1].angle, 30);
}

TEST(GuiDebugDatagram, HiddenRecordsGoToTheSecondListAndUnknownTypesAreKept)
{
    const QByteArray dg =
        GuiDebugDatagramBuilder().hidden(0, 1, 2).line(0, 0, 0, 1, 1).record(42, 0, 3, 4).hidden(0, 5, 6).datagram();
    const GuiDebugDrawing d = parse(dg);
    ASSERT_EQ(d.hidden.size(), 2);
    // Hidden records skip scaling even with conversion on, so the 5 sent stays 5.
    EXPECT_FLOAT_EQ(d.hidden[1].x1, 5); // not converted
    ASSERT_EQ(d.drawing.size(), 2);
    EXPECT_EQ(d.drawing[0].type, GuiDebug::Line);
    // The unknown type 42 keeps its place among the drawn records.
    EXPECT_EQ(d.drawing[1].type, 42);
}

TEST(GuiDebugDatagram, UsesAtMostFiveHundredRecords)
{
    GuiDebugDatagramBuilder b;
    for (int i = 0; i < 600; ++i) b.line(0, float(i), 0, 0, 0);
    const GuiDebugDrawing d = parse(b.datagram(), false);
    // declaredCount still reports 600. The last kept x1 of 499 shows that the first 500 records
    // are the ones kept, in order.
    EXPECT_EQ(d.declaredCount, 600);
    ASSERT_EQ(d.drawing.size(), 500);
    EXPECT_FLOAT_EQ(d.drawing.last().x1, 499);
}

// The count field against what the datagram holds.
TEST(GuiDebugDatagram, CountIsBoundedByTheRecordsPresent)
{
    struct Case {
        const char* name;
        qint32 count;
        int records;
        int chopBytes; // bytes cut off the end
        int expected;
    };
    // The rows show the count in use is the declared count, capped by the complete records
    // present, with negative counts giving zero. In "last record cut short", chopping one byte
    // leaves 2 whole records. In "header cut to the count", only the count field remains, which
    // still parses.
    const Case cases[] = {
        {"count zero empties the drawing", 0, 3, 0, 0},
        {"count below the records", 2, 3, 0, 2},
        {"count above the records", 5, 2, 0, 2},
        {"negative count", -1, 3, 0, 0},
        {"huge count", std::numeric_limits<qint32>::max(), 3, 0, 3},
        {"smallest count", std::numeric_limits<qint32>::min(), 3, 0, 0},
        {"last record cut short", 3, 3, 1, 2},
        {"header only", 4, 0, 0, 0},
        {"header cut to the count", 4, 0, 4, 0},
    };
    for (const Case& c : cases) {
        GuiDebugDatagramBuilder b;
        for (int i = 0; i < c.records; ++i) b.line(0, 1, 1, 2, 2);
        b.declaredCount(c.count);
        QByteArray dg = b.datagram();
        dg.chop(c.chopBytes);
        // Read from an exact-size copy so any read past the end is caught by sanitizers.
        const QByteArray exact(dg.constData(), dg.size());
        GuiDebugDrawing d;
        ASSERT_TRUE(parseGuiDebugDatagram(exact, true, kSx, kSy, &d)) << c.name;
        EXPECT_EQ(d.drawing.size(), c.expected) << c.name;
    }
}

TEST(GuiDebugDatagram, DatagramWithoutACountIsRefused)
{
    GuiDebugDrawing d;
    d.declaredCount = 77;
    // Neither input holds a whole count field, so both are refused.
    EXPECT_FALSE(parseGuiDebugDatagram(QByteArray(), true, kSx, kSy, &d));
    EXPECT_FALSE(parseGuiDebugDatagram(QByteArray(3, '\x01'), true, kSx, kSy, &d));
    EXPECT_EQ(d.declaredCount, 77); // untouched
}

TEST(GuiDebugDatagram, SkipsRecordsWithUnusableNumbersAndKeepsTheRest)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const QByteArray dg = GuiDebugDatagramBuilder()
                              .line(0, nan, 0, 1, 1)
                              .line(1, 0, 0, 10, 10) // kept
                              .arc(0, 0, 0, inf, 0, 90)
                              .triangle(0, 0, 0, 1, 1, 2, -inf)
                              .text(0, 1e30f, 0, "far away")
                              .facingMark(0, 0, 0, nan)
                              .line(2, 1, 2, 3, 4) // kept
                              .datagram();
    const GuiDebugDrawing d = parse(dg);
    // The five skipped records include a finite but huge 1e30 position as well as NaN and
    // infinities. Colours 1 and 2 show that the kept records stay in order.
    EXPECT_EQ(d.skipped, 5);
    ASSERT_EQ(d.drawing.size(), 2);
    EXPECT_EQ(d.drawing[0].color, 1);
    EXPECT_EQ(d.drawing[1].color, 2);
}

TEST(GuiDebugDatagram, TextEndsAtItsNulOrAtTheRecordEnd)
{
    const QByteArray full(GuiDebug::kMaxTextBytes, 'a');
    // The false argument writes the text without a terminating NUL, filling the whole text field.
    QByteArray dg = GuiDebugDatagramBuilder().text(0, 0, 0, full, false).text(0, 0, 0, "short").datagram();
    const GuiDebugDrawing d = parse(dg);
    ASSERT_EQ(d.drawing.size(), 2);
    EXPECT_EQ(d.drawing[0].text, QString(68, QLatin1Char('a')));
    EXPECT_EQ(d.drawing[1].text, QStringLiteral("short"));

    // An unterminated text in the last record of an exact-size datagram.
    dg = GuiDebugDatagramBuilder().text(0, 0, 0, full, false).datagram();
    const QByteArray exact(dg.constData(), dg.size());
    // The last record of an exact-size buffer still yields the full 68 characters, so reading
    // stops at the datagram end.
    EXPECT_EQ(parse(exact).drawing.value(0).text.size(), 68);
}

TEST(GuiDebugDatagram, ColourIndexIsReadAsSignedByte)
{
    const QByteArray dg = GuiDebugDatagramBuilder().line(-3, 0, 0, 1, 1).line(200, 0, 0, 1, 1).datagram();
    const GuiDebugDrawing d = parse(dg);
    ASSERT_EQ(d.drawing.size(), 2);
    EXPECT_EQ(d.drawing[0].color, -3);
    // A colour of 200 fits in one byte, and read back as signed it equals qint8(200), which is
    // -56.
    EXPECT_EQ(d.drawing[1].color, qint8(200));
}

TEST(GuiDebugDatagram, BuilderWritesTheWireLayout)
{
    const QByteArray dg = GuiDebugDatagramBuilder().arc(6, 1.5f, -2.0f, 50.0f, -45, 270).datagram();
    ASSERT_EQ(dg.size(), GuiDebug::kHeaderSize + GuiDebug::kRecordSize);
    const uchar* p = reinterpret_cast<const uchar*>(dg.constData());
    EXPECT_EQ(qFromLittleEndian<qint32>(p), 1);
    // The record starts after an 8-byte header whose first four bytes hold the count. Byte 3 holds
    // the colour, offsets 12 and 16 the two floats, and 24 and 26 the 16-bit angles.
    const uchar* r = p + 8;
    EXPECT_EQ(r[0], 2);
    EXPECT_EQ(r[3], 6);
    EXPECT_EQ(qFromLittleEndian<quint32>(r + 12), 0x3FC00000u); // 1.5f
    EXPECT_EQ(qFromLittleEndian<quint32>(r + 16), 0xC0000000u); // -2.0f
    EXPECT_EQ(qFromLittleEndian<qint16>(r + 24), -45);
    EXPECT_EQ(qFromLittleEndian<qint16>(r + 26), 270);
}

// A field drawn with y against the scene's needs the drawing's mirror image:
// every point and every arc turned over the x axis, texts still upright.
TEST(GuiDebugDatagram, MirroringGivesTheMirrorImageOfEachShape)
{
    const QByteArray dg = everyDrawnType().record(42, 0, 3, 4).hidden(0, 5, 6).datagram();
    const GuiDebugDrawing plain = parse(dg);
    GuiDebugDrawing mirrored = parse(dg);
    mirrorGuiDebugY(&mirrored);
    ASSERT_EQ(mirrored.drawing.size(), plain.drawing.size());

    // The first five records are the drawn types: each y is negated and each x kept.
    for (int i = 0; i < 5; ++i) {
        const GuiDebugRecord& a = plain.drawing[i];
        const GuiDebugRecord& b = mirrored.drawing[i];
        EXPECT_FLOAT_EQ(b.x1, a.x1) << i;
        EXPECT_FLOAT_EQ(b.y1, -a.y1) << i;
        EXPECT_FLOAT_EQ(b.x2, a.x2) << i;
        EXPECT_FLOAT_EQ(b.y2, -a.y2) << i;
        EXPECT_FLOAT_EQ(b.x3, a.x3) << i;
        EXPECT_FLOAT_EQ(b.y3, -a.y3) << i;
    }
    EXPECT_EQ(mirrored.drawing[2].text, QStringLiteral("kick"));

    // The arc covered 30..150 degrees; its mirror image covers -150..-30.
    const GuiDebugRecord& arc = mirrored.drawing[1];
    // 30 plus 120 ends at 150, so the mirror covers -150 to -30. Comparing the minimum and maximum
    // accepts either direction of span.
    EXPECT_EQ(qMin(arc.startAngle, qint16(arc.startAngle + arc.spanAngle)), -150);
    EXPECT_EQ(qMax(arc.startAngle, qint16(arc.startAngle + arc.spanAngle)), -30);
    EXPECT_FLOAT_EQ(arc.radius, plain.drawing[1].radius);

    // A facing mark is a 270-degree chord drawn from its start angle; the 90
    // degrees it leaves open turn over with the rest.
    const auto openCentre = [](float start) { return std::fmod(std::fmod(start + 315.0f, 360.0f) + 360.0f, 360.0f); };
    EXPECT_NEAR(openCentre(mirrored.drawing[4].angle), std::fmod(360.0f - openCentre(plain.drawing[4].angle), 360.0f),
                1e-3);

    // What is never drawn stays as sent.
    EXPECT_FLOAT_EQ(mirrored.drawing[5].y1, 4);
    ASSERT_EQ(mirrored.hidden.size(), 1);
    EXPECT_FLOAT_EQ(mirrored.hidden[0].y1, 6);
}

TEST(GuiDebugDatagram, MirroringAnArcOfTheLowestSpanStaysInRange)
{
    // Negating -32768 does not fit in a qint16, so both angles are expected to come back as 32767.
    GuiDebugDrawing d = parse(GuiDebugDatagramBuilder().arc(0, 0, 0, 10, -32768, -32768).datagram());
    mirrorGuiDebugY(&d);
    ASSERT_EQ(d.drawing.size(), 1);
    EXPECT_EQ(d.drawing[0].startAngle, 32767);
    EXPECT_EQ(d.drawing[0].spanAngle, 32767);
}
