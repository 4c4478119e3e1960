/*
 * Turns three kinds of UDP traffic into the page's signals. The constructor makes the frame
 * pairing, whose callbacks emit showFrame and showDrawing, and the two status threads; openMonitor
 * and openDrawings create their sockets when called. Every frame goes out as frameReceived but
 * reaches the pairing only while live or replaying, drawings only while live. A one-second timer,
 * restarted by each drawing batch, drains what is queued afterwards while strategy data is on.
 */
#include "monitor/MonitorLink.h"

#include "base/Logger.h"
#include "monitor/GuiDebugDatagram.h"
#include "monitor/MonitorFramePairing.h"
#include "monitor/StatusReceiveThread.h"

#include <QDebug>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

MonitorLink::MonitorLink(QObject* parent, quint16 robotInfoPort, quint16 logPort) : QObject(parent)
{
    // The pairing is a child of this object, so it is deleted with it; its callbacks only re-emit.
    m_pairing = new MonitorFramePairing([this](const VisionMessage& m) { emit showFrame(m); },
                                        [this](const QByteArray& d) { emit showDrawing(d); }, this);

    m_infoThread = new RobotInfoReceiveThread(this, robotInfoPort);
    m_logThread = new LogReceiveThread(this, logPort);
    connect(m_infoThread, &StatusReceiveThread::bindError, this, &MonitorLink::statusBindError);
    connect(m_logThread, &StatusReceiveThread::bindError, this, &MonitorLink::statusBindError);
    // The thread hands over a buffer and a length; only the first length bytes are passed on.
    connect(m_infoThread, &RobotInfoReceiveThread::getJson, this,
            [this](const QByteArray& bytes, int length) { takeRobotInfo(bytes.left(length)); });
    connect(m_logThread, &LogReceiveThread::receiveData, this,
            [this](const QByteArray& bytes, int length) { takeLogLine(bytes.left(length)); });
}

MonitorLink::~MonitorLink()
{
    // The sockets close after this body; their last signals (the monitor
    // socket's stateChanged as it closes) are of no interest any more.
    for (QUdpSocket* s : {m_monitorSocket, m_debugSocket})
        if (s) s->disconnect(this);
    // Each thread is told to stop and then waited for, so none is still running once the object is
    // gone.
    for (StatusReceiveThread* t :
         {static_cast<StatusReceiveThread*>(m_infoThread), static_cast<StatusReceiveThread*>(m_logThread)}) {
        t->stop();
        t->wait();
    }
}

bool MonitorLink::openMonitor(const QHostAddress& host, quint16 port)
{
    m_monitorSocket = new QUdpSocket(this);
    connect(m_monitorSocket, &QUdpSocket::readyRead, this, &MonitorLink::readFrames);
    connect(m_monitorSocket, &QUdpSocket::connected, this, [] { PW_LOG_HERE(LOG_DEBUG, "onMonitor Connected\n"); });
    connect(m_monitorSocket, &QUdpSocket::disconnected, this,
            [] { PW_LOG_HERE(LOG_DEBUG, "onMonitor Disconnected\n"); });
    connect(m_monitorSocket, &QUdpSocket::errorOccurred, this, [](QAbstractSocket::SocketError error) {
        PW_LOG_HERE(LOG_ERROR, "onMonitorSocketError:%d\n", int(error));
    });
    connect(m_monitorSocket, &QUdpSocket::stateChanged, this,
            [](QAbstractSocket::SocketState state) { PW_LOG_HERE(LOG_DEBUG, "SocketState %d\n", int(state)); });
    if (m_monitorSocket->bind(host, port)) return true;
    PW_LOG_HERE(LOG_FATAL, "init vision udp socket on server(%s)/port(%d) failed!\n", qPrintable(host.toString()),
                int(port));
    return false;
}

bool MonitorLink::openDrawings(const QHostAddress& host, quint16 port)
{
    m_debugSocket = new QUdpSocket(this);
    // 64000 bytes leaves room for a full datagram of kMaxDatagramSize (44008).
    m_debugSocket->setReadBufferSize(64000);
    m_debugTimer = new QTimer(this);
    m_debugTimer->setSingleShot(true);
    connect(m_debugTimer, &QTimer::timeout, this, &MonitorLink::drainDrawings);
    // On a failed bind the socket and timer still exist, but readyRead is never connected, so no
    // drawing is read.
    if (!m_debugSocket->bind(host, port)) {
        PW_LOG_HERE(LOG_WARN, "init gui_debug udp socket on server(%s)/port(%d) failed!\n", qPrintable(host.toString()),
                    int(port));
        return false;
    }
    connect(m_debugSocket, &QUdpSocket::readyRead, this, &MonitorLink::readDrawings);
    return true;
}

