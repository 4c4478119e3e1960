#pragma once

#include "match/MatchJournal.h"
#include "settings/RunState.h"

#include <QList>
#include <QString>
#include <QStringList>

// An unfinished match a console left in its working folder when it died:
// whether there is one, what the operator is asked about it, and what taking
// it up again needs (its set-up back in the run-time state, its programs
// adopted).
class MatchResume
{
public:
    enum Kind {
        Nothing,    // no unfinished match
        Unreadable, // a journal that cannot be resumed (why())
        Resumable   // entry() holds the match as it was last written
    };

    explicit MatchResume(const QString& folder); // the working folder

    Kind kind() const { return m_kind; }
    QString journalPath() const { return m_journal.journalPath(); }
    QString why() const { return m_why; }
    const MatchJournal::Entry& entry() const { return m_entry; }

    // "An unfinished match was found (<stage>, <remaining time>, <yellow
    // score>:<blue score>). Resume it?", and notes() below it.
    QString question() const;
    // What the operator should know before saying yes: a damaged last line
    // of the journal that was skipped. Empty for a sound journal.
    QStringList notes() const;

    // Unreadable: moves the journal aside (never deleted); its new path.
    QString keepAside();
    // Declined: the journal becomes the match report; its path.
    QString decline();

    // Puts the match's set-up back into run (the store's): field, teams and
    // sides, transmitter, scripts and each colour's players.
    void restoreSetup(RunState& run) const;

    // Strategy engines and simulators still running in this working folder
    // (left by the console that died) become this console's companions, so
    // that Stop ends them as if this console had started them. The engines
    // adopted.
    static QList<qint64> adoptPrograms(const QString& folder);

private:
    MatchJournal m_journal;
    Kind m_kind = Nothing;
    QString m_why;
    MatchJournal::Entry m_entry;
};
