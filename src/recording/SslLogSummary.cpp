/*
 * Builds a summary of a game log in one scan. of() hands a visitor to SslLogReader::scan that asks
 * for the payloads of vision and referee records only. The visitor counts every record by type and
 * time, parses vision packets into camera frames and feeds referee messages to a LogDecisions
 * tracker. read() opens a file and calls of(), or keeps the open fault instead. table() and json()
 * render the same fields, measuring times from firstNs through secondsIn() and clock(); the kept
 * lists and maps are capped so memory stays bounded however long the log.
 */
#include "recording/SslLogSummary.h"

#include "recording/Saturate.h"
#include "recording/SslLogReader.h"

#include "messages_robocup_ssl_wrapper.pb.h"

#include <QJsonArray>
#include <QTextStream>

using namespace SslLog;

SslLogSummary SslLogSummary::read(const QString& path)
{
    SslLogReader reader;
    SslLogSummary s;
    // On a failed open, opened stays false, and the path and the reader's fault are the only
    // findings.
    if (reader.open(path)) s = of(reader);
    else s.fault = reader.fault();
    s.path = path;
    return s;
}

SslLogSummary SslLogSummary::of(SslLogReader& reader)
{
    SslLogSummary s;
    s.opened = true;
    s.compressed = reader.isCompressed();
    s.fileBytes = reader.fileSize();
    LogDecisions tracker;
    SSL_WrapperPacket packet;
    bool first = true;
    qint64 previousNs = 0;
    // Only these two types get their payload; every other record is counted from its head alone,
    // with an empty payload.
    const quint32 wanted = SslLogReader::typeBit(Vision2014) | SslLogReader::typeBit(Referee);
    const bool sound = reader.scan(
        [&](const Record& r, const QByteArray& payload) {
            // Records are numbered from 0 in scan order.
            const qint64 number = s.records++;
            if (r.type >= 0 && r.type < kTypeCount) ++s.perType[r.type];
            else ++s.otherTypes;
            // firstNs and lastNs are the earliest and latest stamps, not those of the first and
            // last records, so a log whose clock goes back still spans from its minimum to its
            // maximum.
            if (first || r.timeNs < s.firstNs) s.firstNs = r.timeNs;
            if (first || r.timeNs > s.lastNs) s.lastNs = r.timeNs;
            // Each record is compared only with the one just before it. Stamps of 10 s, 5 s and 7
            // h count one backward step of 5 s, then a jump measured from 5 s. Only the first step
            // of each kind is kept in detail.
            if (!first && r.timeNs < previousNs) {
                if (s.backwardTimes++ == 0)
                    s.firstBackward = TimeStep{number, r.offset, r.timeNs, saturate::distance(r.timeNs, previousNs)};
            } else if (!first && saturate::distance(previousNs, r.timeNs) > quint64(kJumpNs)) {
                if (s.timeJumps++ == 0)
                    s.firstJump = TimeStep{number, r.offset, r.timeNs, saturate::distance(previousNs, r.timeNs)};
            }
            first = false;
            previousNs = r.timeNs;
            if (r.type == Vision2014) {
                // The same packet object is reused for every vision record; a payload that does
                // not parse is counted, and only the first one's offset is kept.
                if (!packet.ParseFromArray(payload.constData(), payload.size())) {
                    if (s.unparsableVision++ == 0)
                        s.firstUnparsableVision = FileFault{r.offset, QStringLiteral("the vision record does not hold "
                                                                                     "an SSL-Vision packet")};
                } else if (packet.has_detection()) {
                    const int id = int(packet.detection().camera_id());
                    // The map holds at most kMaxCameras distinct ids. Once it is full, frames of
                    // ids already in it are still counted, and any new id goes to
                    // otherCameraFrames.
                    if (s.framesPerCamera.size() < kMaxCameras || s.framesPerCamera.contains(id))
                        ++s.framesPerCamera[id];
                    else ++s.otherCameraFrames;
                } else {
                    ++s.withoutDetection;
                }
            } else if (r.type == Referee) {
                LogDecision d;
                const LogDecisions::Outcome o = tracker.add(payload.constData(), payload.size(), &d);
                if (o == LogDecisions::Unparsable) {
                    if (s.unparsableReferee++ == 0)
                        s.firstUnparsableReferee = FileFault{r.offset, QStringLiteral("the referee record does not "
                                                                                      "hold a referee message")};
                } else if (o == LogDecisions::Decision && s.decisionCount++ < kMaxListedDecisions) {
                    // decisionCount counts every decision, but the increment in the test above
                    // stops appending once kMaxListedDecisions are listed: with 10005 decisions,
                    // the first 10000 are kept.
                    d.record = int(number);
                    d.timeNs = r.timeNs;
                    d.offset = r.offset;
                    s.decisions.append(d);
                }
            }
        },
        wanted);
    // The figures stay as gathered up to the damage; the fault is set only when the scan did not
    // find a sound log.
    if (!sound) s.fault = reader.fault();
    s.indexed = reader.indexed();
    s.streamBytes = reader.soundBytes();
    // The names are what the tracker holds after the last referee record.
    s.yellowName = tracker.yellowName();
    s.blueName = tracker.blueName();
    return s;
}

