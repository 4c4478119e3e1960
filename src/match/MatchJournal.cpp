#include "match/MatchJournal.h"

#include "base/Logger.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Indexed by MatchState::Stage; a journal names its stage, so new stages
// only add names.
const char* const kStageNames[] = {"before_start",     "first_half",      "half_break",    "second_half",
                                   "overtime1",        "overtime2",       "penalty_shoot", "over",
                                   "extra_time_break", "extra_half_time", "shootout_break"};
static_assert(sizeof kStageNames / sizeof *kStageNames == MatchState::StageCount, "one name a stage");

QJsonArray pair(const int v[2]) { return QJsonArray{v[0], v[1]}; }
QJsonArray pair(const bool v[2]) { return QJsonArray{v[0], v[1]}; }

// A whole number in lo..hi; the range is checked before any conversion, so a
// hand-edited 1e300 is refused rather than overflowing a cast.
bool wholeIn(const QJsonValue& v, double lo, double hi, double* out)
{
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    if (!(d >= lo && d <= hi) || d != std::trunc(d)) return false;
    *out = d;
    return true;
}

// Reads a [yellow, blue] pair of whole numbers in lo..hi.
bool readPair(const QJsonObject& o, const char* key, int lo, int hi, int out[2])
{
    const QJsonArray a = o.value(QLatin1String(key)).toArray();
    if (a.size() != 2) return false;
    for (int i = 0; i < 2; ++i) {
        double v = 0;
        if (!wholeIn(a[i], lo, hi, &v)) return false;
        out[i] = int(v);
    }
    return true;
}

bool readFlags(const QJsonObject& o, const char* key, bool out[2])
{
    const QJsonArray a = o.value(QLatin1String(key)).toArray();
    if (a.size() != 2 || !a[0].isBool() || !a[1].isBool()) return false;
    out[0] = a[0].toBool();
    out[1] = a[1].toBool();
    return true;
}

bool readInt(const QJsonObject& o, const char* key, qint64 lo, qint64 hi, qint64* out)
{
    double d = 0;
    if (!wholeIn(o.value(QLatin1String(key)), double(lo), double(hi), &d)) return false;
    *out = qint64(d);
    return true;
}

constexpr qint64 kMaxSeconds = 24 * 3600;

QJsonObject setupObject(const MatchJournal::Setup& s)
{
    const MatchSetup& m = s.match;
    QJsonObject o;
    o[QStringLiteral("teams")] = m.teams;
    o[QStringLiteral("yellow_side")] = m.yellowSide;
    o[QStringLiteral("blue_side")] = m.blueSide;
    o[QStringLiteral("envir")] = m.envir;
    o[QStringLiteral("com_port")] = m.comPort;
    o[QStringLiteral("com_freq")] = m.comFreq;
    o[QStringLiteral("yellow_script")] = m.yellowName;
    o[QStringLiteral("blue_script")] = m.blueName;
    QJsonArray players;
    for (const auto& team : s.players) {
        QJsonArray list;
        for (const auto& p : team) list.append(QJsonArray{p.second.number, p.second.roleIndex, p.second.roleCode});
        players.append(list);
    }
    o[QStringLiteral("players")] = players;
    return o;
}

// The set-up of a line; false when a value is missing or out of range.
bool readSetup(const QJsonObject& line, MatchJournal::Setup* out)
{
    const QJsonObject o = line.value(QStringLiteral("setup")).toObject();
    qint64 teams = 0, ySide = 0, bSide = 0, envir = 0, port = 0, freq = 0;
    if (!readInt(o, "teams", 0, 3, &teams) || !readInt(o, "yellow_side", 0, 2, &ySide) ||
        !readInt(o, "blue_side", 0, 2, &bSide) || !readInt(o, "envir", 0, 2, &envir) ||
        !readInt(o, "com_port", 0, 9, &port) || !readInt(o, "com_freq", 0, 15, &freq) ||
        !o.value(QStringLiteral("yellow_script")).isString() || !o.value(QStringLiteral("blue_script")).isString())
        return false;
    MatchJournal::Setup s;
    s.match.mode = 2;
    s.match.teams = int(teams);
    s.match.yellowSide = int(ySide);
    s.match.blueSide = int(bSide);
    s.match.envir = int(envir);
    s.match.comPort = int(port);
    s.match.comFreq = int(freq);
    s.match.yellowName = o.value(QStringLiteral("yellow_script")).toString();
    s.match.blueName = o.value(QStringLiteral("blue_script")).toString();
    const QJsonArray players = o.value(QStringLiteral("players")).toArray();
    if (players.size() != 2) return false;
    for (int team = 0; team < 2; ++team) {
        for (const QJsonValue v : players[team].toArray()) {
            const QJsonArray p = v.toArray();
            double number = 0, role = 0;
            if (p.size() != 3 || !wholeIn(p.at(0), 1, 99, &number) || !wholeIn(p.at(1), 0, 99, &role) ||
                !p.at(2).isString() || s.players[team].count(int(number)))
                return false;
            s.players[team][int(number)] = MemberConfig{int(number), int(role), p.at(2).toString()};
        }
    }
    *out = s;
    return true;
}

