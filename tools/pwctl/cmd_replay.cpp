// pwctl replay: plays a .vdata recording or an official game log into the
// console's own inputs on this machine.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplaySender.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

namespace {

bool parseNumber(const QString& text, double* value)
{
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// A .vdata recording has one destination, the record endpoint. An official log sends vision and
// referee separately: with mergeWrappers its vision goes to the record endpoint, otherwise to the
// wrapper endpoint, and the referee part is always appended.
QString describeTargets(const ReplayTargets& t, bool official)
{
    if (!official) return QStringLiteral("%1:%2").arg(t.recordHost.toString()).arg(t.recordPort);
    const QString vision = t.mergeWrappers
                               ? QStringLiteral("vision merged to %1:%2").arg(t.recordHost.toString()).arg(t.recordPort)
                               : QStringLiteral("vision to %1:%2").arg(t.wrapperHost.toString()).arg(t.wrapperPort);
    return vision + QStringLiteral(", referee to %1:%2").arg(t.refereeHost.toString()).arg(t.refereePort);
}

// Checks every option before the configuration or the file is touched, then loads the source,
// opens the sender and lets ReplayPlayer push records until the end of the file or Ctrl+C. The
// exit code is PWCTL_NETWORK if any datagram failed, else PWCTL_FAILED for a file fault or skipped
// records, else PWCTL_OK.
int runReplay(const QStringList& input)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = input;
    QString config = Config::fileName(), speedText, fromText, commandText;
    bool hasSpeed = false, hasFrom = false, hasCommand = false;
    // Flags and valued options are taken out of args first, so that only the file name should be
    // left afterwards.
    const bool multicast = pwctl::takeFlag(args, "--multicast");
    if (!pwctl::takeValue(args, "--config", &config) || !pwctl::takeValue(args, "--speed", &speedText, &hasSpeed) ||
        !pwctl::takeValue(args, "--from", &fromText, &hasFrom) ||
        !pwctl::takeValue(args, "--from-command", &commandText, &hasCommand))
        return PWCTL_USAGE;
    // Exactly one positional argument must remain. A leftover that starts with "--" is an option
    // takeValue did not know.
    if (args.size() != 1 || args.first().startsWith("--")) {
        err << "usage: pwctl replay FILE [--config FILE] [--speed X] [--from SECONDS] [--from-command NAME] "
               "[--multicast]\n";
        return PWCTL_USAGE;
    }
    double speed = 1.0;
    // !(speed > 0) rejects zero, negative values and NaN in a single test.
    if (hasSpeed && (!parseNumber(speedText, &speed) || !(speed > 0))) {
        err << "pwctl replay: --speed needs a number above 0 (1 = recorded speed, 1/16 to 16)\n";
        return PWCTL_USAGE;
    }
    // Out-of-range speeds are clamped rather than refused. The notice names the speed that
    // clampSpeed actually returned.
    const double used = ReplayPlayer::clampSpeed(speed);
    if (used != speed)
        err << "pwctl replay: --speed " << speedText << " is outside 1/16 to 16; playing at " << used << "\n";
    double from = 0;
    // The upper bound of 1e9 s keeps from * 1000 well inside qint64 when it is converted for
    // seekToMs.
    if (hasFrom && (!parseNumber(fromText, &from) || !(from >= 0) || from > 1e9)) {
        err << "pwctl replay: --from needs the seconds from the start of the recording (0 or more)\n";
        return PWCTL_USAGE;
    }
    // -1 stands for "no command". commandFromName gives a negative value for a name it does not
    // know.
    int command = -1;
    if (hasCommand) {
        command = LogDecisions::commandFromName(commandText);
        if (command < 0) {
            err << "pwctl replay: unknown referee command '" << commandText << "'; one of "
                << LogDecisions::commandNames().join(", ") << "\n";
            return PWCTL_USAGE;
        }
        if (hasFrom) {
            err << "pwctl replay: give --from or --from-command, not both\n";
            return PWCTL_USAGE;
        }
    }
    // The absolute path is used so that every later message names the full file.
    const QString path = QFileInfo(args.first()).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        err << "pwctl replay: cannot read " << path << "\n";
        return PWCTL_FAILED;
    }
    // A nonzero result from loadConfig is already an exit code, and it is passed through
    // unchanged.
    if (const int rc = pwctl::loadConfig(config)) return rc;

