/*
 * Tests the process lookup and shutdown helpers against real processes running under made-up
 * names. DummyProgram copies sleep to a file carrying the companion's name, and its destructor
 * kills whatever is still running. ScopedLog sends the logger to a file in the test folder so the
 * lines closeProgram writes can be counted. The names passed to the helpers carry Windows-style
 * .exe suffixes in any case while the files on disk have none, so each test also exercises the
 * name normalisation.
 */
#include "platform/ProcessControl.h"

#include "base/Logger.h"

#include "platform/CompanionProcesses.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A stand-in for a companion program: a copy of sleep under the given name.
class DummyProgram
{
public:
    // The copy keeps the given name without a suffix; the process sleeps 60 seconds, longer than
    // any test here needs, and started() tells whether it came up within 5 seconds.
    DummyProgram(const ScopedWorkDir& dir, const QString& name) : m_path(dir.filePath(name))
    {
        QFile::copy("/bin/sleep", m_path);
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::ExeOwner);
        m_process.start(m_path, {"60"});
        m_started = m_process.waitForStarted(5000);
    }
    // Only a process still running is killed, so a test that already ended it leaves nothing to
    // do; the wait keeps the process from outliving the object.
    ~DummyProgram()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    bool started() const { return m_started; }
    QProcess& process() { return m_process; }

private:
    QString m_path;
    QProcess m_process;
    bool m_started = false;
};

// The log goes to a file in the test's folder.
class ScopedLog
{
public:
    // The logger is a singleton, so it is reset here and again in the destructor; debug level and
    // no time prefix let the tests count exact line texts.
    explicit ScopedLog(const ScopedWorkDir& dir) : m_path(dir.filePath("close.log"))
    {
        Logger* log = Logger::instance();
        log->resetForTests();
        log->setLevel(LOG_DEBUG);
        log->setTimePrefix(false);
        log->setCloseImmediately(true);
        log->setFileName(m_path);
    }
    ~ScopedLog() { Logger::instance()->resetForTests(); }
    QString text() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QString m_path;
};

// Other tests on this machine start and end the real companion names, so the
// dummies here carry names of their own.
QString uniqueName(const char* stem) { return QString("%1%2").arg(stem).arg(QCoreApplication::applicationPid()); }

} // namespace

TEST(ProcessControl, NormalizedNameIgnoresCaseAndExeSuffix)
{
    struct Case {
        const char* in;
        const char* out;
    };
    const Case cases[] = {
        {"Gloamrun.exe", "gloamrun"},         {"Tacticor-SSL.EXE", "tacticor-ssl"}, {"Tacticor-SSL", "tacticor-ssl"},
        {"yellowteam.bat", "yellowteam.bat"}, {"archive.exe.exe", "archive.exe"},   {".exe", ""},
    };
    // One trailing .exe in any case is cut and the rest lowercased: archive.exe.exe keeps one
    // .exe, .exe alone becomes empty, and a .bat suffix stays.
    for (const Case& c : cases) EXPECT_EQ(normalizedImageName(c.in), QString(c.out)) << c.in;
}

