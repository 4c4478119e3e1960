/*
 * Keeps a mutex-guarded list of the companion programs the console started, each with its
 * normalised image name and its start time from /proc/<pid>/stat. add stores an entry. running
 * reports the entries whose pid still has that start time and is not a zombie. end drops an
 * image's entries, sends SIGTERM, waits up to about one second, then sends SIGKILL to any still
 * alive.
 */
#include "platform/CompanionProcesses.h"

#include "base/Logger.h"
#include "platform/ProcessControl.h"

#include <QFile>
#include <QMutex>
#include <QThread>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

struct Companion {
    qint64 pid;
    QString image; // normalised
    // Empty when the process was already gone at add; such an entry is never reported alive.
    QByteArray startTime;
};

QMutex& registryLock()
{
    static QMutex lock;
    return lock;
}

QList<Companion>& registry()
{
    static QList<Companion> list;
    return list;
}

// Fields after the command name in /proc/<pid>/stat: state is [0], process
// group [2], session [3], start time [19]. Empty when the process is gone.
QList<QByteArray> statFields(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray stat = f.readAll();
    const int close = stat.lastIndexOf(')');
    if (close < 0) return {};
    // Skips ") " so that field 0 is the state letter.
    return stat.mid(close + 2).split(' ');
}

// Still the program that was started, and not ended yet.
bool isAlive(const Companion& c)
{
    const QList<QByteArray> f = statFields(c.pid);
    if (f.size() < 20) return false;
    const char state = f.at(0).isEmpty() ? '?' : f.at(0).at(0);
    // A zombie or dead process counts as ended even though its pid still exists.
    if (state == 'Z' || state == 'X' || state == 'x') return false;
    // A different start time means the pid now belongs to another program.
    return f.at(19) == c.startTime;
}

bool leadsItsGroup(qint64 pid)
{
    const QList<QByteArray> f = statFields(pid);
    return f.size() > 2 && f.at(2).toLongLong() == pid;
}

// A group id equal to the pid means the process leads its group; the negated pid then sends the
// signal to the whole group.
void signalCompanion(qint64 pid, int sig)
{
    // A start script may have children of its own: the group goes with it.
    if (leadsItsGroup(pid)) ::kill(pid_t(-pid), sig);
    ::kill(pid_t(pid), sig);
}

} // namespace

namespace CompanionProcesses {

void add(qint64 pid, const QString& imageName)
{
    // Zero and negative ids are ignored, because kill would read them as process groups.
    if (pid <= 0) return;
    const QList<QByteArray> f = statFields(pid);
    QMutexLocker guard(&registryLock());
    registry().append({pid, normalizedImageName(imageName), f.size() >= 20 ? f.at(19) : QByteArray()});
}

QList<qint64> running(const QString& imageName)
{
    const QString wanted = normalizedImageName(imageName);
    QMutexLocker guard(&registryLock());
    QList<qint64> ids;
    for (const Companion& c : registry())
        if ((wanted.isEmpty() || c.image == wanted) && isAlive(c)) ids << c.pid;
    return ids;
}

void end(const QString& imageName)
{
    const QString wanted = normalizedImageName(imageName);
    QList<Companion> ending;
    {
        QMutexLocker guard(&registryLock());
        QList<Companion>& list = registry();
        // Walks backwards so removeAt does not skip entries, and prepend keeps the original order.
        // Entries that are already dead are dropped without a signal.
        for (int i = list.size() - 1; i >= 0; --i) {
            if (list.at(i).image != wanted) continue;
            if (isAlive(list.at(i))) ending.prepend(list.at(i));
            list.removeAt(i);
        }
    }
    // Signals and waits outside the lock, so add and running are not held up meanwhile.
    for (const Companion& c : ending) {
        signalCompanion(c.pid, SIGTERM);
        PW_LOG(LOG_INFO, "INFO CompanionProcesses::end():", "TerminateProcess %lld (%s)\n", c.pid,
               c.image.toUtf8().constData());
    }
    // The caller relies on the programs being gone when this returns.
    for (int round = 0; round < 50 && !ending.isEmpty(); ++round) {
        // Polls for up to 50 rounds of 20 ms, about one second, dropping each program that has
        // ended.
        for (int i = ending.size() - 1; i >= 0; --i)
            if (!isAlive(ending.at(i))) ending.removeAt(i);
        if (!ending.isEmpty()) QThread::msleep(20);
    }
    // Whatever is left gets SIGKILL, its group included.
    for (const Companion& c : ending) signalCompanion(c.pid, SIGKILL);
}

void forgetAll()
{
    QMutexLocker guard(&registryLock());
    registry().clear();
}

} // namespace CompanionProcesses
