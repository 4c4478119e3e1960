#pragma once

#include <QHostAddress>
#include <QNetworkInterface>
#include <QString>

class QUdpSocket;

// The network card used to join and to send multicast. Fields with several
// cards need this chosen explicitly: the system's default route often
// points at the wrong one and vision then simply never arrives.
//
// The setting is empty (the system chooses), an IPv4 address of a local
// interface ("192.0.2.7"-style) or an interface name ("eth1").
class MulticastInterface
{
public:
    MulticastInterface() = default; // the system's choice
    static MulticastInterface fromSetting(const QString& setting);

    // False when the setting names no local interface; error() says why.
    bool isValid() const { return m_valid; }
    QString error() const { return m_error; }
    bool isSystemChoice() const { return m_systemChoice; }
    // Human-readable: "system choice" or "eth1 (192.0.2.7)".
    QString describe() const;

    // IPv4 address of the interface (null for the system's choice).
    QHostAddress address() const { return m_address; }

    // Qt sockets: selects the outgoing card.
    void applyForSending(QUdpSocket& socket) const;

    // Native descriptors (the vision receiver reads its socket from a plain thread).
    bool join(int fd, const QHostAddress& group, QString* error = nullptr) const;
    bool applyForSending(int fd, QString* error = nullptr) const;

private:
    bool m_valid = true;
    bool m_systemChoice = true;
    QString m_setting;
    QString m_error;
    QNetworkInterface m_interface;
    QHostAddress m_address;
};
