#pragma once

#include "recording/SslLogWriter.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Records an official game log while a match runs. Datagrams are handed
// over from any thread (the vision receiver, the page) and stamped with
// their receive time; a worker thread of its own writes them in order and
// flushes every second, so the disk never holds up vision or the GUI and a
// crash leaves a readable log. A write failure (full disk) ends writing and
// is reported by error(); the file keeps what was written.
class SslLogRecorder
{
public:
    // Wall-clock nanoseconds since 1970, as the league's recorders stamp.
    using Clock = std::function<qint64()>;
    // Queued bytes beyond this are dropped (and counted) rather than grow
    // without bound behind a stalled disk.
    static constexpr qint64 kMaxQueuedBytes = 64 * 1024 * 1024;

    explicit SslLogRecorder(Clock clock = Clock());
    ~SslLogRecorder();
    SslLogRecorder(const SslLogRecorder&) = delete;
    SslLogRecorder& operator=(const SslLogRecorder&) = delete;

    // Creates the file (never replacing one) and starts writing.
    bool start(const QString& path, QString* error = nullptr);
    // Writes what is queued and the index, closes the file. False when the
    // log could not be completed (error() says why).
    bool stop();
    bool isRecording() const { return m_recording; }
    QString fileName() const;

    void addVision(const char* data, int size);
    void addReferee(const QByteArray& message);
    void add(qint32 type, const char* data, int size);

    // Empty while every record was written.
    QString error() const;
    qint64 recordCount() const { return m_written; }
    qint64 droppedCount() const { return m_dropped; }

    // "common/data/vision_05_01_10_00_00.vdata" -> "….log.gz" beside it.
    static QString pathBeside(const QString& vdataPath);

private:
    struct Pending {
        qint32 type;
        qint64 timeNs;
        QByteArray bytes;
    };
    void work();

    Clock m_clock;
    SslLogWriter m_writer;
    std::thread m_thread;
    mutable std::mutex m_lock;
    std::condition_variable m_cv;
    std::deque<Pending> m_queue;
    qint64 m_queuedBytes = 0;
    bool m_stopping = false;
    QString m_error;
    QString m_path;
    std::atomic<bool> m_recording{false};
    std::atomic<qint64> m_written{0};
    std::atomic<qint64> m_dropped{0};
};
