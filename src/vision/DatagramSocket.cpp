/*
 * Wraps a native IPv4 UDP descriptor, held in m_fd with -1 meaning closed, as a non-blocking,
 * close-on-exec socket. bind and openForSending both create it through open, which first closes
 * any earlier descriptor. joinMulticast and setMulticastInterface need an open descriptor and pass
 * it on to MulticastInterface. waitForReadable, receive and sendTo restart on EINTR and return
 * false or -1 when the socket is closed.
 */
#include "vision/DatagramSocket.h"

#include "platform/MulticastInterface.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Reads errno when called, so it must run straight after the failing system call, before anything
// else can change errno.
QString lastError() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Zeroing first clears sin_zero; port and address are stored in network byte order, and only the
// IPv4 value of host is used.
sockaddr_in toSockaddr(const QHostAddress& host, quint16 port)
{
    sockaddr_in sa;
    std::memset(&sa, 0, sizeof sa);
    sa.sin_family = AF_INET;
    sa.sin_port = htons(port);
    sa.sin_addr.s_addr = htonl(host.toIPv4Address());
    return sa;
}

} // namespace

DatagramSocket::~DatagramSocket() { close(); }

// Closing first means a second open never leaks the earlier descriptor. SOCK_NONBLOCK makes recv
// return -1 instead of waiting when nothing is pending.
bool DatagramSocket::open(QString* error)
{
    close();
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0) {
        if (error) *error = lastError();
        return false;
    }
    return true;
}

bool DatagramSocket::bind(const QHostAddress& address, quint16 port, bool shareAddress, QString* error)
{
    if (address.protocol() != QAbstractSocket::IPv4Protocol && address != QHostAddress::AnyIPv4) {
        if (error) *error = QStringLiteral("not an IPv4 address: %1").arg(address.toString());
        return false;
    }
    if (!open(error)) return false;
    // SO_REUSEADDR only affects the bind that follows, so it has to be set before ::bind.
    if (shareAddress) {
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    }
    // AnyIPv4 becomes the numeric address 0, INADDR_ANY, which binds every local interface.
    const sockaddr_in sa = toSockaddr(address == QHostAddress::AnyIPv4 ? QHostAddress(quint32(0)) : address, port);
    if (::bind(m_fd, reinterpret_cast<const sockaddr*>(&sa), sizeof sa) != 0) {
        if (error) *error = lastError();
        // A failed bind leaves no descriptor open, so isOpen reports false afterwards.
        close();
        return false;
    }
    return true;
}

bool DatagramSocket::openForSending(QString* error) { return open(error); }

bool DatagramSocket::joinMulticast(const QHostAddress& group, const MulticastInterface& iface, QString* error)
{
    if (m_fd < 0) {
        if (error) *error = QStringLiteral("socket not open");
        return false;
    }
    if (!group.isMulticast() || group.protocol() != QAbstractSocket::IPv4Protocol) {
        if (error) *error = QStringLiteral("not an IPv4 multicast group: %1").arg(group.toString());
        return false;
    }
    return iface.join(m_fd, group, error);
}

bool DatagramSocket::setMulticastInterface(const MulticastInterface& iface, QString* error)
{
    if (m_fd < 0) {
        if (error) *error = QStringLiteral("socket not open");
        return false;
    }
    return iface.applyForSending(m_fd, error);
}

void DatagramSocket::close()
{
    if (m_fd >= 0) ::close(m_fd);
    // Resetting m_fd makes later calls, including the destructor's, do nothing.
    m_fd = -1;
}

quint16 DatagramSocket::localPort() const
{
    // Gives 0 when closed or when getsockname fails; after binding port 0 it reports the port the
    // kernel picked.
    if (m_fd < 0) return 0;
    sockaddr_in sa;
    socklen_t len = sizeof sa;
    if (::getsockname(m_fd, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
    return ntohs(sa.sin_port);
}

void DatagramSocket::setReceiveBufferSize(int bytes)
{
    if (m_fd >= 0) ::setsockopt(m_fd, SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

bool DatagramSocket::waitForReadable(int timeoutMs) const
{
    if (m_fd < 0) return false;
    pollfd p;
    p.fd = m_fd;
    p.events = POLLIN;
    p.revents = 0;
    int r;
    do {
        // Each retry after EINTR waits the full timeoutMs again; a negative timeout waits without
        // limit.
        r = ::poll(&p, 1, timeoutMs);
    } while (r < 0 && errno == EINTR);
    return r > 0 && (p.revents & POLLIN);
}

qint64 DatagramSocket::receive(char* buf, qint64 capacity)
{
    if (m_fd < 0) return -1;
    ssize_t n;
    do {
        // MSG_TRUNC: the real size, so cut datagrams are recognised.
        n = ::recv(m_fd, buf, size_t(capacity), MSG_TRUNC);
    } while (n < 0 && errno == EINTR);
    // On the non-blocking descriptor an empty queue also gives -1. Example: a 3000-byte datagram
    // read with capacity 2048 copies 2048 bytes and returns 3000.
    return n < 0 ? -1 : qint64(n);
}

qint64 DatagramSocket::sendTo(const char* data, qint64 size, const QHostAddress& host, quint16 port)
{
    if (m_fd < 0) return -1;
    const sockaddr_in sa = toSockaddr(host, port);
    ssize_t n;
    do {
        n = ::sendto(m_fd, data, size_t(size), 0, reinterpret_cast<const sockaddr*>(&sa), sizeof sa);
    } while (n < 0 && errno == EINTR);
    return n < 0 ? -1 : qint64(n);
}
