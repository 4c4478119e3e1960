// pwctl doctor: listens on the vision and referee groups for a few seconds
// and says whether the field is ready, as the console's health strip does.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "health/FieldHealth.h"
#include "health/HealthListener.h"
#include "health/HealthWatch.h"
#include "settings/Config.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>

namespace {

// Fixed-point text with the given number of decimals: (12.345, 1) gives "12.3".
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Prints one line per vision source and per referee sender, then the report's own text and a
// tally. In arg, a negative field width pads on the right (left-aligned columns) and a positive
// one pads on the left.
void printText(QTextStream& out, const HealthReport& r)
{
    for (const VisionRow& v : r.vision) {
        // A negative camera number marks a row for a sender as a whole rather than for one camera.
        const QString camera = v.camera >= 0 ? QStringLiteral("camera %1").arg(v.camera) : QStringLiteral("sender");
        out << QStringLiteral("vision   %1 %2  %3 fps  longest gap %4 ms")
                   .arg(v.sender, -21)
                   .arg(camera, -9)
                   .arg(fixed(v.fps, 1), 5)
                   .arg(fixed(v.maxGapMs, 0), 4);
        if (v.hasDelay)
            out << QStringLiteral("  delay %1 ms, drift %2 ms/min").arg(fixed(v.delayMs, 0), fixed(v.driftMsPerMin, 0));
        out << "\n";
    }
    for (const RefereeRow& f : r.referee)
        out << QStringLiteral("referee  %1 %2 per second, last command %3\n")
                   .arg(f.sender, -21)
                   .arg(fixed(f.perSecond, 1))
                   .arg(f.lastCommand.isEmpty() ? QStringLiteral("none") : f.lastCommand);
    out << "\n" << r.toText();
    const int failed = r.reasons(HealthState::Failed).size();
    const int warnings = r.reasons(HealthState::Warning).size();
    // The tally counts the reasons at each state, so "The field is ready." appears only when
    // neither list has an entry.
    if (!failed && !warnings) out << "The field is ready.\n";
    else out << QStringLiteral("%1 failed, %2 warnings.\n").arg(failed).arg(warnings);
}

int runDoctor(const QStringList& argsIn)
{
    QStringList args = argsIn;
    QTextStream out(stdout);
    QTextStream err(stderr);
    QString configPath;
    QString secondsText;
    bool hasConfig = false;
    bool hasSeconds = false;
    // Options may appear in any order; hasConfig and hasSeconds tell a given value apart from the
    // default.
    if (!pwctl::takeValue(args, "--config", &configPath, &hasConfig) ||
        !pwctl::takeValue(args, "--seconds", &secondsText, &hasSeconds))
        return PWCTL_USAGE;
    const bool json = pwctl::takeFlag(args, "--json");
    const bool simulator = pwctl::takeFlag(args, "--simulator");
    if (!args.isEmpty()) {
        err << "pwctl doctor: unexpected argument '" << args.first() << "'\n";
        return PWCTL_USAGE;
    }
    double seconds = 5;
    if (hasSeconds) {
        bool ok = false;
        seconds = secondsText.toDouble(&ok);
        // !(seconds > 0) also rejects NaN, which a plain seconds <= 0 test would let through; 0
        // itself is refused as well.
        if (!ok || !(seconds > 0) || seconds > 3600) {
            err << "pwctl doctor: --seconds must be a number of seconds from 0 to 3600\n";
            return PWCTL_USAGE;
        }
    }
    // The configuration comes from --config if given, else from the file of the expected name in
    // the current folder, else from built-in defaults with a note on stderr.
    if (hasConfig) {
        if (const int rc = pwctl::loadConfig(configPath)) return rc;
    } else if (QFileInfo::exists(QLatin1String(Config::fileName()))) {
        if (const int rc = pwctl::loadConfig(QLatin1String(Config::fileName()))) return rc;
    } else {
        pwctl::useDefaultSettings();
        err << "pwctl doctor: no " << Config::fileName() << " here; using the default settings\n";
    }
    const Config* cfg = Config::instance();
    // --simulator switches only the vision group; the referee group and the multicast interface
    // stay those of the configuration.
    const QString visionHost = simulator ? cfg->simulator().visionHost : cfg->visionCommunication().rawVisionHost;
    const int visionPort = simulator ? cfg->simulator().visionPort : cfg->visionCommunication().rawVisionPort;
    const QString iface = cfg->visionCommunication().multicastInterface;

    FieldHealth health(cfg->healthSettings());
    // No console of its own here: one referee is the normal case, two are not.
    health.referee().setConsoleSends(false);
    health.setRefereeTtl(cfg->refereeCommunication().multicastTtl);
    health.setVisionExpected(true, QStringLiteral("%1:%2").arg(visionHost).arg(visionPort));
    HealthListener listener(&health);
    QString why;
    // The vision listener is opened first, and if it fails the referee one is not tried; why holds
    // the reason from whichever one failed.
    if (!listener.listenVision(visionHost, visionPort, iface, &why) ||
        !listener.listenReferee(QLatin1String(HealthWatch::kRefereeGroup), cfg->refereeCommunication().udpPort, iface,
                                &why)) {
        err << "pwctl doctor: cannot listen: " << why << "\n";
        return PWCTL_NETWORK;
    }
    // The listening note is left out with --json.
    if (!json)
        err << "pwctl doctor: listening " << seconds << " s on vision " << listener.visionGroup() << " and referee "
            << listener.refereeGroup() << "\n";
    err.flush();

    // The signal handler only clears the flag, so this timer polls it every 50 ms and quits the
    // event loop; an interrupt therefore still ends with a report of what was heard so far.
    const std::atomic<bool>& running = pwctl::runUntilInterrupted();
    QTimer interrupt;
    QObject::connect(&interrupt, &QTimer::timeout, [&] {
        if (!running.load()) QCoreApplication::quit();
    });
    interrupt.start(50);
    // Whichever comes first, the time limit or an interrupt, ends exec and leads on to the report.
    QTimer::singleShot(int(seconds * 1000), [] { QCoreApplication::quit(); });
    QCoreApplication::exec();

    const HealthReport report = health.report(HealthListener::steadyMs());
    if (json) out << QJsonDocument(report.toJson()).toJson(QJsonDocument::Compact) << "\n";
    else printText(out, report);
    // Only Ok exits 0; a warning alone already gives 1.
    return report.worst() == HealthState::Ok ? PWCTL_OK : PWCTL_FAILED;
}

} // namespace

PWCTL_COMMAND(doctor, "doctor",
              "  doctor [--seconds S] [--json] [--config FILE] [--simulator]\n"
              "      Listens S seconds (default 5) on the vision group (raw_vision_host:raw_vision_port;\n"
              "      --simulator: the simulator's vision group) and on the referee group\n"
              "      224.5.23.1:referee_communication.udp_port, and says whether the field is ready:\n"
              "      each camera's frames per second, longest gap, capture delay and clock drift;\n"
              "      every referee sender (two at once are a failure: the robots obey both);\n"
              "      the referee's multicast time-to-live (1 is a warning). --json prints one\n"
              "      object {\"vision\": [...], \"referee\": [...], \"warnings\": [...], \"failed\": [...]}.\n"
              "      Exit 0 when everything is ok, 1 on any warning or failure, 4 when it cannot listen.",
              runDoctor);
