/*
 * Runs a VdataPlayer on its own thread. Each recorded message goes as a UDP datagram to the given
 * port on localhost, and the thread counts the sends and stores the player's result. Clearing the
 * running flag stops playback.
 */
#include "match/VisionMsgSenderThread.h"

#include "app/Logger.h"
#include "match/VdataPlayer.h"

#include <QDebug>
#include <QUdpSocket>

VisionMsgSenderThread::VisionMsgSenderThread(const QString& path, quint16 port, double speed, QObject* parent)
    : QThread(parent), m_path(path.toLocal8Bit()), m_port(port), m_speed(speed)
{
}

void VisionMsgSenderThread::run()
{
    const char* tag = "DEBUG VisionMsgSenderThread::run():";
    // The socket lives on this method's stack, so it is created and used only by the thread
    // running it.
    QUdpSocket socket;
    const QString path = QString::fromLocal8Bit(m_path);
    PW_LOG(LOG_DEBUG, tag, "playback from file(%s) begin.", m_path.constData());

    const QHostAddress dest(QHostAddress::LocalHost);
    VdataPlayer player(path, [&](const QByteArray& msg) {
        socket.writeDatagram(msg, dest, m_port);
        // The count rises for each attempted datagram, whether or not writeDatagram succeeded.
        m_sent = m_sent + 1;
    }, m_speed);
    const VdataPlayer::Result r = player.run(m_running);
    m_result = r;
    switch (r) {
    // A file that never opened returns before the closing log line, so only a playback that
    // started logs its end.
    case VdataPlayer::OpenFailed: qDebug("VisionMsgSenderThread: open file failed\n"); return;
    case VdataPlayer::HeadCut: qDebug("VisionMsgSenderThread: read ArchiveHead failed\n"); break;
    case VdataPlayer::MessageCut: qDebug("VisionMsgSenderThread: read VisionMessage failed\n"); break;
    default: break;
    }
    PW_LOG(LOG_DEBUG, tag, "playback from file(%s) end.", m_path.constData());
}
