#pragma once

#include "recording/FileFault.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

// The league's game log format, shared by its recorders, players and
// archives. Big-endian throughout:
//   file head   "SSL_LOG_FILE" + int32 version (1)
//   record      int64 receive time (ns) + int32 type + int32 payload size + payload
// An index record, when present, is the last record: its payload holds the
// int64 offsets of every record before it, an int64 with its own length
// (head included) and the 7 bytes "INDEXED". A ".gz" file is the same stream
// gzip-compressed.
namespace SslLog {

constexpr int kMagicSize = 12;
constexpr char kMagic[kMagicSize + 1] = "SSL_LOG_FILE";
constexpr qint32 kVersion = 1;
constexpr int kFileHeadSize = kMagicSize + 4;
constexpr int kRecordHeadSize = 16;
// Nothing the league sends comes near this; a bigger size is damage.
constexpr qint32 kMaxPayload = 16 * 1024 * 1024;
constexpr int kIndexMarkerSize = 7;
constexpr char kIndexMarker[kIndexMarkerSize + 1] = "INDEXED";
// Offsets list + own length + marker.
constexpr int kIndexTrailerSize = 8 + kIndexMarkerSize;
// The most offsets an index record within kMaxPayload can list.
constexpr int kMaxIndexEntries = (kMaxPayload - kIndexTrailerSize) / 8;

enum Type : qint32 {
    Blank = 0,
    Unknown = 1,
    Vision2010 = 2,
    Referee = 3,
    Vision2014 = 4,
    Tracker2020 = 5,
    Index2021 = 6,
};
constexpr int kTypeCount = 7; // types 0..6; anything else is counted as "other"

// "blank", "unknown", "vision 2010", "referee", "vision 2014",
// "tracker 2020", "index", "other"
const char* typeName(qint32 type);

struct RecordHead {
    qint64 timeNs = 0;
    qint32 type = 0;
    qint32 size = 0;
};

// One record of a scanned log. offset is where its head starts in the
// (uncompressed) stream; the payload follows 16 bytes later.
struct Record {
    qint64 offset = 0;
    qint64 timeNs = 0;
    qint32 type = 0;
    qint32 size = 0;
    qint64 payloadOffset() const { return offset + kRecordHeadSize; }
    qint64 end() const { return offset + kRecordHeadSize + size; }
};

// Offsets of faults are in the uncompressed stream.
using Fault = FileFault;

QByteArray fileHead();
void encodeHead(const RecordHead& head, char* out); // kRecordHeadSize bytes
RecordHead decodeHead(const char* in);              // kRecordHeadSize bytes
QByteArray encodeRecord(qint64 timeNs, qint32 type, const QByteArray& payload);

// The payload of the index record written after records at these offsets.
QByteArray indexPayload(const QVector<qint64>& offsets);

// Checks a file head: empty when it is one this reader understands.
QString checkFileHead(const char* head, int size);

// Whether bytes begin like a gzip stream (1f 8b).
bool looksGzipped(const char* bytes, int size);

} // namespace SslLog
