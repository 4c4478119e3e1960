// pwctl referee: sends one referee datagram as the referee page would.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "match/MatchClock.h"
#include "match/RefereeCommandSender.h"
#include "match/RefereeRepeater.h"

#include <QEventLoop>
#include <QTextStream>
#include <QTimer>

namespace {

// The sender's developer traces ("Send cmd successfully") would only clutter
// a script's stderr; pwctl reports the result itself.
void dropDebugOutput(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Only debug messages are dropped; warnings and worse are printed as bare text, without
    // category or context.
    if (type != QtDebugMsg) QTextStream(stderr) << text << "\n";
}

// An absent option leaves *out unchanged and returns true; "-1", "2.5" or anything above 1000000
// is refused.
bool takeCount(QStringList& args, const QString& name, quint32* out)
{
    QString text;
    bool present;
    if (!pwctl::takeValue(args, name, &text, &present)) return false;
    if (!present) return true;
    bool ok = false;
    const uint v = text.toUInt(&ok);
    if (!ok || v > 1000000) {
        QTextStream(stderr) << "pwctl referee: " << name << " must be a whole number\n";
        return false;
    }
    *out = v;
    return true;
}

// An absent option leaves *out unchanged; the value must lie strictly between -100000 and 100000,
// and the negated test also refuses NaN.
bool takeCentimetres(QStringList& args, const QString& name, double* out)
{
    QString text;
    bool present;
    if (!pwctl::takeValue(args, name, &text, &present)) return false;
    if (!present) return true;
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !(v > -100000 && v < 100000)) {
        QTextStream(stderr) << "pwctl referee: " << name << " must be a number of centimetres\n";
        return false;
    }
    *out = v;
    return true;
}

