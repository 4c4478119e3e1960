/*
 * Produces deliberately awkward HTTP bodies over a QTcpSocket: a one-shot gzip encoder, a sender
 * that writes a prefix and then spaces up to a byte cap (optionally as one growing gzip stream),
 * and a sender that drips a body one byte per timer tick. Both senders are children of their
 * socket, so they go away with it, and both write the head before any body bytes. FloodSender
 * refills on the socket's bytesWritten signal and closes once the cap is reached.
 */
#include "HostileBodies.h"

#include <QTcpSocket>
#include <zlib.h>

namespace {
constexpr qint64 kChunk = 64 * 1024;
} // namespace

namespace {

z_stream* newGzipStream()
{
    auto* z = new z_stream{};
    // 15 + 16: a gzip wrapper rather than zlib's.
    if (deflateInit2(z, Z_BEST_SPEED, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        delete z;
        return nullptr;
    }
    return z;
}

// Feeds all of in to the stream and collects output in 64 KiB rounds; a round that fills the
// buffer completely means zlib may hold more, so it loops until a round leaves room. With last,
// Z_FINISH also writes the gzip trailer.
QByteArray deflateMore(z_stream* z, const QByteArray& in, bool last)
{
    QByteArray out;
    QByteArray buffer(int(kChunk), '\0');
    z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z->avail_in = uInt(in.size());
    do {
        z->next_out = reinterpret_cast<Bytef*>(buffer.data());
        z->avail_out = uInt(buffer.size());
        deflate(z, last ? Z_FINISH : Z_NO_FLUSH);
        out.append(buffer.constData(), buffer.size() - int(z->avail_out));
    } while (z->avail_out == 0);
    return out;
}

} // namespace

QByteArray gzipped(const QByteArray& body)
{
    z_stream* z = newGzipStream();
    if (!z) return QByteArray();
    QByteArray out = deflateMore(z, body, true);
    deflateEnd(z);
    delete z;
    return out;
}

FloodSender::FloodSender(QTcpSocket* socket, const QByteArray& head, const QByteArray& prefix, qint64 capBytes,
                         bool gzip)
    : QObject(socket), m_socket(socket), m_prefix(prefix), m_cap(capBytes), m_zip(gzip ? newGzipStream() : nullptr)
{
    connect(socket, &QTcpSocket::bytesWritten, this, [this] { pump(); });
    socket->write(head);
    pump();
}

FloodSender::~FloodSender()
{
    if (m_zip) {
        deflateEnd(m_zip);
        delete m_zip;
    }
}

void FloodSender::pump()
{
    // Spaces compress a thousandfold: a gzip flood takes bigger bites so the
    // wire stays busy.
    static const QByteArray filler(int(16 * kChunk), ' ');
    const qint64 bite = m_zip ? filler.size() : kChunk;
    // Keeps under four chunks (256 KiB) queued, so memory stays bounded and the next bytesWritten
    // signal calls pump again.
    while (!m_closed && m_socket->bytesToWrite() < 4 * kChunk) {
        if (m_sent >= m_cap) {
            if (m_zip) m_socket->write(deflateMore(m_zip, QByteArray(), true));
            m_closed = true;
            m_socket->disconnectFromHost();
            return;
        }
        const bool inPrefix = m_sent < m_prefix.size();
        const QByteArray& source = inPrefix ? m_prefix : filler;
        const qint64 from = inPrefix ? m_sent : 0;
        // Example without gzip, prefix of 100 bytes, cap 1000: the first bite takes the 100 prefix
        // bytes, the next takes min(1 MiB, 64 KiB, 900) = 900 spaces, then the cap check closes.
        const qint64 take = qMin(qMin<qint64>(source.size() - from, bite), m_cap - m_sent);
        const QByteArray piece = source.mid(int(from), int(take));
        m_socket->write(m_zip ? deflateMore(m_zip, piece, false) : piece);
        m_sent += piece.size();
    }
}

TrickleSender::TrickleSender(QTcpSocket* socket, const QByteArray& head, const QByteArray& body, int intervalMs)
    : QObject(socket), m_socket(socket), m_body(body)
{
    socket->write(head);
    connect(&m_tick, &QTimer::timeout, this, [this] {
        if (m_next >= m_body.size()) {
            m_tick.stop();
            m_socket->disconnectFromHost();
            return;
        }
        m_socket->write(m_body.constData() + m_next, 1);
        ++m_next;
    });
    m_tick.start(intervalMs);
}