enum LineProblem { LineOk, LineNotJson, LineOtherLayout, LineBadValue };

// Reads one journal line (the file's line `number`) into *entry.
LineProblem parseLine(const QByteArray& text, int number, MatchJournal::Entry* entry, QString* why)
{
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        *why =
            QCoreApplication::translate("MatchJournal", "line %1 is not JSON (%2)").arg(number).arg(err.errorString());
        return LineNotJson;
    }
    const QJsonObject o = doc.object();
    const QString badValue =
        QCoreApplication::translate("MatchJournal", "the last entry holds a missing or impossible value");
    // A line without a layout is a damaged line, not another version's.
    if (!o.value(QStringLiteral("layout")).isDouble()) {
        *why = badValue + QStringLiteral(" (layout)");
        return LineBadValue;
    }
    if (o.value(QStringLiteral("layout")).toInt(-1) != MatchJournal::kLayout) {
        *why = QCoreApplication::translate("MatchJournal", "the journal was written in another layout");
        return LineOtherLayout;
    }
    MatchJournal::Entry e;
    MatchState::Data& d = e.data;
    qint64 time = 0, start = 0, counter = 0, command = 0, remaining = 0, chosen = 0, choice = 0;
    const QString stage = o.value(QStringLiteral("stage")).toString();
    int stageIndex = -1;
    for (int i = 0; i < int(sizeof kStageNames / sizeof *kStageNames); ++i)
        if (stage == QLatin1String(kStageNames[i])) stageIndex = i;
    if (stageIndex < 0) {
        *why = QCoreApplication::translate("MatchJournal", "unknown stage \"%1\"").arg(stage);
        return LineBadValue;
    }
    // The first value that cannot be used is named, so a refusal says what to look at.
    const std::pair<const char*, bool> values[] = {
        {"time", readInt(o, "time", 0, std::numeric_limits<qint64>::max() / 2, &time)},
        {"start", readInt(o, "start", 0, std::numeric_limits<qint64>::max() / 2, &start)},
        {"counter", readInt(o, "counter", 0, 0xFFFFFFFFLL, &counter)},
        {"command", readInt(o, "command", -1, 49, &command)},
        {"remaining", readInt(o, "remaining", 0, kMaxSeconds, &remaining)},
        {"chosen_team", readInt(o, "chosen_team", 1, 3, &chosen)},
        {"ms_choice", readInt(o, "ms_choice", 0, 2, &choice)},
        {"score", readPair(o, "score", 0, MatchState::kMaxScore, d.score)},
        {"red_cards", readPair(o, "red_cards", 0, 1000, d.redCards)},
        {"yellow_cards", readPair(o, "yellow_cards", 0, 1000, d.yellowCards)},
        {"timeouts", readPair(o, "timeouts", 0, 99, d.timeoutsLeft)},
        {"timeout_seconds", readPair(o, "timeout_seconds", 0, int(kMaxSeconds), d.pauseSeconds)},
        {"pause", readFlags(o, "pause", d.pause)},
        {"clock_running", o.value(QStringLiteral("clock_running")).isBool()},
        {"started", o.value(QStringLiteral("started")).isBool()},
        {"ms_mode", o.value(QStringLiteral("ms_mode")).isBool()},
        {"setup", readSetup(o, &e.setup)},
    };
    for (const auto& v : values) {
        if (v.second) continue;
        *why = badValue + QStringLiteral(" (%1)").arg(QLatin1String(v.first));
        return LineBadValue;
    }
    e.timeMs = time;
    e.startMs = start;
    d.stage = MatchState::Stage(stageIndex);
    d.remaining = int(remaining);
    d.lastCounter = quint32(counter);
    d.lastSelector = int(command);
    d.chosenTeam = int(chosen);
    d.msChoice = int(choice);
    d.clockRunning = o.value(QStringLiteral("clock_running")).toBool();
    d.started = o.value(QStringLiteral("started")).toBool();
    d.msMode = o.value(QStringLiteral("ms_mode")).toBool();
    *entry = e;
    return LineOk;
}

} // namespace

