/*
 * Reads a recording into a list of items to play, each holding a time from the first record, a
 * record number and a kind. One of two readers is picked, by content first and name second. load()
 * scans the whole file once, and every playable record passes through addItem(). addItem()
 * enforces the item limit, makes times relative and keeps them from going back. While scanning,
 * the official-log source also tracks referee commands and stores each decision with its item
 * number. payload() reads an item's bytes again on demand, so only the small items stay in memory.
 */
#include "replay/ReplaySource.h"

#include "recording/Saturate.h"
#include "recording/SslLogReader.h"
#include "recording/VdataFile.h"

#include <QFile>
#include <limits>

namespace {

class VdataSource : public ReplaySource
{
public:
    explicit VdataSource(const QString& path) : m_path(path) {}
    explicit VdataSource(const QByteArray& bytes) : m_bytes(bytes), m_inMemory(true) {}

    bool load() override
    {
        // An in-memory source reads its bytes, any other its path; if neither opens, nothing can
        // play.
        const bool opened = m_inMemory ? m_reader.openBytes(m_bytes) : m_reader.open(m_path);
        if (!opened) {
            m_fault = FileFault{-1, QStringLiteral("cannot open %1: %2").arg(m_path, m_reader.errorString())};
            return false;
        }
        // A scan that stops early keeps the records read so far. A TooMany problem marks the cut
        // as the item limit rather than damage.
        if (!m_reader.scan(m_itemLimit)) {
            m_fault = m_reader.fault();
            m_tooLong = m_reader.problem() == VdataReader::TooMany;
        }
        const auto& records = m_reader.records();
        m_items.reserve(records.size());
        // Milliseconds become nanoseconds with saturation, so a huge stamp cannot overflow; for
        // example, 1500 ms becomes 1 500 000 000 ns. The offset passed is the same value that
        // offsetOf() reports.
        for (int i = 0; i < records.size(); ++i)
            addItem(saturate::mul(records[i].timeMs, 1000000), i, ReplayKind::VisionRecord,
                    records[i].offset - Vdata::kHeadSize);
        return true;
    }
    bool payload(int item, QByteArray* out) override
    {
        // The item number indexes m_items, whose record field indexes the reader's records.
        return m_reader.readMessage(m_reader.records().at(m_items.at(item).record), out);
    }
    qint64 offsetOf(int item) const override
    {
        return m_reader.records().at(m_items.at(item).record).offset - Vdata::kHeadSize;
    }
    bool isOfficialLog() const override { return false; }
    const char* endNote() const override
    {
        // Only a cut head or a cut message gives a note; every other problem ends without one.
        switch (m_reader.problem()) {
        case VdataReader::HeadCut: return "ReplaySenderThread: read ArchiveHead failed\n";
        case VdataReader::MessageCut: return "ReplaySenderThread: read VisionMessage failed\n";
        default: return nullptr;
        }
    }

private:
    QString m_path;
    QByteArray m_bytes;
    bool m_inMemory = false;
    VdataReader m_reader;
};

class SslLogSource : public ReplaySource
{
public:
    explicit SslLogSource(const QString& path) : m_path(path) {}
    explicit SslLogSource(const QByteArray& bytes) : m_bytes(bytes), m_inMemory(true) {}

