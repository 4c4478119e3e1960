/*
 * Builds SSL_Referee messages from MatchState selectors and sends them as UDP datagrams.
 * buildCommand maps the selector to a command, numbers it from process-wide counters and fills
 * stage and team data; sendCommand keeps it as the last decision, and sendCMD serializes it and
 * writes it to destination(). resendLast refreshes the last decision's state and repeats it to the
 * same destination. writeDatagram creates the socket on first use, records its port in a shared
 * list that isOwnPort reads, and passes each whole new datagram to the sent hook.
 */
#include "match/RefereeCommandSender.h"

#include "base/Logger.h"
#include "platform/MulticastInterface.h"

#include <QDebug>
#include <QUdpSocket>
#include <QVector>
#include <atomic>
#include <string>
#include <algorithm>
#include <deque>
#include <mutex>

namespace {

// Process-wide: every sender of the process numbers its messages in one sequence.
std::atomic<quint64> g_packetCounter{0};
// Both counters rise by one for each message buildCommand builds.
std::atomic<quint32> g_commandCounter{0};

// The goalkeeper is always sent as 0; the other fields are copied as they stand.
void fillTeam(SSL_Referee::TeamInfo* info, const RefereeTeamValues& values)
{
    info->set_name(values.name.toStdString());
    info->set_score(values.score);
    info->set_red_cards(values.redCards);
    info->set_yellow_cards(values.yellowCards);
    info->set_timeouts(values.timeouts);
    info->set_timeout_time(values.timeoutTimeUs);
    info->set_goalkeeper(0);
}

// The ports of this process's sending sockets, the newest last; a socket
// lives for one channel, so a few dozen cover every datagram still around.
constexpr int kOwnPortsKept = 64;
// Every read and write of g_ownPorts happens under this lock.
std::mutex g_ownPortsLock;
std::deque<quint16> g_ownPorts;

void rememberOwnPort(quint16 port)
{
    // Port 0 (an unbound socket) is never recorded, and a port already listed is not added twice;
    // past 64 the oldest is dropped.
    if (port == 0) return;
    std::lock_guard<std::mutex> guard(g_ownPortsLock);
    if (std::find(g_ownPorts.begin(), g_ownPorts.end(), port) != g_ownPorts.end()) return;
    g_ownPorts.push_back(port);
    while (int(g_ownPorts.size()) > kOwnPortsKept) g_ownPorts.pop_front();
}

} // namespace

bool RefereeCommandSender::isOwnPort(quint16 port)
{
    std::lock_guard<std::mutex> guard(g_ownPortsLock);
    // Port 0 never counts as own.
    return port != 0 && std::find(g_ownPorts.begin(), g_ownPorts.end(), port) != g_ownPorts.end();
}

RefereeCommandSender::RefereeCommandSender(const RefereeChannel& channel) : m_channel(channel) {}

RefereeCommandSender::~RefereeCommandSender() = default;

void RefereeCommandSender::setChannel(const RefereeChannel& channel)
{
    m_channel = channel;
    // The next write creates a new socket with the new channel's interface and TTL.
    m_socket.reset(); // the multicast card may have changed
}

RefereeDestination RefereeCommandSender::destination() const
{
    RefereeDestination d;
    // When m_envir is 2 the destination is the multicast group in M-S mode and the local host
    // otherwise; any other m_envir uses the channel's host.
    if (m_envir == 2) d.host = QHostAddress(m_msMode ? QString::fromLatin1(kMultiGroup) : QStringLiteral("127.0.0.1"));
    else d.host = QHostAddress(m_channel.refereeHost);
    // A port outside 1..65535 becomes 0, which writeDatagram treats as no destination.
    d.port = (m_channel.refereePort > 0 && m_channel.refereePort <= 65535) ? quint16(m_channel.refereePort) : 0;
    return d;
}

