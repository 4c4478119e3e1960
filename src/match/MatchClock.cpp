/*
 * Two clocks behind one interface. One keeps a QTimer per Timer value and re-emits each timeout as
 * fired with the timer's index; the other keeps a slot per timer with its due time and fires them
 * only inside advance().
 */
#include "match/MatchClock.h"

#include <QDateTime>
#include <QTimer>

SystemMatchClock::SystemMatchClock(QObject* parent) : MatchClock(parent)
{
    for (int i = 0; i < TimerCount; ++i) {
        m_timers[i] = new QTimer(this);
        // i is captured by value, so each lambda reports its own timer.
        connect(m_timers[i], &QTimer::timeout, this, [this, i] { emit fired(i); });
    }
}

void SystemMatchClock::start(Timer timer, int ms, bool singleShot)
{
    m_timers[timer]->setSingleShot(singleShot);
    m_timers[timer]->start(ms);
}

void SystemMatchClock::stop(Timer timer) { m_timers[timer]->stop(); }

bool SystemMatchClock::isActive(Timer timer) const { return m_timers[timer]->isActive(); }

int SystemMatchClock::interval(Timer timer) const { return m_timers[timer]->interval(); }

bool SystemMatchClock::isSingleShot(Timer timer) const { return m_timers[timer]->isSingleShot(); }

qint64 SystemMatchClock::now() const { return QDateTime::currentMSecsSinceEpoch(); }

VirtualMatchClock::VirtualMatchClock(qint64 startMs, QObject* parent) : MatchClock(parent), m_now(startMs) {}

void VirtualMatchClock::start(Timer timer, int ms, bool singleShot)
{
    Slot& s = m_slots[timer];
    s.active = true;
    s.singleShot = singleShot;
    s.interval = ms;
    // A negative ms is due at once, at the current time.
    s.due = m_now + qMax(0, ms);
}

void VirtualMatchClock::stop(Timer timer) { m_slots[timer].active = false; }

bool VirtualMatchClock::isActive(Timer timer) const { return m_slots[timer].active; }

int VirtualMatchClock::interval(Timer timer) const { return m_slots[timer].interval; }

bool VirtualMatchClock::isSingleShot(Timer timer) const { return m_slots[timer].singleShot; }

void VirtualMatchClock::advance(qint64 ms)
{
    const qint64 end = m_now + ms;
    for (;;) {
        // The handler of one timer may start or stop others: look again each time.
        int next = -1;
        for (int i = 0; i < TimerCount; ++i)
            if (m_slots[i].active && m_slots[i].due <= end && (next < 0 || m_slots[i].due < m_slots[next].due))
                next = i;
        if (next < 0) break;
        Slot& s = m_slots[next];
        // Inside the handler, now() reads the due time, not the end of the advance.
        m_now = s.due;
        if (s.singleShot) {
            s.active = false;
        } else {
            // A repeating timer is rescheduled before the signal, so a handler's stop or restart
            // wins; an interval of 0 moves by 1 ms so the loop ends. From 0 with interval 1000,
            // advance(2500) fires at 1000 and 2000, then leaves now at 2500.
            s.due += qMax(1, s.interval);
        }
        emit fired(next);
    }
    m_now = end;
}
