#include "vision/RecieverThread.h"

#include "base/Logger.h"
#include "vision/Client.h"

RecieverThread::RecieverThread(Client* client) : m_client(client)
{
    // An untouched buffer must never look like a new frame.
    m_message.cycle = -1;
}

RecieverThread::~RecieverThread()
{
    stop();
}

void RecieverThread::start()
{
    stop();
    m_stop.store(false);
    m_thread = std::thread(&RecieverThread::run, this);
}

void RecieverThread::stop()
{
    m_stop.store(true);
    if (m_thread.joinable()) m_thread.join();
}

void RecieverThread::run()
{
    PW_LOG(LOG_TRACE, "TRACE RecieverThread::run():", "Begin RecieverThread");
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
    PW_LOG(LOG_TRACE, "TRACE RecieverThread::run():", "End RecieverThread");
}
