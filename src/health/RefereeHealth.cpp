/*
 * Tracks each referee sender by address and port, counting decoded messages for a rate and
 * undecodable ones apart, and turns them into rows. addDatagram keeps the console's own datagrams
 * and senders beyond kMaxSenders as bare counters. rows() first trims arrivals older than
 * kActiveMs and forgets senders silent for kForgetMs, then decides which senders are active.
 * Whether an active sender fails depends on m_consoleSends: with it, one active sender is already
 * too many; without it, two are.
 */
#include "health/RefereeHealth.h"

#include "referee.pb.h"

namespace {

// Caps a sender's arrival list however fast it sends; over a full 2 s window the rate reads at
// most 4096 × 1000 / 2000 = 2048 a second.
constexpr size_t kMaxArrivals = 4096;
// An undecodable datagram keeps an inactive sender at Warning for this long.
constexpr qint64 kUndecodableWindowMs = 10000;
// A sender heard only briefly is still divided by 500 ms, so two messages within 10 ms read 4 a
// second instead of hundreds.
constexpr qint64 kMinWindowMs = 500;

} // namespace

QString RefereeHealth::senderName(const QHostAddress& address, quint16 port)
{
    bool v4 = false;
    const quint32 ip = address.toIPv4Address(&v4);
    // An address that converts to IPv4 is written in dotted form, so one sender gets one name
    // however the socket reports it.
    const QString host = v4 ? QHostAddress(ip).toString() : address.toString();
    return host + QLatin1Char(':') + QString::number(port);
}

void RefereeHealth::clear()
{
    m_senders.clear();
    m_own = 0;
    m_untracked = 0;
}

void RefereeHealth::addDatagram(const QHostAddress& address, quint16 port, const char* data, int size, qint64 nowMs)
{
    // The console's own datagrams only raise a counter and never create a sender.
    if (m_isOwn && m_isOwn(address, port)) {
        ++m_own;
        return;
    }
    const QString name = senderName(address, port);
    auto it = m_senders.find(name);
    if (it == m_senders.end()) {
        // Past kMaxSenders, a new sender's datagrams are only counted; senders already known are
        // still tracked.
        if (int(m_senders.size()) >= kMaxSenders) {
            ++m_untracked;
            return;
        }
        it = m_senders.emplace(name, Sender()).first;
        it->second.firstMs = nowMs;
    }
    Sender& s = it->second;
    // lastMs moves with every datagram, decodable or not, so garbage alone keeps a sender from
    // being forgotten.
    s.lastMs = nowMs;
    SSL_Referee message;
    // A referee message without its required fields is no decision a robot acts on.
    if (size < 0 || !data || !message.ParseFromArray(data, size) || !message.IsInitialized()) {
        ++s.undecodable;
        s.lastUndecodableMs = nowMs;
        return;
    }
    s.lastDecodedMs = nowMs;
    s.lastCommand = QString::fromStdString(SSL_Referee::Command_Name(message.command()));
    // Only decoded messages enter arrivals, so the rate counts referee messages only.
    s.arrivals.push_back(nowMs);
    while (s.arrivals.size() > kMaxArrivals) s.arrivals.pop_front();
}

QVector<RefereeRow> RefereeHealth::rows(qint64 nowMs)
{
    QStringList active;
    for (auto it = m_senders.begin(); it != m_senders.end();) {
        Sender& s = it->second;
        while (!s.arrivals.empty() && s.arrivals.front() <= nowMs - kActiveMs) s.arrivals.pop_front();
        // Forgetting goes by the last datagram of any kind, 30 s of silence.
        if (nowMs - s.lastMs >= kForgetMs) {
            it = m_senders.erase(it);
            continue;
        }
        // Active means a decoded message within kActiveMs; a sender of garbage alone is never
        // active.
        if (s.lastDecodedMs >= 0 && nowMs - s.lastDecodedMs < kActiveMs) active << it->first;
        ++it;
    }
    // In the console one other sender is one too many; without it, two are.
    const bool tooMany = m_consoleSends ? !active.isEmpty() : active.size() >= 2;
    const QString where = m_group.isEmpty() ? QStringLiteral("the referee port") : m_group;

    QVector<RefereeRow> out;
    for (const auto& entry : m_senders) {
        const Sender& s = entry.second;
        RefereeRow r;
        r.sender = entry.first;
        // A sender heard for less than the window is measured over its time.
        const qint64 window = qBound<qint64>(kMinWindowMs, nowMs - s.firstMs, kActiveMs);
        // With 40 arrivals kept and 1000 ms since the first message, the window is 1000 ms and the
        // rate 40 a second; after 2 s the window stays at kActiveMs.
        r.perSecond = double(s.arrivals.size()) * 1000.0 / double(window);
        r.lastCommand = s.lastCommand;
        r.undecodable = s.undecodable;
        r.active = active.contains(entry.first);
        // Every active sender is marked Failed, the first one included, since the robots would
        // obey all of them.
        if (r.active && tooMany) {
            r.state = HealthState::Failed;
            if (m_consoleSends) {
                r.reason = QStringLiteral("Another referee is sending on %1 from %2 \u2014 the robots will obey "
                                          "both. Stop the other one or change the referee port.")
                               .arg(where, r.sender);
            } else {
                // Without the console, the reason names the other active senders, with the row's
                // own sender removed.
                QStringList others = active;
                others.removeAll(r.sender);
                r.reason = QStringLiteral("Another referee is sending on %1 from %2 besides %3 \u2014 the robots "
                                          "will obey both. Stop the other one or change the referee port.")
                               .arg(where, r.sender, others.join(QStringLiteral(", ")));
            }
        } else if (r.active) {
            r.reason = QStringLiteral("sending %1, %2 a second").arg(r.lastCommand).arg(r.perSecond, 0, 'f', 1);
        } else if (s.lastUndecodableMs >= 0 && nowMs - s.lastUndecodableMs < kUndecodableWindowMs) {
            // An inactive sender with garbage in the last 10 s warns; older garbage falls through
            // to the plain "not sending" row.
            r.state = HealthState::Warning;
            r.reason = QStringLiteral("%1 undecodable datagrams (no referee message)").arg(s.undecodable);
        } else {
            r.reason = QStringLiteral("not sending any more (last heard %1 s ago)")
                           .arg(QString::number((nowMs - s.lastMs) / 1000.0, 'f', 0));
        }
        out << r;
    }
    return out;
}
