#pragma once

#include "settings/ConfigSections.h"
#include "settings/RunState.h"
#include "settings/Types.h"
#include "match/MatchJournal.h"
#include "match/MatchState.h"
#include "match/RefereeCommandSender.h"
#include "match/RefereeSnapshot.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <memory>

class Config;
class MatchClock;
class RefereeRepeater;

// The match the referee page shows, without the page: its rules
// (MatchState), its decisions on the wire with their repeats, and the journal
// from which a console that died takes it up again. What it needs of the
// set-up (teams, sides, environment, channel) is read at the moment it is
// used.
class MatchSession : public QObject
{
    Q_OBJECT
public:
    // What a session reads, all pointing into the store (none null): the
    // wizard, the settings page and a match start change them while it lives.
    struct Settings {
        const RunState* run = nullptr;                 // set-up, test script, engine, teams, field
        const CompetitionTimes* times = nullptr;       // the match clock's periods
        const RefereeCommunication* referee = nullptr; // where decisions go
        const VisionCommunication* vision = nullptr;   // multicast interface
        const MonitorSettings* monitor = nullptr;      // only_for_referee

        static Settings fromConfig(Config& config);
    };

    // folder: the working folder, under which the journal lives.
    MatchSession(MatchClock* clock, const QString& folder, const Settings& settings, QObject* parent = nullptr);
    ~MatchSession() override;

    MatchState* state() const { return m_state; }
    RefereeCommandSender& sender() { return m_sender; }
    RefereeRepeater* repeater() const { return m_repeater; }
    bool journaling() const { return m_journal != nullptr; }
    // Why the journal cannot be written now (the system's reason), or empty.
    QString journalProblem() const { return m_journalProblem; }

    // A game, or a training run of the set-up's test script.
    void setMode(ModeType mode);
    // The match begins for the set-up's teams: repeats on and, for a game,
    // a new journal. False when there is nothing to referee: no strategy
    // engine runs and the monitor is not the referee's only.
    bool enter();
    // Takes up an interrupted game from its journal: the command counter
    // continues after the journal's last, the stage, clock, score, cards and
    // timeouts come back, HALT goes out, and the same journal goes on.
    void resume(const MatchJournal::Entry& saved);
    // The match ends: its end decision, no more repeats, and the journal
    // kept as the match report.
    void stop();

    // One decision on the wire now (outside the rules, for tests and tools).
    bool sendCommand(int selector);
    // The match as the next datagram tells it.
    RefereeSnapshot snapshot() const;
    // The point picked on the monitor (centimetres, field frame), for the
    // teams' sides in the side table.
    void placeFromMonitor(const QPointF& cm);

    // The set-up as a journal keeps it.
    MatchJournal::Setup currentSetup() const;

signals:
    // The journal cannot be written (reason), or is written again (empty):
    // said when that changes; the match goes on either way.
    void journalProblemChanged(const QString& reason);

private:
    bool sendDecision(int selector, quint32* counter);
    void writeJournal();
    void startRepeats();
    void openJournal(const MatchJournal::Entry* resumed);
    void setJournalProblem(const QString& reason);

    MatchClock* m_clock;
    QString m_folder;
    Settings m_settings;
    RefereeCommandSender m_sender;
    MatchState* m_state = nullptr;
    RefereeRepeater* m_repeater = nullptr;
    std::unique_ptr<MatchJournal> m_journal;
    QString m_journalProblem;
};
