// pwctl start: the set-up page's start without the window - the match set-up
// from options, the rosters from the role files, the referee channel, the
// simulator and engines, and the wait for the engine.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "setup/MatchSetupRules.h"
#include "setup/MatchStart.h"
#include "setup/ProgramNames.h"
#include "setup/RosterRules.h"

#include <QEventLoop>
#include <QTextStream>

namespace {

// One text serves both the usage error in runStart and the registered help.
const char* kUsage =
    "pwctl start --mode game|train --envir simu|real --teams yellow|blue|both [--yellow-side left|right]\n"
    "            [--port N --freq N] [--config FILE]\n"
    "    Starts a match or training run as the set-up page's OK does, from the working folder of FILE\n"
    "    (default ./pitchwright_conf.json): points the referee channel at the environment, starts the\n"
    "    simulator (simu) and one strategy engine per team, and waits up to monitor.start_detect_cnt x 200 ms\n"
    "    for the engine. Prints each team's roster from its role file and the ids of the started programs;\n"
    "    they keep running after pwctl ends. Both teams only in a game in the simulator; --port/--freq\n"
    "    (real field) go to the engine's settings. 1 when an engine runs already or none appears.";

// "a", "b" or "" -> the index in choices, -1 when not among them.
int choice(const QString& value, const QStringList& choices) { return choices.indexOf(value.toLower()); }

// Reads the colour's role file into its player table and prints the roster.
void readRoster(int colour, bool realField, QTextStream& out, QTextStream& err)
{
    const QString word = ProgramNames::colourWord(colour);
    // The path is relative, so it is resolved against the current working folder.
    const QString path = QStringLiteral("Team/") + ProgramNames::roleFile(colour);
    const RoleFileRead read = readRoleFile(path, Roster::maxNumber(realField), Config::instance()->roleCodes());
    // On a missing or unreadable role file only a message is printed. The team's player table is
    // left as it was.
    if (read.status == RoleFileRead::Missing || read.status == RoleFileRead::Unreadable) {
        err << "pwctl start: " << word << ": cannot read " << path << "\n";
        return;
    }
    // Lines the reader ignored are reported, and the remaining members are still used.
    for (const QString& line : read.ignored) err << "pwctl start: " << word << ": " << path << ": " << line << "\n";
    QVector<RosterRow> rows;
    for (const RoleFileMember& m : read.members)
        rows << RosterRow{true, m.knownRole ? m.role : Roster::none(), m.number};
    const RosterCheck check = checkRosterRows(rows, Config::instance()->roleCodes());
    QStringList players;
    for (const auto& p : check.players)
        players << QStringLiteral("%1 %2").arg(p.first).arg(Roster::roleKeys().value(p.second.roleIndex));
    out << word << " players: " << (players.isEmpty() ? QStringLiteral("none") : players.join(", ")) << "\n";
    // The checked players replace the team's table only when teamConfig returns a team for this
    // colour.
    if (TeamConfig* team = Config::instance()->teamConfig(colour)) team->players() = check.players;
}

// Validates the options, writes the match set-up and the team selection into the loaded
// configuration and reads the rosters. It then runs MatchStart inside a local event loop until the
// engine is seen or the wait gives up. rc stays PWCTL_FAILED unless engineStarted fires.
int runStart(const QStringList& input)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = input;
    QString config = Config::fileName(), modeText, envirText, teamsText, sideText = "left", portText, freqText;
    bool hasPort = false, hasFreq = false;
    if (!pwctl::takeValue(args, "--config", &config) || !pwctl::takeValue(args, "--mode", &modeText) ||
        !pwctl::takeValue(args, "--envir", &envirText) || !pwctl::takeValue(args, "--teams", &teamsText) ||
        !pwctl::takeValue(args, "--yellow-side", &sideText) || !pwctl::takeValue(args, "--port", &portText, &hasPort) ||
        !pwctl::takeValue(args, "--freq", &freqText, &hasFreq))
        return PWCTL_USAGE;
    // Each option becomes its index in the choice list, or -1 when missing or not listed; for
    // example, --mode game gives 1.
    const int mode = choice(modeText, {"train", "game"});
    const int envir = choice(envirText, {"simu", "real"});
    const int teams = choice(teamsText, {"yellow", "blue", "both"});
    const int side = choice(sideText, {"left", "right"});
    // --yellow-side defaults to "left" and is therefore optional. --mode, --envir and --teams
    // start empty, which gives -1, so they are required.
    if (!args.isEmpty() || mode < 0 || envir < 0 || teams < 0 || side < 0) {
        err << "usage: " << kUsage << "\n";
        return PWCTL_USAGE;
    }
    bool portOk = true, freqOk = true;
    // When absent, --port and --freq default to 1, which lies inside both ranges.
    const int port = hasPort ? portText.toInt(&portOk) : 1;
    const int freq = hasFreq ? freqText.toInt(&freqOk) : 1;
    if (!portOk || port < 1 || port > 9 || !freqOk || freq < 1 || freq > 15) {
        err << "pwctl start: --port takes 1..9, --freq 1..15\n";
        return PWCTL_USAGE;
    }

