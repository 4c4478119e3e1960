#pragma once

#include <QString>
#include <memory>

class QLockFile;

// The folder the console works in (its current folder at start-up).
namespace WorkingFolder {

// True when a file can be created in the folder. Tries it, since permission
// bits do not tell about read-only mounts or a process that may ignore them.
bool isWritable(const QString& folder);

} // namespace WorkingFolder

// Holds the one-console-per-working-folder lock while it lives. The lock is
// the file ".pitchwright.lock" in the folder; a folder that cannot be
// written gets its lock in the system's temporary folder, named after the
// folder's path. A lock left by a console that crashed is taken over.
class WorkingFolderLock
{
public:
    explicit WorkingFolderLock(const QString& folder);
    ~WorkingFolderLock();

    enum Result { Locked, HeldByAnother, Unavailable };
    // Unavailable: no lock file can be made anywhere (the check is skipped).
    Result tryLock();
    bool isLocked() const { return m_locked; }
    // The holder when tryLock failed: its process id (0 when unknown).
    qint64 holderPid() const { return m_holderPid; }
    QString lockPath() const { return m_path; }

private:
    // Is the lock file locked by a live process (the holder keeps it so)?
    static bool heldOpen(const QString& path);

    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    bool m_locked = false;
    qint64 m_holderPid = 0;
};