// Since firstNs is the earliest stamp and lastNs the latest, this is the span between them, and 0
// for a log without records.
double SslLogSummary::durationSeconds() const { return records > 0 ? secondsIn(lastNs) : 0.0; }

bool SslLogSummary::hasProblems() const
{
    // Records of unknown type and packets without detection are counted but are not problems.
    return fault.isSet() || unparsableVision > 0 || unparsableReferee > 0 || timeJumps > 0 || backwardTimes > 0;
}

// Any two 64-bit times are apart by less than 2^64 ns: the distance is taken
// unsigned, so no clock a log holds makes it overflow.
double SslLogSummary::secondsIn(qint64 timeNs) const
{
    return timeNs >= firstNs ? double(saturate::distance(firstNs, timeNs)) / 1e9
                             : -double(saturate::distance(timeNs, firstNs)) / 1e9;
}

QString SslLogSummary::clock(qint64 timeNs) const
{
    const bool before = timeNs < firstNs;
    // Minutes are not folded into hours: 3,725,000 ms gives "62:05.000", and a stamp 1.5 s before
    // firstNs gives "-0:01.500".
    const quint64 ms = (before ? saturate::distance(timeNs, firstNs) : saturate::distance(firstNs, timeNs)) / 1000000;
    return QStringLiteral("%1%2:%3.%4")
        .arg(before ? QLatin1String("-") : QLatin1String(""))
        .arg(ms / 60000)
        .arg((ms / 1000) % 60, 2, 10, QLatin1Char('0'))
        .arg(ms % 1000, 3, 10, QLatin1Char('0'));
}

QString SslLogSummary::table() const
{
    QString text;
    QTextStream out(&text);
    // Each row pads its name to 16 characters so the values line up.
    auto row = [&](const QString& name, const QString& value) { out << name.leftJustified(16) << value << "\n"; };
    row(QStringLiteral("File"), path);
    // A log that did not open shows only its path and the reason.
    if (!opened) {
        row(QStringLiteral("Problem"), fault.describe());
        return text;
    }
    row(QStringLiteral("Format"),
        compressed ? QStringLiteral("gzip, %1 bytes (%2 uncompressed)").arg(fileBytes).arg(streamBytes)
                   : QStringLiteral("plain, %1 bytes").arg(fileBytes));
    row(QStringLiteral("Indexed"), indexed ? QStringLiteral("yes") : QStringLiteral("no"));
    row(QStringLiteral("Duration"), QStringLiteral("%1 (%2 s)").arg(clock(lastNs)).arg(durationSeconds(), 0, 'f', 3));
    row(QStringLiteral("Records"), QString::number(records));
    for (int t = 0; t < kTypeCount; ++t)
        if (perType[t] > 0 && t != Index2021) row(QStringLiteral("  ") + typeName(t), QString::number(perType[t]));
    if (otherTypes > 0) row(QStringLiteral("  other types"), QString::number(otherTypes));
    QStringList ids;
    // QMap iterates in ascending key order, so this list and the camera rows below are sorted by
    // camera id.
    for (auto it = framesPerCamera.begin(); it != framesPerCamera.end(); ++it) ids << QString::number(it.key());
    row(QStringLiteral("Cameras"), framesPerCamera.isEmpty()
                                       ? QStringLiteral("none")
                                       : QStringLiteral("%1 (%2)").arg(ids.size()).arg(ids.join(", ")));
    const double seconds = durationSeconds();
    for (auto it = framesPerCamera.begin(); it != framesPerCamera.end(); ++it)
        row(QStringLiteral("  camera %1").arg(it.key()),
            QStringLiteral("%1 frames, %2 per second")
                .arg(it.value())
                .arg(seconds > 0 ? double(it.value()) / seconds : 0.0, 0, 'f', 1));
    if (otherCameraFrames > 0)
        row(QStringLiteral("  more cameras"),
            QStringLiteral("%1 frames of camera ids beyond the first %2").arg(otherCameraFrames).arg(kMaxCameras));
    if (withoutDetection > 0) row(QStringLiteral("  no detection"), QString::number(withoutDetection));
    if (!yellowName.isEmpty() || !blueName.isEmpty())
        row(QStringLiteral("Teams"), QStringLiteral("yellow \"%1\", blue \"%2\"").arg(yellowName, blueName));
    // When more decisions were counted than kept, the row shows both numbers.
    row(QStringLiteral("Decisions"),
        decisionCount > decisions.size()
            ? QStringLiteral("%1 (the first %2 listed)").arg(decisionCount).arg(decisions.size())
            : QString::number(decisionCount));
    for (const LogDecision& d : decisions) {
        const QString stage = LogDecisions::stageName(d.stage);
        out << "  " << clock(d.timeNs).rightJustified(10) << "  "
            << LogDecisions::commandName(d.command).leftJustified(24) << (stage.isEmpty() ? QString() : stage) << "\n";
    }
    if (unparsableVision > 0)
        row(QStringLiteral("Unreadable"), QStringLiteral("%1 vision record(s), first at %2")
                                              .arg(unparsableVision)
                                              .arg(firstUnparsableVision.describe()));
    if (unparsableReferee > 0)
        row(QStringLiteral("Unreadable"), QStringLiteral("%1 referee record(s), first at %2")
                                              .arg(unparsableReferee)
                                              .arg(firstUnparsableReferee.describe()));
    auto place = [&](const TimeStep& t) {
        return QStringLiteral("record %1 (byte %2, %3 into the log)").arg(t.record).arg(t.offset).arg(clock(t.timeNs));
    };
    if (timeJumps > 0)
        row(QStringLiteral("Problem"),
            QStringLiteral("the time jumps %1 s ahead at %2; %3 jump(s) of more than an hour")
                .arg(double(firstJump.stepNs) / 1e9, 0, 'f', 3)
                .arg(place(firstJump))
                .arg(timeJumps));
    if (backwardTimes > 0)
        row(QStringLiteral("Problem"),
            QStringLiteral("the time goes %1 s back at %2; %3 record(s) earlier than the one "
                           "before them")
                .arg(double(firstBackward.stepNs) / 1e9, 0, 'f', 3)
                .arg(place(firstBackward))
                .arg(backwardTimes));
    // The "none" row depends only on damage and time steps; unreadable payloads have their own
    // rows above and do not hold it back.
    if (fault.isSet())
        row(QStringLiteral("Problem"), fault.describe() + QStringLiteral(" (the figures cover what lies before)"));
    else if (timeJumps == 0 && backwardTimes == 0) row(QStringLiteral("Problem"), QStringLiteral("none"));
    return text;
}