int runReferee(const QStringList& argsIn)
{
    QStringList args = argsIn;
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The default path is written out here rather than taken from Config::fileName().
    QString configPath = QStringLiteral("./pitchwright_conf.json");
    QString envir, yellowName, blueName;
    bool hasEnvironment, hasYellowName, hasBlueName;
    if (!pwctl::takeValue(args, "--config", &configPath) ||
        !pwctl::takeValue(args, "--envir", &envir, &hasEnvironment) ||
        !pwctl::takeValue(args, "--yellow-name", &yellowName, &hasYellowName) ||
        !pwctl::takeValue(args, "--blue-name", &blueName, &hasBlueName))
        return PWCTL_USAGE;
    const bool ms = pwctl::takeFlag(args, "--ms");
    double x = 0, y = 0;
    RefereeTeamValues yellow, blue;
    bool scoreGiven[2] = {false, false};
    if (!takeCentimetres(args, "--x", &x) || !takeCentimetres(args, "--y", &y)) return PWCTL_USAGE;
    // --seconds S: keep sending the decision again for S seconds, every
    // --resend-ms (default referee_communication.resend_ms), as during a match.
    quint32 resendMs = 0, seconds = 0;
    // Presence is checked before takeCount removes the option, because an explicit --resend-ms 0
    // must win over the configured value.
    const bool resendGiven = args.contains("--resend-ms");
    if (!takeCount(args, "--resend-ms", &resendMs) || !takeCount(args, "--seconds", &seconds)) return PWCTL_USAGE;
    // takeCount already caps at 1000000; these are the tighter limits for the two durations.
    if (resendMs > 60000 || seconds > 3600) {
        err << "pwctl referee: --resend-ms is 0..60000 and --seconds 0..3600\n";
        return PWCTL_USAGE;
    }
    // As with --resend-ms, presence is checked first: a given score, even 0, replaces the score
    // from the configuration.
    scoreGiven[0] = args.contains("--yellow-score");
    scoreGiven[1] = args.contains("--blue-score");
    // --yellow-cards / --blue-cards: that team's yellow cards.
    if (!takeCount(args, "--yellow-score", &yellow.score) || !takeCount(args, "--blue-score", &blue.score) ||
        !takeCount(args, "--yellow-red-cards", &yellow.redCards) ||
        !takeCount(args, "--blue-red-cards", &blue.redCards) ||
        !takeCount(args, "--yellow-cards", &yellow.yellowCards) || !takeCount(args, "--blue-cards", &blue.yellowCards))
        return PWCTL_USAGE;
    if (args.size() != 1) {
        err << "pwctl referee: expected one SELECTOR"
            << (args.size() > 1 ? QStringLiteral(", got '%1'").arg(args.join(' ')) : QString()) << "\n";
        return PWCTL_USAGE;
    }
    bool ok = false;
    const int selector = args.first().toInt(&ok);
    // toInt also accepts negative numbers, so these are refused separately; which non-negative
    // numbers actually send something is decided by commandForSelector.
    if (!ok || selector < 0) {
        err << "pwctl referee: SELECTOR must be a number (0-3, 10-14, 17, 20-24, 27, 30-33, 49)\n";
        return PWCTL_USAGE;
    }
    if (RefereeCommandSender::commandForSelector(selector) < 0) {
        err << "pwctl referee: selector " << selector << " sends nothing\n";
        return PWCTL_USAGE;
    }
    // A name too long for one datagram used to fail as a network error (4).
    const struct {
        bool given;
        // Bound to yellowName or blueName, which outlive this array because both live until the
        // end of the function.
        const QString& name;
        const char* option;
    } names[] = {{hasYellowName, yellowName, "--yellow-name"}, {hasBlueName, blueName, "--blue-name"}};
    for (const auto& n : names) {
        // Only names given on the command line are checked; names taken from the configuration are
        // used as they are.
        const QString problem = n.given ? RefereeCommandSender::teamNameProblem(n.name) : QString();
        if (!problem.isEmpty()) {
            err << "pwctl referee: " << n.option << " " << problem << "\n";
            return PWCTL_USAGE;
        }
    }
    if (hasEnvironment && envir != "simu" && envir != "real") {
        err << "pwctl referee: --envir must be simu or real\n";
        return PWCTL_USAGE;
    }
    // The configuration is loaded only once every argument has passed its checks.
    if (const int rc = pwctl::loadConfig(configPath)) return rc;

    Config* config = Config::instance();
    const TeamConfig* teams[2] = {config->teamConfig(0), config->teamConfig(1)};
    // Name precedence: the command line first, then the configured team, then the colour word.
    yellow.name = hasYellowName ? yellowName : (teams[0] ? teams[0]->name() : QStringLiteral("yellow"));
    blue.name = hasBlueName ? blueName : (teams[1] ? teams[1]->name() : QStringLiteral("blue"));
    // A negative configured score is sent as 0.
    if (!scoreGiven[0] && teams[0]) yellow.score = quint32(qMax(0, teams[0]->score()));
    if (!scoreGiven[1] && teams[1]) blue.score = quint32(qMax(0, teams[1]->score()));

    RefereeChannel channel;
    channel.refereeHost = config->refereeCommunication().udpHost;
    channel.refereePort = config->refereeCommunication().udpPort;
    channel.multicastInterface = config->visionCommunication().multicastInterface;
    channel.multicastTtl = config->refereeCommunication().multicastTtl;
    // Installed before the sender is constructed so that its traces are filtered too; it stays in
    // place for the rest of the process.
    qInstallMessageHandler(dropDebugOutput);
    RefereeCommandSender sender(channel);
    const bool real = hasEnvironment ? envir == "real" : config->environment() == REAL;
    // 2 stands for the real field and 1 for the simulator; --envir overrides the configuration's
    // environment.
    sender.setEnvironment(real ? 2 : 1);
    sender.setMsMode(ms);

    const RefereeDestination to = sender.destination();
    // An unusable destination is a configuration problem, so it exits with PWCTL_CONFIG before any
    // send is tried.
    if (to.host.isNull() || to.port == 0) {
        err << "pwctl referee: bad referee destination " << channel.refereeHost << ":" << channel.refereePort << "\n";
        return PWCTL_CONFIG;
    }
    const bool sent = sender.sendCommand(selector, yellow, blue, QPointF(x, y));
    // Read even when the send failed, so that the error message can name the command.
    const SSL_Referee& msg = sender.lastMessage();
    const QString name = QString::fromStdString(SSL_Referee::Command_Name(msg.command()));
    if (!sent) {
        err << "pwctl referee: sending " << name << " to " << to.host.toString() << ":" << to.port << " failed\n";
        return PWCTL_NETWORK;
    }
    out << "sent " << name << " (selector " << selector << ", counter " << msg.command_counter() << ") to "
        << to.host.toString() << ":" << to.port << ", " << sender.lastSize() << " bytes\n";
    // Without --seconds exactly one datagram is sent.
    if (seconds == 0) return PWCTL_OK;

    // The same repeat rule as the referee page: same command, counter and
    // timestamps; with nothing changing here every repeat is the same bytes.
    out.flush();
    SystemMatchClock clock;
    RefereeRepeater repeater(&sender, &clock);
    // Only the team values from the command line and configuration are set; the match values stay
    // at their defaults.
    const RefereeSnapshot fixed{yellow, blue, RefereeMatchValues()};
    // Handed out again at every repeat, so never moved from.
    repeater.setSnapshotSource([fixed] { return fixed; }); // NOLINT(performance-no-automatic-move)
    // An explicit --resend-ms wins, 0 included; otherwise the configured value, with a negative
    // value treated as 0.
    repeater.setInterval(int(resendGiven ? resendMs : quint32(qMax(0, config->refereeCommunication().resendMs))));
    repeater.setActive(true);
    repeater.decisionSent();
    QEventLoop loop;
    // The repeater's sends happen inside this event loop; --seconds 5 with a 100 ms interval gives
    // roughly 50 repeats before quit.
    QTimer::singleShot(int(seconds) * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    out << "repeated " << repeater.repeatsSent() << " times every " << repeater.interval() << " ms over " << seconds
        << " s\n";
    return PWCTL_OK;
}

} // namespace

PWCTL_COMMAND(referee, "referee",
              "  referee SELECTOR [--config FILE] [--envir simu|real] [--ms] [--x CM --y CM]\n"
              "          [--yellow-score N] [--blue-score N] [--yellow-cards N] [--blue-cards N]\n"
              "          [--yellow-red-cards N] [--blue-red-cards N] [--yellow-name T] [--blue-name T]\n"
              "          [--seconds S [--resend-ms N]]\n"
              "      Sends one SSL_Referee datagram as the referee page would (selectors: 0 start,\n"
              "      1 stop, 2 force start, 3 halt, 10-14 / 20-24 yellow / blue kickoff, direct,\n"
              "      indirect, penalty, timeout, 17 / 27 ball placement at --x/--y, 30-33 goals,\n"
              "      49 end of match) and prints the destination and size. --cards count yellow\n"
              "      cards. Real field: 224.5.23.1 with --ms, else 127.0.0.1; simulator: the\n"
              "      configured referee host. Port: referee_communication.udp_port. --seconds S\n"
              "      sends the same datagram again every N ms (default referee_communication.resend_ms)\n"
              "      for S seconds, as the referee page does during a match. A team name T has at\n"
              "      most 32 characters and no control characters.",
              runReferee);
