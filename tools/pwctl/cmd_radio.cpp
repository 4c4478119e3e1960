// pwctl radio: robot command packets and the transmitter, without the GUI.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "settings/Types.h"
#include "radio/RobotPacket.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>
#include <QTextStream>
#include <QThread>

namespace {

// The serial speed handed to openTransmitter by both search and drive.
constexpr int kBaudRate = 115200;
// A robot reporting a = 120 is shown as 120 × 0.09885 = 11.862 V.
constexpr double kVoltsPerUnit = 0.09885; // robot report value a -> battery volts

// Option values are keyed by their full name with the leading "--"; flags are only those words the
// caller lists as flags.
struct Args {
    QHash<QString, QString> values;
    QSet<QString> flags;
    // Holds the first problem only: every later check leaves it alone once it is set, so the user
    // sees the earliest error.
    QString error;

    bool has(const QString& name) const { return values.contains(name); }
    // Integer option; missing -> fallback (or an error when required).
    int number(const QString& name, int fallback, bool required = false)
    {
        if (!values.contains(name)) {
            if (required && error.isEmpty()) error = name + " is required";
            return fallback;
        }
        bool ok = false;
        // Text such as "3.5" or "abc" fails toInt, so the fallback comes back along with an error.
        const int v = values.value(name).toInt(&ok);
        if (!ok && error.isEmpty()) error = name + " needs a whole number";
        return ok ? v : fallback;
    }
};

// Any word starting with -- that is not a listed flag takes the next word as its value, even
// another option: "--id --vx 5" stores --id = "--vx" and then reports "unexpected argument 5". A
// repeated option keeps its last value, and an option at the very end with nothing after it is an
// unexpected argument.
Args parse(const QStringList& list, const QStringList& flagNames)
{
    Args a;
    for (int i = 0; i < list.size(); ++i) {
        const QString& arg = list[i];
        if (flagNames.contains(arg)) {
            a.flags.insert(arg);
        } else if (arg.startsWith("--") && i + 1 < list.size()) {
            a.values.insert(arg, list[++i]);
        } else if (a.error.isEmpty()) {
            a.error = "unexpected argument " + arg;
        }
    }
    return a;
}

// Bytes 0x0a 0xff print as "0A FF".
QString hexLine(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ').toUpper()); }

// Skips the check when an error is already set, and its result means "no error so far", not "this
// value is in range".
bool inRange(Args& a, const QString& name, int value, int low, int high)
{
    if (a.error.isEmpty() && (value < low || value > high))
        a.error = QStringLiteral("%1 must be %2..%3").arg(name).arg(low).arg(high);
    return a.error.isEmpty();
}

// A speed must fit a packet (nine magnitude bits); refused here rather than
// sent as the nearest value the operator did not ask for.
void speedsInRange(Args& a, int vx, int vy, int r)
{
    inRange(a, "--vx", vx, -RobotPacket::kMaxSpeed, RobotPacket::kMaxSpeed);
    inRange(a, "--vy", vy, -RobotPacket::kMaxSpeed, RobotPacket::kMaxSpeed);
    inRange(a, "--r", r, -RobotPacket::kMaxSpeed, RobotPacket::kMaxSpeed);
}

// The console's configuration: --config FILE, else the current folder's file
// when there is one, else the built-in defaults.
int loadSettings(const Args& a, const char* command, QTextStream& err)
{
    // An explicit --config is loaded even when the current folder has its own file; loadConfig's
    // nonzero code becomes the exit code.
    if (a.has("--config")) return pwctl::loadConfig(a.values.value("--config"));
    if (QFileInfo::exists(QLatin1String(Config::fileName())))
        return pwctl::loadConfig(QLatin1String(Config::fileName()));
    pwctl::useDefaultSettings();
    // The notice goes to standard error, which keeps standard output to the command's own lines.
    err << command << ": no " << Config::fileName() << " here; using the default settings\n";
    return PWCTL_OK;
}

// The yellow team's transmitter, with the settings of the configuration file
// unless the command line overrides them.
void configure(TeamConfig& team, Args& a)
{
    const Config* config = Config::instance();
    TeamConfig::TransmitterOptions o;
    // --device and --version override the configuration; a bad --version is only recorded in
    // a.error here, which is why callers check the error again after configure.
    o.devicePattern = a.values.value("--device", config->wirelessCommunication().serialDevice);
    o.version = a.number("--version", config->wirelessCommunication().version);
    // The send interval always comes from the configuration; there is no command-line option for
    // it.
    o.sendIntervalMs = config->velocities().sendInterval;
    o.dumpTraffic = false;
    team.setTransmitterOptions(o);
}

int runPacket(const QStringList& list, QTextStream& out, QTextStream& err)
{
    // Only --chip and --suck are flags here; every other option must be followed by its value.
    Args a = parse(list, {"--chip", "--suck"});
    // A missing required option yields 0 and sets the error, so the range checks that follow keep
    // the first message rather than adding their own.
    const int version = a.number("--version", 0, true);
    RobotCommand cmd;
    cmd.id = a.number("--id", 0, true);
    cmd.vx = a.number("--vx", 0, true);
    cmd.vy = a.number("--vy", 0, true);
    cmd.r = a.number("--r", 0, true);
    cmd.kickPower = a.number("--power", 0);
    cmd.chip = a.flags.contains("--chip");
    cmd.suck = a.flags.contains("--suck");
    const int frequency = a.number("--freq", 0);
    if (a.error.isEmpty() && version != 2011 && version != 2016) a.error = "--version must be 2011 or 2016";
    inRange(a, "--id", cmd.id, 1, 16);
    speedsInRange(a, cmd.vx, cmd.vy, cmd.r);
    inRange(a, "--power", cmd.kickPower, 0, RobotPacket::kMaxKickPower);
    inRange(a, "--freq", frequency, 0, 15);
    if (!a.error.isEmpty()) {
        err << "radio packet: " << a.error << "\n";
        return PWCTL_USAGE;
    }
    // Pure encoding: no configuration is loaded and no transmitter is opened.
    out << hexLine(RobotPacket::command(version, cmd, frequency)) << "\n";
    return PWCTL_OK;
}

int runSearch(const QStringList& list, QTextStream& out, QTextStream& err)
{
    Args a = parse(list, {});
    const int port = a.number("--port", 0, true);
    const int frequency = a.number("--freq", 0, true);
    const int seconds = a.number("--seconds", 4);
    inRange(a, "--port", port, 0, 99);
    inRange(a, "--freq", frequency, 1, 15);
    inRange(a, "--seconds", seconds, 1, 3600);
    if (!a.error.isEmpty()) {
        err << "radio search: " << a.error << "\n";
        return PWCTL_USAGE;
    }
    // Settings are loaded only after the arguments check out, so a usage error never reads a
    // configuration file.
    if (const int rc = loadSettings(a, "radio search", err)) return rc;
    TeamConfig team(QStringLiteral("yellow"), 0);
    configure(team, a);
    if (!a.error.isEmpty()) {
        err << "radio search: " << a.error << "\n";
        return PWCTL_USAGE;
    }
    // A transmitter that cannot be opened exits with PWCTL_DEVICE, which the help text gives as 5.
    if (!team.openTransmitter(port, frequency, kBaudRate)) {
        err << "radio search: cannot open the transmitter on port " << port << ": " << team.transmitterError() << "\n";
        return PWCTL_DEVICE;
    }
    team.startSearch();
    QElapsedTimer clock;
    clock.start();
    // Same poll as the control page: ids 0..10, 100 ms apart.
    for (int id = 0; clock.elapsed() < seconds * 1000; id = (id + 1) % 11) {
        team.sendStatusQuery(id);
        QThread::msleep(100);
    }
    std::map<int, TeamConfig::RobotInfo> robots;
    team.getRobotInfo(robots);
    // Read before closeTransmitter, after which the transmitter is closed in any case and could no
    // longer tell a lost device apart.
    const bool lost = !team.transmitterIsOpen();
    team.closeTransmitter();
    // Robots that answered are listed even when the transmitter was lost; std::map keeps them in
    // id order.
    for (const auto& r : robots)
        out << QStringLiteral("robot %1 a=%2 b=%3 battery=%4V\n")
                   .arg(r.first)
                   .arg(r.second.a)
                   .arg(r.second.b)
                   .arg(r.second.a * kVoltsPerUnit, 0, 'g', 6);
    // A lost transmitter takes precedence over an empty result, so it exits with the device code
    // rather than 1.
    if (lost) {
        err << "radio search: the transmitter went away\n";
        return PWCTL_DEVICE;
    }
    if (robots.empty()) {
        err << "radio search: no robot answered\n";
        return PWCTL_FAILED;
    }
    return PWCTL_OK;
}

int runDrive(const QStringList& list, QTextStream& out, QTextStream& err)
{
    Args a = parse(list, {});
    const int port = a.number("--port", 0, true);
    const int frequency = a.number("--freq", 0, true);
    const int id = a.number("--id", 0, true);
    const int vx = a.number("--vx", 0, true);
    const int vy = a.number("--vy", 0, true);
    const int r = a.number("--r", 0, true);
    // Unlike search, drive has no default duration: --seconds is required and limited to 1..600.
    const int seconds = a.number("--seconds", 0, true);
    inRange(a, "--port", port, 0, 99);
    inRange(a, "--freq", frequency, 1, 15);
    inRange(a, "--id", id, 1, 16);
    speedsInRange(a, vx, vy, r);
    inRange(a, "--seconds", seconds, 1, 600);
    if (!a.error.isEmpty()) {
        err << "radio drive: " << a.error << "\n";
        return PWCTL_USAGE;
    }
    if (const int rc = loadSettings(a, "radio drive", err)) return rc;
    TeamConfig team(QStringLiteral("yellow"), 0);
    configure(team, a);
    if (!a.error.isEmpty()) {
        err << "radio drive: " << a.error << "\n";
        return PWCTL_USAGE;
    }
    if (!team.openTransmitter(port, frequency, kBaudRate)) {
        err << "radio drive: cannot open the transmitter on port " << port << ": " << team.transmitterError() << "\n";
        return PWCTL_DEVICE;
    }
    // The floor of 1 ms matters because an interval of 0 would leave next at 0 and send as fast as
    // the loop can run.
    const int interval = qMax(1, Config::instance()->velocities().sendInterval);
    QElapsedTimer clock;
    clock.start();
    int sent = 0;
    // Send times are fixed at 0, interval, 2 × interval, … from the start, so a late send does not
    // delay the following ones; with a 20 ms interval, 3 seconds gives sends at 0..2980 ms, i.e.
    // 150 commands.
    for (qint64 next = 0; clock.elapsed() < seconds * 1000; next += interval) {
        // When the loop is already behind, wait is zero or negative and the next command goes out
        // at once to catch up.
        const qint64 wait = next - clock.elapsed();
        if (wait > 0) QThread::msleep(static_cast<unsigned long>(wait));
        // A failed send ends the run at once with the device exit code.
        if (!team.sendRobotCommand(id, vx, vy, r, false, 0, false)) {
            err << "radio drive: the transmitter went away after " << sent << " commands\n";
            return PWCTL_DEVICE;
        }
        ++sent;
    }
    // Leave the robot standing, not driving on its last command.
    team.sendRobotCommand(id, 0, 0, 0, false, 0, false);
    // Closing purges the output queue; give the stop command time to leave.
    QThread::msleep(static_cast<unsigned long>(qMax(100, 2 * interval)));
    team.closeTransmitter();
    // Only the periodic commands are counted; the final stop command is not included.
    out << "sent " << sent << " commands to robot " << id << "\n";
    return PWCTL_OK;
}

int runRadio(const QStringList& args)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    // The port's per-frame traces are for developers, not for this output.
    QLoggingCategory::setFilterRules(QStringLiteral("pw.serial.debug=false"));
    // With no arguments value(0) is an empty string, which matches no subcommand and gets the
    // usage message.
    const QString sub = args.value(0);
    const QStringList rest = args.mid(1);
    if (sub == "packet") return runPacket(rest, out, err);
    if (sub == "search") return runSearch(rest, out, err);
    if (sub == "drive") return runDrive(rest, out, err);
    err << "radio: expected packet, search or drive (see pwctl radio --help)\n";
    return PWCTL_USAGE;
}

} // namespace

PWCTL_COMMAND(radio, "radio",
              "radio packet --version 2011|2016 --id N --vx V --vy V --r V [--chip] [--power P] [--suck] [--freq F]\n"
              "    prints the 25-byte robot command packet in hex (speeds -511..511, power 0..127)\n"
              "radio search --port N --freq F [--seconds S] [--config FILE] [--device PATTERN] [--version V]\n"
              "    tunes the transmitter, polls robots for S seconds (default 4) and lists those\n"
              "    that answer with a valid report (id 1..16, battery 0.1..20 V); exit 1 when\n"
              "    none did, 5 when the transmitter cannot be opened\n"
              "radio drive --port N --freq F --id N --vx V --vy V --r V --seconds S [--config FILE]\n"
              "    [--device PATTERN] [--version V]\n"
              "    sends the command every send_interval for S seconds, then a stop command\n"
              "    (PATTERN maps the port number to a device, e.g. /dev/ttyUSB%1; default from\n"
              "    wireless_communication.serial_device; version and send_interval also come from\n"
              "    the configuration: --config FILE, else ./pitchwright_conf.json when present,\n"
              "    else the defaults, which pwctl says it uses)",
              runRadio);
