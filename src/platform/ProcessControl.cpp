/*
 * Looks up processes by program name through /proc and ends them. findProgramProcesses walks every
 * numeric /proc entry except this process and skips ended ones. It matches the executable link,
 * the command name or argv[0] against the normalised name, and isProgramRunning and closeProgram
 * build on it. The other helpers read one process's working folder and its UDP ports. closeProgram
 * sends SIGTERM to each match it may signal, polls for about one second, then sends SIGKILL to the
 * rest.
 */
#include "platform/ProcessControl.h"

#include "base/Logger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace {

// Returns empty on any open failure, which callers treat as a missing or ended process.
QByteArray readProcFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray();
    return f.readAll();
}

// State letter from /proc/<pid>/stat; the command name in parentheses may
// itself contain blanks and parentheses, so look after the last ')'.
char processState(const QString& pidDir)
{
    const QByteArray stat = readProcFile(pidDir + "/stat");
    const int close = stat.lastIndexOf(')');
    // Returns '?' when the file is missing or cut short, and isEnded counts that as ended.
    if (close < 0 || close + 2 >= stat.size()) return '?';
    return stat.at(close + 2);
}

bool isEnded(const QString& pidDir)
{
    const char s = processState(pidDir);
    return s == 'Z' || s == 'X' || s == 'x' || s == '?';
}

QString baseName(const QString& path)
{
    const int slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

bool processMatches(const QString& pidDir, const QString& wanted)
{
    // Executable file; the link is unreadable for other users' processes.
    QString exe = QFile::symLinkTarget(pidDir + "/exe");
    // The kernel appends " (deleted)" when the executable was removed or replaced. Chopping those
    // 10 characters lets the name still match.
    if (exe.endsWith(QLatin1String(" (deleted)"))) exe.chop(10);
    if (!exe.isEmpty() && normalizedImageName(baseName(exe)) == wanted) return true;

    // The kernel keeps at most 15 characters of the command name.
    const QString comm = QString::fromLocal8Bit(readProcFile(pidDir + "/comm")).trimmed();
    if (!comm.isEmpty()) {
        const QString c = normalizedImageName(comm);
        if (c == wanted) return true;
        // A 15-character comm is a truncated name, so it matches as a prefix of the wanted name,
        // but only when the exe link could not be read.
        if (comm.size() == 15 && exe.isEmpty() && wanted.startsWith(comm.toLower())) return true;
    }

    const QByteArray cmdline = readProcFile(pidDir + "/cmdline");
    // cmdline holds NUL-separated arguments, and the part before the first NUL is argv[0].
    const int nul = cmdline.indexOf('\0');
    const QString argv0 = QString::fromLocal8Bit(nul < 0 ? cmdline : cmdline.left(nul));
    return !argv0.isEmpty() && normalizedImageName(baseName(argv0)) == wanted;
}

} // namespace

QString normalizedImageName(const QString& imageName)
{
    // For example, " Sim.EXE " becomes "sim".
    QString n = imageName.trimmed().toLower();
    if (n.endsWith(QLatin1String(".exe"))) n.chop(4);
    return n;
}

QList<qint64> findProgramProcesses(const QString& imageName)
{
    QList<qint64> found;
    const QString wanted = normalizedImageName(imageName);
    // An empty name matches nothing.
    if (wanted.isEmpty()) return found;
    const qint64 self = qint64(::getpid());
    const QStringList entries = QDir("/proc").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        // Non-numeric entries such as /proc/self are skipped, and so is this process.
        if (!ok || pid == self) continue;
        const QString dir = "/proc/" + e;
        if (isEnded(dir)) continue;
        if (processMatches(dir, wanted)) found.append(pid);
    }
    return found;
}

// An id of zero or below is never running, and a missing /proc entry reads as ended.
bool isProcessRunning(qint64 pid) { return pid > 0 && !isEnded(QStringLiteral("/proc/%1").arg(pid)); }