    bool load() override
    {
        const bool opened = m_inMemory ? m_reader.openBytes(m_bytes) : m_reader.open(m_path);
        if (!opened) {
            m_fault = m_reader.fault();
            return false;
        }
        LogDecisions tracker;
        const quint32 wanted = SslLogReader::typeBit(SslLog::Referee);
        const bool sound = m_reader.scan(
            [&](const SslLog::Record& r, const QByteArray& payload) {
                // The record just scanned is the last one counted, so its number is the count less
                // one.
                const qint64 record = m_reader.recordCount() - 1;
                if (r.type == SslLog::Vision2014) {
                    // Reaching the item limit stops the scan, and the rest of the log is left out.
                    if (!add(r, record, ReplayKind::Wrapper)) m_reader.stopScan();
                } else if (r.type == SslLog::Referee) {
                    LogDecision d;
                    // Every referee payload goes through the tracker, so it follows the command
                    // sequence even across records that are not decisions.
                    const LogDecisions::Outcome o = tracker.add(payload.constData(), payload.size(), &d);
                    if (o == LogDecisions::Unparsable) {
                        // Only the first unparsable record is remembered with its offset; the
                        // count keeps going, and none of these records is played.
                        if (m_unparsable++ == 0)
                            m_firstUnparsable = FileFault{r.offset, QStringLiteral("the referee record does not hold a "
                                                                                   "referee message")};
                        return;
                    }
                    if (!add(r, record, ReplayKind::Referee)) {
                        m_reader.stopScan();
                    } else if (o == LogDecisions::Decision) {
                        // The decision points at the item just added and takes that item's
                        // relative time, so jumps and slider marks use the play clock.
                        d.record = m_items.size() - 1;
                        d.timeNs = m_items.last().timeNs;
                        d.offset = r.offset;
                        addDecision(d);
                    }
                }
            },
            wanted);
        // A damaged or cut log still returns true with what was scanned, and fault() says where
        // the scan stopped.
        if (!sound) m_fault = m_reader.fault();
        return true;
    }
    bool payload(int item, QByteArray* out) override
    {
        SslLog::Record r;
        // If the record at the stored offset can no longer be read, out is left empty.
        if (!m_reader.recordAt(m_offsets.at(item), &r)) {
            out->clear();
            return false;
        }
        return m_reader.readPayload(r, out);
    }
    qint64 offsetOf(int item) const override { return m_offsets.at(item); }
    bool isOfficialLog() const override { return true; }

private:
    bool add(const SslLog::Record& r, qint64 record, ReplayKind kind)
    {
        // The offset is appended only when the item was, so m_offsets and m_items keep the same
        // indexes.
        if (!addItem(r.timeNs, record, kind, r.offset)) return false;
        m_offsets.append(r.offset);
        return true;
    }

    QString m_path;
    QByteArray m_bytes;
    bool m_inMemory = false;
    SslLogReader m_reader;
    QVector<qint64> m_offsets; // of each item's record: 8 bytes instead of a 24-byte record
};

// The log magic or a gzip header decides first, and only then a .log or .gz name in any letter
// case. An empty start leaves the decision to the name alone.
bool looksLikeOfficialLog(const QByteArray& start, const QString& name)
{
    if (start.startsWith(SslLog::kMagic) || SslLog::looksGzipped(start.constData(), start.size())) return true;
    const QString lower = name.toLower();
    return lower.endsWith(QLatin1String(".log")) || lower.endsWith(QLatin1String(".gz"));
}

} // namespace

bool ReplaySource::addItem(qint64 rawTimeNs, qint64 record, ReplayKind kind, qint64 offset)
{
    // At the limit the item is refused, tooLong is set, and the refused record's offset is named
    // in the fault.
    if (m_items.size() >= m_itemLimit) {
        m_tooLong = true;
        m_fault =
            FileFault{offset, QStringLiteral("more than %1 records to play; the rest is left out").arg(m_itemLimit)};
        return false;
    }
    // The first item sets the zero of the play clock.
    if (m_items.isEmpty()) m_firstRaw = rawTimeNs;
    // A foreign clock may jump anywhere: the time from the first record
    // stops at the end of the range instead of overflowing.
    qint64 t = rawTimeNs > m_firstRaw ? saturate::sub(rawTimeNs, m_firstRaw) : 0;
    // A time is never earlier than the item before it. For example, raw times of 0, 5 and 3 ms
    // give 0, 5 and 5 ms, so a record stamped earlier plays right after its predecessor.
    if (!m_items.isEmpty()) t = qMax(t, m_items.last().timeNs);
    // Record numbers beyond the int range are clamped to the largest int.
    m_items.append(ReplayItem{t, int(qMin<qint64>(record, std::numeric_limits<int>::max())), kind});
    return true;
}

void ReplaySource::addDecision(const LogDecision& decision)
{
    // Decisions past kMaxDecisions are dropped, but their items still play.
    if (m_decisions.size() < kMaxDecisions) m_decisions.append(decision);
}

bool ReplaySource::isOfficialLogFile(const QString& path)
{
    QFile probe(path);
    QByteArray start;
    // A file that cannot be opened gives an empty start, so only its name decides.
    if (probe.open(QIODevice::ReadOnly)) start = probe.read(SslLog::kMagicSize);
    return looksLikeOfficialLog(start, path);
}

std::unique_ptr<ReplaySource> ReplaySource::open(const QString& path)
{
    // Anything not taken for an official log is read as .vdata, and its load() fails if the file
    // cannot be played.
    if (isOfficialLogFile(path)) return std::make_unique<SslLogSource>(path);
    return std::make_unique<VdataSource>(path);
}

std::unique_ptr<ReplaySource> ReplaySource::fromBytes(const QByteArray& bytes)
{
    // Bytes have no name, so content alone decides.
    if (looksLikeOfficialLog(bytes.left(SslLog::kMagicSize), QString())) return std::make_unique<SslLogSource>(bytes);
    return std::make_unique<VdataSource>(bytes);
}