    MatchSetup wanted;
    // The indices are shifted by one to make MatchSetup values: train is 1, game is 2, simu is 1
    // and real is 2.
    wanted.mode = mode + 1;
    wanted.envir = envir + 1;
    // This rule is checked before the configuration is loaded, so a refused combination never
    // changes it.
    if (teams == 2 && MatchSetupRules::oneTeamOnly(wanted)) {
        err << "pwctl start: training and the real field take one team (--teams yellow or blue)\n";
        return PWCTL_USAGE;
    }
    if (const int rc = pwctl::loadConfig(config)) return rc;

    Config* cfg = Config::instance();
    MatchSetup& s = cfg->matchSetup();
    s = wanted;
    // teams 0 selects yellow only, 1 blue only and 2 both: yellow is every value but 1, and blue
    // is every value but 0.
    const bool yellow = teams != 1;
    const bool blue = teams != 0;
    MatchSetupRules::applyTeams(s, cfg->fieldGeometry(), yellow, blue, side == 0);
    cfg->teamConfig(0)->setSelected(yellow);
    cfg->teamConfig(1)->setSelected(blue);
    const EnvironmentType envirType = envir == 1 ? REAL : SIMU;
    cfg->setEnvironment(envirType);
    // Port and frequency reach the set-up only on the real field; in the simulator they are parsed
    // and checked but dropped.
    if (envirType == REAL) {
        s.comPort = port;
        s.comFreq = freq;
    }
    for (int colour = 0; colour < 2; ++colour)
        if (colour == 0 ? yellow : blue) readRoster(colour, envirType == REAL, out, err);
    out.flush();

    MatchStart start(MatchStart::Settings::fromConfig(*cfg));
    QEventLoop loop;
    int rc = PWCTL_FAILED;
    // An empty clash text means an engine from this working folder is already running; any other
    // text is printed as it stands.
    QObject::connect(&start, &MatchStart::refused, [&](const QString& clash) {
        if (clash.isEmpty())
            err << "pwctl start: a strategy engine (" << ProgramNames::engineImage()
                << ") of this working folder runs already; stop that match first\n";
        else err << "pwctl start: " << clash << "\n";
    });
    QObject::connect(&start, &MatchStart::otherEnginesRunning,
                     [&](const QString& text) { err << "pwctl start: warning: " << text << "\n"; });
    QObject::connect(&start, &MatchStart::launchNotice, [&](int, const QString& title, const QString& text) {
        err << "pwctl start: " << title << ": " << text << "\n";
        err.flush();
    });
    // Prints the ids of the launched processes and ends the wait with success. Those processes
    // keep running after pwctl exits.
    QObject::connect(&start, &MatchStart::engineStarted, [&](int) {
        QStringList pids;
        for (qint64 pid : start.launchedPids()) pids << QString::number(pid);
        out << "strategy engine running; referee commands to " << cfg->refereeCommunication().udpHost << ":"
            << cfg->refereeCommunication().udpPort << "; started process ids: " << pids.join(" ") << "\n";
        rc = PWCTL_OK;
        loop.quit();
    });
    QObject::connect(&start, &MatchStart::engineNotSeen, [&] {
        err << "pwctl start: the strategy engine did not start within " << start.pollLimit()
            << " checks; its output is in Team/" << ProgramNames::captureFile() << " (or "
            << ProgramNames::captureFile(0) << " / " << ProgramNames::captureFile(1) << ")\n";
        loop.quit();
    });
    // When begin refuses, the refused handler has already explained why. When nothing is left in
    // progress, the event loop is skipped and rc is whatever the signals have set by then.
    if (!start.begin(envirType, mode == 1 ? GAME : TRAIN)) return PWCTL_FAILED;
    if (start.inProgress()) loop.exec();
    return rc;
}

} // namespace

// Registers "start" with kUsage as its help.
PWCTL_COMMAND(start, "start", kUsage, runStart);
