#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>

class QIODevice;

// Compresses a byte stream into a gzip stream on a device. syncFlush()
// makes everything written so far readable from the device (a recording cut
// by a crash keeps what was flushed); finish() ends the stream.
class GzipWriter
{
public:
    // device: open for writing; not owned, must outlive this.
    explicit GzipWriter(QIODevice* device, int level = 6);
    ~GzipWriter();
    GzipWriter(const GzipWriter&) = delete;
    GzipWriter& operator=(const GzipWriter&) = delete;

    bool write(const char* data, qint64 size);
    bool syncFlush();
    bool finish();
    QString errorString() const { return m_error; }

private:
    bool deflateAndWrite(const char* data, qint64 size, int flush);

    QIODevice* m_device;
    struct Z;
    std::unique_ptr<Z> m_z;
    QString m_error;
    bool m_finished = false;
};
