/*
 * Helpers shared by the tests. ScopedWorkDir switches the process's current folder to a temporary
 * one, so code under test that resolves relative paths writes there. waitUntil keeps the event
 * loop running while polling. runProgram runs a program and collects its output, or gives code -1
 * on timeout. copyWorkingFolderTemplate and setStartDetectCount prepare a console working folder
 * on disk.
 */
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

// m_dir is declared before m_oldDir, so the temporary folder exists before the old path is saved
// and the switch is made.
ScopedWorkDir::ScopedWorkDir() : m_oldDir(QDir::currentPath()) { QDir::setCurrent(m_dir.path()); }

// The old folder is restored in the body, before m_dir is destroyed and its folder removed, so the
// process never sits in a deleted folder.
ScopedWorkDir::~ScopedWorkDir() { QDir::setCurrent(m_oldDir); }

// The name is resolved against the temporary folder, not the current one. A file that cannot be
// opened is skipped silently.
void ScopedWorkDir::write(const QString& name, const QByteArray& bytes) const
{
    const QString full = m_dir.filePath(name);
    QDir().mkpath(QFileInfo(full).absolutePath());
    QFile f(full);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(bytes);
}

QByteArray ScopedWorkDir::read(const QString& name) const
{
    QFile f(m_dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// After the timeout pred is asked once more, so a condition that became true during the last 2 ms
// sleep still counts. Each pass handles events for up to 10 ms before sleeping.
bool waitUntil(const std::function<bool()>& pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs) return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

QString builtProgram(const QString& name)
{
    // PW_BIN_DIR overrides the build's own bin folder, PW_BINARY_DIR_FALLBACK + "/bin".
    QByteArray dir = qgetenv("PW_BIN_DIR");
    if (dir.isEmpty()) dir = QByteArray(PW_BINARY_DIR_FALLBACK) + "/bin";
    return QString::fromLocal8Bit(dir) + "/" + name;
}

ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs)
{
    QProcess p;
    p.setWorkingDirectory(workDir);
    p.start(program, args);
    ProgramRun r;
    // A program that cannot start also ends up here. It is killed and reaped, and the result keeps
    // code -1 with empty output.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

bool copyWorkingFolderTemplate(const QString& dir)
{
    // The trailing "/." copies the template's contents, hidden files included, into dir itself.
    const ProgramRun cp = runProgram("cp", {"-R", PW_SOURCE_DIR "/scripts/workdir-template/.", dir}, dir, 60000);
    if (cp.code != 0) return false;
    for (const char* colour : {"yellow", "blue"}) {
        const QString name = QStringLiteral("/Config_%1.lua").arg(colour);
        // QFile::copy does not overwrite, so an existing Config_<colour>.lua in Team/lua_scripts
        // makes this fail.
        if (!QFile::copy(dir + "/Template" + name, dir + "/Team/lua_scripts" + name)) return false;
    }
    return true;
}

void setStartDetectCount(const QString& dir, int count)
{
    QFile f(dir + "/pitchwright_conf.json");
    if (!f.open(QIODevice::ReadOnly)) return;
    QString text = QString::fromUtf8(f.readAll());
    f.close();
    // Every "start_detect_cnt": <digits> is rewritten. A missing file or missing key leaves the
    // folder as it was.
    text.replace(QRegularExpression("\"start_detect_cnt\"\\s*:\\s*\\d+"),
                 QStringLiteral("\"start_detect_cnt\": %1").arg(count));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(text.toUtf8());
}