MatchJournal::MatchJournal(const QString& folder) : m_folder(folder) {}

MatchJournal::~MatchJournal() = default;

QString MatchJournal::reportFolder() const { return QDir(m_folder).filePath(QStringLiteral("common/matches")); }

QString MatchJournal::journalPath() const { return QDir(reportFolder()).filePath(QStringLiteral("current.jsonl")); }

QByteArray MatchJournal::line(qint64 timeMs, qint64 startMs, const MatchState::Data& d, const Setup& setup)
{
    QJsonObject o;
    o[QStringLiteral("layout")] = kLayout;
    o[QStringLiteral("time")] = double(timeMs);
    o[QStringLiteral("start")] = double(startMs);
    o[QStringLiteral("command")] = d.lastSelector;
    o[QStringLiteral("counter")] = double(d.lastCounter);
    o[QStringLiteral("stage")] = QLatin1String(kStageNames[d.stage]);
    o[QStringLiteral("remaining")] = d.remaining;
    o[QStringLiteral("clock_running")] = d.clockRunning;
    o[QStringLiteral("score")] = pair(d.score);
    o[QStringLiteral("red_cards")] = pair(d.redCards);
    o[QStringLiteral("yellow_cards")] = pair(d.yellowCards);
    o[QStringLiteral("timeouts")] = pair(d.timeoutsLeft);
    o[QStringLiteral("timeout_seconds")] = pair(d.pauseSeconds);
    o[QStringLiteral("pause")] = pair(d.pause);
    o[QStringLiteral("chosen_team")] = d.chosenTeam;
    o[QStringLiteral("started")] = d.started || d.forceStarted;
    o[QStringLiteral("ms_mode")] = d.msMode;
    o[QStringLiteral("ms_choice")] = d.msChoice;
    o[QStringLiteral("setup")] = setupObject(setup);
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

bool MatchJournal::parse(const QByteArray& text, Entry* entry, QString* why)
{
    QList<QByteArray> lines = text.split('\n');
    // A line without its newline was being written when the console died.
    if (!text.endsWith('\n')) lines.removeLast();
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty()) lines.removeLast();
    if (lines.isEmpty()) {
        *why = QCoreApplication::translate("MatchJournal", "the journal holds no complete entry");
        return false;
    }
    const int last = int(lines.size());
    Entry e;
    const LineProblem problem = parseLine(lines.last(), last, &e, why);
    if (problem == LineOk) {
        *entry = e;
        return true;
    }
    // A last line the dying console (or its disk) got wrong does not cost
    // the whole match: the line before it is where the match stood. Only
    // that one line is passed over; a journal in another layout, or with
    // more than its last line damaged, is not guessed at.
    QString before;
    if (problem == LineOtherLayout || last < 2 || parseLine(lines.at(last - 2), last - 1, &e, &before) != LineOk)
        return false;
    e.skippedLine = last;
    e.skippedWhy = *why;
    // The skipped line may hold a decision already sent: the resume's first
    // counter must be past it too, or engines take it for that old one.
    qint64 skippedCounter = -1;
    const QJsonObject skipped = QJsonDocument::fromJson(lines.last()).object();
    if (!readInt(skipped, "counter", 0, 0xFFFFFFFFLL, &skippedCounter)) skippedCounter = qint64(e.data.lastCounter) + 1;
    e.data.lastCounter = quint32(qBound<qint64>(e.data.lastCounter, skippedCounter, 0xFFFFFFFFLL));
    why->clear();
    *entry = e;
    return true;
}

bool MatchJournal::begin(qint64 startMs, const Setup& setup)
{
    QDir().mkpath(reportFolder());
    return open(startMs, setup, QIODevice::Truncate);
}

bool MatchJournal::reopen(qint64 startMs, const Setup& setup)
{
    m_file.close();
    m_file.setFileName(journalPath());
    // A line the dying console was writing is cut off first: the next line
    // glued to it would be neither, and a second crash would leave a journal
    // whose last line no one can read.
    // Only a file is read: a device in its place (a test's /dev/full) has no end.
    if (QFileInfo(journalPath()).isFile() && m_file.open(QIODevice::ReadWrite)) {
        const QByteArray all = m_file.readAll();
        if (!all.isEmpty() && !all.endsWith('\n')) m_file.resize(all.lastIndexOf('\n') + 1);
        m_file.close();
    }
    return open(startMs, setup, QIODevice::Append);
}

