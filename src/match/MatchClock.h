#pragma once

#include <QObject>
#include <array>

class QTimer;

// The match's sense of time: the timers the referee rules run on and the
// wall time written into the journal. The console uses SystemMatchClock;
// tests use VirtualMatchClock and play a whole half in microseconds.
class MatchClock : public QObject
{
    Q_OBJECT
public:
    enum Timer {
        MatchTimer,       // the match clock, 1 s
        YellowPauseTimer, // a team's timeout running, 1 s
        BluePauseTimer,
        StartBallTimer,   // training: kick-off and start after entering the field
        ReadyToKickTimer, // training: NORMAL_START after the prepare command
        ResendTimer,      // the last referee decision sent again
        TimerCount
    };

    using QObject::QObject;

    virtual void start(Timer timer, int ms, bool singleShot = false) = 0;
    virtual void stop(Timer timer) = 0;
    virtual bool isActive(Timer timer) const = 0;
    virtual int interval(Timer timer) const = 0;
    virtual bool isSingleShot(Timer timer) const = 0;
    // Wall time in milliseconds since the epoch (UTC).
    virtual qint64 now() const = 0;

signals:
    // A timer ran out (a single-shot timer is inactive by then).
    void fired(int timer);
};

// Real timers on the event loop and the system's wall time.
class SystemMatchClock : public MatchClock
{
    Q_OBJECT
public:
    explicit SystemMatchClock(QObject* parent = nullptr);

    void start(Timer timer, int ms, bool singleShot = false) override;
    void stop(Timer timer) override;
    bool isActive(Timer timer) const override;
    int interval(Timer timer) const override;
    bool isSingleShot(Timer timer) const override;
    qint64 now() const override;

private:
    std::array<QTimer*, TimerCount> m_timers{};
};

// Time that moves only when told to: advance() fires every timer that falls
// due on the way, in time order, with now() at the moment each one fires.
class VirtualMatchClock : public MatchClock
{
    Q_OBJECT
public:
    explicit VirtualMatchClock(qint64 startMs = 1700000000000, QObject* parent = nullptr);

    void start(Timer timer, int ms, bool singleShot = false) override;
    void stop(Timer timer) override;
    bool isActive(Timer timer) const override;
    int interval(Timer timer) const override;
    bool isSingleShot(Timer timer) const override;
    qint64 now() const override { return m_now; }

    void advance(qint64 ms);

private:
    struct Slot {
        bool active = false;
        bool singleShot = false;
        int interval = 0;
        qint64 due = 0;
    };
    std::array<Slot, TimerCount> m_slots{};
    qint64 m_now;
};
