/*
 * Runs one replay on its own thread. run() opens the sender, loads the file, hands the source to
 * the player and blocks in the player's loop until the end or stop(). The player's send function
 * forwards to m_sender, which run() creates before the player gets its source. loaded() is emitted
 * once the file has been read, playable or not, and fault() is set before it. result() stays -1
 * until run() has decided how the replay ended.
 */
#include "replay/ReplaySenderThread.h"

#include "base/Logger.h"

#include <QDebug>

namespace {
// Every target stays at its local default except the record port.
ReplayTargets recordsTo(quint16 port)
{
    ReplayTargets t;
    t.recordPort = port;
    return t;
}
} // namespace

// The send function reaches m_sender through this; it is only valid once run() has made the
// sender.
ReplaySenderThread::ReplaySenderThread(const QString& path, const ReplayTargets& targets, QObject* parent)
    : QThread(parent), m_path(path.toLocal8Bit()), m_targets(targets),
      m_player([this](ReplayKind kind, const QByteArray& payload) { return m_sender->send(kind, payload); })
{
}

ReplaySenderThread::ReplaySenderThread(const QString& path, quint16 port, double speed, QObject* parent)
    : ReplaySenderThread(path, recordsTo(port), parent)
{
    m_player.setSpeed(speed);
}

ReplaySenderThread::~ReplaySenderThread()
{
    // stop() wakes a waiting or held player first, so that run() can return and wait() can finish.
    m_player.stop();
    wait();
}

void ReplaySenderThread::setRunning(bool on)
{
    // Passing true does nothing: this never restarts a stopped player.
    if (!on) m_player.stop();
}

FileFault ReplaySenderThread::fault() const
{
    QMutexLocker lock(&m_lock);
    return m_fault;
}

void ReplaySenderThread::run()
{
    const char* tag = "DEBUG ReplaySenderThread::run():";
    m_sender = std::make_unique<ReplaySender>();
    QString why;
    // When a destination is off the machine or no socket can be opened, the run ends as Stopped
    // before the file is read, and loaded() is not emitted.
    if (!m_sender->open(m_targets, &why)) {
        PW_LOG_HERE(LOG_ERROR, "cannot replay: %s", qPrintable(why));
        m_result = ReplayPlayer::Stopped;
        return;
    }
    std::unique_ptr<ReplaySource> source = ReplaySource::open(QString::fromLocal8Bit(m_path));
    const bool readable = source->load();
    {
        // Locked because fault() may be read from another thread.
        QMutexLocker lock(&m_lock);
        m_fault = source->fault();
    }
    m_official = source->isOfficialLog();
    // An unreadable file still emits loaded(), so a waiting caller learns of it, and the result is
    // EndOfFile.
    if (!readable) {
        qDebug("ReplaySenderThread: open file failed\n");
        PW_LOG_HERE(LOG_WARN, "cannot play %s: %s", m_path.constData(), qPrintable(source->fault().describe()));
        m_result = ReplayPlayer::EndOfFile;
        emit loaded();
        return;
    }
    // This is taken before setSource() moves the source away; the notes shown are string literals,
    // so they outlive the source.
    const char* endNote = source->endNote();
    const FileFault fault = source->fault();
    if (fault.isSet()) PW_LOG_HERE(LOG_WARN, "%s: plays up to %s", m_path.constData(), qPrintable(fault.describe()));

    PW_LOG(LOG_DEBUG, tag, "playback from file(%s) begin.", m_path.constData());
    m_player.setSource(std::move(source));
    emit loaded();
    const ReplayPlayer::Result r = m_player.run();
    m_result = r;
    // The cut-file note is printed only when the replay ran to the end, not when it was stopped.
    if (r == ReplayPlayer::EndOfFile && endNote) qDebug("%s", endNote);
    const FileFault bad = m_player.firstBadPayload();
    if (bad.isSet())
        PW_LOG_HERE(LOG_WARN, "%s: %lld record(s) skipped, first at %s", m_path.constData(),
                    m_player.status().badPayloads, qPrintable(bad.describe()));
    PW_LOG(LOG_DEBUG, tag, "playback from file(%s) end.", m_path.constData());
}
