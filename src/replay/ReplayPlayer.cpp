/*
 * Plays the items of a ReplaySource in time order through m_send. It maps the playback position
 * (recording ns) to a monotonic clock (µs) with an anchor pair, m_anchorPosNs at m_anchorWallUs,
 * scaled by m_speed. Controls run from other threads under m_mutex; they move the anchor and call
 * wake(). run() loops over pumpUntil(), which sends every due item and returns the next due
 * moment, then waits for at most kSliceUs. While paused, stepLocked() sends one frame for each
 * queued step. The counters it keeps feed status().
 */
#include "replay/ReplayPlayer.h"

#include "base/Logger.h"
#include "recording/Saturate.h"

#include "messages_robocup_ssl_wrapper.pb.h"

#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <set>

namespace {
// One clock for every player of the process: monotonic, microseconds.
qint64 monotonicUs()
{
    // A function-local static starts once, so every player in the process measures from the same
    // origin.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.nsecsElapsed() / 1000;
}
} // namespace

ReplayPlayer::ReplayPlayer(Send send, Clock clock) : m_send(std::move(send)), m_clock(std::move(clock))
{
    if (!m_clock.nowUs) m_clock.nowUs = monotonicUs;
}

ReplayPlayer::~ReplayPlayer() = default;

qint64 ReplayPlayer::nowUs() const { return m_clock.nowUs(); }

double ReplayPlayer::clampSpeed(double speed)
{
    // +inf gives kMaxSpeed; -inf, NaN, 0 and anything below kMinSpeed give kMinSpeed.
    if (!std::isfinite(speed) && speed > 0) return kMaxSpeed;
    if (!(speed >= kMinSpeed)) return kMinSpeed; // also NaN
    return std::min(speed, kMaxSpeed);
}

void ReplayPlayer::wake()
{
    // Callers hold m_mutex, and run() reads m_woken under the same lock, so a control that lands
    // between pumping and waiting is not lost.
    m_woken = true;
    m_cv.notify_all();
}

void ReplayPlayer::setSource(std::unique_ptr<ReplaySource> source)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_source = std::move(source);
    const int count = m_source ? m_source->items().size() : 0;
    m_next = 0;
    m_anchorPosNs = 0;
    m_anchored = false;
    // An empty source counts as finished at once. m_anchored is false, so the first pump anchors
    // position 0 to its own time.
    m_finished = count == 0;
    wake();
}

bool ReplayPlayer::hasSource() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source != nullptr;
}

void ReplayPlayer::setHoldAtEnd(bool hold)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_holdAtEnd = hold;
    wake();
}

void ReplayPlayer::setNotice(Notice notice)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_notice = std::move(notice);
}

void ReplayPlayer::stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
    wake();
}

// Times run up to the end of the 64-bit range (a foreign clock): every sum
// saturates there instead of overflowing.
qint64 ReplayPlayer::positionAt(qint64 now) const
{
    // While paused or before the first anchor, the position stays frozen at the anchor.
    if (m_paused || !m_anchored) return m_anchorPosNs;
    // Elapsed µs times 1000 times speed gives ns of recording. For example, 2000 µs at speed 2
    // adds 4,000,000 ns.
    return saturate::add(m_anchorPosNs, saturate::fromDouble(double(now - m_anchorWallUs) * 1000.0 * m_speed));
}

// The moment a record of this time is due; the same rounding decides
// whether it is due, so a record is never both due and in the future.
qint64 ReplayPlayer::dueAt(qint64 itemTimeNs) const
{
    // This inverts positionAt, rounding up. An item 5,000,500 ns ahead at speed 1 is due 5001 µs
    // after the anchor, and positionAt then reaches at least its time. Items behind the anchor are
    // due in the past.
    const double ahead = std::ceil(double(saturate::sub(itemTimeNs, m_anchorPosNs)) / (1000.0 * m_speed));
    return saturate::add(m_anchorWallUs, saturate::fromDouble(ahead));
}

