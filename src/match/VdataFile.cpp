/*
 * Encodes and decodes .vdata record heads as three little-endian int32 fields at offsets 0, 4 and
 * 8, and pads messages into fixed records. VdataReader walks a file head by head; the caller reads
 * a message only after a head returns Record.
 */
#include "match/VdataFile.h"

#include <QtEndian>

namespace Vdata {

QByteArray encodeHead(const Head& head)
{
    QByteArray out(kHeadSize, '\0');
    qToLittleEndian<qint32>(head.type, out.data());
    qToLittleEndian<qint32>(head.delay, out.data() + 4);
    qToLittleEndian<qint32>(head.size, out.data() + 8);
    return out;
}

Head decodeHead(const char* bytes)
{
    Head h;
    h.type = qFromLittleEndian<qint32>(bytes);
    h.delay = qFromLittleEndian<qint32>(bytes + 4);
    h.size = qFromLittleEndian<qint32>(bytes + 8);
    return h;
}

QByteArray encodeRecord(qint32 delay, const QByteArray& message)
{
    QByteArray out = encodeHead(Head{kTypeVision, delay, kMessageSize});
    QByteArray body = message.left(kMessageSize);
    // For example, a 150-byte message gets 46 zero bytes. A message over 196 bytes is first cut by
    // left, so the record is always 208 bytes.
    body.append(QByteArray(kMessageSize - body.size(), '\0'));
    return out + body;
}

} // namespace Vdata

bool VdataReader::open(const QString& path)
{
    if (m_file.isOpen()) m_file.close();
    m_file.setFileName(path);
    return m_file.open(QIODevice::ReadOnly);
}

VdataReader::Status VdataReader::readHead(Vdata::Head* head)
{
    char buf[Vdata::kHeadSize];
    const qint64 n = m_file.read(buf, sizeof buf);
    // Zero bytes at the start of a head is a clean end; a partial head means a cut file.
    if (n == 0) return End;
    if (n < Vdata::kHeadSize) return HeadCut;
    *head = Vdata::decodeHead(buf);
    return head->type == Vdata::kTypeVision ? Record : Skipped;
}

VdataReader::Status VdataReader::readMessage(QByteArray* message)
{
    *message = m_file.read(Vdata::kMessageSize);
    // Always reads kMessageSize bytes; the head's size field is not consulted.
    return message->size() == Vdata::kMessageSize ? Record : MessageCut;
}
