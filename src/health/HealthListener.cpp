/*
 * Opens multicast sockets for vision and referee and hands each datagram they receive to
 * FieldHealth, stamped with the steady clock (vision datagrams also get the wall time). listen
 * builds a socket bound to the group address and joins the group on the chosen interface;
 * listenVision and listenReferee record the group as text and connect readyRead to drain. drain
 * reads at most kDrainBatch datagrams per pass and re-queues itself with a zero timer while more
 * are waiting. It first checks that the socket is still one of the current members, since close or
 * a new listen may have replaced it.
 */
#include "health/HealthListener.h"

#include "base/Logger.h"
#include "health/FieldHealth.h"
#include "platform/MulticastInterface.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QTimer>
#include <QUdpSocket>

namespace {

// Datagrams read in one go; a flood is read on in the next pass of the
// event loop, so the window stays live.
constexpr int kDrainBatch = 2000;

} // namespace

HealthListener::HealthListener(FieldHealth* health, QObject* parent) : QObject(parent), m_health(health) {}

HealthListener::~HealthListener() = default;

qint64 HealthListener::steadyMs()
{
    // The static clock starts on the first call, so every caller reads times from the same origin.
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return clock.elapsed();
}

double HealthListener::wallMs() { return double(QDateTime::currentMSecsSinceEpoch()); }

bool HealthListener::listen(QUdpSocket** socket, const QString& group, int port, const QString& iface, QString* error)
{
    // The old socket of this kind goes first, so a failed call leaves none and the pointer null.
    delete *socket;
    *socket = nullptr;
    const QHostAddress address(group);
    // Only a multicast address with a port from 1 to 65535 passes; a unicast address is refused
    // before any socket is made.
    if (!address.isMulticast() || port < 1 || port > 65535) {
        if (error) *error = QStringLiteral("%1:%2 is no multicast group and port").arg(group).arg(port);
        return false;
    }
    auto* s = new QUdpSocket(this);
    // ShareAddress with ReuseAddressHint asks for other sockets on this machine to be able to bind
    // the same port.
    if (!s->bind(address, quint16(port), QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        if (error) *error = QStringLiteral("cannot bind %1:%2: %3").arg(group).arg(port).arg(s->errorString());
        delete s;
        return false;
    }
    const MulticastInterface card = MulticastInterface::fromSetting(iface);
    QString why;
    if (!card.join(int(s->socketDescriptor()), address, &why)) {
        if (error) *error = QStringLiteral("cannot join %1 on %2: %3").arg(group, card.describe(), why);
        delete s;
        return false;
    }
    *socket = s;
    return true;
}

bool HealthListener::listenVision(const QString& group, int port, const QString& iface, QString* error)
{
    // Cleared first so that a failed listen leaves no group name behind.
    m_visionGroup.clear();
    if (!listen(&m_vision, group, port, iface, error)) return false;
    m_visionGroup = QStringLiteral("%1:%2").arg(group).arg(port);
    QUdpSocket* s = m_vision;
    // The lambda captures this socket's pointer, which drain compares with the current members.
    connect(s, &QUdpSocket::readyRead, this, [this, s] { drain(s, true); });
    return true;
}

bool HealthListener::listenReferee(const QString& group, int port, const QString& iface, QString* error)
{
    m_refereeGroup.clear();
    if (!listen(&m_referee, group, port, iface, error)) return false;
    m_refereeGroup = QStringLiteral("%1:%2").arg(group).arg(port);
    // Only the referee group is also passed on to the health model; the vision group is kept here
    // alone.
    m_health->referee().setGroup(m_refereeGroup);
    QUdpSocket* s = m_referee;
    connect(s, &QUdpSocket::readyRead, this, [this, s] { drain(s, false); });
    return true;
}

void HealthListener::close()
{
    delete m_vision;
    m_vision = nullptr;
    delete m_referee;
    m_referee = nullptr;
    m_visionGroup.clear();
    m_refereeGroup.clear();
}

void HealthListener::drainPending()
{
    if (m_vision) drain(m_vision, true);
    if (m_referee) drain(m_referee, false);
}

void HealthListener::drain(QUdpSocket* socket, bool vision)
{
    if (socket != m_vision && socket != m_referee) return; // closed meanwhile
    int n = 0;
    while (socket->hasPendingDatagrams() && n < kDrainBatch) {
        const QNetworkDatagram d = socket->receiveDatagram();
        ++n;
        // An invalid datagram still counts towards the batch limit.
        if (!d.isValid()) continue;
        const QByteArray data = d.data();
        const qint64 now = steadyMs();
        // Vision senders are named through RefereeHealth::senderName, while referee datagrams pass
        // their address and port unchanged.
        if (vision)
            m_health->vision().addDatagram(RefereeHealth::senderName(d.senderAddress(), quint16(d.senderPort())),
                                           data.constData(), data.size(), now, wallMs());
        else
            m_health->referee().addDatagram(d.senderAddress(), quint16(d.senderPort()), data.constData(), data.size(),
                                            now);
    }
    // Whatever is left after the batch is read in a later pass of the event loop, through a
    // zero-delay timer.
    if (socket->hasPendingDatagrams()) QTimer::singleShot(0, this, [this, socket, vision] { drain(socket, vision); });
}