QString RefereeCommandSender::teamNameProblem(const QString& name)
{
    // Counts code points, so a character outside the BMP counts once, not as two UTF-16 units.
    const QVector<uint> characters = name.toUcs4();
    if (characters.size() > kMaxTeamNameLength)
        return QStringLiteral("is %1 characters long; a team name has at most %2")
            .arg(characters.size())
            .arg(kMaxTeamNameLength);
    for (uint c : characters) {
        // E.g. a tab is reported as U+0009.
        if (QChar::category(c) == QChar::Other_Control)
            return QStringLiteral("holds the control character U+%1; a team name is one line of plain text")
                .arg(QString::number(c, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    // An empty string means the name passes.
    return QString();
}

int RefereeCommandSender::commandForSelector(int selector)
{
    switch (selector) {
    case 0: return SSL_Referee::NORMAL_START;
    case 1: return SSL_Referee::STOP;
    case 2: return SSL_Referee::FORCE_START;
    case 3: return SSL_Referee::HALT;
    case 10: return SSL_Referee::PREPARE_KICKOFF_YELLOW;
    case 11: return SSL_Referee::DIRECT_FREE_YELLOW;
    case 12: return SSL_Referee::INDIRECT_FREE_YELLOW;
    case 13: return SSL_Referee::PREPARE_PENALTY_YELLOW;
    case 14: return SSL_Referee::TIMEOUT_YELLOW;
    case 17: return SSL_Referee::BALL_PLACEMENT_YELLOW;
    case 20: return SSL_Referee::PREPARE_KICKOFF_BLUE;
    case 21: return SSL_Referee::DIRECT_FREE_BLUE;
    case 22: return SSL_Referee::INDIRECT_FREE_BLUE;
    case 23: return SSL_Referee::PREPARE_PENALTY_BLUE;
    case 24: return SSL_Referee::TIMEOUT_BLUE;
    case 27: return SSL_Referee::BALL_PLACEMENT_BLUE;
    case 30:
    // 31 and 33 are also sent as goals.
    case 31: return SSL_Referee::GOAL_YELLOW;
    case 32:
    case 33: return SSL_Referee::GOAL_BLUE;
    // The end of the match goes out as HALT; buildCommand adds the POST_GAME stage.
    case kEndOfMatch: return SSL_Referee::HALT;
    default: return -1;
    }
}

void RefereeCommandSender::fillState(SSL_Referee* msg, const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                                     const RefereeMatchValues& match)
{
    // The end of the match is POST_GAME whatever the stage buttons said.
    if (msg->command() != SSL_Referee::HALT || msg->stage() != SSL_Referee::POST_GAME) {
        // A stage number the protocol does not know is sent as NORMAL_FIRST_HALF_PRE.
        msg->set_stage(SSL_Referee::Stage_IsValid(match.stage) ? SSL_Referee::Stage(match.stage)
                                                               : SSL_Referee::NORMAL_FIRST_HALF_PRE);
    }
    if (match.hasStageTimeLeft) msg->set_stage_time_left(match.stageTimeLeftUs);
    else msg->clear_stage_time_left();
    fillTeam(msg->mutable_yellow(), yellow);
    fillTeam(msg->mutable_blue(), blue);
}

bool RefereeCommandSender::buildCommand(int selector, const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                                        const QPointF& placementCm, SSL_Referee* out, const RefereeMatchValues& match)
{
    // Cleared on every call, even when nothing is built.
    m_yellowPlacing = false;
    m_bluePlacing = false;
    // Selectors at or above kFirstSilentSelector build nothing and use up no counter.
    if (selector >= kFirstSilentSelector) return false;

    const int command = commandForSelector(selector);
    if (command < 0) {
        // A message without its required command cannot be decoded by any
        // receiver, so an unused selector sends nothing.
        if (selector >= 4 && selector <= 9) qDebug() << "cmd < 10, Default";
        else if (selector == 18 || selector == 19 || selector == 28 || selector == 29) qDebug() << "CMD < 30, Default";
        else if (selector >= 34) qDebug() << "CMD < 50, Default";
        return false;
    }

    out->Clear();
    // Counters rise only once the message will be built; both timestamps carry the packet number.
    const quint64 packet = ++g_packetCounter;
    const quint32 counter = ++g_commandCounter;
    out->set_command(SSL_Referee::Command(command));
    if (selector == kEndOfMatch) out->set_stage(SSL_Referee::POST_GAME);
    if (command == SSL_Referee::BALL_PLACEMENT_YELLOW || command == SSL_Referee::BALL_PLACEMENT_BLUE) {
        out->mutable_designated_position()->set_x(float(placementCm.x()));
        out->mutable_designated_position()->set_y(float(placementCm.y()));
        (command == SSL_Referee::BALL_PLACEMENT_YELLOW ? m_yellowPlacing : m_bluePlacing) = true;
    }
    fillState(out, yellow, blue, match);
    // Only the team named by a placement command may place the ball.
    out->mutable_yellow()->set_can_place_ball(m_yellowPlacing);
    out->mutable_blue()->set_can_place_ball(m_bluePlacing);
    out->set_packet_timestamp(packet);
    out->set_command_timestamp(packet);
    out->set_command_counter(counter);
    return true;
}

bool RefereeCommandSender::sendCommand(int selector, const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                                       const QPointF& placementCm, const RefereeMatchValues& match)
{
    SSL_Referee msg;
    if (!buildCommand(selector, yellow, blue, placementCm, &msg, match)) return false;
    // Kept even if the write fails, so resendLast can still repeat it.
    m_last = msg;
    m_hasDecision = true;
    const bool ok = sendCMD(msg);
    qDebug() << (ok ? "Send cmd successfully" : "Send cmd failed!");
    return ok;
}

bool RefereeCommandSender::sendCMD(const SSL_Referee& msg)
{
    std::string bytes;
    msg.SerializeToString(&bytes);
    m_lastSize = int(bytes.size());
    m_lastTo = destination();
    return writeDatagram(bytes, m_lastTo, false);
}

bool RefereeCommandSender::resendLast(const RefereeTeamValues& yellow, const RefereeTeamValues& blue,
                                      const RefereeMatchValues& match)
{
    if (!m_hasDecision) return false;
    // Stage and team data are refreshed; command, counter and timestamps stay those of the
    // original decision.
    fillState(&m_last, yellow, blue, match);
    std::string bytes;
    m_last.SerializeToString(&bytes);
    // A repeat logs no warning and reaches the hook only when its bytes differ from the last
    // datagram.
    return writeDatagram(bytes, m_lastTo, true);
}

bool RefereeCommandSender::writeDatagram(const std::string& bytes, const RefereeDestination& to, bool repeat)
{
    qint64 written = -1;
    // Without host or port, written stays -1 and the send counts as failed.
    if (!to.host.isNull() && to.port != 0) {
        if (!m_socket) {
            m_socket.reset(new QUdpSocket);
            // Bound first so the multicast card can be chosen before the first datagram.
            m_socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0);
            MulticastInterface::fromSetting(m_channel.multicastInterface).applyForSending(*m_socket);
            // The configured TTL is clamped to 1..255.
            m_socket->setSocketOption(QAbstractSocket::MulticastTtlOption, qBound(1, m_channel.multicastTtl, 255));
            rememberOwnPort(m_socket->localPort());
        }
        written = m_socket->writeDatagram(bytes.data(), qint64(bytes.size()), to.host, to.port);
    }
    if (written < 0 && !repeat) {
        PW_LOG(LOG_WARN,
               "WARN RefereeCommandSender::sendCMD():", "*****************Send Command failed*******************");
    }
    // A partial write counts as a failure and does not update m_lastBytes.
    const bool whole = written == qint64(bytes.size());
    if (whole) {
        const QByteArray sent(bytes.data(), int(bytes.size()));
        if (m_sentHook && (!repeat || sent != m_lastBytes)) m_sentHook(sent);
        m_lastBytes = sent;
    }
    return whole;
}

quint16 RefereeCommandSender::localPort() const { return m_socket ? m_socket->localPort() : 0; }

int RefereeCommandSender::multicastTtl() const
{
    return m_socket ? m_socket->socketOption(QAbstractSocket::MulticastTtlOption).toInt() : 0;
}

void RefereeCommandSender::continueCountersAfter(quint32 counter)
{
    // Only raises, never lowers: after a restart with both counters at 0,
    // continueCountersAfter(40) makes the next command 41. Both counters are raised to the same
    // value.
    if (g_commandCounter.load() < counter) g_commandCounter.store(counter);
    if (g_packetCounter.load() < counter) g_packetCounter.store(counter);
}

void RefereeCommandSender::resetCountersForTests()
{
    // Both counters start again, so the next message carries 1.
    g_packetCounter.store(0);
    g_commandCounter.store(0);
}