bool MatchJournal::open(qint64 startMs, const Setup& setup, QIODevice::OpenMode how)
{
    m_file.close();
    m_syncedDecisions.clear();
    m_startMs = startMs;
    m_setup = setup;
    m_file.setFileName(journalPath());
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered | how)) {
        m_error = m_file.errorString();
        return fail();
    }
    m_failed = false;
    return true;
}

bool MatchJournal::writeLine(const QByteArray& bytes)
{
#ifdef Q_OS_UNIX
    // Written here rather than through QFile, which reports a short write (a
    // full disk) as "Unknown error": the system's own reason is kept.
    const int fd = m_file.handle();
    const off_t before = ::lseek(fd, 0, SEEK_END);
    qint64 done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        m_error = QString::fromLocal8Bit(strerror(n < 0 ? errno : ENOSPC));
        // Half a line would glue itself to the next one: the journal keeps
        // whole lines only.
        if (before >= 0 && ::ftruncate(fd, before) != 0)
            PW_LOG_HERE(LOG_WARN, "%s: half a line left after a failed write\n", qPrintable(journalPath()));
        return false;
    }
    return true;
#else
    if (m_file.write(bytes) == bytes.size() && m_file.flush()) return true;
    m_error = m_file.errorString();
    return false;
#endif
}

bool MatchJournal::append(qint64 timeMs, const MatchState::Data& d)
{
    // After a failure the file is opened again by its name: a disk that was
    // full or taken away and back works again from the next change on.
    if (m_failed) {
        if (!open(m_startMs, m_setup, QIODevice::Append)) return false;
    } else if (!m_file.isOpen()) {
        if (m_error.isEmpty()) m_error = QStringLiteral("the journal is not open");
        return false;
    }
    const QByteArray bytes = line(timeMs, m_startMs, d, m_setup);
    if (!writeLine(bytes)) return fail();
#ifdef Q_OS_UNIX
    // On disk, not only in the system's cache: a laptop that loses power
    // keeps the match too. A tick of the clock alone (once a second, on the
    // window's thread) is synced at most every few seconds; a power cut then
    // costs a few seconds of clock, never a decision, score or card. A crash
    // of the console loses nothing either way: the line is flushed.
    MatchState::Data key = d;
    key.remaining = 0;
    key.pauseSeconds[0] = key.pauseSeconds[1] = 0;
    const QByteArray decisions = line(0, m_startMs, key, m_setup);
    if (decisions == m_syncedDecisions && timeMs - m_syncedAt < kClockSyncMs) return true;
    if (::fdatasync(m_file.handle()) != 0) {
        m_error = QString::fromLocal8Bit(strerror(errno));
        return fail();
    }
    m_syncedDecisions = decisions;
    m_syncedAt = timeMs;
#endif
    m_failed = false;
    m_error.clear();
    return true;
}

bool MatchJournal::fail()
{
    m_failed = true;
    if (m_error.isEmpty()) m_error = QCoreApplication::translate("MatchJournal", "the journal cannot be opened");
    return false;
}

QString MatchJournal::freeName(const QString& base, const QString& suffix) const
{
    const QDir dir(reportFolder());
    QString name = base + suffix;
    for (int n = 1; dir.exists(name); ++n) name = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
    return dir.filePath(name);
}

QString MatchJournal::finish()
{
    m_file.close();
    if (!QFileInfo::exists(journalPath())) return QString();
    const QString start = QDateTime::fromMSecsSinceEpoch(m_startMs).toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    QString report = freeName(start, QStringLiteral(".jsonl"));
    if (!QFile::rename(journalPath(), report)) {
        m_error = QCoreApplication::translate("MatchJournal", "cannot rename %1 to %2").arg(journalPath(), report);
        return QString();
    }
    return report;
}

// Only a regular file is a journal: a device in its place (a test's /dev/full)
// holds no match and must not be read.
bool MatchJournal::hasUnfinished() const { return QFileInfo(journalPath()).isFile(); }

bool MatchJournal::readUnfinished(Entry* entry, QString* why) const
{
    QFile f(journalPath());
    if (!f.open(QIODevice::ReadOnly)) {
        *why = f.errorString();
        return false;
    }
    return parse(f.readAll(), entry, why);
}

QString MatchJournal::keepAsReport()
{
    Entry e;
    QString why;
    m_startMs = readUnfinished(&e, &why) ? e.startMs : QFileInfo(journalPath()).lastModified().toMSecsSinceEpoch();
    return finish();
}

QString MatchJournal::keepAside()
{
    m_file.close();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const QString aside = freeName(QStringLiteral("unreadable_") + stamp, QStringLiteral(".jsonl"));
    return QFile::rename(journalPath(), aside) ? aside : QString();
}
