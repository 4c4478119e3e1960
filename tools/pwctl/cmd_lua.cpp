// pwctl lua: runs a team's Lua script with the vorpex module loaded, so the
// team's own script tests can run in its CI.
#include "PwctlCommand.h"

#include "VorpexRunner.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <string>
#include <vector>

// Where FILE stands: pwctl's options come before it, everything after it
// (a --help too) belongs to the script, as with lua5.1.
static int scriptFileIndex(const QStringList& args)
{
    int i = 0;
    while (i < args.size() && (args[i].startsWith("--") || args[i] == QLatin1String("-h")))
        i += args[i] == QLatin1String("--time-limit") ? 2 : 1;
    return qMin(i, int(args.size()));
}

static int runLua(const QStringList& args)
{
    QTextStream err(stderr);
    int timeLimit = VorpexRunner::kDefaultTimeLimitSeconds;
    int first = 0;
    // Options come before FILE; everything after FILE belongs to the script.
    while (first < args.size() && args[first].startsWith("--")) {
        if (args[first] == "--time-limit" && first + 1 < args.size()) {
            bool ok = false;
            timeLimit = args[first + 1].toInt(&ok);
            if (!ok || timeLimit < 1 || timeLimit > 3600) {
                err << "lua: --time-limit needs seconds from 1 to 3600\n";
                return PWCTL_USAGE;
            }
            first += 2;
        } else {
            err << "lua: unknown option " << args[first] << " (see pwctl lua --help)\n";
            return PWCTL_USAGE;
        }
    }
    if (first >= args.size()) {
        err << "lua: no script given (pwctl lua FILE [ARGS...])\n";
        return PWCTL_USAGE;
    }
    const QString& path = args[first];
    if (!QFileInfo(path).isFile()) {
        err << "lua: cannot open " << path << ": no such file\n";
        return PWCTL_USAGE;
    }
    std::vector<std::string> scriptArgs;
    for (int i = first + 1; i < args.size(); ++i) scriptArgs.push_back(args[i].toLocal8Bit().toStdString());

    VorpexRunner runner(timeLimit);
    if (runner.runFile(QFile::encodeName(path).toStdString(), scriptArgs)) return PWCTL_OK;
    err << "lua: " << QString::fromLocal8Bit(runner.error().c_str()) << "\n";
    return PWCTL_FAILED;
}

PWCTL_COMMAND_WITH_OWN(lua, "lua",
                       "lua [--time-limit S] FILE [ARGS...]\n"
                       "    runs a Lua 5.1 script with the vorpex module loaded (CGeoPoint, Utils,\n"
                       "    DefendUtils, vision, ... are there from the first line); ARGS go to\n"
                       "    the script as arg[1..] and ...; prints what the script prints. Exit 0 when\n"
                       "    the script ends normally, 1 with the error and its stack traceback on\n"
                       "    standard error. Like the script check, a script is stopped after S seconds\n"
                       "    (default 10, 1 to 3600); Lua memory is capped at 256 MB. --help after FILE\n"
                       "    goes to the script",
                       runLua, scriptFileIndex);
