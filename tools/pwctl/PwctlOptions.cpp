/*
 * Shared argument and configuration helpers for the pwctl subcommands. takeValue and takeFlag
 * remove what they recognise from the argument list, so a command can treat anything left over as
 * unexpected. loadConfig makes the configuration store read a chosen file by making the file's
 * folder the working folder. When the file has another name, it first copies the file under the
 * expected name into a temporary folder. runUntilInterrupted turns SIGINT and SIGTERM into a
 * cleared flag that a command's loop can poll.
 */
#include "PwctlOptions.h"

#include "PwctlCommand.h"
#include "settings/Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <csignal>

namespace {

std::atomic<bool> g_running{true};

void onInterrupt(int) { g_running.store(false); }

} // namespace

namespace pwctl {

// Only an exact match counts, and only the first occurrence is taken, so a second copy stays in
// args. When the option is absent, *value is left untouched, so callers set the default
// beforehand.
bool takeValue(QStringList& args, const QString& name, QString* value, bool* present)
{
    if (present) *present = false;
    const int i = args.indexOf(name);
    if (i < 0) return true;
    if (i + 1 >= args.size()) {
        QTextStream(stderr) << "pwctl: " << name << " needs a value\n";
        return false;
    }
    *value = args.at(i + 1);
    args.removeAt(i + 1);
    args.removeAt(i);
    if (present) *present = true;
    return true;
}

bool takeFlag(QStringList& args, const QString& name)
{
    const int i = args.indexOf(name);
    if (i < 0) return false;
    args.removeAt(i);
    return true;
}

// The store reads "pitchwright_conf.json" of the current folder, so pwctl
// works from the file's folder (or a private copy when the file has another
// name).
int loadConfig(const QString& path)
{
    QTextStream err(stderr);
    const QFileInfo info(path);
    QFile probe(path);
    if (!info.isFile() || !probe.open(QIODevice::ReadOnly)) {
        err << "pwctl: cannot read configuration file " << path << "\n";
        return PWCTL_CONFIG;
    }
    probe.close();
    QString folder = info.absolutePath();
    if (info.fileName() != QLatin1String(Config::fileName())) {
        // Static, so the folder and the copy stay until the program ends while the working folder
        // points at them.
        static QTemporaryDir copyDir;
        if (!copyDir.isValid() || !QFile::copy(info.absoluteFilePath(), copyDir.filePath(Config::fileName()))) {
            err << "pwctl: cannot read configuration file " << path << "\n";
            return PWCTL_CONFIG;
        }
        folder = copyDir.path();
    }
    if (!QDir::setCurrent(folder)) {
        err << "pwctl: cannot enter " << folder << "\n";
        return PWCTL_CONFIG;
    }
    if (!Config::instance()->loaded()) {
        // The operator's file, not the copy read in its place.
        err << "pwctl: " << ConfigMessages::fileProblem(Config::instance()->fileRead(), info.absoluteFilePath())
            << "\n";
        return PWCTL_CONFIG;
    }
    return PWCTL_OK;
}

void useDefaultSettings()
{
    // A do-nothing handler swallows the messages given while the store is created from defaults;
    // it is cleared again right after.
    Config::setMessageHandler([](const QString&, const QString&) {});
    Config::instance();
    Config::setMessageHandler(nullptr);
}

const std::atomic<bool>& runUntilInterrupted()
{
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    return g_running;
}

} // namespace pwctl
