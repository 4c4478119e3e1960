// pwctl update: the update dialog's check and download, for a lab of
// machines updated by a script.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "update/UpdateSession.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QTextStream>

namespace {

// The size limit comes from the console's settings when the folder has them.
UpdateLimits limitsFor(const QString& workDir)
{
    // The limits stay at their defaults unless the folder holds the console's settings file and it
    // loads. The cast to qint64 comes before the multiplication, so 200 MB becomes 209715200 bytes
    // without int overflow.
    UpdateLimits limits;
    const QString conf = QDir(workDir).filePath(QLatin1String(Config::fileName()));
    if (QFileInfo(conf).isFile() && pwctl::loadConfig(conf) == PWCTL_OK)
        limits.maxPackageBytes = qint64(Config::instance()->updateSettings().maxPackageMb) * 1024 * 1024;
    return limits;
}

// prepare, check and download run in that order, and each of them must succeed before the next;
// the asynchronous steps are waited for in a local QEventLoop. --check stops after printing the
// offered versions.
int runUpdate(const QStringList& arguments)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = arguments;
    QString workDir = QDir::currentPath();
    if (!pwctl::takeValue(args, "--dir", &workDir)) return PWCTL_USAGE;
    const bool checkOnly = pwctl::takeFlag(args, "--check");
    if (!args.isEmpty()) {
        err << "update: unknown argument " << args.first() << "\n";
        return PWCTL_USAGE;
    }
    if (!QFileInfo(workDir).isDir()) {
        err << "update: " << workDir << " is not a folder\n";
        return PWCTL_USAGE;
    }
    // The folder is made absolute so that relativeFilePath can later print package paths relative
    // to it.
    workDir = QDir(workDir).absolutePath();

    UpdateSession session(workDir, limitsFor(workDir));
    const UpdateSession::Preparation prepared = session.prepare();
    if (prepared != UpdateSession::Ready) {
        err << "update: " << session.failureText() << "\n";
        // A missing download folder counts as a failure; any other preparation problem counts as a
        // configuration error.
        return prepared == UpdateSession::NoDownloadFolder ? PWCTL_FAILED : PWCTL_CONFIG;
    }
    out << "installed: " << session.versionFile().generalVersion() << "\n";

    QEventLoop loop;
    // result stays -1 until checked fires. The loop is given as context, so the handler is
    // disconnected once the loop is destroyed.
    int result = -1;
    QObject::connect(&session, &UpdateSession::checked, &loop, [&](int r) {
        result = r;
        loop.quit();
    });
    session.check();
    loop.exec();
    if (result == UpdateSession::QueryFailed || result == UpdateSession::AnswerNotUnderstood) {
        err << "update: " << session.failureText() << " [" << session.failureDetail() << "]\n";
        return PWCTL_FAILED;
    }
    const UpdateProtocol::Answer& answer = session.answer();
    for (const SoftwareRecord& r : session.records()) {
        out << r.name << " " << r.currentVersion << ": ";
        // An empty version or "0" means that component has nothing newer.
        if (r.newVersion.isEmpty() || r.newVersion == QLatin1String("0")) out << "up to date\n";
        else out << "offered " << r.newVersion << "\n";
    }
    if (result == UpdateSession::NoUpdate) {
        out << "NO UPDATE\n";
        return PWCTL_OK;
    }
    out << "offered: " << answer.generalVersionText << "\n";
    if (checkOnly) return PWCTL_OK;

    int outcome = -1;
    // Runs once per package and prints its success or failure at once. Only downloadsFinished ends
    // the loop.
    QObject::connect(&session, &UpdateSession::packageFinished, &loop, [&](int failure) {
        if (failure != PackageDownload::None)
            err << "update: " << UpdateSession::packageFailureText(PackageDownload::Failure(failure)) << " ["
                << session.failureDetail() << "]\n";
        else out << "downloaded " << QDir(workDir).relativeFilePath(session.packages().last()) << "\n";
        out.flush();
        err.flush();
    });
    QObject::connect(&session, &UpdateSession::downloadsFinished, &loop, [&](int o) {
        outcome = o;
        loop.quit();
    });
    session.downloadAll();
    loop.exec();
    // Stopped exits with failure but prints no text; every other incomplete outcome prints
    // failureText.
    if (outcome != UpdateSession::Complete) {
        if (outcome != UpdateSession::Stopped) err << "update: " << session.failureText() << "\n";
        return PWCTL_FAILED;
    }
    out << "version.json updated; to install, run bin/UpdateTool upgrade.log in " << QDir::toNativeSeparators(workDir)
        << " with the console closed\n";
    return PWCTL_OK;
}

} // namespace

// Registers "update"; the help text lists the exit codes returned above.
PWCTL_COMMAND(update, "update",
              "update [--check] [--dir WORKDIR]\n"
              "    asks the update server named in WORKDIR/version.json (default: the current\n"
              "    folder) for newer versions and prints the installed and offered ones; without\n"
              "    --check downloads the packages into WORKDIR/download, verifies their MD5 and\n"
              "    records the new versions in version.json (the installer is not started);\n"
              "    exit 0 up to date or updated, 1 check or download failed, 3 version.json\n"
              "    missing or malformed",
              runUpdate);
