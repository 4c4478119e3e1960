/*
 * Tests that CompanionProcesses signals only processes registered through add, and only under the
 * name given to end. Test processes are copies of /bin/sleep, renamed so their process names match
 * the registered names and started detached for 60 seconds. Their state is read from /proc to see
 * whether they have ended. Any process the code under test leaves running is killed with SIGKILL
 * at the end.
 */
#include "platform/CompanionProcesses.h"

#include "TestSupport.h"
#include "base/Logger.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A companion stand-in: a copy of sleep under the given name, started
// detached as the launcher starts the real ones.
qint64 startCopyOfSleep(const ScopedWorkDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // A second call with the same name reuses the copy, which gives two running processes of that
    // name.
    if (!QFile::exists(path)) {
        QFile::copy("/bin/sleep", path);
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    }
    qint64 pid = 0;
    QProcess p;
    p.setProgram(path);
    p.setArguments({"60"});
    // Returns 0 when the process could not be started.
    return p.startDetached(&pid) ? pid : 0;
}

bool gone(qint64 pid)
{
    QFile stat(QString("/proc/%1/stat").arg(pid));
    // An unreadable stat file means the process no longer exists.
    if (!stat.open(QIODevice::ReadOnly)) return true;
    const QByteArray s = stat.readAll();
    // The state letter follows the last ')' and a space. Searching from the end copes with a ')'
    // inside the process name. Zombie (Z) and dead (X) count as gone.
    const int close = s.lastIndexOf(')');
    return close > 0 && (s.at(close + 2) == 'Z' || s.at(close + 2) == 'X');
}

void endByHand(qint64 pid)
{
    if (pid > 0 && !gone(pid)) QProcess::execute("kill", {"-KILL", QString::number(pid)});
}

} // namespace

// A second console (or any other program) may run a simulator of the same
// name: only the ones this console started are ended.
TEST(CompanionProcesses, EndsOnlyTheProgramsThisConsoleStarted)
{
    ScopedWorkDir dir;
    CompanionProcesses::forgetAll();
    // The test's own pid in each name keeps these names apart from other runs.
    const QString simulator = QString("Gloam%1").arg(QCoreApplication::applicationPid());
    const QString engine = QString("Tacti%1").arg(QCoreApplication::applicationPid());
    const qint64 ours = startCopyOfSleep(dir, simulator);
    const qint64 othersSameName = startCopyOfSleep(dir, simulator);
    const qint64 ourEngine = startCopyOfSleep(dir, engine);
    ASSERT_GT(ours, 0);
    ASSERT_GT(othersSameName, 0);
    ASSERT_GT(ourEngine, 0);
    // Registered with a ".exe" suffix but looked up without one: the suffix does not stop the
    // match.
    CompanionProcesses::add(ours, simulator + ".exe");
    CompanionProcesses::add(ourEngine, engine);

    EXPECT_EQ(CompanionProcesses::running(simulator), QList<qint64>{ours});
    EXPECT_EQ(CompanionProcesses::running().size(), 2);

    CompanionProcesses::end(simulator + ".exe");
    EXPECT_TRUE(waitUntil([&] { return gone(ours); }, 5000));
    EXPECT_FALSE(gone(othersSameName)) << "another console's simulator was ended";
    EXPECT_FALSE(gone(ourEngine)) << "only the named programs end";
    EXPECT_TRUE(CompanionProcesses::running(simulator).isEmpty());

    CompanionProcesses::end(engine);
    EXPECT_TRUE(waitUntil([&] { return gone(ourEngine); }, 5000));
    endByHand(othersSameName);
}

TEST(CompanionProcesses, ProgramsThatEndedOnTheirOwnAreNotSignalled)
{
    ScopedWorkDir dir;
    CompanionProcesses::forgetAll();
    const qint64 pid = startCopyOfSleep(dir, "Gloamrun-quick");
    ASSERT_GT(pid, 0);
    CompanionProcesses::add(pid, "Gloamrun");
    // The process ends before end is called.
    endByHand(pid);
    ASSERT_TRUE(waitUntil([&] { return gone(pid); }, 5000));
    EXPECT_TRUE(CompanionProcesses::running("Gloamrun").isEmpty());

    Logger* log = Logger::instance();
    log->resetForTests();
    log->setLevel(LOG_ALL);
    // Logging everything to a file shows whether end would have logged any signalling.
    log->setFileName(dir.filePath("end.log"));
    CompanionProcesses::end("Gloamrun");
    EXPECT_EQ(dir.read("end.log"), QByteArray()); // nothing was signalled
    log->resetForTests();
}
