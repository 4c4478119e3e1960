#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>

// Runs a test inside a fresh temporary folder (the console resolves its data
// files against the current folder) and restores the old folder afterwards.
class ScopedWorkDir
{
public:
    ScopedWorkDir();
    ~ScopedWorkDir();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Writes bytes to a file relative to the folder, creating parent folders.
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;

private:
    QTemporaryDir m_dir;
    QString m_oldDir;
};

// Spins the event loop until pred() holds or timeoutMs passes; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Absolute path of a built program (tools, peers) in the build's bin folder.
QString builtProgram(const QString& name);

// What a program run by runProgram did; code -1 when it did not end in time.
struct ProgramRun {
    int code = -1;
    QString out;
    QString err;
};
// Runs program with args in workDir and collects its exit code and output.
ProgramRun runProgram(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs = 30000);

// The console's working-folder template (scripts/workdir-template) copied
// into dir, each colour's team configuration script made from its template,
// as scripts/make-workdir.sh does - in one go, which is much faster.
bool copyWorkingFolderTemplate(const QString& dir);
// Sets monitor.start_detect_cnt in dir's pitchwright_conf.json.
void setStartDetectCount(const QString& dir, int count);
