/*
 * Decodes the engine's debug-drawing datagrams into typed records and builds such datagrams byte
 * by byte. parseGuiDebugDatagram reads the little-endian count and bounds it by the whole records
 * present and by kMaxRecords. It then hands each 88-byte slot to convertRecord, which reads only
 * the fields its type uses, scales coordinates when asked and rejects unusable ones. Hidden
 * records are split from drawn ones, and mirrorGuiDebugY can flip a converted drawing in place.
 * The builder writes the offsets convertRecord reads: type at byte 0, colour at 3, floats from 12
 * to 40, text from 20.
 */
#include "monitor/GuiDebugDatagram.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Reads four bytes as a little-endian bit pattern and copies them into a float, so neither host
// byte order nor the alignment of p matters.
float readFloat(const char* p)
{
    const quint32 bits = qFromLittleEndian<quint32>(reinterpret_cast<const uchar*>(p));
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// The inverse of readFloat: four bytes, little-endian, no alignment needed.
void writeFloat(char* p, float v)
{
    quint32 bits;
    std::memcpy(&bits, &v, sizeof bits);
    qToLittleEndian<quint32>(bits, reinterpret_cast<uchar*>(p));
}

// Rejects NaN, infinities and magnitudes above kMaxSceneCoordinate; applied after scaling, so
// values that grow too large only once multiplied fail too.
bool usable(float v) { return std::isfinite(v) && std::fabs(v) <= GuiDebug::kMaxSceneCoordinate; }

// Converts one 88-byte record; false when a coordinate it needs is unusable.
bool convertRecord(const char* r, bool convert, float sx, float sy, GuiDebugRecord* out)
{
    GuiDebugRecord rec;
    rec.type = static_cast<quint8>(r[0]);
    rec.color = static_cast<qint8>(r[3]);
    // Scene units per centimetre: with convert on and sx 0.25, kx is 2.5, so x = 200 becomes 500;
    // with convert off the raw numbers pass through.
    const float kx = convert ? 10.0f * sx : 1.0f;
    const float ky = convert ? 10.0f * sy : 1.0f;

    switch (rec.type) {
    case GuiDebug::Line:
        rec.x1 = readFloat(r + 12) * kx;
        rec.y1 = readFloat(r + 16) * ky;
        rec.x2 = readFloat(r + 24) * kx;
        rec.y2 = readFloat(r + 28) * ky;
        if (!usable(rec.x1) || !usable(rec.y1) || !usable(rec.x2) || !usable(rec.y2)) return false;
        break;
    case GuiDebug::Arc:
        rec.x1 = readFloat(r + 12) * kx;
        rec.y1 = readFloat(r + 16) * ky;
        rec.radius = readFloat(r + 20); // already in scene units
        // The two int16 angles sit in the bytes a line uses for x2; they are neither scaled nor
        // checked.
        rec.startAngle = qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(r + 24));
        rec.spanAngle = qFromLittleEndian<qint16>(reinterpret_cast<const uchar*>(r + 26));
        if (!usable(rec.x1) || !usable(rec.y1) || !usable(rec.radius)) return false;
        break;
    case GuiDebug::Text: {
        rec.x1 = readFloat(r + 12) * kx;
        rec.y1 = readFloat(r + 16) * ky;
        if (!usable(rec.x1) || !usable(rec.y1)) return false;
        const char* text = r + GuiDebug::kTextOffset;
        // The search is bounded to the 68 bytes left in the record: without a terminator all 68
        // bytes become the text, so reading never passes the record's end.
        const void* nul = std::memchr(text, '\0', GuiDebug::kMaxTextBytes);
        const int len = nul ? int(static_cast<const char*>(nul) - text) : GuiDebug::kMaxTextBytes;
        rec.text = QString::fromUtf8(text, len);
        break;
    }
    case GuiDebug::Triangle:
        rec.x1 = readFloat(r + 12) * kx;
        rec.y1 = readFloat(r + 16) * ky;
        rec.x2 = readFloat(r + 24) * kx;
        rec.y2 = readFloat(r + 28) * ky;
        rec.x3 = readFloat(r + 36) * kx;
        rec.y3 = readFloat(r + 40) * ky;
        if (!usable(rec.x1) || !usable(rec.y1) || !usable(rec.x2) || !usable(rec.y2) || !usable(rec.x3) ||
            !usable(rec.y3))
            return false;
        break;
    case GuiDebug::FacingMark: {
        rec.x1 = readFloat(r + 12) * kx;
        rec.y1 = readFloat(r + 16) * ky;
        const float angle = readFloat(r + 20);
        // Converted, the sent angle becomes a start angle: 30 gives 105; unconverted it is kept as
        // sent.
        rec.angle = convert ? 135.0f - angle : angle;
        if (!usable(rec.x1) || !usable(rec.y1) || !usable(rec.angle)) return false;
        break;
    }
    default:
        // Hidden (9) and unknown types are kept but never drawn: no coordinates to check.
        rec.x1 = readFloat(r + 12);
        rec.y1 = readFloat(r + 16);
        break;
    }
    *out = rec;
    return true;
}

} // namespace

