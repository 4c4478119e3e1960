#include "settings/WorkingFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>
#include <QCoreApplication>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace WorkingFolder {

bool isWritable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".pitchwright-write-test-XXXXXX")));
    return probe.open();
}

} // namespace WorkingFolder

namespace {

QString lockPathFor(const QString& folder)
{
    if (WorkingFolder::isWritable(folder)) return QDir(folder).filePath(QStringLiteral(".pitchwright.lock"));
    QString canonical = QFileInfo(folder).canonicalFilePath();
    if (canonical.isEmpty()) canonical = QDir(folder).absolutePath();
    const QByteArray hash = QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QDir::temp().filePath(QStringLiteral("pitchwright-%1.lock").arg(QString::fromLatin1(hash)));
}

} // namespace

WorkingFolderLock::WorkingFolderLock(const QString& folder) : m_path(lockPathFor(folder)) {}

WorkingFolderLock::~WorkingFolderLock()
{
    if (m_lock && m_locked) m_lock->unlock();
}

WorkingFolderLock::Result WorkingFolderLock::tryLock()
{
    if (m_locked) return Locked;
    m_lock.reset(new QLockFile(m_path));
    // A console that is still running keeps its lock however old it is.
    m_lock->setStaleLockTime(0);
    m_locked = m_lock->tryLock(0);
    if (m_locked) return Locked;
    if (m_lock->error() != QLockFile::LockFailedError) return Unavailable;
    QString host;
    QString app;
    m_holderPid = 0;
    m_lock->getLockInfo(&m_holderPid, &host, &app);
    // A lock naming our own process id was left by a console that died with
    // that id (before a reboot, or in another process namespace): the process
    // check cannot tell it from us. A live holder keeps the file locked.
    if (m_holderPid == QCoreApplication::applicationPid() && !heldOpen(m_path) && m_lock->removeStaleLockFile()) {
        m_locked = m_lock->tryLock(0);
        if (m_locked) return Locked;
    }
    return HeldByAnother;
}

bool WorkingFolderLock::heldOpen(const QString& path)
{
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd); // also lets go of the probe's own lock
    return !free;
#else
    Q_UNUSED(path);
    return true;
#endif
}