void MonitorLink::clearPairing() { m_pairing->clear(); }

void MonitorLink::readFrames()
{
    m_record.resize(VisionMessage::kSize);
    while (m_monitorSocket->hasPendingDatagrams()) {
        // A zeroed record per datagram; longer datagrams are cut at the
        // record size, shorter ones leave the rest zero.
        m_record.fill('\0');
        char* buf = m_record.data();
        const qint64 n = m_monitorSocket->readDatagram(buf, VisionMessage::kSize);
        // A read error ends this batch.
        if (n < 0) break;
        VisionMessage msg;
        // The whole zero-padded buffer is decoded whatever n was, so a short datagram decodes with
        // zeros in its missing fields.
        VisionMessage::readFrom(buf, VisionMessage::kSize, &msg);
        emit frameReceived(msg, m_record);
        // frameReceived goes out for every record, live or not; only the pairing is gated.
        if (m_live || m_replaying) m_pairing->frame(msg);
    }
}

void MonitorLink::readDrawings()
{
    // m_debugCalls cycles 0 to 300, so the first call and every 301st after it log the batch:
    // calls 1, 302, 603 and so on.
    const bool report = m_debugCalls == 0;
    if (report) qDebug() << "update gui debug info";
    m_debugCalls = (m_debugCalls + 1) % 301;
    while (m_debugSocket->hasPendingDatagrams()) {
        // Datagrams longer than kMaxDatagramSize are cut to it by receiveDatagram.
        const QNetworkDatagram d = m_debugSocket->receiveDatagram(GuiDebug::kMaxDatagramSize);
        if (report)
            qDebug() << "Received gui debug from " << d.senderAddress().toString() << " : " << d.senderPort()
                     << " with size: " << d.data().size();
        // When not live, drawings are still read, and so dropped.
        if (m_live) m_pairing->drawing(d.data());
    }
    // The single-shot timer is restarted on every batch, so drainDrawings runs one second after
    // the last one.
    m_debugTimer->start(1000);
}

// A second after the last drawing: whatever is still queued is only logged.
void MonitorLink::drainDrawings()
{
    // With strategy data off the timer is not restarted, so draining pauses until the next
    // readDrawings.
    if (!m_strategyData) return;
    while (m_debugSocket->hasPendingDatagrams()) {
        const QNetworkDatagram d = m_debugSocket->receiveDatagram(GuiDebug::kMaxDatagramSize);
        PW_LOG_HERE(LOG_DEBUG,
                    "onDebugDrawingSecondTimeout(): Received vision msg from server(%s)/port(%d) with size(%lld)\n",
                    qPrintable(d.senderAddress().toString()), d.senderPort(), qint64(d.data().size()));
    }
    m_debugTimer->start(1000);
}

QByteArray MonitorLink::strategySwitchDatagram(bool on)
{
    QByteArray bytes("f");
    bytes += on ? "strategy_on" : "strategy_off";
    // The appended zero counts in the array's size, unlike QByteArray's own hidden terminator.
    bytes += '\0';
    return bytes;
}

qint64 MonitorLink::sendStrategySwitch(const QHostAddress& host, quint16 port)
{
    // -1 before openDrawings has made the socket.
    if (!m_debugSocket) return -1;
    const qint64 n = m_debugSocket->writeDatagram(strategySwitchDatagram(m_strategyData), host, port);
    qDebug().noquote() << (m_strategyData ? "send strategy_on to " : "send strategy_off to ") + host.toString() +
                              ", port " + QString::number(port) + ", result: " + QString::number(n);
    return n;
}

void MonitorLink::startStatus()
{
    m_infoThread->startReceiving();
    m_logThread->startReceiving();
}

void MonitorLink::stopStatus()
{
    // Each thread is stopped and told to quit first; the log thread is then awaited in 100 ms
    // slices, logging each wait, and the info thread without a limit.
    m_infoThread->stop();
    m_infoThread->quit();
    m_logThread->stop();
    m_logThread->quit();
    while (!m_logThread->wait(100)) qDebug() << "wait for finish";
    m_infoThread->wait();
}

void MonitorLink::takeRobotInfo(const QByteArray& datagram) { emit robotInfo(StatusReports::parseRobotInfo(datagram)); }

void MonitorLink::takeLogLine(const QByteArray& datagram)
{
    StatusReports::LogRow row;
    if (StatusReports::parseLogLine(datagram, &row)) emit logLine(row);
}
