/*
 * Encodes and checks the 12-byte little-endian record heads of a .vdata recording, and reads a
 * recording back. encodeRecordAfter spreads a long pause over data-less heads so that no head
 * exceeds kMaxDelayMs. checkHead is the rule scan() applies to every head. A reader gets its
 * device from open() or openBytes(). scan() then walks the heads from offset 0, sums the delays
 * into a timeline and keeps the offset and time of each vision message, stopping at the first
 * fault through stop(). readMessage() later seeks to a kept entry.
 */
#include "recording/VdataFile.h"

#include "recording/Saturate.h"

#include <QBuffer>
#include <QFile>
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
    // Longer messages are cut to 196 bytes and shorter ones zero-padded; a 150-byte message gets
    // 46 zero bytes.
    QByteArray body = message.left(kMessageSize);
    body.append(QByteArray(kMessageSize - body.size(), '\0'));
    return out + body;
}

QByteArray encodeRecordAfter(qint64 pauseMs, const QByteArray& message)
{
    // A negative pause, such as a clock running backwards, becomes 0.
    pauseMs = qBound<qint64>(0, pauseMs, kMaxPauseMs);
    QByteArray out;
    // The -1 keeps the record's own delay in 1..kMaxDelayMs for any positive pause. For 150000 ms,
    // steps is 149999/60000 = 2, giving two 60000 ms heads and a record delay of 30000. For 120000
    // ms, steps is 1 and the record carries 60000 rather than 0.
    const qint64 steps = pauseMs > 0 ? (pauseMs - 1) / kMaxDelayMs : 0;
    out.reserve(int(steps * kHeadSize + kRecordSize));
    for (qint64 i = 0; i < steps; ++i) out += encodeHead(Head{kTypePause, kMaxDelayMs, 0});
    return out + encodeRecord(qint32(pauseMs - steps * kMaxDelayMs), message);
}

QString checkHead(const Head& h)
{
    // The size rules are checked before the delay, so a head that breaks both is reported by its
    // size.
    if (h.type == kTypeVision && h.size != kMessageSize)
        return QStringLiteral("a vision record with size %1 (always %2)").arg(h.size).arg(kMessageSize);
    if (h.type != kTypeVision && h.size != 0)
        return QStringLiteral("record type %1 with size %2 (only type %3 carries data)")
            .arg(h.type)
            .arg(h.size)
            .arg(kTypeVision);
    if (h.delay < 0 || h.delay > kMaxDelayMs)
        return QStringLiteral("a delay of %1 ms (at most %2 ms)").arg(h.delay).arg(kMaxDelayMs);
    return QString();
}

} // namespace Vdata

bool VdataReader::open(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        m_error = file->errorString();
        return false;
    }
    m_device = std::move(file);
    return true;
}

bool VdataReader::openBytes(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    // The reader works on its own QBuffer over the bytes, and the result is true whatever the
    // content; faults show up only in scan().
    buffer->open(QIODevice::ReadOnly);
    m_device = std::move(buffer);
    return true;
}

bool VdataReader::stop(Problem problem, qint64 offset, const QString& what)
{
    m_problem = problem;
    m_fault = FileFault{offset, what};
    return false;
}

bool VdataReader::scan(int maxRecords)
{
    m_records.clear();
    m_problem = None;
    m_fault = FileFault();
    // Without a device, scan reports HeadCut at offset -1 and keeps no records.
    if (!m_device) return stop(HeadCut, -1, QStringLiteral("no file is open"));
    // Each scan starts from the beginning, so scan() can be repeated, for example with another
    // maxRecords.
    m_device->seek(0);
    const qint64 size = m_device->size();
    qint64 pos = 0;
    qint64 time = 0;
    char buf[Vdata::kHeadSize];
    while (pos < size) {
        const qint64 n = m_device->read(buf, Vdata::kHeadSize);
        // A failed read returns -1, which qMax shows as 0 bytes read.
        if (n < Vdata::kHeadSize)
            return stop(HeadCut, pos,
                        QStringLiteral("the last record head is cut (%1 of %2 bytes)")
                            .arg(qMax<qint64>(0, n))
                            .arg(Vdata::kHeadSize));
        const Vdata::Head h = Vdata::decodeHead(buf);
        const QString bad = Vdata::checkHead(h);
        if (!bad.isEmpty()) return stop(BadHead, pos, QStringLiteral("not a recording record: ") + bad);
        // Pause heads add their delay too, so an entry's time is the saturated sum of every delay
        // up to and including its own head.
        time = saturate::add(time, h.delay);
        pos += Vdata::kHeadSize;
        // A data-less head contributes only time; there is no message to skip.
        if (h.type != Vdata::kTypeVision) continue;
        // TooMany is reported at the offset of the head that would exceed the limit, and the
        // records before it stay kept.
        if (m_records.size() >= maxRecords)
            return stop(TooMany, pos - Vdata::kHeadSize,
                        QStringLiteral("more than %1 vision records; the rest is left out").arg(maxRecords));
        // The remaining length is checked before skipping, so a short tail gives MessageCut with
        // the exact count of bytes left.
        if (size - pos < Vdata::kMessageSize)
            return stop(MessageCut, pos - Vdata::kHeadSize,
                        QStringLiteral("the last record is cut (%1 of %2 message "
                                       "bytes)")
                            .arg(size - pos)
                            .arg(Vdata::kMessageSize));
        if (m_device->skip(Vdata::kMessageSize) != Vdata::kMessageSize)
            return stop(MessageCut, pos - Vdata::kHeadSize, m_device->errorString());
        // The entry points past the head at the message bytes, which is where readMessage() seeks.
        m_records.append(Entry{pos, time});
        pos += Vdata::kMessageSize;
    }
    return true;
}

bool VdataReader::readMessage(const Entry& entry, QByteArray* message)
{
    // False when there is no device, the seek fails or fewer than 196 bytes come back.
    if (!m_device || !m_device->seek(entry.offset)) return false;
    *message = m_device->read(Vdata::kMessageSize);
    return message->size() == Vdata::kMessageSize;
}
