#pragma once

#include "recording/FileFault.h"
#include "recording/LogDecisions.h"
#include "recording/SslLogFormat.h"

#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QVector>

class SslLogReader;

// What an official game log holds: duration, records per type, cameras and
// their frames, the referee decisions in order, the team names, whether it
// is indexed and what is wrong with it (the figures cover the sound part).
// Read in one pass in bounded memory, however many records the log holds.
struct SslLogSummary {
    // No match stands still this long: a longer step forward is a jump of
    // the recording clock.
    static constexpr qint64 kJumpNs = 3600LL * 1000000000LL;
    static constexpr int kMaxListedDecisions = 10000; // a match has a few hundred
    static constexpr int kMaxCameras = 64;            // ids counted one by one

    // Where the receive time jumps or goes back: the record (numbered from
    // 0), its byte offset and time, and the step from the record before it.
    struct TimeStep {
        qint64 record = -1;
        qint64 offset = -1;
        qint64 timeNs = 0;
        quint64 stepNs = 0;
    };

    QString path;
    bool opened = false;
    bool compressed = false;
    qint64 fileBytes = 0;
    qint64 streamBytes = 0; // uncompressed, up to the damage if any
    bool indexed = false;
    qint64 firstNs = 0;
    qint64 lastNs = 0;
    qint64 records = 0;
    qint64 perType[SslLog::kTypeCount] = {};
    qint64 otherTypes = 0;
    QMap<int, qint64> framesPerCamera;
    qint64 otherCameraFrames = 0; // of camera ids beyond the first kMaxCameras
    qint64 withoutDetection = 0;  // wrapper packets with geometry only
    qint64 unparsableVision = 0;
    FileFault firstUnparsableVision;
    qint64 unparsableReferee = 0;
    FileFault firstUnparsableReferee;
    QVector<LogDecision> decisions; // the first kMaxListedDecisions
    qint64 decisionCount = 0;
    qint64 timeJumps = 0; // steps forward of more than kJumpNs
    TimeStep firstJump;
    qint64 backwardTimes = 0; // records stamped before the record before them
    TimeStep firstBackward;
    QString yellowName;
    QString blueName;
    FileFault fault;

    static SslLogSummary read(const QString& path);
    // Scans an opened reader (bytes in memory in tests and fuzzing).
    static SslLogSummary of(SslLogReader& reader);

    double durationSeconds() const;
    // Damage, unreadable payloads, or time that jumps or goes back.
    bool hasProblems() const;
    // The table pwctl log-info prints.
    QString table() const;
    QJsonObject json() const;
    // "1:02.345" from the earliest record.
    QString clock(qint64 timeNs) const;
    double secondsIn(qint64 timeNs) const;
};