// The next record would be due more than kMaxWaitUs from now: the position
// moves on so that it is due then. Returns the new moment.
qint64 ReplayPlayer::shortenWait(qint64 now)
{
    const auto& items = m_source->items();
    const ReplayItem& next = items[m_next];
    const qint64 ahead = saturate::fromDouble(double(kMaxWaitUs) * 1000.0 * m_speed);
    // Taking the max means the position never moves backwards; otherwise it jumps forward so the
    // next item falls due exactly kMaxWaitUs from now.
    m_anchorPosNs = std::max(positionAt(now), saturate::sub(next.timeNs, ahead));
    m_anchorWallUs = now;
    m_anchored = true;
    // Only the first shortened wait is reported; m_shortenedWaits counts all of them.
    if (m_shortenedWaits++ == 0) {
        const qint64 gap = m_next > 0 ? next.timeNs - items[m_next - 1].timeNs : next.timeNs;
        const QString text = QStringLiteral("the recording pauses %1 s before record %2 (%3 s into it); a replay "
                                            "waits at most %4 s for a record, so this wait and every longer one "
                                            "is shortened")
                                 .arg(double(gap) / 1e9, 0, 'f', 3)
                                 .arg(next.record)
                                 .arg(double(next.timeNs) / 1e9, 0, 'f', 3)
                                 .arg(kMaxWaitUs / 1000000);
        PW_LOG_HERE(LOG_WARN, "%s", qPrintable(text));
        // m_notice runs with m_mutex held, so it must not call any locking method of this player.
        if (m_notice) m_notice(text);
    }
    return dueAt(next.timeNs);
}

void ReplayPlayer::reanchor(qint64 now)
{
    // Folding the elapsed time into the anchor keeps the time already played at the old speed and
    // pause state.
    m_anchorPosNs = positionAt(now);
    m_anchorWallUs = now;
    m_anchored = true;
}

double ReplayPlayer::setSpeed(double speed)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    reanchor(nowUs());
    m_speed = clampSpeed(speed);
    wake();
    return m_speed;
}

void ReplayPlayer::setPaused(bool paused)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (paused == m_paused) return;
    reanchor(nowUs());
    m_paused = paused;
    // Resuming drops any frame steps still queued.
    if (!paused) m_steps = 0;
    wake();
}

void ReplayPlayer::seekItemLocked(int item, qint64 now)
{
    const auto& items = m_source->items();
    // The item is clamped to 0..size; size means the end.
    m_next = std::max(0, std::min(item, items.size()));
    if (m_next < items.size()) m_anchorPosNs = items[m_next].timeNs;
    else m_anchorPosNs = items.isEmpty() ? 0 : items.last().timeNs;
    m_anchorWallUs = now;
    m_anchored = true;
    m_finished = false;
    // Any pending resend is dropped; seekToMs sets its own afterwards.
    m_resend = -1;
    // While paused the monitor should show where the replay now stands.
    if (m_paused) m_steps = 1;
    wake();
}

void ReplayPlayer::seekToMs(qint64 ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_source) return;
    const qint64 now = nowUs();
    const auto& items = m_source->items();
    const qint64 total = items.isEmpty() ? 0 : items.last().timeNs;
    // ms become ns by a saturating multiply and are clamped to 0..total.
    const qint64 target = std::max<qint64>(0, std::min(total, saturate::mul(ms, 1000000)));
    // This finds the first item at or after the target. With items at 0, 10 and 20 ms, a seek to
    // 15 ms makes item 2 next, and the position of 15 ms makes it due 5 ms later at speed 1.
    const auto at = std::lower_bound(items.begin(), items.end(), target,
                                     [](const ReplayItem& i, qint64 t) { return i.timeNs < t; });
    seekItemLocked(int(at - items.begin()), now);
    // This overrides the item time that seekItemLocked set, so the replay stands exactly at the
    // requested time.
    m_anchorPosNs = target;
    // The engines should know the decision in force at the new position.
    for (int i = m_next - 1; i >= 0; --i) {
        if (items[i].kind == ReplayKind::Referee) {
            m_resend = i;
            break;
        }
    }
}

void ReplayPlayer::seekToItem(int item)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_source) seekItemLocked(item, nowUs());
}

bool ReplayPlayer::stepFrame()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_paused || !m_source || m_next >= m_source->items().size()) return false;
    ++m_steps;
    wake();
    return true;
}

