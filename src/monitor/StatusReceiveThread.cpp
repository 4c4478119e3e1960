/*
 * Runs a UDP receive loop on a worker thread, bound to the local host on the given port, and
 * passes every datagram read to the subclass's deliver(). A stop flag guarded by a mutex is shared
 * with other threads. stop() only sets it, and the loop notices within about 50 ms.
 * startReceiving() clears the flag before starting, so a thread that was stopped can run again.
 */
#include "monitor/StatusReceiveThread.h"

#include <QMutexLocker>
#include <QUdpSocket>

StatusReceiveThread::StatusReceiveThread(quint16 port, QObject* parent) : QThread(parent), m_port(port) {}

void StatusReceiveThread::stop()
{
    QMutexLocker lock(&m_mutex);
    m_stop = true;
}

bool StatusReceiveThread::stopRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_stop;
}

void StatusReceiveThread::startReceiving()
{
    {
        QMutexLocker lock(&m_mutex);
        m_stop = false;
    }
    // Clearing the flag first keeps a stop request from an earlier run from ending this run at
    // once.
    start();
}

void StatusReceiveThread::run()
{
    QUdpSocket socket;
    // After a failed bind the signal is emitted, but the loop keeps sleeping until stop is
    // requested.
    if (!socket.bind(QHostAddress::LocalHost, m_port)) emit bindError();

    QByteArray buffer(kMaxDatagram, '\0');
    while (!stopRequested()) {
        // Waiting with a short time-out keeps the stop prompt without spinning.
        if (socket.state() != QAbstractSocket::BoundState) {
            msleep(50);
            continue;
        }
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(50)) continue;
        while (socket.hasPendingDatagrams()) {
            const qint64 n = socket.readDatagram(buffer.data(), buffer.size());
            // A read error abandons the queue until the next wait.
            if (n < 0) break;
            // A copy: the buffer is reused for the next datagram.
            deliver(QByteArray(buffer.constData(), static_cast<int>(n)));
        }
    }
    socket.close();
}

RobotInfoReceiveThread::RobotInfoReceiveThread(QObject* parent, quint16 port) : StatusReceiveThread(port, parent) {}

LogReceiveThread::LogReceiveThread(QObject* parent, quint16 port) : StatusReceiveThread(port, parent) {}
