#pragma once

#include "recording/FileFault.h"
#include "replay/ReplaySender.h"

#include <QObject>
#include <QString>

class Client;
class ReplayPlayer;
class ReplaySenderThread;

// One replay at a time, as the referee page's PLAYBACK runs it: the vision
// client taken for the replayed records (before the first one is sent), the
// sender thread, and the word when the file has been played to its end.
class ReplayPlayback : public QObject
{
    Q_OBJECT
public:
    explicit ReplayPlayback(Client* client, QObject* parent = nullptr);
    ~ReplayPlayback() override;

    // Takes the vision client unless it has it already, ends a replay still
    // running and plays path to the targets.
    void start(const QString& path, const ReplayTargets& targets);
    // Ends the running replay and waits for its thread; the vision client
    // stays taken.
    void stop();
    // Gives the vision client back; false when it was not taken.
    bool releaseVision();
    bool holdsVision() const { return m_holdsVision; }
    // The replay running or played to its end, until stop(); nullptr without.
    ReplaySenderThread* thread() const { return m_thread; }

signals:
    // The vision client now takes the replayed records.
    void visionTaken();
    // The vision client has been given back.
    void visionReleased();
    // The file has been read: player is the one to steer (nullptr when
    // nothing of the file can be played); a set fault says where the replay
    // will stop, the sound records before it are played.
    void loaded(ReplayPlayer* player, const FileFault& fault);
    // The replay of path came to its end by itself (end of file, damage).
    void finished(const QString& path);

private:
    Client* m_client;
    ReplaySenderThread* m_thread = nullptr;
    bool m_holdsVision = false;
};
