#pragma once

#include <QThread>
#include <atomic>

class TeamTransmitter;

// Robot search poll: starts the transmitter's search listener, then sends the
// status query to ids 0..10 in turn, 100 ms apart, until asked to stop.
class WirelessThread : public QThread
{
    Q_OBJECT
public:
    explicit WirelessThread(TeamTransmitter* transmitter, QObject* parent = nullptr);

    // Clears an old stop request and starts polling.
    void begin();
    void requestStop() { m_stop = true; }
    // Whether the listener could be started on the last run.
    bool listenerStarted() const { return m_listenerStarted; }

signals:
    void transmitterDisconnect();

protected:
    void run() override;

private:
    TeamTransmitter* m_transmitter;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_listenerStarted{false};
};
