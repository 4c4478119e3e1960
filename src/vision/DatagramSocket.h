#pragma once

#include <QHostAddress>
#include <QString>

class MulticastInterface;

// A non-blocking IPv4 UDP socket on the native descriptor. The vision
// receiver reads it from a plain thread without an event loop, drains it
// as fast as datagrams arrive and blocks on it with a time-out when idle.
class DatagramSocket
{
public:
    DatagramSocket() = default;
    ~DatagramSocket();
    DatagramSocket(const DatagramSocket&) = delete;
    DatagramSocket& operator=(const DatagramSocket&) = delete;

    // Opens and binds; shareAddress lets other programs bind the same port
    // (multicast receivers). Closes a previous descriptor first.
    bool bind(const QHostAddress& address, quint16 port, bool shareAddress, QString* error = nullptr);
    // Opens an unbound socket for sending only.
    bool openForSending(QString* error = nullptr);
    bool joinMulticast(const QHostAddress& group, const MulticastInterface& iface, QString* error = nullptr);
    bool setMulticastInterface(const MulticastInterface& iface, QString* error = nullptr);
    void close();
    bool isOpen() const { return m_fd >= 0; }
    quint16 localPort() const;

    // Asks for a receive buffer of this size (the kernel may cap it).
    void setReceiveBufferSize(int bytes);

    // Blocks until a datagram is pending or timeoutMs passed; true if readable.
    bool waitForReadable(int timeoutMs) const;
    // Reads one pending datagram into buf; returns its size (which may exceed
    // capacity when it was cut), or -1 when nothing is pending.
    qint64 receive(char* buf, qint64 capacity);
    // One datagram; returns the bytes written or -1.
    qint64 sendTo(const char* data, qint64 size, const QHostAddress& host, quint16 port);

private:
    bool open(QString* error);
    int m_fd = -1;
};
