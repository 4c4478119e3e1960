/*
 * Encodes and decodes the fixed big-endian parts of the game log: the file head, the 16-byte
 * record head, whole records and the index payload. It also checks a file head and spots a gzip
 * start from its two magic bytes.
 */
#include "recording/SslLogFormat.h"

#include <QtEndian>
#include <cstring>

namespace SslLog {

const char* typeName(qint32 type)
{
    // Indexed by type value; any value outside 0..kTypeCount-1 yields "other".
    static const char* const kNames[kTypeCount] = {"blank",       "unknown",      "vision 2010", "referee",
                                                   "vision 2014", "tracker 2020", "index"};
    return type >= 0 && type < kTypeCount ? kNames[type] : "other";
}

QByteArray fileHead()
{
    QByteArray out(kMagic, kMagicSize);
    // resize pads the 12 magic bytes to 16, and the version fills the last four.
    out.resize(kFileHeadSize);
    qToBigEndian<qint32>(kVersion, out.data() + kMagicSize);
    return out;
}

void encodeHead(const RecordHead& head, char* out)
{
    qToBigEndian<qint64>(head.timeNs, out);
    qToBigEndian<qint32>(head.type, out + 8);
    qToBigEndian<qint32>(head.size, out + 12);
}

RecordHead decodeHead(const char* in)
{
    RecordHead h;
    h.timeNs = qFromBigEndian<qint64>(in);
    h.type = qFromBigEndian<qint32>(in + 8);
    h.size = qFromBigEndian<qint32>(in + 12);
    return h;
}

QByteArray encodeRecord(qint64 timeNs, qint32 type, const QByteArray& payload)
{
    QByteArray out(kRecordHeadSize, '\0');
    // The head carries the payload's size, and the payload is appended right after the 16 head
    // bytes.
    encodeHead(RecordHead{timeNs, type, qint32(payload.size())}, out.data());
    return out + payload;
}

QByteArray indexPayload(const QVector<qint64>& offsets)
{
    // With 3 offsets the payload is 24 + 15 = 39 bytes: the offsets, then the own length and the
    // marker.
    const int size = offsets.size() * 8 + kIndexTrailerSize;
    QByteArray out(size, '\0');
    char* p = out.data();
    for (qint64 o : offsets) {
        qToBigEndian<qint64>(o, p);
        p += 8;
    }
    // The own length counts the 16-byte record head too, so 39 payload bytes give 55.
    qToBigEndian<qint64>(qint64(kRecordHeadSize) + size, p);
    std::memcpy(p + 8, kIndexMarker, kIndexMarkerSize);
    return out;
}

QString checkFileHead(const char* head, int size)
{
    // The magic is checked before the full head length, so a short file that is not a log gets the
    // "not an SSL game log" message.
    if (size < kMagicSize || std::memcmp(head, kMagic, kMagicSize) != 0)
        return QStringLiteral("not an SSL game log (the file does not start with \"SSL_LOG_FILE\")");
    if (size < kFileHeadSize) return QStringLiteral("the file head is cut after the name");
    const qint32 version = qFromBigEndian<qint32>(head + kMagicSize);
    if (version != kVersion)
        return QStringLiteral("unknown log version %1 (only version %2 is known)").arg(version).arg(kVersion);
    return QString();
}

bool looksGzipped(const char* bytes, int size)
{
    return size >= 2 && quint8(bytes[0]) == 0x1f && quint8(bytes[1]) == 0x8b;
}

} // namespace SslLog
