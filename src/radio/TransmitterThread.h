#pragma once

#include <QThread>
#include <atomic>

class TeamTransmitter;

// Watches the transmitter once per second and reports its loss once.
class TransmitterThread : public QThread
{
    Q_OBJECT
public:
    explicit TransmitterThread(TeamTransmitter* transmitter, QObject* parent = nullptr);

    // Clears an old stop request and starts watching.
    void begin();
    void requestStop() { m_stop = true; }

signals:
    void transmitterDisconnect();

protected:
    void run() override;

private:
    TeamTransmitter* m_transmitter;
    std::atomic<bool> m_stop{false};
    bool m_lossReported = false;
};
