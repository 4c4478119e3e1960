/*
 * Runs one ReplaySenderThread at a time and tracks whether the vision client is held for it.
 * start() takes the client before anything is sent, ends any previous thread and wires the new
 * thread's signals. stop() ends and deletes the thread synchronously. The destructor stops the
 * replay but does not give the client back; only releaseVision() does.
 */
#include "replay/ReplayPlayback.h"

#include "replay/ReplaySenderThread.h"
#include "vision/Client.h"

#include <QDebug>

ReplayPlayback::ReplayPlayback(Client* client, QObject* parent) : QObject(parent), m_client(client) {}

ReplayPlayback::~ReplayPlayback() { stop(); }

void ReplayPlayback::start(const QString& path, const ReplayTargets& targets)
{
    // Connect first so the first records are not sent before anyone listens.
    if (!m_holdsVision && m_client->doVisionConnect(false)) {
        m_holdsVision = true;
        qDebug() << "start playback....";
        emit visionTaken();
    }
    stop();
    m_thread = new ReplaySenderThread(path, targets);
    ReplaySenderThread* thread = m_thread;
    // QThread::finished arrives queued: a replay stopped or replaced in the
    // meantime is old news.
    connect(thread, &QThread::finished, this, [this, path] {
        // After stop() m_thread is null, so no finished is emitted for a replay that was ended on
        // purpose.
        if (!m_thread || !m_thread->isFinished()) return;
        emit finished(path);
    });
    connect(thread, &ReplaySenderThread::loaded, this, [this, thread] {
        // A loaded signal from a thread that has since been replaced is ignored.
        if (thread != m_thread) return;
        ReplayPlayer* player = thread->player().hasSource() ? &thread->player() : nullptr;
        emit loaded(player, thread->fault());
    });
    m_thread->start(QThread::InheritPriority);
}

void ReplayPlayback::stop()
{
    if (!m_thread) return;
    // setRunning(false) and quit() ask the thread to end; wait() blocks until it has, so the
    // delete never hits a running thread.
    m_thread->setRunning(false);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
}

bool ReplayPlayback::releaseVision()
{
    if (!m_holdsVision) return false;
    m_client->doVisionDisconnect();
    m_holdsVision = false;
    emit visionReleased();
    return true;
}
