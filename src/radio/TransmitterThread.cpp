/*
 * Watches the transmitter on its own thread: begin() clears both flags and starts run(), which
 * checks isOpen() about once a second and emits transmitterDisconnect once per loss.
 */
#include "radio/TransmitterThread.h"

#include "radio/TeamTransmitter.h"

namespace {
constexpr int kPeriodMs = 1000;
constexpr int kStopPollMs = 20;
} // namespace

TransmitterThread::TransmitterThread(TeamTransmitter* transmitter, QObject* parent)
    : QThread(parent), m_transmitter(transmitter)
{
}

void TransmitterThread::begin()
{
    m_stop = false;
    m_lossReported = false;
    start();
}

void TransmitterThread::run()
{
    while (!m_stop) {
        if (m_transmitter->isOpen()) {
            // An open check re-arms the report, so a later loss is signalled again.
            m_lossReported = false;
        } else if (!m_lossReported) {
            m_lossReported = true;
            emit transmitterDisconnect();
        }
        // Sleep in slices so a stop request does not wait out the period.
        for (int waited = 0; waited < kPeriodMs && !m_stop; waited += kStopPollMs) msleep(kStopPollMs);
    }
}
