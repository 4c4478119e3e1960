#pragma once

#include "settings/Types.h"
#include "match/MatchJournal.h"
#include "match/MatchState.h"
#include "match/RefereeCommandSender.h"
#include "match/RefereeSnapshot.h"

#include <QObject>
#include <QPointF>
#include <QString>
#include <memory>

class MatchClock;
class RefereeRepeater;

// The match the referee page shows, without the page: its rules
// (MatchState), its decisions on the wire with their repeats, and the journal
// from which a console that died takes it up again. What it needs of the
// set-up (teams, sides, environment, channel) comes from the configuration
// store at the moment it is used.
class MatchSession : public QObject
{
    Q_OBJECT
public:
    // folder: the working folder, under which the journal lives.
    MatchSession(MatchClock* clock, const QString& folder, QObject* parent = nullptr);
    ~MatchSession() override;

    MatchState* state() const { return m_state; }
    RefereeCommandSender& sender() { return m_sender; }
    RefereeRepeater* repeater() const { return m_repeater; }
    bool journaling() const { return m_journal != nullptr; }

    // A game, or a training run of the store's test script.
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

    // The set-up in the store as a journal keeps it.
    static MatchJournal::Setup currentSetup();

signals:
    // The journal cannot be written: said once per match, the match goes on.
    void journalFailed(const QString& reason);

private:
    bool sendDecision(int selector, quint32* counter);
    void writeJournal();
    void startRepeats();
    void openJournal(const MatchJournal::Entry* resumed);

    MatchClock* m_clock;
    QString m_folder;
    RefereeCommandSender m_sender;
    MatchState* m_state = nullptr;
    RefereeRepeater* m_repeater = nullptr;
    std::unique_ptr<MatchJournal> m_journal;
    bool m_journalFailed = false;
};
