#pragma once

#include "settings/MatchSetup.h"
#include "settings/MemberConfig.h"
#include "match/MatchState.h"

#include <QFile>
#include <QString>
#include <map>

// The match written down as it happens, so a console that dies in the 2nd
// half can resume it: one JSON object a line, appended and flushed to disk at
// every change (time, command, counter, stage, remaining seconds, score,
// cards, timeouts, pause state), with the set-up the match was started with
// so that a resume can start its programs again.
//
// While a match runs the journal is common/matches/current.jsonl in the
// working folder; a clean end renames it to the match report
// common/matches/<start time>.jsonl (a suffix keeps two reports apart).
class MatchJournal
{
public:
    static constexpr int kLayout = 2; // the "layout" of every line

    // The set-up of the match: field, teams, sides, transmitter, scripts and
    // each colour's players (the role files may change before a resume).
    struct Setup {
        MatchSetup match;
        std::map<int, MemberConfig> players[2];
    };

    // What a journal holds: its last complete entry.
    struct Entry {
        qint64 timeMs = 0;  // wall time of the change
        qint64 startMs = 0; // wall time the match began
        MatchState::Data data;
        Setup setup;
        // A damaged last line passed over (its number, from 1, and why); the
        // entry is then the line before it. 0: none.
        int skippedLine = 0;
        QString skippedWhy;
    };

    explicit MatchJournal(const QString& folder); // the working folder
    ~MatchJournal();

    QString journalPath() const;
    QString reportFolder() const;

    // Begins a new journal for a match that begins at startMs.
    bool begin(qint64 startMs, const Setup& setup = Setup());
    // Appends one line; false (with error(): the system's reason, e.g. "No
    // space left on device") when it could not be written. After a failure
    // each append tries again, opening the file anew.
    bool append(qint64 timeMs, const MatchState::Data& d);
    // Ends the match: the journal becomes the report; its path, or empty.
    QString finish();
    bool isOpen() const { return m_file.isOpen(); }
    QString error() const { return m_error; }

    // An unfinished journal left by a console that did not end its match.
    bool hasUnfinished() const;
    // Reads it: its last complete entry (a torn last line is ignored; a
    // complete last line that cannot be used is passed over when the line
    // before it is sound, see Entry::skippedLine), or false with *why saying
    // what is wrong with it.
    bool readUnfinished(Entry* entry, QString* why) const;
    // Reads a journal's text (for tests and tools).
    static bool parse(const QByteArray& text, Entry* entry, QString* why);
    // Keeps an unfinished journal as a report (declined) or aside (not
    // readable); never deletes it. The new path, or empty on failure.
    QString keepAsReport();
    QString keepAside();
    // Continues an unfinished journal after a resume.
    bool reopen(qint64 startMs, const Setup& setup = Setup());

    static QByteArray line(qint64 timeMs, qint64 startMs, const MatchState::Data& d, const Setup& setup = Setup());

private:
    bool open(qint64 startMs, const Setup& setup, QIODevice::OpenMode how);
    bool writeLine(const QByteArray& bytes);
    bool fail();
    QString freeName(const QString& base, const QString& suffix) const;

    QString m_folder;
    QFile m_file;
    qint64 m_startMs = 0;
    Setup m_setup;
    QString m_error;
    bool m_failed = false; // the last append failed: the next one opens the file again
    // What the last line synced to disk said, apart from the clock.
    static constexpr qint64 kClockSyncMs = 5000;
    QByteArray m_syncedDecisions;
    qint64 m_syncedAt = 0;
};
