#pragma once

#include "protocol/VisionMessage.h"

#include <atomic>
#include <thread>

class Client;

// The vision client's worker: a plain thread without an event loop. It
// drains every pending datagram, forwards each new merged message and
// blocks on the source with a short time-out when nothing is pending.
class ReceiverThread
{
public:
    // Longest wait on an idle source before the stop flag is looked at again.
    static constexpr int kIdleWaitMs = 20;

    explicit ReceiverThread(Client* client);
    ~ReceiverThread();

    // Clears the stop flag and starts the loop; a running loop is stopped first.
    void start();
    // Raises the stop flag and waits for the loop to end.
    void stop();
    bool isRunning() const { return m_thread.joinable(); }

private:
    void run();

    Client* m_client;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    VisionMessage m_message; // the last message delivered by getVisionInfo
    qint32 m_lastCycle = -1;
};
