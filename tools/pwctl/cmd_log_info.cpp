// pwctl log-info: what an official game log holds.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "recording/SslLogSummary.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>

namespace {

// --json is taken out first, so it may stand before or after FILE; any other word starting with --
// is left over and counts as a usage error.
int runLogInfo(const QStringList& input)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = input;
    const bool json = pwctl::takeFlag(args, "--json");
    if (args.size() != 1 || args.first().startsWith("--")) {
        err << "usage: pwctl log-info FILE [--json]\n";
        return PWCTL_USAGE;
    }
    // read() returns a summary even for a file it cannot open; its opened field tells that case
    // apart.
    const SslLogSummary s = SslLogSummary::read(QFileInfo(args.first()).absoluteFilePath());
    if (json) out << QJsonDocument(s.json()).toJson(QJsonDocument::Indented);
    else out << s.table();
    // The summary is printed before the exit code is chosen, so an unreadable or damaged log still
    // shows what could be read and then exits 1.
    return s.opened && !s.hasProblems() ? PWCTL_OK : PWCTL_FAILED;
}

} // namespace

PWCTL_COMMAND(log_info, "log-info",
              "  log-info FILE [--json]\n"
              "      What an official game log (.log or .log.gz) holds: duration, records per type, cameras\n"
              "      with frames and frames per second, referee decisions with their times, team names,\n"
              "      whether it is indexed, and what is damaged (byte offset) or where the time jumps ahead\n"
              "      by more than an hour or goes back (record number and time). Exit 1 when the file cannot\n"
              "      be read or has a problem (after damage the figures cover what lies before it).",
              runLogInfo);
