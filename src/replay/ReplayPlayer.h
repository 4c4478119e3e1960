#pragma once

#include "replay/ReplaySource.h"

#include <QByteArray>
#include <QVector>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

// Plays a recording with its recorded rhythm and lets an operator steer it:
// pause and resume, speed 1/16x to 16x, seek by time, one frame at a time
// while paused, jump to the next or previous referee decision.
//
// Timing: the play position is an anchor (a position at a moment) moved on
// by the clock times the speed; record k goes out when the position reaches
// its time. Nothing accumulates from one record to the next, so the replay
// does not drift, and every control simply sets a new anchor. No record is
// waited for longer than kMaxWaitUs: the position jumps over the rest of a
// longer gap (a clock that leapt, a break, a slow speed), so what status()
// reports stays the recording's own time. The first such jump is said once.
//
// run() drives it on one thread; every control may be called from any other
// thread. The send function runs on the run() thread with the player's lock
// held: it must not call back into the player.
class ReplayPlayer
{
public:
    enum Result { EndOfFile, Stopped };

    // False when the datagram could not be sent (counted).
    using Send = std::function<bool(ReplayKind kind, const QByteArray& payload)>;
    // Microseconds. Without sleepUs the player waits on its own lock, so a
    // control or stop() wakes it at once; with it (tests) time is virtual.
    struct Clock {
        std::function<qint64()> nowUs;
        std::function<void(qint64 us)> sleepUs;
    };

    static constexpr double kMinSpeed = 1.0 / 16;
    static constexpr double kMaxSpeed = 16.0;
    static constexpr qint64 kSliceUs = 100000;
    static constexpr qint64 kMaxWaitUs = 5000000;
    // "Previous decision" within this time after a decision goes to the one
    // before it, as a player's "previous" does near the start of a track.
    static constexpr qint64 kPreviousGraceNs = 1000000000;

    explicit ReplayPlayer(Send send, Clock clock = Clock());
    ~ReplayPlayer();
    ReplayPlayer(const ReplayPlayer&) = delete;
    ReplayPlayer& operator=(const ReplayPlayer&) = delete;

    // Hands over a loaded source; playing starts at its first record.
    void setSource(std::unique_ptr<ReplaySource> source);
    bool hasSource() const;

    // Plays until the end (or, with holdAtEnd, until stop()); also ends
    // within one slice when *keepRunning (if given) turns false.
    Result run(const std::atomic<bool>* keepRunning = nullptr);
    void stop();
    // At the end, wait for a seek or stop() instead of returning (the
    // console's player bar); pwctl ends at the end.
    void setHoldAtEnd(bool hold);
    // Told the first time a wait is shortened (the player also logs it).
    // Runs like the send function: on the run() thread with the lock held.
    using Notice = std::function<void(const QString& text)>;
    void setNotice(Notice notice);

    // NaN and anything outside 1/16..16 is brought into the range.
    static double clampSpeed(double speed);
    double setSpeed(double speed); // returns the speed in use
    void setPaused(bool paused);
    // Seeks need the source. seekToMs repeats the referee decision in force
    // at the new position, so the engines follow the jump.
    void seekToMs(qint64 ms);  // play position, from the first record
    void seekToItem(int item); // that record goes out next
    // While paused: sends the next frame (for an official log one packet of
    // every camera) and the referee records before it. False when not paused
    // or at the end.
    bool stepFrame();
    // Official logs: jump so that the next / previous referee decision is the
    // next record to go out. False when there is none.
    bool nextDecision();
    bool previousDecision();
    // Starts at the first decision with this command; false when none has it.
    bool startAtCommand(int command);

    struct Status {
        bool loaded = false;
        bool paused = false;
        bool finished = false;
        double speed = 1.0;
        qint64 elapsedMs = 0;
        qint64 totalMs = 0;
        int nextItem = 0;
        int itemCount = 0;
        qint64 sent = 0;
        qint64 sendFailures = 0;
        qint64 badPayloads = 0;    // wrapper records that are no wrapper packet (not sent)
        qint64 shortenedWaits = 0; // waits longer than kMaxWaitUs cut to it
    };
    Status status() const;
    QVector<LogDecision> decisions() const;
    // The first wrapper record that did not parse (offset and what).
    FileFault firstBadPayload() const;

    // One turn of the loop: sends what is due at nowUs. Returns the
    // microseconds until the next record is due, or -1 when nothing is
    // scheduled (no source, paused, at the end).
    qint64 pump(qint64 nowUs);

private:
    qint64 nowUs() const;
    qint64 pumpUntil(qint64 nowUs); // returns when the next record is due, or -1
    qint64 positionAt(qint64 nowUs) const;
    qint64 dueAt(qint64 itemTimeNs) const;
    void reanchor(qint64 nowUs);
    qint64 shortenWait(qint64 nowUs);
    void seekItemLocked(int item, qint64 nowUs);
    int sendItem(int item, bool* sent);
    void stepLocked();
    void wake();

    Send m_send;
    Clock m_clock;
    Notice m_notice;
    mutable std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_woken = false;
    std::atomic<bool> m_stop{false};

    std::unique_ptr<ReplaySource> m_source;
    int m_next = 0;
    qint64 m_anchorPosNs = 0;
    qint64 m_anchorWallUs = 0;
    bool m_anchored = false;
    double m_speed = 1.0;
    bool m_paused = false;
    int m_steps = 0;
    int m_resend = -1; // referee record to repeat after a seek
    bool m_holdAtEnd = false;
    bool m_finished = false;
    qint64 m_sent = 0;
    qint64 m_sendFailures = 0;
    qint64 m_badPayloads = 0;
    qint64 m_shortenedWaits = 0;
    FileFault m_firstBad;
};
