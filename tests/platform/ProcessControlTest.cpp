#include "platform/ProcessControl.h"

#include "app/Logger.h"

#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

// A stand-in for a companion program: a copy of sleep under the given name.
class DummyProgram
{
public:
    DummyProgram(const ScopedWorkDir& dir, const QString& name) : m_path(dir.filePath(name))
    {
        QFile::copy("/bin/sleep", m_path);
        QFile::setPermissions(m_path, QFile::permissions(m_path) | QFile::ExeOwner);
        m_process.start(m_path, {"60"});
        m_started = m_process.waitForStarted(5000);
    }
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
    explicit ScopedLog(const ScopedWorkDir& dir) : m_path(dir.filePath("close.log"))
    {
        Logger* log = Logger::instance();
        log->resetForTests();
        log->setLevel(LOG_WARN);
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

} // namespace

TEST(ProcessControl, NormalizedNameIgnoresCaseAndExeSuffix)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {"Gloamrun.exe", "gloamrun"},
        {"Tacticor-SSL.EXE", "tacticor-ssl"},
        {"Tacticor-SSL", "tacticor-ssl"},
        {"yellowteam.bat", "yellowteam.bat"},
        {"archive.exe.exe", "archive.exe"},
        {".exe", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizedImageName(c.in), QString(c.out)) << c.in;
}

TEST(ProcessControl, FindsProgramByWindowsImageName)
{
    ScopedWorkDir dir;
    DummyProgram prog(dir, "Gloamrun");
    ASSERT_TRUE(prog.started());

    struct Case { const char* name; bool running; };
    const Case cases[] = {
        {"Gloamrun.exe", true},
        {"GLOAMRUN.EXE", true},
        {"gloamrun", true},
        {"Gloamrun.ex", false},
        {"Gloamru.exe", false},
        {"Gloamrun2.exe", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(isProgramRunning(c.name), c.running) << c.name;
    EXPECT_EQ(findProgramProcesses("Gloamrun.exe"), QList<qint64>{prog.process().processId()});
}

TEST(ProcessControl, CloseProgramEndsEveryInstanceOfThatNameOnly)
{
    ScopedWorkDir dir;
    DummyProgram a(dir, "Tacticor-SSL");
    DummyProgram b(dir, "Tacticor-SSL");
    DummyProgram other(dir, "Gloamrun");
    ASSERT_TRUE(a.started() && b.started() && other.started());

    closeProgram("Tacticor-SSL.exe");

    EXPECT_TRUE(a.process().waitForFinished(5000));
    EXPECT_TRUE(b.process().waitForFinished(5000));
    EXPECT_FALSE(isProgramRunning("Tacticor-SSL.exe"));
    EXPECT_TRUE(isProgramRunning("Gloamrun.exe"));
    EXPECT_EQ(other.process().state(), QProcess::Running);
}

TEST(ProcessControl, ProgramThatIgnoresTerminateIsStillEnded)
{
    ScopedWorkDir dir;
    // A shell that ignores SIGTERM, running under the companion's name.
    const QString path = dir.filePath("Gloamrun");
    QFile::copy("/bin/sh", path);
    QProcess p;
    p.start(path, {"-c", "trap '' TERM; while :; do sleep 1; done"});
    ASSERT_TRUE(p.waitForStarted(5000));
    ASSERT_TRUE(waitUntil([] { return isProgramRunning("Gloamrun.exe"); }));

    closeProgram("Gloamrun.exe");

    EXPECT_TRUE(p.waitForFinished(5000));
    EXPECT_EQ(p.exitStatus(), QProcess::CrashExit);
}

TEST(ProcessControl, CloseProgramLogsEachTerminationAndTheEnd)
{
    ScopedWorkDir dir;
    ScopedLog log(dir);
    DummyProgram a(dir, "Tacticor-SSL");
    DummyProgram b(dir, "Tacticor-SSL");
    ASSERT_TRUE(a.started() && b.started());

    closeProgram("Tacticor-SSL.exe");

    const QString text = log.text();
    EXPECT_EQ(text.count("WARN closeProgram():"), 3) << text.toStdString();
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
