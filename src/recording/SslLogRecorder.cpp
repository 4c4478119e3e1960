/*
 * Producers on any thread call add(), which stamps each datagram with the clock and appends it to
 * a byte-bounded queue under m_lock. work() runs on its own thread started by start(); it swaps
 * the queue out and writes it through m_writer without holding the lock. stop() sets m_stopping so
 * the worker writes the last batch, flushes, closes the file and returns before the thread is
 * joined. The first write, flush or close failure is kept in m_error and ends recording.
 */
#include "recording/SslLogRecorder.h"

#include <chrono>

namespace {
constexpr auto kFlushInterval = std::chrono::seconds(1);

qint64 wallClockNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}
} // namespace

// An empty Clock falls back to wall-clock nanoseconds, so m_clock is always callable in add().
SslLogRecorder::SslLogRecorder(Clock clock) : m_clock(clock ? std::move(clock) : Clock(wallClockNs)) {}

SslLogRecorder::~SslLogRecorder() { stop(); }

QString SslLogRecorder::pathBeside(const QString& vdataPath)
{
    QString base = vdataPath;
    // Only a trailing ".vdata", in any case, is replaced: "x/m.VDATA" gives "x/m.log.gz", while
    // "x/m.txt" gives "x/m.txt.log.gz".
    if (base.endsWith(QLatin1String(".vdata"), Qt::CaseInsensitive)) base.chop(int(qstrlen(".vdata")));
    return base + QStringLiteral(".log.gz");
}

QString SslLogRecorder::fileName() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_path;
}

QString SslLogRecorder::error() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error;
}

bool SslLogRecorder::start(const QString& path, QString* error)
{
    // Ends and joins any earlier recording first, so two workers never share m_writer.
    stop();
    if (!m_writer.open(path)) {
        std::lock_guard<std::mutex> lock(m_lock);
        m_error = m_writer.errorString();
        if (error) *error = m_error;
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_path = path;
        m_error.clear();
        m_stopping = false;
        m_queue.clear();
        m_queuedBytes = 0;
    }
    m_written = 0;
    m_dropped = 0;
    // Set after the queue and counters are reset, so add() only ever fills an empty queue for this
    // file.
    m_recording = true;
    m_thread = std::thread(&SslLogRecorder::work, this);
    return true;
}

bool SslLogRecorder::stop()
{
    // Without a running worker there is nothing to finish, so this reports success.
    if (!m_thread.joinable()) return true;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stopping = true;
        m_recording = false;
    }
    m_cv.notify_all();
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_lock);
    return m_error.isEmpty();
}

void SslLogRecorder::add(qint32 type, const char* data, int size)
{
    if (!m_recording || size < 0 || size > SslLog::kMaxPayload) return;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (m_stopping || !m_error.isEmpty()) return;
        // Stamped under the lock, so the log's order is the order of time.
        const qint64 now = m_clock();
        // With 64 MiB less 100 bytes queued, a 200-byte datagram is dropped and counted; room
        // comes back only when the worker swaps the queue out.
        if (m_queuedBytes + size > kMaxQueuedBytes) {
            ++m_dropped;
            return;
        }
        m_queue.push_back(Pending{type, now, QByteArray(data, size)});
        m_queuedBytes += size;
    }
    m_cv.notify_one();
}

void SslLogRecorder::addVision(const char* data, int size) { add(SslLog::Vision2014, data, size); }

void SslLogRecorder::addReferee(const QByteArray& message)
{
    add(SslLog::Referee, message.constData(), message.size());
}

void SslLogRecorder::work()
{
    auto lastFlush = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(m_lock);
    bool failed = false;
    for (;;) {
        // Wakes on a stop request or queued data, or after a second at most, so the flush below
        // keeps its pace while datagrams are sparse.
        m_cv.wait_for(lock, kFlushInterval, [this] { return m_stopping || !m_queue.empty(); });
        std::deque<Pending> batch;
        batch.swap(m_queue);
        m_queuedBytes = 0;
        // Read under the lock together with the swap: add() refuses data once m_stopping is set,
        // so this batch is the last one.
        const bool stopping = m_stopping;
        lock.unlock();

        QString why;
        for (const Pending& p : batch) {
            // After the first failure, the rest of this batch and every later one are skipped.
            if (failed) break;
            if (m_writer.write(p.type, p.timeNs, p.bytes)) ++m_written;
            else failed = true;
        }
        const auto now = std::chrono::steady_clock::now();
        if (!failed && (stopping || now - lastFlush >= kFlushInterval)) {
            failed = !m_writer.flush();
            lastFlush = now;
        }
        // Close runs even after a failure, and its own failure is kept alongside an earlier one.
        if (stopping) failed = !m_writer.close() || failed;
        if (failed) why = m_writer.errorString();

        lock.lock();
        // Only the first failure is kept, with a fallback text when the writer gives none.
        if (failed && m_error.isEmpty()) m_error = why.isEmpty() ? QStringLiteral("cannot write the log") : why;
        if (failed) m_recording = false;
        if (stopping) return;
    }
}
