/*
 * Reads league game logs from a file or from bytes, plain or gzip-compressed, through readAt,
 * which hides the difference. open and openBytes install the device and call start, which checks
 * the file head. scan then walks the records front to back through ScanWindow: it keeps a table of
 * records, hands payloads of the wanted types to a visitor, and checks a final index record
 * against the records it saw. For plain files, loadIndex, indexedRecord and findIndexedTime use
 * the trailing index for random access and check each entry as it is read. Only the first fault
 * set is kept.
 */
#include "recording/SslLogReader.h"

#include "recording/GzipReader.h"

#include <QBuffer>
#include <QFile>
#include <QtEndian>
#include <cstring>

using namespace SslLog;

namespace {
constexpr qint64 kChunk = 1 << 20;

// A forward-moving window onto the stream for the scan: heads are parsed in
// place, payloads grow the window only as far as the data really goes.
class ScanWindow
{
public:
    explicit ScanWindow(std::function<qint64(qint64, char*, qint64)> read) : m_read(std::move(read)) {}

    // Makes up to n bytes at pos available; returns how many are.
    qint64 fetch(qint64 pos, qint64 n, const char** data)
    {
        // A position before the window or beyond its end drops the buffered bytes and starts over
        // there, which also clears the end flag. A position inside the window or exactly at its
        // end keeps the buffered bytes.
        if (pos < m_start || pos > m_start + m_len) {
            m_start = pos;
            m_len = 0;
            m_eof = false;
        }
        // Reads only when fewer than n bytes lie ahead of pos and no short read has been seen.
        if (m_start + m_len - pos < n && !m_eof) {
            const qint64 keep = m_start + m_len - pos;
            // The bytes from pos on slide to the front, so the buffer does not keep everything
            // already passed.
            if (keep > 0 && pos > m_start) std::memmove(m_buf.data(), m_buf.data() + (pos - m_start), size_t(keep));
            m_start = pos;
            m_len = keep;
            while (m_len < n && !m_eof) {
                const qint64 want = qMax(kChunk, n - m_len);
                // The buffer grows by at most kChunk per round. A 16 MiB size read from a damaged
                // head therefore takes memory only as fast as data actually arrives, and growth
                // stops at the first short read.
                if (m_buf.size() < m_len + want) m_buf.resize(int(m_len + qMin(want, kChunk)));
                const qint64 room = m_buf.size() - m_len;
                const qint64 got = m_read(m_start + m_len, m_buf.data() + m_len, room);
                if (got <= 0) m_eof = true;
                else m_len += got;
                // A short read counts as the end of the stream, so later fetches do not retry.
                if (got < room) m_eof = true;
            }
        }
        *data = m_buf.constData() + (pos - m_start);
        // May be fewer than n; *data points into m_buf and is valid only until the next fetch.
        return qMin(n, m_start + m_len - pos);
    }
    qint64 end() const { return m_start + m_len; }

private:
    std::function<qint64(qint64, char*, qint64)> m_read;
    QByteArray m_buf;
    qint64 m_start = 0;
    qint64 m_len = 0;
    bool m_eof = false;
};
} // namespace

SslLogReader::SslLogReader() = default;
SslLogReader::~SslLogReader() = default;

bool SslLogReader::setFault(qint64 offset, const QString& what)
{
    // The first fault wins, and the return value is always false, so callers can write return
    // setFault(...).
    if (!m_fault.isSet()) m_fault = Fault{offset, what};
    return false;
}

bool SslLogReader::open(const QString& path)
{
    auto file = std::make_unique<QFile>(path);
    m_fault = Fault();
    if (!file->open(QIODevice::ReadOnly))
        return setFault(-1, QStringLiteral("cannot open %1: %2").arg(path, file->errorString()));
    m_device = std::move(file);
    return start();
}

bool SslLogReader::openBytes(const QByteArray& bytes)
{
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(bytes);
    buffer->open(QIODevice::ReadOnly);
    m_fault = Fault();
    m_device = std::move(buffer);
    return start();
}