bool ReplayPlayer::nextDecision()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_source) return false;
    const qint64 now = nowUs();
    const qint64 pos = positionAt(now);
    for (const LogDecision& d : m_source->decisions()) {
        // The first decision in list order that lies past the position wins; one at the same time
        // counts only if its record is beyond the next item.
        if (d.timeNs > pos || (d.timeNs == pos && d.record > m_next)) {
            seekItemLocked(d.record, now);
            return true;
        }
    }
    return false;
}

bool ReplayPlayer::previousDecision()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_source) return false;
    const qint64 now = nowUs();
    const qint64 pos = positionAt(now);
    const auto& decisions = m_source->decisions();
    // The decision in force now; shortly after it, "previous" means the one before.
    int current = -1;
    while (current + 1 < decisions.size() && decisions[current + 1].timeNs <= pos) ++current;
    if (current < 0) return false;
    // At least kPreviousGraceNs past the current decision, the jump goes back to its start; within
    // that grace, it goes to the decision before.
    const int target = pos - decisions[current].timeNs >= kPreviousGraceNs ? current : current - 1;
    if (target < 0) return false;
    seekItemLocked(decisions[target].record, now);
    return true;
}

bool ReplayPlayer::startAtCommand(int command)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_source) return false;
    for (const LogDecision& d : m_source->decisions()) {
        // The first decision in list order with this command is taken.
        if (d.command == command) {
            seekItemLocked(d.record, nowUs());
            return true;
        }
    }
    return false;
}

ReplayPlayer::Status ReplayPlayer::status() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Status s;
    s.loaded = m_source != nullptr;
    s.paused = m_paused;
    s.finished = m_finished;
    s.speed = m_speed;
    s.sent = m_sent;
    s.sendFailures = m_sendFailures;
    s.badPayloads = m_badPayloads;
    s.shortenedWaits = m_shortenedWaits;
    s.nextItem = m_next;
    // Without items, the item count and times keep their defaults.
    if (!m_source || m_source->items().isEmpty()) return s;
    const auto& items = m_source->items();
    s.itemCount = items.size();
    const qint64 total = items.last().timeNs;
    s.totalMs = total / 1000000;
    s.elapsedMs = std::max<qint64>(0, std::min(total, positionAt(nowUs()))) / 1000000;
    // A finished replay reports its full length, whatever the clock says.
    if (m_finished) s.elapsedMs = s.totalMs;
    return s;
}

QVector<LogDecision> ReplayPlayer::decisions() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_source ? m_source->decisions() : QVector<LogDecision>();
}

FileFault ReplayPlayer::firstBadPayload() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_firstBad;
}

// Sends one record; returns its camera (wrapper packets with a detection
// frame) or -1.
int ReplayPlayer::sendItem(int item, bool* sent)
{
    *sent = false;
    const ReplayKind kind = m_source->items()[item].kind;
    QByteArray payload;
    int camera = -1;
    // A payload that cannot be fetched counts as bad, just like a wrapper that does not parse;
    // referee payloads are not parsed.
    bool sound = m_source->payload(item, &payload);
    if (sound && kind == ReplayKind::Wrapper) {
        SSL_WrapperPacket packet;
        sound = packet.ParseFromArray(payload.constData(), payload.size());
        if (sound && packet.has_detection()) camera = int(packet.detection().camera_id());
    }
    if (!sound) {
        // Only the first bad record's offset and text are kept.
        if (m_badPayloads++ == 0)
            m_firstBad = FileFault{m_source->offsetOf(item), QStringLiteral("the vision record does not hold an "
                                                                            "SSL-Vision packet; it was skipped")};
        return -1;
    }
    // m_sent counts every attempt, including those where m_send reported failure.
    if (!m_send(kind, payload)) ++m_sendFailures;
    ++m_sent;
    *sent = true;
    return camera;
}

