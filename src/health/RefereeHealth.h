#pragma once

#include "health/HealthReport.h"

#include <QHostAddress>
#include <QString>
#include <QVector>
#include <deque>
#include <functional>
#include <map>

// The referee side of the field health: every sender on the referee group
// and port. Robots obey every referee they hear, so a second one is a
// failure. In the console (consoleSends) every sender but the console
// itself is one too many; without a console (pwctl doctor) two are.
class RefereeHealth
{
public:
    static constexpr int kMaxSenders = 64;
    // A sender heard within this time is sending now.
    static constexpr qint64 kActiveMs = 2000;
    static constexpr qint64 kForgetMs = 30000;

    // Where the group listener listens ("224.5.23.1:10003"), for the words.
    void setGroup(const QString& groupAndPort) { m_group = groupAndPort; }
    QString group() const { return m_group; }
    void setConsoleSends(bool on) { m_consoleSends = on; }
    // Tells the console's own datagrams (its sending socket's address and
    // port) from another sender's; they are counted, never listed.
    void setOwnSender(std::function<bool(const QHostAddress&, quint16)> isOwn) { m_isOwn = std::move(isOwn); }

    void addDatagram(const QHostAddress& address, quint16 port, const char* data, int size, qint64 nowMs);
    QVector<RefereeRow> rows(qint64 nowMs);

    quint64 ownDatagrams() const { return m_own; }
    quint64 untrackedDatagrams() const { return m_untracked; }
    void clear();

    static QString senderName(const QHostAddress& address, quint16 port);

private:
    struct Sender {
        std::deque<qint64> arrivals; // decoded datagrams, the last kActiveMs
        qint64 firstMs = 0;
        qint64 lastMs = 0;
        qint64 lastDecodedMs = -1;
        qint64 lastUndecodableMs = -1;
        quint64 undecodable = 0;
        QString lastCommand;
    };

    QString m_group;
    bool m_consoleSends = false;
    std::function<bool(const QHostAddress&, quint16)> m_isOwn;
    std::map<QString, Sender> m_senders;
    quint64 m_own = 0;
    quint64 m_untracked = 0;
};