bool SslLogReader::start()
{
    m_gzip.reset();
    m_records.clear();
    m_recordCount = 0;
    m_indexOffsets.clear();
    m_indexed = false;
    m_fileSize = m_device->size();
    char magic[2] = {0, 0};
    // peek leaves the read position alone; the first two bytes decide between gzip and plain
    // reading.
    const qint64 n = m_device->peek(magic, 2);
    if (looksGzipped(magic, int(n))) m_gzip = std::make_unique<GzipReader>(m_device.get());

    char head[kFileHeadSize];
    const qint64 got = readAt(0, head, kFileHeadSize);
    const QString bad = checkFileHead(head, int(qMax<qint64>(0, got)));
    if (!bad.isEmpty()) {
        // When gzip damage cut the stream before the 16 head bytes, the damage is reported instead
        // of the head check's message.
        if (m_gzip && !m_gzip->fault().isEmpty() && got < kFileHeadSize) return setFault(0, m_gzip->fault());
        return setFault(0, bad);
    }
    // m_soundEnd marks the end of the verified prefix, which for now is the file head.
    m_soundEnd = kFileHeadSize;
    return true;
}

qint64 SslLogReader::readAt(qint64 offset, char* out, qint64 n)
{
    if (m_gzip) return m_gzip->read(offset, out, n);
    // Plain file: a failed seek reads nothing.
    if (!m_device->seek(offset)) return 0;
    return qMax<qint64>(0, m_device->read(out, n));
}

// Why the stream has no more bytes at offset: the gzip damage when that is
// what ended it, else the plain reason.
QString SslLogReader::streamEndReason(qint64 offset, const QString& plain) const
{
    // Only damage at or before offset explains why the stream ends there: damage at byte 5000
    // explains a record cut at 5016 but not one cut at 4000.
    if (m_gzip && !m_gzip->fault().isEmpty() && m_gzip->faultOffset() <= offset)
        return plain + QStringLiteral(" (") + m_gzip->fault() + QLatin1Char(')');
    return plain;
}

bool SslLogReader::scan(const Visit& visit, quint32 payloadTypes)
{
    m_records.clear();
    m_recordCount = 0;
    m_stopScan = false;
    m_indexed = false;
    // A fault at offset -1 (the file did not open) or 0 (a bad head) leaves nothing to scan; a
    // fault further in is cleared and the scan runs again.
    if (!m_device || (m_fault.isSet() && m_fault.offset <= 0)) return false;
    m_fault = Fault();
    m_soundEnd = kFileHeadSize;

    ScanWindow window([this](qint64 o, char* d, qint64 n) { return readAt(o, d, n); });
    qint64 pos = kFileHeadSize;
    for (;;) {
        const char* data = nullptr;
        qint64 got = window.fetch(pos, kRecordHeadSize, &data);
        // Running out exactly at a record boundary is a clean end, unless gzip damage is what
        // ended the stream.
        if (got == 0) {
            if (m_gzip && !m_gzip->fault().isEmpty()) return setFault(pos, m_gzip->fault());
            return true;
        }
        // For example, 10 remaining bytes give "10 of its 16 head bytes are there".
        if (got < kRecordHeadSize)
            return setFault(pos, streamEndReason(pos + got, QStringLiteral("the last record is torn: %1 of its 16 head "
                                                                           "bytes are there")
                                                                .arg(got)));
        const RecordHead h = decodeHead(data);
        // Sizes are checked before they are used to fetch, so damage cannot ask for more than 16
        // MiB.
        if (h.size < 0) return setFault(pos, QStringLiteral("negative payload size %1").arg(h.size));
        if (h.size > kMaxPayload)
            return setFault(pos, QStringLiteral("payload size %1 is above the 16 MiB limit").arg(h.size));
        const Record r{pos, h.timeNs, h.type, h.size};
        // For a plain file the size is known, so a torn payload is caught without reading it: a
        // record at 100 with size 50 in a 140-byte file ends at 166, 26 bytes past the end.
        if (!m_gzip && r.end() > m_fileSize)
            return setFault(pos, QStringLiteral("the record is torn: its payload of %1 bytes runs %2 bytes past the "
                                                "end of the file")
                                     .arg(h.size)
                                     .arg(r.end() - m_fileSize));

        QByteArray payload;
        // The index payload is always read because it must be checked; other payloads are read
        // only when their type bit is in payloadTypes.
        if (h.type == Index2021 || (payloadTypes & typeBit(h.type))) {
            got = window.fetch(r.payloadOffset(), h.size, &data);
            if (got < h.size)
                return setFault(pos, streamEndReason(r.payloadOffset() + got,
                                                     QStringLiteral("the last record is torn: %1 of its %2 payload "
                                                                    "bytes are there")
                                                         .arg(got)
                                                         .arg(h.size)));
            payload = QByteArray(data, h.size);
        } else if (m_gzip && r.end() > window.end()) {
            // Inflating up to the payload's last byte proves it is all there.
            char last;
            if (readAt(r.end() - 1, &last, 1) != 1)
                return setFault(pos, streamEndReason(r.end() - 1, QStringLiteral("the last record is torn: its "
                                                                                 "payload of %1 bytes is cut")
                                                                      .arg(h.size)));
        }

        if (h.type == Index2021) {
            if (!checkIndex(r, payload)) return false;
            // The index must be the last record, so any byte after it is a fault.
            got = window.fetch(r.end(), 1, &data);
            if (got > 0)
                return setFault(r.end(), QStringLiteral("records follow the index record at byte %1").arg(pos));
            if (m_gzip && !m_gzip->fault().isEmpty()) return setFault(r.end(), m_gzip->fault());
            m_indexed = true;
            m_soundEnd = r.end();
            return true;
        }
        // The table stops at kTableLimit, but m_recordCount counts every record.
        if (m_records.size() < kTableLimit) m_records.append(r);
        ++m_recordCount;
        m_soundEnd = r.end();
        if (visit) visit(r, payload);
        // m_stopScan, cleared at the start of the scan, ends it successfully after the current
        // visit.
        if (m_stopScan) return true;
        pos = r.end();
    }
}

