#pragma once

#include "recording/FileFault.h"
#include "recording/LogDecisions.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

// What a replayed record is and where it goes.
enum class ReplayKind : quint8 {
    VisionRecord, // the console's own 196-byte record (.vdata)
    Wrapper,      // an SSL-Vision wrapper packet (official log, type 4)
    Referee       // an SSL_Referee message (official log, type 3)
};

// One record to play. timeNs counts from the first record and never goes
// back (a record stamped earlier than the one before it plays right after it).
struct ReplayItem {
    qint64 timeNs = 0;
    int record = 0; // the source's own record number
    ReplayKind kind = ReplayKind::VisionRecord;
};
Q_DECLARE_TYPEINFO(ReplayItem, Q_PRIMITIVE_TYPE);

// A recording read for playback: the records to play in order, the referee
// decisions among them and what was wrong with the file, if anything (the
// sound records before the damage are kept). Memory grows with the records
// to play only, 24 to 32 bytes each, up to kMaxItems; a longer recording
// plays up to there as if it were cut.
class ReplaySource
{
public:
    // A whole match of eight cameras is a few million.
    static constexpr int kMaxItems = 10000000;
    // Jump targets; a match has a few hundred.
    static constexpr int kMaxDecisions = 10000;

    virtual ~ReplaySource() = default;

    // Before load(): a smaller limit (tests).
    void setItemLimit(int items) { m_itemLimit = qBound(1, items, kMaxItems); }

    // Reads and checks the whole file. False when nothing of it can be
    // played (cannot be opened, not a recording); fault() says why.
    virtual bool load() = 0;
    virtual bool payload(int item, QByteArray* out) = 0;
    // Byte offset of an item's record (in the uncompressed stream).
    virtual qint64 offsetOf(int item) const = 0;
    virtual bool isOfficialLog() const = 0;
    // The debug line a cut .vdata file has always ended its replay with.
    virtual const char* endNote() const { return nullptr; }

    const QVector<ReplayItem>& items() const { return m_items; }
    // LogDecision::record holds the item number.
    const QVector<LogDecision>& decisions() const { return m_decisions; }
    FileFault fault() const { return m_fault; }
    // The fault is no damage: more than the item limit to play.
    bool tooLong() const { return m_tooLong; }
    // Referee records whose bytes are no referee message (left out).
    int unparsableReferee() const { return m_unparsable; }
    FileFault firstUnparsable() const { return m_firstUnparsable; }

    // A .vdata recording or an official log (plain or gzip), told apart by
    // the content first and the name second.
    static std::unique_ptr<ReplaySource> open(const QString& path);
    // Whether open() takes path for an official log (its SSL-Vision packets
    // are in the cameras' own frame; a .vdata holds the console's records).
    static bool isOfficialLogFile(const QString& path);
    static std::unique_ptr<ReplaySource> fromBytes(const QByteArray& bytes);

protected:
    // False, with the fault set, when the item limit is reached: the record
    // at offset is left out and the rest with it.
    bool addItem(qint64 rawTimeNs, qint64 record, ReplayKind kind, qint64 offset);
    void addDecision(const LogDecision& decision);

    QVector<ReplayItem> m_items;
    QVector<LogDecision> m_decisions;
    FileFault m_fault;
    bool m_tooLong = false;
    int m_unparsable = 0;
    FileFault m_firstUnparsable;
    int m_itemLimit = kMaxItems;

private:
    qint64 m_firstRaw = 0;
};
