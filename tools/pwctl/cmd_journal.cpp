// pwctl journal: the unfinished match a console left in its working folder,
// as the console's start-up question shows it, and the console's "No".
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "match/MatchResume.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Used both for the usage error below and as the help text registered at the end, so the two
// always read alike.
const char* kUsage =
    "pwctl journal [--config FILE] [--keep-as-report]\n"
    "    Shows the unfinished match in the working folder of FILE (default ./pitchwright_conf.json), i.e.\n"
    "    common/matches/current.jsonl, which the console offers to resume at its next start: stage, time\n"
    "    left, score, cards, timeouts, the last decision and its counter, field and teams. --keep-as-report\n"
    "    ends it without resuming, as the console's \"No\" does (common/matches/<start time>.jsonl).\n"
    "    0 shown or none there; 1 the journal cannot be resumed (the reason; the file stays where it is).";

// Indexed directly by the journal's stage value, so the eight words must stay in the order of the
// stage numbers that MatchState stores.
const char* kStageWords[] = {"before start", "1st half",   "half break",        "2nd half",
                             "overtime 1",   "overtime 2", "penalty shoot-out", "over"};

// Formats a yellow/blue pair as "yellow:blue"; a score of {2, 1} prints as 2:1.
QString pair(const int v[2]) { return QStringLiteral("%1:%2").arg(v[0]).arg(v[1]); }

int runJournal(const QStringList& input)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = input;
    QString config = Config::fileName();
    // Each option is taken out of args, so anything left afterwards is an unknown word and gets
    // the usage text.
    if (!pwctl::takeValue(args, "--config", &config)) return PWCTL_USAGE;
    const bool keep = pwctl::takeFlag(args, "--keep-as-report");
    if (!args.isEmpty()) {
        err << "usage: " << kUsage << "\n";
        return PWCTL_USAGE;
    }
    // The journal belongs to the folder of the configuration file, not to the current folder:
    // --config /srv/pw/conf.json looks in /srv/pw.
    MatchResume resume(QFileInfo(config).absolutePath());
    switch (resume.kind()) {
    case MatchResume::Nothing: out << "no unfinished match in " << resume.journalPath() << "\n"; return PWCTL_OK;
    case MatchResume::Unreadable:
        err << "pwctl journal: " << resume.journalPath() << " cannot be resumed: " << resume.why()
            << "; the console keeps it aside at its next start\n";
        return PWCTL_FAILED;
    case MatchResume::Resumable: break;
    }
    const MatchJournal::Entry& e = resume.entry();
    const MatchState::Data& d = e.data;
    const MatchSetup& s = e.setup.match;
    const char* teams[] = {"none", "yellow", "blue", "both"};
    // A last counter of 41 prints "a resume goes on with 42". Field type 2 is the real field and
    // any other value the simulator; teams is clamped to 0..3, so a stray 7 prints as "both".
    out << "unfinished match in " << resume.journalPath() << "\n"
        << "stage " << kStageWords[d.stage] << ", " << MatchState::clockText(d.remaining) << " left, score "
        << pair(d.score) << " (yellow:blue)\n"
        << "yellow cards " << pair(d.yellowCards) << ", red cards " << pair(d.redCards) << ", timeouts left "
        << pair(d.timeoutsLeft) << "\n"
        << "last decision selector " << d.lastSelector << ", command_counter " << d.lastCounter
        << " (a resume goes on with " << d.lastCounter + 1 << ")\n"
        << "field " << (s.envir == 2 ? "real" : "simulator") << ", teams " << teams[qBound(0, s.teams, 3)] << "\n";
    if (!keep) return PWCTL_OK;
    // decline() turns the journal into a report and returns the report's path, or an empty string
    // when that did not work.
    const QString report = resume.decline();
    if (report.isEmpty()) {
        err << "pwctl journal: the journal could not be kept as a report\n";
        return PWCTL_FAILED;
    }
    out << "kept as the report " << report << "\n";
    return PWCTL_OK;
}

} // namespace

PWCTL_COMMAND(journal, "journal", kUsage, runJournal);