bool SslLogReader::checkIndex(const Record& index, const QByteArray& payload)
{
    const int size = payload.size();
    // The list part must be whole 8-byte offsets: a 39-byte payload (24 + 15) passes, a 40-byte
    // one fails.
    if (size < kIndexTrailerSize || (size - kIndexTrailerSize) % 8 != 0)
        return setFault(index.offset, QStringLiteral("the index record has a malformed size %1").arg(size));
    const char* p = payload.constData();
    if (std::memcmp(p + size - kIndexMarkerSize, kIndexMarker, kIndexMarkerSize) != 0)
        return setFault(index.offset, QStringLiteral("the index record does not end with \"INDEXED\""));
    const qint64 own = qFromBigEndian<qint64>(p + size - kIndexTrailerSize);
    if (own != kRecordHeadSize + size)
        return setFault(index.offset, QStringLiteral("the index record gives its own length as %1 instead of %2")
                                          .arg(own)
                                          .arg(kRecordHeadSize + size));
    int count = (size - kIndexTrailerSize) / 8;
    // Some writers list the index record itself last.
    if (count == m_recordCount + 1 && qFromBigEndian<qint64>(p + 8 * (count - 1)) == index.offset) --count;
    // An index that fits the payload limit lists no more records than the
    // table keeps: when the counts agree, every entry is checked.
    if (count != m_recordCount)
        return setFault(
            index.offset,
            QStringLiteral("the index lists %1 records but the log holds %2").arg(count).arg(m_recordCount));
    for (int i = 0; i < count; ++i) {
        const qint64 o = qFromBigEndian<qint64>(p + 8 * i);
        if (o != m_records[i].offset)
            return setFault(index.offset, QStringLiteral("index entry %1 points to byte %2, where no record starts "
                                                         "(record %1 starts at byte %3)")
                                              .arg(i)
                                              .arg(o)
                                              .arg(m_records[i].offset));
    }
    return true;
}

