#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QMutex>
#include <QThread>

// Receives the strategy engine's status datagrams on a fixed local port and
// hands each one, whole (up to 64 KiB), to the GUI thread through a queued
// signal. Subclasses only choose the port and the signal.
class StatusReceiveThread : public QThread
{
    Q_OBJECT
public:
    static constexpr int kMaxDatagram = 65536;

    // Clears the stop flag and starts the thread.
    void startReceiving();
    void stop();
    bool stopRequested() const;

signals:
    void bindError();

protected:
    StatusReceiveThread(quint16 port, QObject* parent);
    void run() override;
    virtual void deliver(const QByteArray& bytes) = 0;

private:
    quint16 m_port;
    mutable QMutex m_mutex;
    bool m_stop = false;
};

class RobotInfoReceiveThread : public StatusReceiveThread
{
    Q_OBJECT
public:
    explicit RobotInfoReceiveThread(QObject* parent = nullptr, quint16 port = 20000);
signals:
    void getJson(QByteArray bytes, int length);

protected:
    void deliver(const QByteArray& bytes) override { emit getJson(bytes, bytes.size()); }
};

class LogReceiveThread : public StatusReceiveThread
{
    Q_OBJECT
public:
    explicit LogReceiveThread(QObject* parent = nullptr, quint16 port = 20008);
signals:
    void receiveData(QByteArray bytes, int length);

protected:
    void deliver(const QByteArray& bytes) override { emit receiveData(bytes, bytes.size()); }
};
