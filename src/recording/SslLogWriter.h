#pragma once

#include "recording/SslLogFormat.h"

#include <QByteArray>
#include <QString>
#include <QVector>
#include <memory>

class GzipWriter;
class QFile;
class QIODevice;

// Writes an SSL game log record by record; close() adds the index record
// (unless switched off) and ends the stream. A name ending in ".gz" gives a
// gzip-compressed log. An existing file is never replaced.
class SslLogWriter
{
public:
    SslLogWriter();
    ~SslLogWriter(); // closes
    SslLogWriter(const SslLogWriter&) = delete;
    SslLogWriter& operator=(const SslLogWriter&) = delete;

    bool open(const QString& path, bool withIndex = true);
    // Writes into a device already open for writing (not owned).
    bool open(QIODevice* device, bool gzip, bool withIndex = true);
    bool isOpen() const { return m_device != nullptr; }
    QString fileName() const;

    bool write(qint32 type, qint64 timeNs, const char* payload, int size);
    bool write(qint32 type, qint64 timeNs, const QByteArray& payload)
    {
        return write(type, timeNs, payload.constData(), payload.size());
    }
    // Pushes what was written to the disk; a compressed log stays readable
    // up to here even if it is never closed.
    bool flush();
    bool close();

    qint64 recordCount() const { return m_offsets.size(); }
    qint64 streamBytes() const { return m_pos; } // uncompressed
    QString errorString() const { return m_error; }

private:
    bool put(const char* data, qint64 size);
    bool fail(const QString& why);

    std::unique_ptr<QFile> m_file;
    QIODevice* m_device = nullptr;
    std::unique_ptr<GzipWriter> m_gzip;
    bool m_withIndex = true;
    QVector<qint64> m_offsets;
    qint64 m_pos = 0;
    qint64 m_lastTime = 0;
    QString m_error;
};
