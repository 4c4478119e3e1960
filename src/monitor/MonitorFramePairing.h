#pragma once

#include "protocol/VisionMessage.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Shows each vision frame together with the strategy engine's drawing of it.
// The monitor wipes the drawing with every frame, and an engine answers a
// frame with its drawing a few milliseconds later: shown as they come, each
// frame costs two repaints and the drawing blinks off and on. While drawings
// are arriving, a frame is therefore held until the next drawing (at most
// kHoldMs) and both are shown in one go; without drawings (or in playback)
// frames are shown at once.
class MonitorFramePairing : public QObject
{
    Q_OBJECT
public:
    static constexpr int kHoldMs = 10;
    // Drawings count as arriving while the last one is at most this old.
    static constexpr int kDrawingsLiveMs = 500;

    MonitorFramePairing(std::function<void(const VisionMessage&)> showFrame,
                        std::function<void(const QByteArray&)> showDrawing, QObject* parent = nullptr);

    void frame(const VisionMessage& message);
    void drawing(const QByteArray& datagram);
    // Forgets a held frame and the drawings seen (a match ends, vision stops).
    void clear();
    bool holding() const { return m_held; }

private:
    void release();

    std::function<void(const VisionMessage&)> m_showFrame;
    std::function<void(const QByteArray&)> m_showDrawing;
    QTimer m_hold;
    QElapsedTimer m_lastDrawing;
    VisionMessage m_frame;
    bool m_held = false;
};
