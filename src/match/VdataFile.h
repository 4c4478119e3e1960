#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtGlobal>

// The .vdata recording: no file header, a sequence of 208-byte records
// (little-endian): int32 type (1 = a vision message follows), int32 delay in
// ms since the previous record (0 for the first), int32 size (196), then the
// 196-byte message. Heads of other types carry no data.
namespace Vdata {
constexpr int kHeadSize = 12;
constexpr int kMessageSize = 196;
constexpr int kRecordSize = kHeadSize + kMessageSize;
constexpr qint32 kTypeVision = 1;

struct Head {
    qint32 type = 0;
    qint32 delay = 0;
    qint32 size = 0;
};

QByteArray encodeHead(const Head& head);
Head decodeHead(const char* bytes);
// A whole record for one message (shorter messages are zero-padded).
QByteArray encodeRecord(qint32 delay, const QByteArray& message);
} // namespace Vdata

// Reads a recording record by record; bad or cut input ends the walk with a
// status instead of garbage.
class VdataReader
{
public:
    enum Status { Record, Skipped, End, HeadCut, MessageCut };

    bool open(const QString& path);
    QString errorString() const { return m_file.errorString(); }
    // Reads the next head; for a vision record also its message.
    Status readHead(Vdata::Head* head);
    Status readMessage(QByteArray* message);

private:
    QFile m_file;
};
