/*
 * Replays a recording through the send callback, pacing records against an injectable clock that
 * defaults to an elapsed timer and a thread sleep. run opens its own reader on each call and
 * returns why playback stopped.
 */
#include "match/VdataPlayer.h"

#include "match/VdataFile.h"

#include <QElapsedTimer>
#include <QThread>
#include <cmath>
#include <memory>

// Zero, negative, infinite or NaN speeds fall back to 1.0, so dividing a delay by the speed stays
// finite.
VdataPlayer::VdataPlayer(const QString& path, Send send, double speed, Clock clock)
    : m_path(path), m_send(std::move(send)), m_speed(speed > 0 && std::isfinite(speed) ? speed : 1.0),
      m_clock(std::move(clock))
{
    if (!m_clock.nowMs) {
        auto timer = std::make_shared<QElapsedTimer>();
        timer->start();
        m_clock.nowMs = [timer] { return timer->elapsed(); };
    }
    if (!m_clock.sleepMs) m_clock.sleepMs = [](int ms) { QThread::msleep(static_cast<unsigned long>(ms)); };
}

VdataPlayer::Result VdataPlayer::run(const std::atomic<bool>& running)
{
    VdataReader reader;
    if (!reader.open(m_path)) return OpenFailed;

    const qint64 start = m_clock.nowMs();
    double dueMs = 0; // recorded time of the current record, scaled by the speed
    while (running) {
        Vdata::Head head;
        const VdataReader::Status st = reader.readHead(&head);
        if (st == VdataReader::End) return EndOfFile;
        if (st == VdataReader::HeadCut) return HeadCut;

        // A foreign file may carry a negative delay; it cannot move time back.
        if (head.delay > 0) dueMs += head.delay / m_speed;
        // For example, at speed 2 with delays 0, 40 and 40, the records are due at start, start+20
        // and start+40 ms. Rounding applies only to the running total, so fractions do not pile
        // up.
        const qint64 due = start + static_cast<qint64>(std::llround(dueMs));
        for (qint64 now = m_clock.nowMs(); now < due; now = m_clock.nowMs()) {
            if (!running) return Stopped;
            // Each sleep lasts at most kSliceMs, so a cleared flag is noticed within one slice.
            m_clock.sleepMs(static_cast<int>(qMin<qint64>(kSliceMs, due - now)));
        }
        if (!running) return Stopped;

        // Skipped heads still wait out their delay but send nothing.
        if (st == VdataReader::Record) {
            QByteArray message;
            if (reader.readMessage(&message) != VdataReader::Record) return MessageCut;
            m_send(message);
            ++m_sent;
        }
    }
    return Stopped;
}
