/*
 * Checks the replay's destinations, then sends each replayed record to the place its kind belongs
 * to. fromConfig fills the targets from the settings. open() refuses any host that would leave the
 * machine, binds one UDP socket and, when a multicast group is a target, sends multicast on the
 * loopback card with TTL 0. It also creates the merge that send() feeds wrapper packets into.
 * Vision records and referee messages go straight out. A wrapper packet goes either to the
 * SSL-Vision intake or into the merge, which sends only when a merged message is complete.
 */
#include "replay/ReplaySender.h"

#include "protocol/VisionMessage.h"
#include "settings/Config.h"
#include "vision/VisionMerge.h"

#include <QNetworkInterface>
#include <QUdpSocket>

namespace {
const char* const kRefereeGroup = "224.5.23.1";

// Loopback and multicast are the only destinations check() lets through.
bool staysHere(const QHostAddress& a) { return a.isLoopback() || a.isMulticast(); }

// An invalid interface comes back when no card is flagged loopback, and open() reports that as an
// error.
QNetworkInterface loopbackInterface()
{
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags() & QNetworkInterface::IsLoopBack) return i;
    return QNetworkInterface();
}
} // namespace

ReplayTargets ReplayTargets::fromConfig(const Config& config, bool multicast)
{
    ReplayTargets t;
    const VisionCommunication& v = config.visionCommunication();
    t.recordPort = quint16(v.udpPort);
    // With the monitor set for the referee only, wrapper packets go unmerged to the SSL-Vision
    // intake.
    t.mergeWrappers = !config.monitor().onlyForReferee;
    t.wrapperPort = quint16(v.rawVisionPort);
    t.refereePort = quint16(config.refereeCommunication().udpPort);
    // Without multicast the hosts keep the LocalHost defaults of ReplayTargets, and the record
    // host stays local in either case.
    if (multicast) {
        t.wrapperHost = QHostAddress(v.rawVisionHost);
        t.refereeHost = QHostAddress(QString::fromLatin1(kRefereeGroup));
    }
    return t;
}

QString ReplayTargets::check() const
{
    for (const QHostAddress& a : {recordHost, wrapperHost, refereeHost})
        if (!staysHere(a))
            return QStringLiteral("%1 is neither this machine nor a multicast group; a replay never leaves the machine")
                .arg(a.toString());
    return QString();
}

ReplaySender::ReplaySender() = default;
ReplaySender::~ReplaySender() = default;

bool ReplaySender::open(const ReplayTargets& targets, QString* error)
{
    const QString bad = targets.check();
    if (!bad.isEmpty()) {
        if (error) *error = bad;
        return false;
    }
    m_targets = targets;
    m_socket = std::make_unique<QUdpSocket>();
    // Port 0 lets the system pick a free source port.
    if (!m_socket->bind(QHostAddress(QHostAddress::LocalHost), 0)) {
        if (error) *error = QStringLiteral("cannot open a local socket: %1").arg(m_socket->errorString());
        return false;
    }
    if (targets.wrapperHost.isMulticast() || targets.refereeHost.isMulticast()) {
        const QNetworkInterface lo = loopbackInterface();
        if (!lo.isValid()) {
            if (error) *error = QStringLiteral("no loopback network card for multicast");
            return false;
        }
        m_socket->setMulticastInterface(lo);
        // TTL 0 keeps group datagrams off any router, and loopback delivery lets listeners on this
        // host receive them.
        m_socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 0);
        m_socket->setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
    }
    m_merge = std::make_unique<VisionMerge>();
    return true;
}

bool ReplaySender::sendTo(const QByteArray& bytes, const QHostAddress& host, quint16 port)
{
    // A datagram counts as sent only when it is written whole. A missing socket or a short write
    // gives false.
    return m_socket && m_socket->writeDatagram(bytes, host, port) == bytes.size();
}

bool ReplaySender::send(ReplayKind kind, const QByteArray& payload)
{
    switch (kind) {
    case ReplayKind::VisionRecord: return sendTo(payload, m_targets.recordHost, m_targets.recordPort);
    case ReplayKind::Referee: return sendTo(payload, m_targets.refereeHost, m_targets.refereePort);
    case ReplayKind::Wrapper: break;
    }
    if (!m_targets.mergeWrappers) return sendTo(payload, m_targets.wrapperHost, m_targets.wrapperPort);
    VisionMessage merged;
    // A packet that does not complete a merged message returns true, because nothing was due to go
    // out, so it is no send failure.
    if (m_merge->addDatagram(payload.constData(), payload.size(), &merged, &m_stats) != VisionMerge::Outcome::Completed)
        return true;
    // Only completed merges are counted as forwarded, and each goes out as one record to the
    // vision client's local input.
    m_stats.forwarded.fetch_add(1, std::memory_order_relaxed);
    return sendTo(merged.toBytes(), m_targets.recordHost, m_targets.recordPort);
}

VisionFigures ReplaySender::mergeFigures() const
{
    VisionFigures f = m_stats.figures();
    if (m_merge) f.cameras = m_merge->cameraCount();
    return f;
}
