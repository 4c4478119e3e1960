/*
 * Reads the JSON root of the settings file into a ConfigSections record, one reader function per
 * section. Each reader passes the record's current value to SettingsReader as the default, with a
 * range where one applies, and writes the result back. SettingsReader records any value it cannot
 * use. readConfigSections runs the readers in kReaders order, logs every note as a warning and
 * appends the notes to the caller's list. The order matters: readSimulator builds its default
 * program from the program section read just before it. checkCompetitionTimes tests a set of match
 * times against the same limits that readCompetition uses.
 */
#include "settings/ConfigSections.h"

#include "base/Logger.h"
#include "settings/SettingsReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <limits>

namespace {

// Limits of the values that cannot be clamped sensibly: ports, the match
// clock (a day at most), counts and the radio period.
constexpr qint64 kMaxPort = 65535;
// 24 * 3600 = 86400 seconds, the upper bound for every competition time.
constexpr qint64 kMaxSeconds = 24 * 3600;
// A repeat rarer than once a minute no longer helps a robot that missed a decision.
constexpr qint64 kMaxResendMs = 60000;
constexpr qint64 kMaxTimeouts = 99;
constexpr qint64 kMaxSendInterval = 10000;

using Section = SettingsReader::Section;

// A missing key and an explicit null are treated alike: the default is used and no note is made.
bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// Ports run from lo to 65535; lo is 1 unless the caller passes another value, so 0 is accepted
// only where a caller allows it.
int port(SettingsReader& r, const Section& s, const char* key, int def, qint64 lo = 1)
{
    return static_cast<int>(r.integer(s, key, def, lo, kMaxPort));
}

// Only a lower bound is passed, by default the smallest int.
int integer(SettingsReader& r, const Section& s, const char* key, int def, int lo = std::numeric_limits<int>::min())
{
    return static_cast<int>(r.integer(s, key, def, lo));
}

// One reader per section; each reads its own part of root into the record.
void readVision(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    // The reference makes each current field both the default and the place the result goes, so a
    // fresh record yields the header defaults for missing keys.
    VisionCommunication& v = all.vision;
    const auto s = r.section(root, QStringLiteral("vision_communication"));
    v.udpHost = r.text(s, "udp_host", v.udpHost);
    v.udpPort = port(r, s, "udp_port", v.udpPort);
    v.rawVisionHost = r.text(s, "raw_vision_host", v.rawVisionHost);
    v.rawVisionPort = port(r, s, "raw_vision_port", v.rawVisionPort);
    v.multicastInterface = r.text(s, "multicast_interface", v.multicastInterface);
}

void readReferee(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    RefereeCommunication& v = all.referee;
    const auto s = r.section(root, QStringLiteral("referee_communication"));
    v.udpHost = r.text(s, "udp_host", v.udpHost);
    v.udpPort = port(r, s, "udp_port", v.udpPort);
    v.udpHost2 = r.text(s, "udp_host2", v.udpHost2);
    v.udpPort2 = port(r, s, "udp_port2", v.udpPort2, 0); // 0: no second destination
    v.resendMs = static_cast<int>(r.integer(s, "resend_ms", v.resendMs, 0, kMaxResendMs));
    // The TTL field of an IP header is one byte, and 0 would never leave the host, hence 1..255.
    v.multicastTtl = static_cast<int>(r.integer(s, "multicast_ttl", v.multicastTtl, 1, 255));
}

void readInfo(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    InfoCommunication& v = all.info;
    const auto s = r.section(root, QStringLiteral("info_communication"));
    v.udpHost = r.text(s, "udp_host", v.udpHost);
    v.udpPort = port(r, s, "udp_port", v.udpPort);
    // With a lower bound of 2, the port below is at least 1.
    v.dataUdpPort = port(r, s, "data_udp_port", v.dataUdpPort, 2); // debug drawings use the port below
}

void readReport(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    ReportCommunication& v = all.report;
    const auto s = r.section(root, QStringLiteral("report_communication"));
    v.udpPort = port(r, s, "udp_port", v.udpPort);
    v.basePort = port(r, s, "base_port", v.basePort);
    v.outputInterval = integer(r, s, "output_interval", v.outputInterval);
}

void readWireless(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    WirelessCommunication& v = all.wireless;
    const auto s = r.section(root, QStringLiteral("wireless_communication"));
    v.version = integer(r, s, "version", v.version);
    v.serialDevice = r.text(s, "serial_device", v.serialDevice);
}

void readCompetition(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    CompetitionTimes& v = all.competition;
    const auto s = r.section(root, QStringLiteral("competition"));
    // A half lasts at least one second, while the other times may be 0; all are capped at
    // kMaxSeconds.
    v.halfTime = r.integer(s, "half_time", v.halfTime, 1, kMaxSeconds);
    v.extraHalfTime = r.integer(s, "extra_half_time", v.extraHalfTime, 0, kMaxSeconds);
    v.timeoutTime = r.integer(s, "timeout_time", v.timeoutTime, 0, kMaxSeconds);
    v.timeoutCount = static_cast<int>(r.integer(s, "timeout_count", v.timeoutCount, 0, kMaxTimeouts));
    v.breakTime = r.integer(s, "break_time", v.breakTime, 0, kMaxSeconds);
}

void readRoles(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    Roles& v = all.roles;
    // Roles come only from the file; a missing or unusable list leaves both lists empty.
    v.names.clear();
    v.codes.clear();
    const QJsonValue roles = root.value(QLatin1String("roles"));
    // A value that is not an array is noted with "[]" as the value used; QJsonValue::toArray then
    // yields an empty array, so the loop reads nothing.
    if (!roles.isArray() && !isAbsent(roles))
        r.note(QStringLiteral("roles"), roles, IgnoredSetting::NotAList, QString(), QStringLiteral("[]"));
    const QJsonArray list = roles.toArray();
    for (int i = 0; i < list.size(); ++i) {
        const QString path = QStringLiteral("roles[%1]").arg(i);
        if (!list.at(i).isObject()) { // names and codes stay pairwise
            r.note(path, list.at(i), IgnoredSetting::NotAnEntry, QString(), QString());
            continue;
        }
        const Section role{path, list.at(i).toObject()};
        // The empty default keeps an entry even without a name or code, so names[i] and codes[i]
        // stay the same role.
        v.names << r.text(role, "name", QString());
        v.codes << r.text(role, "code", QString());
    }
}

void readVelocities(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    Velocities& v = all.velocities;
    const auto s = r.section(root, QStringLiteral("velocities"));
    // The ranges passed here match the ones in the Velocities field comments.
    v.moveVel = r.clamped(s, "move_vel", v.moveVel, 1, 255);
    v.flatShotVel = r.clamped(s, "flat_shot_vel", v.flatShotVel, 1, 127);
    v.jumpShotVel = r.clamped(s, "jump_shot_vel", v.jumpShotVel, 1, 127);
    v.suckBallVel = r.clamped(s, "suck_ball_vel", v.suckBallVel, 1, 10);
    v.rotateVel = r.clamped(s, "rotate_vel", v.rotateVel, 10, 250);
    v.sendInterval = static_cast<int>(r.integer(s, "send_interval", v.sendInterval, 1, kMaxSendInterval));
}

void readVoltages(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    Voltages& v = all.voltages;
    const auto s = r.section(root, QStringLiteral("valtages"));
    v.minBattery = r.real(s, "min_battery_val", v.minBattery);
    v.maxBattery = r.real(s, "max_battery_val", v.maxBattery);
    // The warning default lies 20% of the way from min to max just read: 13.2 + 0.2 × (16.8 −
    // 13.2) = 13.92, which matches the struct default. The field's earlier value is not used as
    // the default.
    v.warnBattery = r.real(s, "warn_battery_val", v.minBattery + 0.2f * (v.maxBattery - v.minBattery));
    v.minCapacity = r.real(s, "min_capacity_val", v.minCapacity);
    v.maxCapacity = r.real(s, "max_capacity_val", v.maxCapacity);
    // Without a capacity warning level in the file, the warning starts at the minimum capacity.
    v.warnCapacity = r.real(s, "warn_capacity_val", v.minCapacity);
}

void readStrategies(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    all.detectScript = r.boolean(r.section(root, QStringLiteral("strategies")), "detect_script", all.detectScript);
}

void readMonitor(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    MonitorSettings& v = all.monitor;
    const auto s = r.section(root, QStringLiteral("monitor"));
    v.startDetectCnt = integer(r, s, "start_detect_cnt", v.startDetectCnt);
    v.onlyForReferee = r.boolean(s, "only_for_referee", v.onlyForReferee);
    v.cameraNumbers = integer(r, s, "camera_numbers", v.cameraNumbers);
    // The upper end depends on the "fields" list; the store checks it.
    v.fieldType = integer(r, s, "field_type", v.fieldType, 0);
}

void readProgram(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    ProgramSettings& v = all.program;
    const auto s = r.section(root, QStringLiteral("program"));
    v.programPath = r.text(s, "program_path", v.programPath);
    v.simuExe = r.text(s, "simu_exe", v.simuExe);
    v.backExe = r.text(s, "back_exe", v.backExe);
}

// After the program section: a missing simulator.program is the demo simulator there.
void readSimulator(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    SimulatorSettings& v = all.simulator;
    const auto s = r.section(root, QStringLiteral("simulator"));
    v.host = r.text(s, "host", v.host);
    v.visionHost = r.text(s, "vision_host", v.visionHost);
    v.visionPort = port(r, s, "vision_port", v.visionPort);
    v.controlPort = port(r, s, "control_port", v.controlPort);
    // With the defaults, "bin/" + "/" + "Gloamrun.exe" cleans to "bin/Gloamrun.exe", and the chop
    // gives "bin/Gloamrun", the struct default.
    QString demo = QDir::cleanPath(all.program.programPath + QLatin1Char('/') + all.program.simuExe.trimmed());
    if (demo.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) demo.chop(4);
    // The result is trimmed, so whitespace-only text becomes empty, which means an already running
    // simulator is used.
    v.program = r.text(s, "program", demo).trimmed();
    // Arguments come only from the file; a missing list leaves none.
    v.arguments.clear();
    const QJsonValue arguments = s.values.value(QLatin1String("arguments"));
    if (!arguments.isArray() && !isAbsent(arguments))
        r.note(QStringLiteral("simulator.arguments"), arguments, IgnoredSetting::NotAList, QString(),
               QStringLiteral("[]"));
    const QJsonArray list = arguments.toArray();
    for (int i = 0; i < list.size(); ++i) {
        // Strings are kept in file order, and other elements are noted and dropped without
        // stopping the loop.
        if (list.at(i).isString()) v.arguments << list.at(i).toString();
        else
            r.note(QStringLiteral("simulator.arguments[%1]").arg(i), list.at(i), IgnoredSetting::NotAText, QString(),
                   QString());
    }
}

void readUpdate(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    // Only a lower bound of 1 MB is passed.
    all.update.maxPackageMb = static_cast<int>(
        r.integer(r.section(root, QStringLiteral("update")), "max_package_mb", all.update.maxPackageMb, 1));
}

void readInterface(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    InterfaceSettings& v = all.interfaceSettings;
    const auto s = r.section(root, QStringLiteral("interface"));
    // The language must be one of InterfaceSettings::languages().
    v.language = r.word(s, "language", v.language, InterfaceSettings::languages());
    v.website = r.text(s, "website", v.website).trimmed();
}

void readHealth(SettingsReader& r, const QJsonObject& root, ConfigSections& all)
{
    HealthSettings& v = all.health;
    const auto s = r.section(root, QStringLiteral("health"));
    v.visionRatePercent = static_cast<int>(r.integer(s, "vision_rate_warning_percent", v.visionRatePercent, 1, 100));
    v.visionGapMs = static_cast<int>(r.integer(s, "vision_gap_warning_ms", v.visionGapMs, 1, 60000));
    v.cameraStoppedMs = static_cast<int>(r.integer(s, "camera_stopped_ms", v.cameraStoppedMs, 100, 60000));
    // The value goes through clamped as a float and is stored back into a double.
    v.visionExpectedFps = r.clamped(s, "vision_expected_fps", float(v.visionExpectedFps), 0, 1000);
    v.visionDriftMsPerMin =
        static_cast<int>(r.integer(s, "vision_drift_warning_ms_per_min", v.visionDriftMsPerMin, 1, 600000));
}

// In this order: the operator's list of ignored settings follows it.
using SectionReader = void (*)(SettingsReader&, const QJsonObject&, ConfigSections&);
// Each reader sees the record as earlier readers left it.
const SectionReader kReaders[] = {
    readVision,    readReferee,    readInfo,      readReport,     readWireless, readCompetition,
    readRoles,     readVelocities, readVoltages,  readStrategies, readMonitor,  readProgram,
    readSimulator, readUpdate,     readInterface, readHealth,
};

} // namespace