    // load() returns false only when nothing can be played. A damaged or overlong file can still
    // load, with fault() set, so that the part before the fault plays.
    std::unique_ptr<ReplaySource> source = ReplaySource::open(path);
    if (!source->load()) {
        err << "pwctl replay: " << path << ": " << source->fault().describe() << "\n";
        return PWCTL_FAILED;
    }
    // isOfficialLog is asked only after load(), because the kind of file is known once it has been
    // read.
    const bool official = source->isOfficialLog();
    if (hasCommand && !official) {
        err << "pwctl replay: --from-command needs an official game log; a .vdata recording holds no referee "
               "decisions\n";
        return PWCTL_USAGE;
    }
    // fault, tooLong and the item count are copied now because the source is moved into the player
    // below, after which this pointer is empty.
    const FileFault fault = source->fault();
    const bool tooLong = source->tooLong();
    const int items = source->items().size();
    // The duration in seconds comes from the last record's time. For example, a timeNs of
    // 90500000000 prints as 90.50 s. An empty source reports 0.
    const double total = items > 0 ? double(source->items().last().timeNs) / 1e9 : 0.0;

    const ReplayTargets targets = ReplayTargets::fromConfig(*Config::instance(), multicast);
    ReplaySender sender;
    QString why;
    if (!sender.open(targets, &why)) {
        err << "pwctl replay: " << why << "\n";
        return PWCTL_NETWORK;
    }
    // The player hands each record to the sender through this callback. sender is declared
    // earlier, so it is destroyed after player and outlives every call.
    ReplayPlayer player([&](ReplayKind kind, const QByteArray& payload) { return sender.send(kind, payload); });
    player.setSource(std::move(source));
    player.setSpeed(used);
    // Notices are flushed at once so that they appear while a long replay is still running.
    player.setNotice([&err](const QString& text) {
        err << "pwctl replay: " << text << "\n";
        err.flush();
    });
    // The earlier exclusivity check means at most one of startAtCommand and seekToMs takes effect.
    if (hasCommand && !player.startAtCommand(command)) {
        err << "pwctl replay: no referee decision " << LogDecisions::commandName(command) << " in " << path << "\n";
        return PWCTL_FAILED;
    }
    if (hasFrom) player.seekToMs(qint64(from * 1000));

    out << "replaying " << path << " (" << (official ? "official game log" : ".vdata recording") << ", " << items
        << " record(s), " << QString::number(total, 'f', 2) << " s) to " << describeTargets(targets, official)
        << " at speed " << used << "\n";
    // A fault with a successful load means only the records before the fault are played; tooLong
    // picks which explanation is shown.
    if (fault.isSet())
        out << (tooLong ? "the recording is too long to play whole; playing what lies before "
                        : "the file is damaged; playing what lies before ")
            << fault.describe() << "\n";
    out.flush();
    // player.run polls this flag and returns Stopped once an interrupt clears it.
    const std::atomic<bool>& running = pwctl::runUntilInterrupted();
    QElapsedTimer clock;
    clock.start();
    const ReplayPlayer::Result r = player.run(&running);
    const ReplayPlayer::Status s = player.status();
    out << "sent " << s.sent << " record(s) in " << QString::number(clock.elapsed() / 1000.0, 'f', 2)
        << " s: " << (r == ReplayPlayer::EndOfFile ? "end of file" : "stopped") << "\n";
    // The checks run in order and the later ones overwrite rc, so a send failure outranks a file
    // fault or a skipped record.
    int rc = PWCTL_OK;
    if (fault.isSet()) {
        err << "pwctl replay: " << path << ": " << fault.describe() << "\n";
        rc = PWCTL_FAILED;
    }
    if (s.badPayloads > 0) {
        err << "pwctl replay: skipped " << s.badPayloads << " record(s), first at "
            << player.firstBadPayload().describe() << "\n";
        rc = PWCTL_FAILED;
    }
    if (s.sendFailures > 0) {
        err << "pwctl replay: " << s.sendFailures << " datagram(s) could not be sent\n";
        rc = PWCTL_NETWORK;
    }
    return rc;
}

} // namespace

// Registers "replay" with its help text and runReplay as the handler.
PWCTL_COMMAND(replay, "replay",
              "  replay FILE [--config FILE] [--speed X] [--from SECONDS] [--from-command NAME] [--multicast]\n"
              "      Plays a .vdata recording or an official game log (.log, .log.gz) into the console's\n"
              "      inputs on this machine with the recorded rhythm. .vdata records go to 127.0.0.1 at\n"
              "      vision_communication.udp_port; an official log's vision goes to the SSL-Vision port\n"
              "      (raw_vision_port) when monitor.only_for_referee is set, else it is merged into\n"
              "      records for udp_port; its referee messages go to referee_communication.udp_port.\n"
              "      --speed 1/16 to 16 (2 = twice as fast), --from starts SECONDS into the recording,\n"
              "      --from-command at the first referee decision NAME (e.g. FORCE_START),\n"
              "      --multicast sends vision and referee to their groups with TTL 0 on loopback.\n"
              "      No record is waited for longer than 5 s: a longer gap is shortened (said once on stderr).",
              runReplay);