TEST(ProcessControl, FindsProgramByWindowsImageName)
{
    ScopedWorkDir dir;
    const QString name = uniqueName("Gloam");
    DummyProgram prog(dir, name);
    ASSERT_TRUE(prog.started());

    struct Case {
        QString name;
        bool running;
    };
    // A match needs the whole name: a cut-off suffix, a shorter or longer stem, or an empty name
    // finds nothing.
    const Case cases[] = {
        {name + ".exe", true},
        {name.toUpper() + ".EXE", true},
        {name.toLower(), true},
        {name + ".ex", false},
        {name.left(name.size() - 1) + ".exe", false},
        {name + "2.exe", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isProgramRunning(c.name), c.running) << c.name.toStdString();
    EXPECT_EQ(findProgramProcesses(name + ".exe"), QList<qint64>{prog.process().processId()});
}

TEST(ProcessControl, CloseProgramEndsEveryInstanceOfThatNameOnly)
{
    ScopedWorkDir dir;
    const QString engine = uniqueName("Tact");
    DummyProgram a(dir, engine);
    DummyProgram b(dir, engine);
    const QString sim = uniqueName("Gloam");
    DummyProgram other(dir, sim);
    ASSERT_TRUE(a.started() && b.started() && other.started());

    // One call must end both instances with the engine name and leave the process with the other
    // name running.
    closeProgram(engine + ".exe");

    EXPECT_TRUE(a.process().waitForFinished(5000));
    EXPECT_TRUE(b.process().waitForFinished(5000));
    EXPECT_FALSE(isProgramRunning(engine + ".exe"));
    EXPECT_TRUE(isProgramRunning(sim + ".exe"));
    EXPECT_EQ(other.process().state(), QProcess::Running);
}

TEST(ProcessControl, ProgramThatIgnoresTerminateIsStillEnded)
{
    ScopedWorkDir dir;
    // A shell that ignores SIGTERM, running under the companion's name.
    const QString name = uniqueName("Gloam");
    const QString path = dir.filePath(name);
    QFile::copy("/bin/sh", path);
    QProcess p;
    // The empty trap makes the shell ignore SIGTERM, so only a forced kill can end it.
    p.start(path, {"-c", "trap '' TERM; while :; do sleep 1; done"});
    ASSERT_TRUE(p.waitForStarted(5000));
    // Waits until the shell is visible under its name, so closeProgram does not run before there
    // is anything to find.
    ASSERT_TRUE(waitUntil([&name] { return isProgramRunning(name + ".exe"); }));

    closeProgram(name + ".exe");

    EXPECT_TRUE(p.waitForFinished(5000));
    // A crash exit shows the process died from a signal, not from the terminate request the trap
    // ignores.
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

TEST(ProcessControl, CloseProgramLogsEachTerminationAndTheEnd)
{
    ScopedWorkDir dir;
    ScopedLog log(dir);
    const QString engine = uniqueName("Tact");
    DummyProgram a(dir, engine);
    DummyProgram b(dir, engine);
    ASSERT_TRUE(a.started() && b.started());

    closeProgram(engine + ".exe");

    const QString text = log.text();
    // Two terminations plus the closing line give three debug lines, and each of the two
    // termination results reads ret = 1.
    EXPECT_EQ(text.count("DEBUG closeProgram():"), 3) << text.toStdString();
    EXPECT_EQ(text.count("TerminateProcess:ret = 1\n"), 2) << text.toStdString();
    // The closing line comes last.
    EXPECT_TRUE(text.endsWith("CloseProgram\n")) << text.toStdString();
}

TEST(ProcessControl, CloseProgramWithoutMatchOnlyLogsTheEnd)
{
    ScopedWorkDir dir;
    ScopedLog log(dir);

    closeProgram("NoSuchProgram-4711.exe");

    const QString text = log.text();
    EXPECT_FALSE(text.contains("TerminateProcess")) << text.toStdString();
    EXPECT_EQ(text.count("CloseProgram\n"), 1) << text.toStdString();
}

// Ending the console's own companions is routine: nothing at WARN or ERROR.
TEST(ProcessControl, ClosingProgramsIsNoWarning)
{
    ScopedWorkDir dir;
    const QString engine = uniqueName("Tact");
    DummyProgram a(dir, engine);
    DummyProgram b(dir, engine);
    ASSERT_TRUE(a.started() && b.started());
    // b is registered as a companion and ended through CompanionProcesses, then closeProgram ends
    // a; neither path may log at WARN or above.
    CompanionProcesses::add(b.process().processId(), engine);
    LogCapture log(LOG_WARN);

    CompanionProcesses::end(engine);
    closeProgram(engine + ".exe");

    EXPECT_EQ(log.text(), QString());
}
