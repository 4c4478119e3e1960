// pwscriptcheck: runs one script check (checkScript) and prints its failure
// text; started by ScriptCheckProcess, which stops it at a wall-clock limit.
//   pwscriptcheck --team DIR [--time-limit S] [--] SCRIPT
// Exit code: 0 the script passed, 1 it failed, 2 bad arguments.
#include "scripts/ScriptCheck.h"

#include <QCoreApplication>
#include <cstdio>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString team = "Team";
    QString script;
    int limit = 0;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == "--team" && i + 1 < args.size()) {
            team = args[++i];
        } else if (args[i] == "--time-limit" && i + 1 < args.size()) {
            limit = args[++i].toInt();
        } else if (args[i] == "--" && i + 1 < args.size()) {
            script = args[++i];
        } else if (!args[i].startsWith("--") && script.isEmpty()) {
            script = args[i];
        } else {
            std::fprintf(stderr, "usage: pwscriptcheck --team DIR [--time-limit S] [--] SCRIPT\n");
            return 2;
        }
    }
    if (script.isEmpty()) {
        std::fprintf(stderr, "usage: pwscriptcheck --team DIR [--time-limit S] [--] SCRIPT\n");
        return 2;
    }
#ifdef Q_OS_UNIX
    // Should the caller be gone, the kernel still ends a script that spins
    // (well after the caller's own wall-clock limit).
    if (limit > 0) {
        rlimit cpu{rlim_t(2 * limit + 5), rlim_t(2 * limit + 10)};
        setrlimit(RLIMIT_CPU, &cpu);
    }
#endif
    // No instruction budget: the caller's wall clock stops a runaway script,
    // with one message whatever the script got stuck in.
    QString output;
    const bool ok = checkScript(script, output, team, 0);
    const QByteArray bytes = output.toUtf8();
    std::fwrite(bytes.constData(), 1, bytes.size(), stdout);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