namespace {

qint16 negated(qint16 v)
{
    // Negating -32768 does not fit in qint16, so it maps to 32767; every other value is simply
    // negated.
    return v == std::numeric_limits<qint16>::min() ? std::numeric_limits<qint16>::max() : qint16(-v);
}

void mirrorRecordY(GuiDebugRecord* r)
{
    // Hidden and unknown records carry their numbers as sent: never drawn.
    if (r->type != GuiDebug::Line && r->type != GuiDebug::Arc && r->type != GuiDebug::Text &&
        r->type != GuiDebug::Triangle && r->type != GuiDebug::FacingMark)
        return;
    r->y1 = -r->y1;
    r->y2 = -r->y2;
    r->y3 = -r->y3;
    // Arcs turn the other way: start 30, span 90 becomes start -30, span -90.
    if (r->type == GuiDebug::Arc) {
        r->startAngle = negated(r->startAngle);
        r->spanAngle = negated(r->spanAngle);
    } else if (r->type == GuiDebug::FacingMark) {
        // The chord spans 270 degrees from its start: mirrored, it ends where
        // it began, so it starts 270 degrees earlier.
        r->angle = -r->angle - 270.0f;
    }
}

} // namespace

void mirrorGuiDebugY(GuiDebugDrawing* drawing)
{
    // Only the drawn records are mirrored; the hidden list keeps its values as sent.
    for (GuiDebugRecord& r : drawing->drawing) mirrorRecordY(&r);
}

bool parseGuiDebugDatagram(const QByteArray& datagram, bool convert, float scaleX, float scaleY, GuiDebugDrawing* out)
{
    if (datagram.size() < 4) return false;
    GuiDebugDrawing result;
    // The count is read even when the 8-byte header is incomplete; declaredCount keeps it as sent,
    // negative values included.
    result.declaredCount = qFromLittleEndian<qint32>(reinterpret_cast<const uchar*>(datagram.constData()));

    // Only whole records count: 8 + 3 x 88 + 40 = 312 bytes gives 3, and a datagram of 4 to 7
    // bytes gives 0.
    const int available = datagram.size() >= GuiDebug::kHeaderSize
                              ? (datagram.size() - GuiDebug::kHeaderSize) / GuiDebug::kRecordSize
                              : 0;
    // A negative count yields no record; a count of 1000 over 600 whole records yields 500.
    const int count = qBound(0, result.declaredCount, qMin(GuiDebug::kMaxRecords, available));

    for (int i = 0; i < count; ++i) {
        const char* r = datagram.constData() + GuiDebug::kHeaderSize + i * GuiDebug::kRecordSize;
        GuiDebugRecord rec;
        // A rejected record is counted in skipped and the rest are still read; out is assigned
        // only after the loop.
        if (!convertRecord(r, convert, scaleX, scaleY, &rec)) {
            ++result.skipped;
            continue;
        }
        if (rec.type == GuiDebug::Hidden) result.hidden.append(rec);
        else result.drawing.append(rec);
    }
    *out = result;
    return true;
}

namespace {

// One record being built; appended to the datagram when complete.
struct RecordBytes {
    // Zero-filled, so every field a type does not write, and the byte after a shortened text,
    // reads back as zero.
    char b[GuiDebug::kRecordSize] = {};
    RecordBytes(quint8 type, int color, float x1, float y1)
    {
        b[0] = static_cast<char>(type);
        b[3] = static_cast<char>(static_cast<qint8>(color));
        writeFloat(b + 12, x1);
        writeFloat(b + 16, y1);
    }
};

} // namespace

