/*
 * Writes a log stream either to a file it creates or to a device the caller opened, with optional
 * gzip compression through GzipWriter. Every byte passes through put(), which counts the
 * uncompressed position, so write() can note where each record starts. close() turns those offsets
 * into a trailing index record. fail() keeps only the first failure in m_error, and close() skips
 * the index once an error is set. Opening by path calls close() first, so reopening ends the
 * previous log.
 */
#include "recording/SslLogWriter.h"

#include "recording/GzipWriter.h"

#include <QFile>

using namespace SslLog;

SslLogWriter::SslLogWriter() = default;

SslLogWriter::~SslLogWriter() { close(); }

QString SslLogWriter::fileName() const { return m_file ? m_file->fileName() : QString(); }

bool SslLogWriter::fail(const QString& why)
{
    // The first failure wins, so later errors that follow from it do not hide the reason the
    // caller sees.
    if (m_error.isEmpty()) m_error = why;
    return false;
}

bool SslLogWriter::open(const QString& path, bool withIndex)
{
    close();
    m_error.clear();
    auto file = std::make_unique<QFile>(path);
    // NewOnly makes creation fail when the path already exists, so an existing file is never
    // replaced.
    if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return fail(QStringLiteral("cannot create %1: %2").arg(path, file->errorString()));
    m_file = std::move(file);
    // Compression is chosen by extension alone, ignoring case: "game.LOG.GZ" is gzipped and
    // "game.log" is not.
    return open(m_file.get(), path.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive), withIndex);
}

bool SslLogWriter::open(QIODevice* device, bool gzip, bool withIndex)
{
    m_device = device;
    m_withIndex = withIndex;
    m_offsets.clear();
    m_pos = 0;
    m_lastTime = 0;
    if (gzip) m_gzip = std::make_unique<GzipWriter>(device);
    const QByteArray head = fileHead();
    // The file head is counted in m_pos, so the first record's offset equals the head's size.
    return put(head.constData(), head.size());
}

bool SslLogWriter::put(const char* data, qint64 size)
{
    if (!m_device) return fail(QStringLiteral("no log is open"));
    // A plain device counts as failed when it wrote fewer bytes than asked; m_pos then does not
    // advance.
    const bool ok = m_gzip ? m_gzip->write(data, size) : m_device->write(data, size) == size;
    if (!ok) {
        const QString why = m_gzip ? m_gzip->errorString() : m_device->errorString();
        return fail(QStringLiteral("cannot write %1: %2")
                        .arg(fileName().isEmpty() ? QStringLiteral("the log") : fileName(), why));
    }
    m_pos += size;
    return true;
}

bool SslLogWriter::write(qint32 type, qint64 timeNs, const char* payload, int size)
{
    // The size is checked before any byte goes out, so a rejected record leaves the stream
    // untouched.
    if (size < 0 || size > kMaxPayload) return fail(QStringLiteral("a record of %1 bytes is not allowed").arg(size));
    char head[kRecordHeadSize];
    encodeHead(RecordHead{timeNs, type, size}, head);
    // The offset is taken before the head is written, so it points at the record head. If the
    // payload fails after the head, the offset is not kept, but the error then stops close() from
    // writing an index.
    const qint64 at = m_pos;
    if (!put(head, kRecordHeadSize) || !put(payload, size)) return false;
    m_offsets.append(at);
    m_lastTime = timeNs;
    return true;
}

bool SslLogWriter::flush()
{
    if (!m_device) return false;
    if (m_gzip && !m_gzip->syncFlush())
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName(), m_gzip->errorString()));
    if (m_file && !m_file->flush())
        return fail(QStringLiteral("cannot write %1: %2").arg(fileName(), m_file->errorString()));
    return true;
}

bool SslLogWriter::close()
{
    // With no device open, this only reports whether an error was recorded, so close() after a
    // failed open() returns false.
    if (!m_device) return m_error.isEmpty();
    bool ok = m_error.isEmpty();
    if (ok && m_withIndex) {
        const QByteArray index = indexPayload(m_offsets);
        char head[kRecordHeadSize];
        // The index record carries the time of the last record, or 0 when none was written.
        encodeHead(RecordHead{m_lastTime, Index2021, index.size()}, head);
        ok = put(head, kRecordHeadSize) && put(index.constData(), index.size());
    }
    if (m_gzip && !m_gzip->finish())
        ok = fail(QStringLiteral("cannot write %1: %2").arg(fileName(), m_gzip->errorString()));
    // Only a file this writer created is flushed and closed; a device passed by the caller is left
    // open.
    if (m_file) {
        if (!m_file->flush()) ok = fail(QStringLiteral("cannot write %1: %2").arg(fileName(), m_file->errorString()));
        m_file->close();
    }
    m_gzip.reset();
    m_device = nullptr;
    return ok;
}
