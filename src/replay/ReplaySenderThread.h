#pragma once

#include "recording/FileFault.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplaySender.h"

#include <QMutex>
#include <QThread>
#include <atomic>
#include <memory>

// Replays a recording (.vdata, or an official log plain or gzip) into the
// console's own inputs, so a replay travels the same road as live vision:
// .vdata records and merged official vision to the vision client's local
// input, or wrapper packets to its SSL-Vision intake, and an official log's
// referee messages to the referee port. The player is the one the operator
// steers (pause, speed, seek, step, decisions); its controls are safe to
// call from the GUI thread at any time.
class ReplaySenderThread : public QThread
{
    Q_OBJECT
public:
    ReplaySenderThread(const QString& path, const ReplayTargets& targets, QObject* parent = nullptr);
    // A .vdata recording to one local port.
    ReplaySenderThread(const QString& path, quint16 port, double speed = 1.0, QObject* parent = nullptr);
    ~ReplaySenderThread() override;

    ReplayPlayer& player() { return m_player; }
    // Clearing it ends the replay within one wait slice.
    void setRunning(bool on);
    qint64 sentCount() const { return m_player.status().sent; }
    // How the last run ended (a ReplayPlayer::Result), -1 before the end.
    int result() const { return m_result; }
    // After loaded(): what is wrong with the file, if anything (the sound
    // records before it are played).
    FileFault fault() const;
    bool isOfficialLog() const { return m_official; }

signals:
    // The file was read; player().status() and decisions() know it now.
    void loaded();

protected:
    void run() override;

private:
    QByteArray m_path; // local 8-bit form, as handed over by the file dialog
    ReplayTargets m_targets;
    std::unique_ptr<ReplaySender> m_sender;
    ReplayPlayer m_player;
    mutable QMutex m_lock;
    FileFault m_fault;
    std::atomic<bool> m_official{false};
    std::atomic<int> m_result{-1};
};
