#pragma once

#include "recording/FileFault.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <QVector>
#include <QtGlobal>
#include <limits>
#include <memory>

// The .vdata recording: no file header, a sequence of 208-byte records
// (little-endian): int32 type (1 = a vision message follows), int32 delay in
// ms since the previous record (0 for the first), int32 size (196), then the
// 196-byte message. Heads of other types carry no data, only their delay.
namespace Vdata {
constexpr int kHeadSize = 12;
constexpr int kMessageSize = 196;
constexpr int kRecordSize = kHeadSize + kMessageSize;
constexpr qint32 kTypeVision = 1;
constexpr qint32 kTypePause = 0; // a data-less head the recorder writes
// No head carries a longer delay (the recorder splits a longer pause over
// several heads); a bigger delay is damage, not a quiet minute.
constexpr qint32 kMaxDelayMs = 60000;

struct Head {
    qint32 type = 0;
    qint32 delay = 0;
    qint32 size = 0;
};

QByteArray encodeHead(const Head& head);
Head decodeHead(const char* bytes);
// A whole record for one message (shorter messages are zero-padded).
QByteArray encodeRecord(qint32 delay, const QByteArray& message);
// The record after a pause: data-less heads of kMaxDelayMs carry what the
// record's own head may not. Pauses are taken as 0..kMaxPauseMs.
constexpr qint64 kMaxPauseMs = 0x7fffffff; // 24.8 days, 430 KB of heads
QByteArray encodeRecordAfter(qint64 pauseMs, const QByteArray& message);
// Empty for a sound head: a vision record (type 1, size 196) or a head of
// another type that carries no data (size 0), with a delay of 0..60000 ms.
// Else what is wrong with it.
QString checkHead(const Head& head);
} // namespace Vdata

// Reads a recording: scan() checks every head and keeps the vision records
// before the first bad or cut one; fault() says what and where.
class VdataReader
{
public:
    enum Problem { None, BadHead, HeadCut, MessageCut, TooMany };

    struct Entry {
        qint64 offset = 0; // of the 196 message bytes
        qint64 timeMs = 0; // sum of the delays up to this record
    };

    bool open(const QString& path);
    bool openBytes(const QByteArray& bytes); // tests, fuzzing
    QString errorString() const { return m_error; }

    // True when every record is sound. At most maxRecords vision records are
    // kept (16 bytes each); more end the scan there with TooMany.
    bool scan(int maxRecords = std::numeric_limits<int>::max());
    const QVector<Entry>& records() const { return m_records; }
    Problem problem() const { return m_problem; }
    FileFault fault() const { return m_fault; }

    bool readMessage(const Entry& entry, QByteArray* message);

private:
    bool stop(Problem problem, qint64 offset, const QString& what);

    std::unique_ptr<QIODevice> m_device;
    QString m_error;
    QVector<Entry> m_records;
    Problem m_problem = None;
    FileFault m_fault;
};
