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
struct SslLogSummary {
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
    qint64 withoutDetection = 0; // wrapper packets with geometry only
    qint64 unparsableVision = 0;
    FileFault firstUnparsableVision;
    qint64 unparsableReferee = 0;
    FileFault firstUnparsableReferee;
    QVector<LogDecision> decisions;
    QString yellowName;
    QString blueName;
    FileFault fault;

    static SslLogSummary read(const QString& path);
    // Scans an opened reader (bytes in memory in tests and fuzzing).
    static SslLogSummary of(SslLogReader& reader);

    double durationSeconds() const;
    // Damage or unreadable payloads.
    bool hasProblems() const;
    // The table pwctl log-info prints.
    QString table() const;
    QJsonObject json() const;
    // "1:02.345" from the first record.
    QString clock(qint64 timeNs) const;
};