bool SslLogReader::loadIndex()
{
    m_indexOffsets.clear();
    m_indexStart = -1;
    // Only a plain file without a fault is used: reading from the end needs a known size and cheap
    // seeks.
    if (!m_device || m_gzip || m_fault.isSet()) return false;
    // 16 + 16 + 15 = 47 bytes is the smallest file that can hold an empty index.
    const qint64 minimum = kFileHeadSize + kRecordHeadSize + kIndexTrailerSize;
    if (m_fileSize < minimum) return false;
    char tail[kIndexTrailerSize];
    if (readAt(m_fileSize - kIndexTrailerSize, tail, kIndexTrailerSize) != kIndexTrailerSize) return false;
    if (std::memcmp(tail + 8, kIndexMarker, kIndexMarkerSize) != 0) return false;

    const qint64 length = qFromBigEndian<qint64>(tail);
    // Any 64-bit value may stand there: checked before anything is computed from it.
    if (length < kRecordHeadSize + kIndexTrailerSize || length > m_fileSize - kFileHeadSize ||
        (length - kRecordHeadSize - kIndexTrailerSize) % 8 != 0)
        return setFault(m_fileSize - kIndexTrailerSize,
                        QStringLiteral("the index gives its length as %1, which does not fit the file").arg(length));
    const qint64 listBytes = length - kRecordHeadSize - kIndexTrailerSize;
    // For example, a 1000-byte file with length 55 puts the index head at 945 and lists 24 bytes,
    // which is 3 offsets.
    const qint64 start = m_fileSize - length;
    char head[kRecordHeadSize];
    if (readAt(start, head, kRecordHeadSize) != kRecordHeadSize) return setFault(start, QStringLiteral("cannot read"));
    const RecordHead h = decodeHead(head);
    // The head found there must be an index record whose size is the length less its 16 head
    // bytes.
    if (h.type != Index2021 || h.size != length - kRecordHeadSize)
        return setFault(start,
                        QStringLiteral("the index length points to byte %1, where no index record starts").arg(start));

    // listBytes < file size: checked above.
    QByteArray list(int(listBytes), '\0');
    if (readAt(start + kRecordHeadSize, list.data(), listBytes) != listBytes)
        return setFault(start, QStringLiteral("cannot read the index"));
    QVector<qint64> offsets;
    offsets.reserve(int(listBytes / 8));
    for (qint64 i = 0; i < listBytes / 8; ++i) offsets.append(qFromBigEndian<qint64>(list.constData() + 8 * i));
    // A self-entry pointing at the index record itself is dropped, as in checkIndex.
    if (!offsets.isEmpty() && offsets.last() == start) offsets.removeLast();
    for (int i = 0; i < offsets.size(); ++i) {
        const qint64 lower = i == 0 ? kFileHeadSize : offsets[i - 1] + kRecordHeadSize;
        // The first entry must be 16, each next one must be at least a record head past the one
        // before it, and each must leave room for a head before the index. So 16, 40, 100 with an
        // index at 945 pass, but 16, 20 fails.
        if ((i == 0 && offsets[0] != kFileHeadSize) || offsets[i] < lower || offsets[i] > start - kRecordHeadSize)
            return setFault(
                start,
                QStringLiteral("index entry %1 points to byte %2, where no record can start").arg(i).arg(offsets[i]));
    }
    m_indexOffsets = offsets;
    m_indexStart = start;
    return true;
}

bool SslLogReader::indexedRecord(int i, Record* out)
{
    if (i < 0 || i >= m_indexOffsets.size()) return false;
    const qint64 offset = m_indexOffsets[i];
    // The next entry, or the index start for the last entry, marks where this record must end, so
    // an entry is accepted only when its head's size fills the gap exactly: entries 16 and 60
    // require size 28.
    const qint64 next = i + 1 < m_indexOffsets.size() ? m_indexOffsets[i + 1] : m_indexStart;
    char head[kRecordHeadSize];
    if (readAt(offset, head, kRecordHeadSize) != kRecordHeadSize)
        return setFault(offset, QStringLiteral("cannot read"));
    const RecordHead h = decodeHead(head);
    // The equality also bounds the size, since next - offset comes from checked offsets.
    if (h.size < 0 || qint64(kRecordHeadSize) + h.size != next - offset)
        return setFault(offset, QStringLiteral("index entry %1 points to byte %2, where no record of the listed length "
                                               "starts")
                                    .arg(i)
                                    .arg(offset));
    *out = Record{offset, h.timeNs, h.type, h.size};
    return true;
}

int SslLogReader::findIndexedTime(qint64 timeNs)
{
    // Lower-bound search: returns the first indexed record whose time is not earlier than timeNs,
    // or the entry count when all are earlier, and -1 when a probed entry is bad. The result is
    // meaningful only when the times do not decrease.
    int lo = 0, hi = m_indexOffsets.size();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        Record r;
        if (!indexedRecord(mid, &r)) return -1;
        if (r.timeNs < timeNs) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

bool SslLogReader::recordAt(qint64 offset, Record* out)
{
    char head[kRecordHeadSize];
    // Nothing before the 16-byte file head can be a record.
    if (!m_device || offset < kFileHeadSize || readAt(offset, head, kRecordHeadSize) != kRecordHeadSize) return false;
    const RecordHead h = decodeHead(head);
    if (h.size < 0 || h.size > kMaxPayload) return false;
    *out = Record{offset, h.timeNs, h.type, h.size};
    return true;
}

bool SslLogReader::readPayload(const Record& record, QByteArray* out)
{
    out->clear();
    if (!m_device || record.size < 0 || record.size > kMaxPayload) return false;
    out->resize(record.size);
    // On a short read out is emptied, so callers see either the whole payload or nothing.
    if (readAt(record.payloadOffset(), out->data(), record.size) != record.size) {
        out->clear();
        return false;
    }
    return true;
}
