/*
 * Launches bin/UpdateTool from the work folder as a detached process writing upgrade.log,
 * reporting Missing, NotStarted or Started.
 */
#include "update/UpdateInstaller.h"

#include "base/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace UpdateInstaller {

QString programPath(const QString& workDir) { return QDir(workDir).absoluteFilePath(QStringLiteral("bin/UpdateTool")); }

Result start(const QString& workDir, QString* error)
{
    const QString program = programPath(workDir);
    const QFileInfo info(program);
    // A missing or non-executable file is logged and reported as Missing.
    if (!info.isFile() || !info.isExecutable()) {
        PW_LOG(LOG_ERROR, "ERROR UpdateDlg::startInstaller():", "No installer at %s.", program.toUtf8().constData());
        return Missing;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments({QStringLiteral("upgrade.log")});
    process.setWorkingDirectory(QDir(workDir).absolutePath());
    // Detached, the installer keeps running after this program exits; the error text is returned
    // only when a pointer is given.
    if (!process.startDetached()) {
        if (error) *error = process.errorString();
        PW_LOG(LOG_ERROR, "ERROR UpdateDlg::startInstaller():", "Cannot start %s: %s.", program.toUtf8().constData(),
               process.errorString().toUtf8().constData());
        return NotStarted;
    }
    return Started;
}

} // namespace UpdateInstaller
