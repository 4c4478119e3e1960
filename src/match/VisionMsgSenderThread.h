#pragma once

#include <QHostAddress>
#include <QThread>
#include <atomic>

// Replays a .vdata recording as vision datagrams to the vision client's local
// input, so a replay travels the same road as live vision.
class VisionMsgSenderThread : public QThread
{
    Q_OBJECT
public:
    VisionMsgSenderThread(const QString& path, quint16 port, double speed = 1.0, QObject* parent = nullptr);

    void setRunning(bool on) { m_running = on; }
    bool isRunningFlag() const { return m_running; }
    qint64 sentCount() const { return m_sent; }
    // How the last run ended (a VdataPlayer::Result), -1 before the first.
    int result() const { return m_result; }

protected:
    void run() override;

private:
    QByteArray m_path; // local 8-bit form, as handed over by the file dialog
    quint16 m_port;
    double m_speed;
    std::atomic<bool> m_running{true};
    std::atomic<qint64> m_sent{0};
    std::atomic<int> m_result{-1};
};
