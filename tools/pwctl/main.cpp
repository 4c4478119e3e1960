// pwctl: the console's core, headless, for operators and scripts.
#include "PwctlCommand.h"

#include <QCoreApplication>
#include <QTextStream>
#include <algorithm>
#include <vector>

// Built on first call, so registrations made while other files' statics are initialised find the
// vector already constructed, whatever order those initialisers run in.
static std::vector<PwctlCommand>& commands()
{
    static std::vector<PwctlCommand> list;
    return list;
}

// Appends with no duplicate check: if two commands share a name, main runs the first one
// registered and the help lists both. The constant true lets the call initialise a static.
bool registerPwctlCommand(const PwctlCommand& command)
{
    commands().push_back(command);
    return true;
}

static void printHelp(QTextStream& out)
{
    out << "usage: pwctl COMMAND [ARGS...]\n\n"
           "Every command reads the console's configuration (--config FILE,\n"
           "default ./pitchwright_conf.json).\n\n"
           "Exit codes: 0 ok, 1 failed, 2 bad arguments, 3 configuration unreadable,\n"
           "4 network (bind/join/send) failure, 5 device failure.\n\nCommands:\n";
    // Sorted copy, so the help is alphabetical while main keeps searching in registration order.
    auto list = commands();
    std::sort(list.begin(), list.end(),
              [](const PwctlCommand& a, const PwctlCommand& b) { return qstrcmp(a.name, b.name) < 0; });
    for (const auto& c : list) {
        // Commands write their usage with differing indents; print each with
        // its first line flush left and the rest kept relative to it.
        const QStringList lines = QString::fromUtf8(c.usage).split('\n');
        // Indent of the first line, e.g. 2 for "  name ARG"; a later "      --x" then prints as "
        // --x", and a line with fewer leading spaces loses only those it has.
        const int indent = lines.first().size() - lines.first().trimmed().size();
        for (const QString& line : lines) {
            int cut = 0;
            while (cut < indent && cut < line.size() && line.at(cut) == ' ') ++cut;
            out << line.mid(cut) << "\n";
        }
    }
}

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty() || args.first() == "--help" || args.first() == "-h" || args.first() == "help") {
        printHelp(out);
        // A bare pwctl shows the help but returns the usage code; asking for help returns OK.
        return args.isEmpty() ? PWCTL_USAGE : PWCTL_OK;
    }
    const QString name = args.takeFirst();
    for (const auto& c : commands()) {
        if (name == QLatin1String(c.name)) {
            // --help or -h anywhere in the arguments prints this command's usage as written,
            // without printHelp's re-indenting, instead of running the command.
            if (args.contains("--help") || args.contains("-h")) {
                out << c.usage << "\n";
                return PWCTL_OK;
            }
            return c.run(args);
        }
    }
    err << "pwctl: unknown command '" << name << "' (see pwctl --help)\n";
    return PWCTL_USAGE;
}
