/*
 * Decides per frame, from the age of the last drawing, whether to show it now or hold it; release
 * shows a held frame, called from the timer, the next frame or a drawing.
 */
#include "monitor/MonitorFramePairing.h"

MonitorFramePairing::MonitorFramePairing(std::function<void(const VisionMessage&)> showFrame,
                                         std::function<void(const QByteArray&)> showDrawing, QObject* parent)
    : QObject(parent), m_showFrame(std::move(showFrame)), m_showDrawing(std::move(showDrawing))
{
    m_hold.setSingleShot(true);
    m_hold.setTimerType(Qt::PreciseTimer);
    connect(&m_hold, &QTimer::timeout, this, &MonitorFramePairing::release);
}

void MonitorFramePairing::frame(const VisionMessage& message)
{
    // With no drawing yet, or the last over 500 ms old, a held frame goes out first, so frames
    // stay in order.
    if (!m_lastDrawing.isValid() || m_lastDrawing.elapsed() > kDrawingsLiveMs) {
        release();
        m_showFrame(message);
        return;
    }
    // A frame still held has had its chance: show it, then hold the new one.
    release();
    m_frame = message;
    m_held = true;
    m_hold.start(kHoldMs);
}

void MonitorFramePairing::drawing(const QByteArray& datagram)
{
    // The held frame is shown before the drawing, so the drawing lands on its own frame.
    release();
    m_showDrawing(datagram);
    m_lastDrawing.start();
}

void MonitorFramePairing::clear()
{
    m_hold.stop();
    m_held = false;
    m_lastDrawing.invalidate();
}

void MonitorFramePairing::release()
{
    m_hold.stop();
    if (!m_held) return;
    m_held = false;
    m_showFrame(m_frame);
}