void GuiDebugDatagramBuilder::append(const char* record) { m_records.append(record, GuiDebug::kRecordSize); }

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::line(int color, float x1, float y1, float x2, float y2)
{
    RecordBytes r(GuiDebug::Line, color, x1, y1);
    writeFloat(r.b + 24, x2);
    writeFloat(r.b + 28, y2);
    append(r.b);
    return *this;
}

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::arc(int color, float cx, float cy, float radius, qint16 startDeg,
                                                      qint16 spanDeg)
{
    RecordBytes r(GuiDebug::Arc, color, cx, cy);
    writeFloat(r.b + 20, radius);
    qToLittleEndian<qint16>(startDeg, reinterpret_cast<uchar*>(r.b + 24));
    qToLittleEndian<qint16>(spanDeg, reinterpret_cast<uchar*>(r.b + 26));
    append(r.b);
    return *this;
}

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::text(int color, float x, float y, const QByteArray& text,
                                                       bool withNul)
{
    RecordBytes r(GuiDebug::Text, color, x, y);
    // With the terminator at most 67 bytes are copied and the byte after them stays zero: a
    // 100-byte text keeps 67; without it all 68 can be filled.
    const int room = withNul ? GuiDebug::kMaxTextBytes - 1 : GuiDebug::kMaxTextBytes;
    const int len = qMin(text.size(), room);
    std::memcpy(r.b + GuiDebug::kTextOffset, text.constData(), size_t(len));
    append(r.b);
    return *this;
}

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::triangle(int color, float x1, float y1, float x2, float y2, float x3,
                                                           float y3)
{
    RecordBytes r(GuiDebug::Triangle, color, x1, y1);
    writeFloat(r.b + 24, x2);
    writeFloat(r.b + 28, y2);
    writeFloat(r.b + 36, x3);
    writeFloat(r.b + 40, y3);
    append(r.b);
    return *this;
}

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::facingMark(int color, float x, float y, float angleDeg)
{
    RecordBytes r(GuiDebug::FacingMark, color, x, y);
    writeFloat(r.b + 20, angleDeg);
    append(r.b);
    return *this;
}

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::hidden(int color, float x, float y)
{
    RecordBytes r(GuiDebug::Hidden, color, x, y);
    append(r.b);
    return *this;
}

// The floats land at fixed offsets whatever the type, so w24 and w28 also fill the bytes an arc
// reads as its two angles.
GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::record(quint8 type, int color, float x1, float y1, float w20,
                                                         float w24, float w28, float x3, float y3)
{
    RecordBytes r(type, color, x1, y1);
    writeFloat(r.b + 20, w20);
    writeFloat(r.b + 24, w24);
    writeFloat(r.b + 28, w28);
    writeFloat(r.b + 36, x3);
    writeFloat(r.b + 40, y3);
    append(r.b);
    return *this;
}

GuiDebugDatagramBuilder& GuiDebugDatagramBuilder::declaredCount(qint32 count)
{
    m_countSet = true;
    m_count = count;
    return *this;
}

QByteArray GuiDebugDatagramBuilder::datagram() const
{
    QByteArray out(GuiDebug::kHeaderSize, '\0');
    // The count written is the override if one was set, else the records added; bytes 4 to 7 stay
    // zero.
    qToLittleEndian<qint32>(m_countSet ? m_count : recordCount(), reinterpret_cast<uchar*>(out.data()));
    out.append(m_records);
    return out;
}

QByteArray demoGuiDebugDatagram()
{
    // Eleven records, ten drawn and one hidden; the hidden one ends up in GuiDebugDrawing::hidden
    // when parsed.
    GuiDebugDatagramBuilder b;
    // Centimetres on a field of up to 9 x 6 m.
    b.line(3, -150, 80, 200, -60);              // pass
    b.arc(1, 200, -60, 6, 0, 360);              // ball ringed
    b.triangle(0, 200, -60, 450, -50, 450, 50); // shot cone to the goal
    b.line(4, -300, -200, -220, -150);          // planned path
    b.line(4, -220, -150, -180, -60);
    b.line(4, -180, -60, -150, 80);
    b.arc(6, -300, -200, 4, 0, 360);
    b.facingMark(0, -150, 80, 30);
    b.text(0, -60, 150, "pass 2->5");
    b.text(5, 300, -250, "defend");
    b.hidden(0, 0, 0);
    return b.datagram();
}
