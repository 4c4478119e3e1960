// pwctl check-script: the console's script check for a team's own automation.
#include "PwctlCommand.h"

#include "scripts/ScriptCheckProcess.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

// Arguments may come in any order: anything not starting with "--" is a script path, and an
// option's value is the next argument. For example, "a b --team T" checks a and b against folder
// T.
static int runCheckScript(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString teamDir = "Team";
    int limit = ScriptCheckProcess::kDefaultTimeLimitSeconds;
    QStringList paths;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--team") {
            if (i + 1 >= args.size()) {
                err << "check-script: --team needs a folder\n";
                return PWCTL_USAGE;
            }
            teamDir = args[++i];
        } else if (args[i] == "--time-limit") {
            bool ok = false;
            // With no value left, limit becomes 0 and ok stays false, so the same usage message
            // covers a missing, non-numeric or out-of-range value.
            limit = i + 1 < args.size() ? args[++i].toInt(&ok) : 0;
            if (!ok || limit < 1 || limit > 3600) {
                err << "check-script: --time-limit needs a number of seconds from 1 to 3600\n";
                return PWCTL_USAGE;
            }
        } else if (args[i].startsWith("--")) {
            err << "check-script: unknown option " << args[i] << "\n";
            return PWCTL_USAGE;
        } else {
            paths << args[i];
        }
    }
    if (paths.isEmpty()) {
        err << "check-script: no script given\n";
        return PWCTL_USAGE;
    }
    // Checked once, before any script runs; the default "Team" is relative to the current folder.
    if (!QFileInfo(teamDir).isDir()) {
        err << "check-script: team folder " << teamDir << " not found\n";
        return PWCTL_USAGE;
    }
    int failed = 0;
    // Every script is checked even after a failure. Output is flushed after each one so results
    // show while later checks still run, and the exit code is 1 if any script failed.
    for (const QString& path : paths) {
        // The same child process as the console's check, under the same limit.
        const ScriptCheckResult r = ScriptCheckProcess::run(path, teamDir, limit);
        if (r.passed) {
            out << "ok " << path << "\n";
        } else {
            ++failed;
            out << "FAILED " << path << "\n" << r.output;
        }
        out.flush();
    }
    return failed ? PWCTL_FAILED : PWCTL_OK;
}

PWCTL_COMMAND(check_script, "check-script",
              "check-script PATH... [--team DIR] [--time-limit S]\n"
              "    runs each script after the engine start script and the checker of DIR\n"
              "    (default ./Team) with stand-in engine functions, in a sandboxed child\n"
              "    process stopped after S seconds (default 10); prints each failure;\n"
              "    exit 0 only when every script passed",
              runCheckScript);