void readConfigSections(const QJsonObject& root, const QString& file, ConfigSections* sections,
                        IgnoredSettings* ignored)
{
    // Notes are gathered locally, so only this call's notes are logged; with a null ignored the
    // reader gets no list, so nothing is noted or logged.
    IgnoredSettings found;
    SettingsReader r(file, ignored ? &found : nullptr);
    for (SectionReader read : kReaders) read(r, root, *sections);
    for (const IgnoredSetting& i : found)
        PW_LOG(LOG_WARN, "WARN Config::loadConfig():", "Ignored %s\n", i.describe().toUtf8().constData());
    // The notes are appended to whatever the caller already holds.
    if (ignored) *ignored += found;
}

// The times are tested in the listed order, and the first one out of range decides the text. For
// example, a halfTime of 0 gives "competition.half_time cannot be 0: the smallest value is 1." An
// empty result means every time is within its limits.
QString checkCompetitionTimes(const CompetitionTimes& t)
{
    const struct {
        const char* key;
        qint64 value;
        qint64 lo;
        qint64 hi;
    } checks[] = {
        {"half_time", t.halfTime, 1, kMaxSeconds},       {"extra_half_time", t.extraHalfTime, 0, kMaxSeconds},
        {"timeout_time", t.timeoutTime, 0, kMaxSeconds}, {"timeout_count", t.timeoutCount, 0, kMaxTimeouts},
        {"break_time", t.breakTime, 0, kMaxSeconds},
    };
    for (const auto& c : checks) {
        if (c.value < c.lo)
            return QCoreApplication::translate("Config", "competition.%1 cannot be %2: the smallest value is %3.")
                .arg(QLatin1String(c.key))
                .arg(c.value)
                .arg(c.lo);
        if (c.value > c.hi)
            return QCoreApplication::translate("Config", "competition.%1 cannot be %2: the largest value is %3.")
                .arg(QLatin1String(c.key))
                .arg(c.value)
                .arg(c.hi);
    }
    return QString();
}
