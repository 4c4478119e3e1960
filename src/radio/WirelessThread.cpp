/*
 * Runs the robot search poll on a worker. run() stores whether startSearch() succeeded, for
 * listenerStarted(), and on failure logs and ends at once without sending.
 */
#include "radio/WirelessThread.h"

#include "radio/TeamTransmitter.h"

#include <QDebug>

namespace {
constexpr int kLastPolledId = 10;
constexpr int kPollPauseMs = 100;
} // namespace

WirelessThread::WirelessThread(TeamTransmitter* transmitter, QObject* parent)
    : QThread(parent), m_transmitter(transmitter)
{
}

void WirelessThread::begin()
{
    m_stop = false;
    start();
}

void WirelessThread::run()
{
    m_listenerStarted = m_transmitter->startSearch();
    if (!m_listenerStarted) {
        qDebug() << "thread error";
        return;
    }
    // The modulo wraps id 10 back to 0; the stop flag is seen only between 100 ms pauses.
    for (int id = 0; !m_stop; id = (id + 1) % (kLastPolledId + 1)) {
        m_transmitter->sendStatusQuery(id);
        msleep(kPollPauseMs);
    }
}
