#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The engine's "gui debug" datagram: a little-endian int32 record count, four
// unread bytes, then 88-byte records. One datagram is one complete drawing.
namespace GuiDebug {

constexpr int kHeaderSize = 8;
constexpr int kRecordSize = 88;
constexpr int kMaxRecords = 500;
constexpr int kMaxDatagramSize = kHeaderSize + kRecordSize * kMaxRecords; // 44008
constexpr int kTextOffset = 20;
constexpr int kMaxTextBytes = kRecordSize - kTextOffset; // 68
constexpr int kColorCount = 10;

enum RecordType : quint8 {
    Line = 1,
    Arc = 2,
    Text = 5,
    Triangle = 7,
    FacingMark = 8,
    Hidden = 9 // kept aside, never drawn
};

// Converted coordinates bound: a drawing far outside the ~500-unit scene is
// garbage, and painting it could make the stroker work for ages.
constexpr float kMaxSceneCoordinate = 100000.0f;

} // namespace GuiDebug

// One record in its converted form (scene units when converted).
struct GuiDebugRecord {
    quint8 type = 0;
    qint8 color = 0; // 0..9; anything else is drawn with colour 0
    float x1 = 0, y1 = 0;
    float x2 = 0, y2 = 0;
    float x3 = 0, y3 = 0;
    float radius = 0;      // arc: scene units, never scaled
    float angle = 0;       // facing mark: the start angle in degrees once converted
    qint16 startAngle = 0; // arc, degrees
    qint16 spanAngle = 0;  // arc, degrees
    QString text;          // type 5
};

struct GuiDebugDrawing {
    QVector<GuiDebugRecord> drawing; // everything except type 9, in datagram order
    QVector<GuiDebugRecord> hidden;  // type 9 records
    int declaredCount = 0;           // the count field as sent
    int skipped = 0;                 // records dropped as invalid (non-finite, out of range)
};

// Decodes a datagram. Uses at most min(count, 500) records and never reads
// past the datagram: a short datagram yields the records it holds. With
// convert on, centimetre coordinates become scene units (x 10 x scale) and a
// facing mark's angle becomes its start angle 135 - angle. Returns false (and
// leaves out untouched) when the datagram is too short to hold a count.
bool parseGuiDebugDatagram(const QByteArray& datagram, bool convert, float scaleX, float scaleY, GuiDebugDrawing* out);

// Mirrors a converted drawing across the x axis (y negated, arcs and facing
// marks turned the other way round), for a field drawn with y against the
// scene's. Texts keep reading normally; hidden records are left as sent.
void mirrorGuiDebugY(GuiDebugDrawing* drawing);

// Builds debug datagrams (tests, pwctl). Coordinates in centimetres as the
// engine sends them.
class GuiDebugDatagramBuilder
{
public:
    GuiDebugDatagramBuilder& line(int color, float x1, float y1, float x2, float y2);
    GuiDebugDatagramBuilder& arc(int color, float cx, float cy, float radius, qint16 startDeg, qint16 spanDeg);
    // The text is cut to 68 bytes; withNul = false leaves out the terminator
    // (a full 68-byte text then fills the record to its end).
    GuiDebugDatagramBuilder& text(int color, float x, float y, const QByteArray& text, bool withNul = true);
    GuiDebugDatagramBuilder& triangle(int color, float x1, float y1, float x2, float y2, float x3, float y3);
    GuiDebugDatagramBuilder& facingMark(int color, float x, float y, float angleDeg);
    GuiDebugDatagramBuilder& hidden(int color, float x, float y);
    // A raw record: type, colour and the six coordinate floats at their offsets.
    GuiDebugDatagramBuilder& record(quint8 type, int color, float x1, float y1, float w20 = 0, float w24 = 0,
                                    float w28 = 0, float x3 = 0, float y3 = 0);
    // Overrides the count field (defaults to the number of records added).
    GuiDebugDatagramBuilder& declaredCount(qint32 count);

    int recordCount() const { return m_records.size() / GuiDebug::kRecordSize; }
    QByteArray datagram() const;

private:
    void append(const char* record);

    QByteArray m_records;
    bool m_countSet = false;
    qint32 m_count = 0;
};

// A small sample drawing (a pass, the ball ringed, a shot cone, a planned
// path, a label and a facing mark) for trying the overlay by hand.
QByteArray demoGuiDebugDatagram();
