#pragma once

#include "recording/SslLogFormat.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

class GzipReader;
class QIODevice;

// Reads an SSL game log, plain or gzip-compressed (recognised by its first
// bytes, whatever the name). Nothing is allocated from a size read in the
// file before that size was checked against the limit and the data that is
// really there; damage ends the log where it starts and is described with
// its byte offset (offsets are in the uncompressed stream).
//
// Two ways in:
//  - scan(): walks every record from the start, keeps a table of the first
//    ones (the "index built on open") and checks an index record against
//    it; memory does not grow with a longer log, whatever its records;
//  - loadIndex(): plain files only; reads just the index record at the end
//    and finds records by time through it without walking the file.
class SslLogReader
{
public:
    SslLogReader();
    ~SslLogReader();
    SslLogReader(const SslLogReader&) = delete;
    SslLogReader& operator=(const SslLogReader&) = delete;

    // Opens and checks the file head. False with fault() when the file
    // cannot be read or is not a log this reader understands.
    bool open(const QString& path);
    // The same for bytes in memory (tests, fuzzing).
    bool openBytes(const QByteArray& bytes);

    bool isCompressed() const { return m_gzip != nullptr; }
    qint64 fileSize() const { return m_fileSize; } // bytes on disk (compressed for .gz)

    // Called with every record the scan keeps. payload holds the record's
    // bytes when its type is in the scan's payload types, else it is empty.
    using Visit = std::function<void(const SslLog::Record& record, const QByteArray& payload)>;
    static constexpr quint32 typeBit(qint32 type) { return type >= 0 && type < 32 ? 1u << type : 0u; }

    // Walks every record. Returns true when the whole log is sound; else the
    // records before the damage are kept and fault() says what is wrong.
    bool scan(const Visit& visit = Visit(), quint32 payloadTypes = 0);
    // Called from the visit: the scan ends after this record, as if the log
    // ended there (a caller that has taken all it can hold).
    void stopScan() { m_stopScan = true; }

    // After scan(): the records before the damage, the index record left
    // out; the first kTableLimit of them only (24 bytes a record), which are
    // all there are in any log whose index record fits the payload limit.
    static constexpr int kTableLimit = SslLog::kMaxIndexEntries;
    const QVector<SslLog::Record>& records() const { return m_records; }
    // After scan(): all records before the damage, the index record left out.
    qint64 recordCount() const { return m_recordCount; }
    // After scan(): an index record closes the log and matches its records.
    bool indexed() const { return m_indexed; }
    // Bytes of the uncompressed stream that were read as sound records.
    qint64 soundBytes() const { return m_soundEnd; }

    // Plain files: reads the index record at the end. False when there is
    // none or it is damaged (fault() then says why).
    bool loadIndex();
    int indexedCount() const { return m_indexOffsets.size(); }
    // The record at entry i of the index, its head checked against the
    // index; false (with fault()) when the entry points nowhere.
    bool indexedRecord(int i, SslLog::Record* out);
    // The first entry whose receive time is at or after timeNs (a binary
    // search over the heads the index points to); -1 on damage.
    int findIndexedTime(qint64 timeNs);

    // The payload of a record the scan or the index returned.
    bool readPayload(const SslLog::Record& record, QByteArray* out);
    // The head of the record at a byte offset the scan reported (callers
    // keep offsets, 8 bytes, instead of whole records); false when no head
    // with a size within the limit is there.
    bool recordAt(qint64 offset, SslLog::Record* out);

    SslLog::Fault fault() const { return m_fault; }

private:
    bool start();
    qint64 readAt(qint64 offset, char* out, qint64 n);
    bool checkIndex(const SslLog::Record& index, const QByteArray& payload);
    bool setFault(qint64 offset, const QString& what);
    QString streamEndReason(qint64 offset, const QString& plain) const;

    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<GzipReader> m_gzip;
    qint64 m_fileSize = 0;
    QVector<SslLog::Record> m_records;
    qint64 m_recordCount = 0;
    bool m_stopScan = false;
    QVector<qint64> m_indexOffsets;
    qint64 m_indexStart = -1;
    bool m_indexed = false;
    qint64 m_soundEnd = 0;
    SslLog::Fault m_fault;
};
