#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QTcpSocket;

// Bodies of a server that misbehaves on purpose: without end, compressed
// unasked, or one byte at a time. Each stops by itself (a cap in bytes, or
// the end of a finite body) and when the client closes the connection.

// body gzip-encoded.
QByteArray gzipped(const QByteArray& body);

// Writes head, prefix, then spaces as fast as the client takes them until the
// body has capBytes, then closes. With gzip the body is one gzip stream made
// as it goes (capBytes before encoding): a small download that expands
// without end. Spaces after a JSON document keep it valid, so a client that
// takes it all believes it.
class FloodSender : public QObject
{
public:
    FloodSender(QTcpSocket* socket, const QByteArray& head, const QByteArray& prefix, qint64 capBytes,
                bool gzip = false);
    ~FloodSender() override;

private:
    void pump();
    QByteArray deflated(const QByteArray& in, bool last);

    QTcpSocket* m_socket;
    QByteArray m_prefix;
    qint64 m_cap;
    qint64 m_sent = 0;
    bool m_closed = false;
    struct z_stream_s* m_zip = nullptr;
};

// Writes head at once, then body one byte every intervalMs, then closes.
class TrickleSender : public QObject
{
public:
    TrickleSender(QTcpSocket* socket, const QByteArray& head, const QByteArray& body, int intervalMs);

private:
    QTcpSocket* m_socket;
    QByteArray m_body;
    int m_next = 0;
    QTimer m_tick;
};
