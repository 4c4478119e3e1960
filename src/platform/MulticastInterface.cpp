/*
 * Turns the multicast-interface setting into an interface plus its IPv4 address, and applies that
 * choice to sockets. fromSetting decides once whether the setting is empty, an address or a name.
 * The Qt-socket applyForSending ignores an invalid setting silently. join and the descriptor
 * version of applyForSending instead report the stored error or the system's error text.
 */
#include "platform/MulticastInterface.h"

#include <QUdpSocket>

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>

MulticastInterface MulticastInterface::fromSetting(const QString& setting)
{
    MulticastInterface result;
    const QString text = setting.trimmed();
    result.m_setting = text;
    // Empty after trimming keeps the default, which is a valid system choice.
    if (text.isEmpty()) return result;

    // From here on the setting is never the system choice, even when invalid, so describe then
    // returns the setting text.
    result.m_systemChoice = false;
    QHostAddress wanted;
    // Text that parses as an address must be IPv4 and belong to a local interface. Any other text
    // is taken as an interface name.
    if (wanted.setAddress(text)) {
        if (wanted.protocol() != QAbstractSocket::IPv4Protocol) {
            result.m_valid = false;
            result.m_error = QStringLiteral("multicast interface %1 is not an IPv4 address").arg(text);
            return result;
        }
        const auto interfaces = QNetworkInterface::allInterfaces();
        for (const QNetworkInterface& iface : interfaces) {
            for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
                if (entry.ip() == wanted) {
                    result.m_interface = iface;
                    result.m_address = wanted;
                    return result;
                }
            }
        }
        result.m_valid = false;
        result.m_error = QStringLiteral("no network interface has the address %1").arg(text);
        return result;
    }

    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(text);
    if (!iface.isValid()) {
        result.m_valid = false;
        result.m_error = QStringLiteral("no network interface is named %1").arg(text);
        return result;
    }
    result.m_interface = iface;
    // The first IPv4 entry wins; an interface with only IPv6 addresses is invalid.
    for (const QNetworkAddressEntry& entry : iface.addressEntries()) {
        if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol) {
            result.m_address = entry.ip();
            break;
        }
    }
    if (result.m_address.isNull()) {
        result.m_valid = false;
        result.m_error = QStringLiteral("network interface %1 has no IPv4 address").arg(text);
    }
    return result;
}

QString MulticastInterface::describe() const
{
    if (m_systemChoice) return QStringLiteral("system choice");
    if (!m_valid) return m_setting;
    return QStringLiteral("%1 (%2)").arg(m_interface.name(), m_address.toString());
}

void MulticastInterface::applyForSending(QUdpSocket& socket) const
{
    // Leaves the socket untouched when the setting is invalid or is the system choice.
    if (m_valid && !m_systemChoice) socket.setMulticastInterface(m_interface);
}

bool MulticastInterface::join(int fd, const QHostAddress& group, QString* error) const
{
    if (!m_valid) {
        if (error) *error = m_error;
        return false;
    }
    // ip_mreqn carries both the interface address and its index. Both stay zero for the system
    // choice, which lets the kernel pick.
    ip_mreqn req;
    std::memset(&req, 0, sizeof req);
    // toIPv4Address returns host byte order, hence htonl.
    req.imr_multiaddr.s_addr = htonl(group.toIPv4Address());
    if (!m_systemChoice) {
        req.imr_address.s_addr = htonl(m_address.toIPv4Address());
        req.imr_ifindex = m_interface.index();
    }
    if (::setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &req, sizeof req) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool MulticastInterface::applyForSending(int fd, QString* error) const
{
    if (!m_valid) {
        if (error) *error = m_error;
        return false;
    }
    // There is nothing to set for the system choice, and that is reported as success.
    if (m_systemChoice) return true;
    ip_mreqn req;
    std::memset(&req, 0, sizeof req);
    req.imr_address.s_addr = htonl(m_address.toIPv4Address());
    req.imr_ifindex = m_interface.index();
    if (::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &req, sizeof req) != 0) {
        if (error) *error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}
