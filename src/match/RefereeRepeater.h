#pragma once

#include "match/RefereeSnapshot.h"

#include <QObject>
#include <functional>

class MatchClock;
class RefereeCommandSender;

// Sends the last referee decision again every interval while a match runs,
// so a robot that missed the datagram on a busy wireless network catches up
// within one period. A repeat keeps the decision's command, command_counter
// and timestamps (receivers tell it from a new decision by the counter) and
// carries the match's current state from the snapshot source.
class RefereeRepeater : public QObject
{
    Q_OBJECT
public:
    RefereeRepeater(RefereeCommandSender* sender, MatchClock* clock, QObject* parent = nullptr);

    // Milliseconds between repeats; 0 sends each decision once.
    void setInterval(int ms);
    int interval() const { return m_intervalMs; }
    void setSnapshotSource(std::function<RefereeSnapshot()> source) { m_snapshot = std::move(source); }

    // A match begins (repeating the decision sent just before, if any) or
    // ends (no more repeats until the next decision of the next match).
    void setActive(bool on);
    bool isActive() const { return m_active; }
    // A decision went out: its repeats count from now.
    void decisionSent();

    int repeatsSent() const { return m_repeats; }

private:
    void onTimer(int timer);
    void schedule();

    RefereeCommandSender* m_sender;
    MatchClock* m_clock;
    std::function<RefereeSnapshot()> m_snapshot;
    int m_intervalMs = 0;
    bool m_active = false;
    bool m_haveDecision = false; // since the last match ended
    int m_repeats = 0;
};