// Sends one frame. A vision record is a frame by itself; wrapper packets gather until a camera
// repeats; referee items pass along the way.
void ReplayPlayer::stepLocked()
{
    const auto& items = m_source->items();
    std::set<int> cameras;
    bool frame = false;
    while (m_next < items.size()) {
        const ReplayItem& item = items[m_next];
        if (item.kind == ReplayKind::VisionRecord) {
            if (frame) break;
            bool sent = false;
            sendItem(m_next++, &sent);
            // A skipped bad record does not complete the frame, so stepping goes on to the next
            // one.
            frame = sent;
            continue;
        }
        if (item.kind == ReplayKind::Referee) {
            bool sent = false;
            sendItem(m_next++, &sent);
            continue;
        }
        // One packet of every camera makes a frame: stop before a camera
        // comes round again.
        QByteArray payload;
        int camera = -1;
        SSL_WrapperPacket packet;
        // The camera is peeked only once a frame has begun; sendItem parses the item again.
        if (frame && m_source->payload(m_next, &payload) &&
            packet.ParseFromArray(payload.constData(), payload.size()) && packet.has_detection())
            camera = int(packet.detection().camera_id());
        // With cameras 0, 1, 0 in a row, the step sends 0 and 1 and stops before the second 0.
        if (frame && camera >= 0 && cameras.count(camera)) break;
        bool sent = false;
        camera = sendItem(m_next++, &sent);
        if (camera >= 0) {
            cameras.insert(camera);
            frame = true;
        }
    }
    // The position moves to the last sent item, so resuming continues from the frame shown.
    if (m_next > 0) m_anchorPosNs = items[m_next - 1].timeNs;
}

qint64 ReplayPlayer::pump(qint64 now)
{
    const qint64 due = pumpUntil(now);
    // Turns the due moment into a wait from now: -1 when nothing is due, 0 when overdue.
    return due < 0 ? -1 : std::max<qint64>(0, due - now);
}

qint64 ReplayPlayer::pumpUntil(qint64 now)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_source) return -1;
    const auto& items = m_source->items();
    // A pending resend goes out before anything else, even while paused.
    if (m_resend >= 0) {
        bool sent = false;
        sendItem(m_resend, &sent);
        m_resend = -1;
    }
    if (m_paused) {
        for (; m_steps > 0; --m_steps) stepLocked();
        m_finished = m_next >= items.size();
        return -1;
    }
    // The first pump after loading or resuming without an anchor ties the current position to now.
    if (!m_anchored) {
        m_anchorWallUs = now;
        m_anchored = true;
    }
    // Every overdue item goes out in this one call, so a backlog is sent as a burst.
    while (m_next < items.size() && dueAt(items[m_next].timeNs) <= now) {
        bool sent = false;
        sendItem(m_next++, &sent);
    }
    m_finished = m_next >= items.size();
    if (m_finished) return -1;
    const qint64 due = dueAt(items[m_next].timeNs);
    // A longer wait makes shortenWait move the position, so the next item falls due in kMaxWaitUs.
    return saturate::sub(due, now) > kMaxWaitUs ? shortenWait(now) : due;
}

ReplayPlayer::Result ReplayPlayer::run(const std::atomic<bool>* keepRunning)
{
    for (;;) {
        if (m_stop || (keepRunning && !keepRunning->load())) return Stopped;
        // Sending takes time: the wait is measured after it.
        const qint64 due = pumpUntil(nowUs());
        // The wait is measured after sending, so the send time is not slept on top of it.
        qint64 wait = due < 0 ? -1 : std::max<qint64>(0, due - nowUs());
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_stop) return Stopped;
            if (wait < 0) {
                // Holding at the end or being paused keeps the loop polling in slices instead of
                // returning EndOfFile.
                if (m_source && m_finished && !m_holdAtEnd && !m_paused) return EndOfFile;
                wait = kSliceUs;
            }
            wait = std::min(wait, kSliceUs);
            // A control changed the plan: look again before waiting.
            if (m_woken) {
                m_woken = false;
                continue;
            }
            // A wait of 0 means the next item is already due, so the loop pumps again.
            if (wait == 0) continue;
            if (!m_clock.sleepUs) {
                // The predicate ends the wait early on wake() or stop().
                m_cv.wait_for(lock, std::chrono::microseconds(wait), [this] { return m_woken || m_stop.load(); });
                m_woken = false;
                continue;
            }
        }
        // An injected sleepUs runs outside the lock and cannot be cut short, so controls take
        // effect after at most one slice.
        m_clock.sleepUs(wait);
    }
}
