/*
 * Compresses bytes through zlib's deflate with gzip framing and writes each chunk of compressed
 * output to the device as soon as deflate yields it. write, syncFlush and finish all go through
 * deflateAndWrite and differ only in the flush mode they pass. Once finish has run, or the
 * compressor failed to start, every later call fails and sets an error.
 */
#include "recording/GzipWriter.h"

#include <QIODevice>
#include <cstring>
#include <zlib.h>

namespace {
// Window bits 15 plus 16 make deflateInit2 write a gzip header and trailer instead of a zlib
// wrapper.
constexpr int kGzipFraming = 15 + 16;
constexpr int kOutChunk = 64 * 1024;
} // namespace

struct GzipWriter::Z {
    z_stream s;
    bool live = false;
    unsigned char out[kOutChunk];
};

GzipWriter::GzipWriter(QIODevice* device, int level) : m_device(device), m_z(new Z)
{
    std::memset(&m_z->s, 0, sizeof m_z->s);
    if (deflateInit2(&m_z->s, level, Z_DEFLATED, kGzipFraming, 8, Z_DEFAULT_STRATEGY) == Z_OK) m_z->live = true;
    else m_error = QStringLiteral("cannot start the compressor");
}

GzipWriter::~GzipWriter()
{
    // deflateEnd is called only when deflateInit2 succeeded.
    if (m_z->live) deflateEnd(&m_z->s);
}

bool GzipWriter::deflateAndWrite(const char* data, qint64 size, int flush)
{
    if (!m_z->live || m_finished) {
        if (m_error.isEmpty()) m_error = QStringLiteral("the compressed stream is already closed");
        return false;
    }
    z_stream& s = m_z->s;
    // avail_in is 32 bits wide: feed big buffers in pieces.
    do {
        // Pieces are at most 2^30 bytes, so a 3 GiB buffer is fed in three rounds; only the last
        // round carries the requested flush mode, and the earlier ones use Z_NO_FLUSH.
        const qint64 piece = qMin<qint64>(size, 1 << 30);
        s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        s.avail_in = uInt(piece);
        data += piece;
        size -= piece;
        const int mode = size > 0 ? Z_NO_FLUSH : flush;
        int ret = Z_OK;
        do {
            s.next_out = m_z->out;
            s.avail_out = kOutChunk;
            ret = deflate(&s, mode);
            if (ret == Z_STREAM_ERROR) {
                m_error = QStringLiteral("the compressor failed");
                return false;
            }
            const qint64 have = kOutChunk - qint64(s.avail_out);
            if (have > 0 && m_device->write(reinterpret_cast<const char*>(m_z->out), have) != have) {
                m_error = m_device->errorString();
                return false;
            }
        } while (s.avail_out == 0 || (mode == Z_FINISH && ret != Z_STREAM_END));
    } while (size > 0);
    return true;
}

bool GzipWriter::write(const char* data, qint64 size) { return size <= 0 || deflateAndWrite(data, size, Z_NO_FLUSH); }

bool GzipWriter::syncFlush() { return deflateAndWrite(nullptr, 0, Z_SYNC_FLUSH); }

bool GzipWriter::finish()
{
    if (m_finished) return true;
    const bool ok = deflateAndWrite(nullptr, 0, Z_FINISH);
    // Set even when finishing failed, so later writes fail too; the first error message is kept.
    m_finished = true;
    return ok;
}