QJsonObject SslLogSummary::json() const
{
    // Absent faults become JSON null rather than an object with placeholder values.
    auto faultJson = [](const FileFault& f) -> QJsonValue {
        if (!f.isSet()) return QJsonValue::Null;
        return QJsonObject{{"offset", double(f.offset)}, {"what", f.what}};
    };
    QJsonObject types;
    // Type names become keys with spaces replaced by underscores; unlike table(), zero counts and
    // the index type are included.
    for (int t = 0; t < kTypeCount; ++t)
        types.insert(QString::fromLatin1(typeName(t)).replace(' ', '_'), double(perType[t]));
    types.insert("other", double(otherTypes));
    QJsonArray cameras;
    const double seconds = durationSeconds();
    // The rate is 0 when the log spans no time, which avoids a division by zero.
    for (auto it = framesPerCamera.begin(); it != framesPerCamera.end(); ++it)
        cameras.append(QJsonObject{{"id", it.key()},
                                   {"frames", double(it.value())},
                                   {"per_second", seconds > 0 ? double(it.value()) / seconds : 0.0}});
    // A count of 0 gives null; otherwise the first step's record, offset, time from firstNs and
    // size in seconds.
    auto stepJson = [this](qint64 count, const TimeStep& t) -> QJsonValue {
        if (count == 0) return QJsonValue::Null;
        return QJsonObject{{"count", double(count)},
                           {"record", double(t.record)},
                           {"offset", double(t.offset)},
                           {"time_s", secondsIn(t.timeNs)},
                           {"step_s", double(t.stepNs) / 1e9}};
    };
    QJsonArray list;
    // A negative stage becomes null instead of a name.
    for (const LogDecision& d : decisions)
        list.append(QJsonObject{
            {"time_s", secondsIn(d.timeNs)},
            {"command", LogDecisions::commandName(d.command)},
            {"stage", d.stage < 0 ? QJsonValue(QJsonValue::Null) : QJsonValue(LogDecisions::stageName(d.stage))},
            {"counter", double(d.counter)},
            {"offset", double(d.offset)}});
    // Counts and offsets are stored as JSON doubles, which are exact up to 2^53.
    return QJsonObject{{"file", path},
                       {"opened", opened},
                       {"compressed", compressed},
                       {"file_bytes", double(fileBytes)},
                       {"stream_bytes", double(streamBytes)},
                       {"indexed", indexed},
                       {"duration_s", seconds},
                       {"records", double(records)},
                       {"records_per_type", types},
                       {"cameras", cameras},
                       {"other_camera_frames", double(otherCameraFrames)},
                       {"without_detection", double(withoutDetection)},
                       {"teams", QJsonObject{{"yellow", yellowName}, {"blue", blueName}}},
                       {"decisions", list},
                       {"decision_count", double(decisionCount)},
                       {"time_jumps", stepJson(timeJumps, firstJump)},
                       {"backward_times", stepJson(backwardTimes, firstBackward)},
                       {"unreadable_vision", double(unparsableVision)},
                       {"first_unreadable_vision", faultJson(firstUnparsableVision)},
                       {"unreadable_referee", double(unparsableReferee)},
                       {"first_unreadable_referee", faultJson(firstUnparsableReferee)},
                       {"fault", faultJson(fault)}};
}
