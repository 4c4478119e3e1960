/*
 * Resends the sender's last decision on the clock's resend timer. Every setter and decisionSent
 * end in schedule, which decides afresh whether that timer should run.
 */
#include "match/RefereeRepeater.h"

#include "match/MatchClock.h"

RefereeRepeater::RefereeRepeater(RefereeCommandSender* sender, MatchClock* clock, QObject* parent)
    : QObject(parent), m_sender(sender), m_clock(clock)
{
    connect(m_clock, &MatchClock::fired, this, &RefereeRepeater::onTimer);
}

void RefereeRepeater::setInterval(int ms)
{
    m_intervalMs = qMax(0, ms);
    schedule();
}

void RefereeRepeater::setActive(bool on)
{
    m_active = on;
    // The last match's closing decision is not this match's to repeat.
    if (!on) m_haveDecision = false;
    schedule();
}

void RefereeRepeater::decisionSent()
{
    m_haveDecision = true;
    schedule();
}

void RefereeRepeater::schedule()
{
    // All four conditions must hold. For example, an interval of 0 or an inactive match stops the
    // timer even when the sender still holds a decision.
    if (m_active && m_haveDecision && m_intervalMs > 0 && m_sender->hasDecision())
        m_clock->start(MatchClock::ResendTimer, m_intervalMs);
    else m_clock->stop(MatchClock::ResendTimer);
}

void RefereeRepeater::onTimer(int timer)
{
    if (timer != MatchClock::ResendTimer) return;
    // Without a snapshot source the repeat carries the default state: zero scores, cards and
    // timeouts, and no stage time.
    const RefereeSnapshot now = m_snapshot ? m_snapshot() : RefereeSnapshot();
    if (m_sender->resendLast(now.yellow, now.blue, now.match)) ++m_repeats;
}
