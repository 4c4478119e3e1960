#include "vision/ReceiverThread.h"

#include "base/Logger.h"
#include "vision/Client.h"

ReceiverThread::ReceiverThread(Client* client) : m_client(client)
{
    // An untouched buffer must never look like a new frame.
    m_message.cycle = -1;
}

ReceiverThread::~ReceiverThread() { stop(); }

void ReceiverThread::start()
{
    stop();
    m_stop.store(false);
    m_thread = std::thread(&ReceiverThread::run, this);
}

void ReceiverThread::stop()
{
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
}

void ReceiverThread::run()
{
    PW_LOG_HERE(LOG_TRACE, "Begin ReceiverThread");
    while (!m_stop.load(std::memory_order_relaxed)) {
        if (!m_client->getVisionInfo(m_message)) {
            // Nothing pending: block on the source instead of sleeping, so the
            // next datagram is handled as soon as it arrives.
            m_client->waitForVision(kIdleWaitMs);
            continue;
        }
        if (m_message.cycle == m_lastCycle) {
            m_client->reportOldFrame();
        } else {
            m_lastCycle = m_message.cycle;
            m_client->forwardMessage(m_message);
        }
    }
    PW_LOG_HERE(LOG_TRACE, "End ReceiverThread");
}