QString processWorkingDirectory(qint64 pid)
{
    if (pid <= 0) return QString();
    // Returns empty for an id of zero or below, or when the cwd link cannot be read.
    return QFileInfo(QStringLiteral("/proc/%1/cwd").arg(pid)).symLinkTarget();
}

bool processRunsIn(qint64 pid, const QString& folder)
{
    const QString root = QDir(folder).canonicalPath();
    const QString where = processWorkingDirectory(pid);
    if (root.isEmpty() || where.isEmpty()) return false;
    const QString cwd = QDir(where).canonicalPath();
    // Comparing against root plus a slash keeps /a/b from matching /a/bc, while /a/b/c still
    // matches.
    return cwd == root || cwd.startsWith(root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/'));
}

QList<int> processUdpPorts(qint64 pid)
{
    QList<int> ports;
    if (pid <= 0) return ports;
    // The process's sockets by inode ("socket:[1234]" links in fd/)...
    QSet<QByteArray> inodes;
    const QString fdDir = QStringLiteral("/proc/%1/fd").arg(pid);
    for (const QString& fd : QDir(fdDir).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fdDir + QLatin1Char('/') + fd);
        const int open = target.indexOf(QLatin1String("socket:["));
        if (open < 0) continue;
        // Keeps "1234" from "socket:[1234]" as the inode, the same form the UDP tables use.
        inodes.insert(target.mid(open + 8).chopped(1).toLatin1());
    }
    if (inodes.isEmpty()) return ports;
    // ...then the UDP table rows with those inodes: "sl local_address
    // rem_address st tx:rx tr:when retrnsmt uid timeout inode ...", the
    // local address as HEXADDR:HEXPORT.
    for (const char* table : {"/proc/net/udp", "/proc/net/udp6"}) {
        const QList<QByteArray> lines = readProcFile(QLatin1String(table)).split('\n');
        // Row 0 is the header.
        for (int i = 1; i < lines.size(); ++i) {
            const QList<QByteArray> f = lines.at(i).simplified().split(' ');
            if (f.size() < 10 || !inodes.contains(f.at(9))) continue;
            const int colon = f.at(1).lastIndexOf(':');
            bool ok = false;
            // The port is the hex after the last colon, so 0100007F:2711 gives 10001. A port
            // listed in both udp and udp6 is added only once.
            const int port = f.at(1).mid(colon + 1).toInt(&ok, 16);
            if (colon > 0 && ok && !ports.contains(port)) ports << port;
        }
    }
    return ports;
}

bool isProgramRunning(const QString& imageName) { return !findProgramProcesses(imageName).isEmpty(); }

void closeProgram(const QString& imageName)
{
    const QList<qint64> pids = findProgramProcesses(imageName);
    QList<qint64> signalled;
    for (qint64 pid : pids) {
        // Only processes we may signal count as opened.
        if (::kill(pid_t(pid), 0) != 0) continue;
        // The zero-signal probe skips processes this user may not signal. ret is 1 when SIGTERM
        // was sent.
        const int ret = ::kill(pid_t(pid), SIGTERM) == 0 ? 1 : 0;
        PW_LOG_HERE(LOG_DEBUG, "TerminateProcess:ret = %d\n", ret);
        if (ret) signalled.append(pid);
    }

    // Give each program a moment to end on its own, then force it. The caller
    // relies on the programs being gone when this returns.
    for (int round = 0; round < 50 && !signalled.isEmpty(); ++round) {
        // A process counts as gone once its /proc entry has vanished or shows it as ended.
        for (int i = signalled.size() - 1; i >= 0; --i) {
            const QString dir = "/proc/" + QString::number(signalled.at(i));
            if (!QFileInfo::exists(dir) || isEnded(dir)) signalled.removeAt(i);
        }
        if (!signalled.isEmpty()) QThread::msleep(20);
    }
    // Anything still there after about one second of 20 ms polls gets SIGKILL. Unlike
    // CompanionProcesses::end, only the process itself is signalled, not its group.
    for (qint64 pid : signalled) ::kill(pid_t(pid), SIGKILL);

    PW_LOG_HERE(LOG_DEBUG, "CloseProgram\n");
}
