#include "settings/Config.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "settings/SettingsReader.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"
#include "base/TextEncoding.h"

#include <QDebug>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonParseError>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

Config* s_instance = nullptr;

Config::MessageHandler& messageHandler()
{
    static Config::MessageHandler handler;
    return handler;
}

Config::MessageHandler& warningHandler()
{
    static Config::MessageHandler handler;
    return handler;
}

Config::CatalogueFactory& catalogueFactory()
{
    static Config::CatalogueFactory factory;
    return factory;
}

bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// Decimal text to a number; integers first so large 64-bit values keep
// every digit, then reals (truncated). ok is false for anything else.
qint64 parseInteger(const QString& text, bool* ok)
{
    const QString t = text.trimmed();
    qint64 n = t.toLongLong(ok, 10);
    if (*ok) return n;
    const double d = t.toDouble(ok);
    if (!*ok || !std::isfinite(d)) {
        *ok = false;
        return 0;
    }
    if (d >= 9.2e18 || d <= -9.2e18)
        return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

qint64 realToInt64(double d)
{
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

int narrow(qint64 v)
{
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

const char* kLoadTag = "ERROR Config::loadConfig():";
const char* kWarnTag = "WARN Config::loadConfig():";

// Limits of the values that cannot be clamped sensibly: ports, the match
// clock (a day at most), counts and the radio period.
constexpr qint64 kMaxPort = 65535;
constexpr qint64 kMaxSeconds = 24 * 3600;
// A repeat rarer than once a minute no longer helps a robot that missed a decision.
constexpr qint64 kMaxResendMs = 60000;
constexpr qint64 kMaxTimeouts = 99;
constexpr qint64 kMaxSendInterval = 10000;

// Line and column (1-based, in characters) of the JSON parser's error offset
// in UTF-8 text; the parser's offset points just past the offending character.
void lineAndColumn(const QByteArray& utf8, int offset, int* line, int* column)
{
    offset = qBound(0, offset, utf8.size());
    const int lineStart = utf8.lastIndexOf('\n', offset - 1) + 1;
    *line = utf8.left(offset).count('\n') + 1;
    *column = qMax(1, QString::fromUtf8(utf8.mid(lineStart, offset - lineStart)).size());
}

QString absolutePath(const QString& name) { return QFileInfo(name).absoluteFilePath(); }

} // namespace

namespace ConfigValue {

qint64 toInt64(const QJsonValue& v, qint64 def)
{
    if (isAbsent(v)) return def;
    if (v.isDouble()) return realToInt64(v.toDouble());
    if (v.isBool()) return v.toBool() ? 1 : 0;
    if (v.isString()) {
        bool ok = false;
        const qint64 n = parseInteger(v.toString(), &ok);
        return ok ? n : 0;
    }
    return 0;
}

int toInt(const QJsonValue& v, int def)
{
    if (isAbsent(v)) return def;
    return narrow(toInt64(v, def));
}

float toFloat(const QJsonValue& v, float def)
{
    if (isAbsent(v)) return def;
    if (v.isDouble()) return static_cast<float>(v.toDouble());
    if (v.isBool()) return v.toBool() ? 1.0f : 0.0f;
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? static_cast<float>(d) : 0.0f;
    }
    return 0.0f;
}

bool toBool(const QJsonValue& v, bool def)
{
    if (isAbsent(v)) return def;
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    return false;
}

QString toText(const QJsonValue& v, const QString& def)
{
    if (isAbsent(v)) return def;
    if (v.isString()) return withoutStrayMarks(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString();
}

} // namespace ConfigValue

using namespace ConfigValue;

Config* Config::instance()
{
    if (!s_instance) s_instance = new Config;
    return s_instance;
}

void Config::resetInstanceForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

void Config::setMessageHandler(MessageHandler handler) { messageHandler() = std::move(handler); }

void Config::reportCritical(const QString& title, const QString& text)
{
    if (messageHandler()) {
        messageHandler()(title, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

void Config::setWarningHandler(MessageHandler handler) { warningHandler() = std::move(handler); }

void Config::reportWarning(const QString& title, const QString& text)
{
    if (warningHandler()) {
        warningHandler()(title, text);
        return;
    }
    reportCritical(title, text);
}

void Config::setCatalogueFactory(CatalogueFactory factory) { catalogueFactory() = std::move(factory); }

Config::Config(QObject* parent) : QObject(parent)
{
    m_startupDirectory = QDir::currentPath();

    m_loaded = loadConfig();
    if (!m_loaded) reportCritical(tr("Init Configuration Error"), loadFailureMessage());

    m_environment = m_monitor.onlyForReferee ? REAL : SIMU;

    m_teams[0] = new TeamConfig(QStringLiteral("yellow"), m_report.basePort, this);
    m_teams[1] = new TeamConfig(QStringLiteral("blue"), m_report.basePort, this);

    // A file this store could not read has been reported already.
    m_zoo = new FieldGeometry(0, this, m_loaded || m_read.problem == ConfigFileRead::NotAnObject);
    reportStartupProblems();

    // The script store reads the team strategy and the play catalogue here,
    // once the teams and field types exist.
    if (catalogueFactory()) m_catalogue = catalogueFactory()(*this);
}

Config::~Config()
{
    if (s_instance == this) s_instance = nullptr;
}

TeamConfig* Config::teamConfig(int index) const { return (index == 0 || index == 1) ? m_teams[index] : nullptr; }

ConfigFileRead Config::readConfigFile(const char* tag)
{
    ConfigFileRead r;
    const QByteArray name = fileName();
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        r.problem = file.exists() ? ConfigFileRead::Unreadable : ConfigFileRead::Missing;
        r.detail = file.errorString();
        if (tag) PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: cannot open for read.", name.constData());
        return r;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) {
        r.problem = ConfigFileRead::Empty;
        if (tag) PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: read failed.", name.constData());
        return r;
    }
    DecodedText decoded = decodeKeepingStrayBytes(bytes);
    r.encoding = decoded.encoding;
    r.strayBytes = decoded.strayBytes;
    const QByteArray utf8 = decoded.text.toUtf8();
    QJsonParseError error;
    r.document = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError) {
        r.problem = ConfigFileRead::Syntax;
        r.detail = error.errorString();
        lineAndColumn(utf8, error.offset, &r.line, &r.column);
        if (tag)
            PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: %s at line %d, column %d.", name.constData(),
                   r.detail.toUtf8().constData(), r.line, r.column);
    }
    return r;
}

bool Config::readConfigDocument(const char* tag, QJsonDocument* doc)
{
    const ConfigFileRead r = readConfigFile(tag);
    *doc = r.document;
    return r.problem == ConfigFileRead::None;
}

bool Config::loadConfig()
{
    m_read = readConfigFile(kLoadTag);
    const QJsonDocument& doc = m_read.document;
    if (m_read.problem == ConfigFileRead::None && (doc.isNull() || !doc.isObject() || doc.object().isEmpty())) {
        PW_LOG(LOG_ERROR, kLoadTag, "Read config file(%s) error: parse json failed.", fileName());
        m_read.problem = ConfigFileRead::NotAnObject;
    }
    if (m_read.problem != ConfigFileRead::None) {
        const QFileInfo info(QString::fromLatin1(fileName()));
        m_keepBrokenFile = info.isFile() && info.size() > 0;
        return false;
    }
    if (!m_read.strayBytes.isEmpty())
        PW_LOG(LOG_WARN, kWarnTag,
               "Config file(%s) is UTF-8 except for %d stray byte(s), the first at offset %d; "
               "they are kept as they are.",
               fileName(), m_read.strayBytes.size(), m_read.strayBytes.first());
    m_document = doc.object();
    readSettings(m_document);
    return true;
}

QString Config::loadFailureMessage() const
{
    const QString file = absolutePath(QString::fromLatin1(fileName()));
    QString what;
    switch (m_read.problem) {
    case ConfigFileRead::None: return QString();
    case ConfigFileRead::Missing: what = tr("The settings file %1 was not found.").arg(file); break;
    case ConfigFileRead::Unreadable:
        what = tr("The settings file %1 cannot be read: %2.").arg(file, m_read.detail);
        break;
    case ConfigFileRead::Empty: what = tr("The settings file %1 is empty.").arg(file); break;
    case ConfigFileRead::Syntax:
        what = tr("The settings file %1 is not valid JSON: %2 at line %3, column %4.")
                   .arg(file, m_read.detail)
                   .arg(m_read.line)
                   .arg(m_read.column);
        break;
    case ConfigFileRead::NotAnObject:
        what = tr("The settings file %1 holds no settings: it must be a JSON object with sections such as "
                  "\"competition\".")
                   .arg(file);
        break;
    }
    // There is nothing to fix in a file that is not there: say where one comes from.
    QStringList parts{what, m_read.problem == ConfigFileRead::Missing
                                ? tr("The console uses the default settings for now. Copy a settings file there "
                                     "(./run.sh FOLDER makes a working folder with one) and restart the console to "
                                     "use your own settings.")
                                : tr("The console uses the default settings for now. Fix the file and restart the "
                                     "console to use your own settings.")};
    if (m_keepBrokenFile)
        parts << tr("Your file is left as it is; should the console save settings before then, it first keeps a "
                    "copy as %1.")
                     .arg(absolutePath(QString::fromLatin1(brokenCopyName())));
    const Logger* log = Logger::instance();
    if (log->enabled() && log->level() >= LOG_ERROR) {
        const QString current = log->currentFileName();
        parts << tr("Details are in the log: %1").arg(absolutePath(current.isEmpty() ? log->fileName() : current));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString Config::describeIgnored(const IgnoredSetting& i)
{
    QString why;
    switch (i.reason) {
    case IgnoredSetting::NotANumber: why = tr("not a number"); break;
    case IgnoredSetting::NotAText: why = tr("not a text"); break;
    case IgnoredSetting::NotTrueOrFalse: why = tr("not true or false"); break;
    case IgnoredSetting::NotASection: why = tr("not a section of settings"); break;
    case IgnoredSetting::NotAList: why = tr("not a list"); break;
    case IgnoredSetting::NotAnEntry: why = tr("not an entry with settings"); break;
    case IgnoredSetting::BelowMinimum: why = tr("below the minimum %1").arg(i.limit); break;
    case IgnoredSetting::AboveMaximum: why = tr("above the maximum %1").arg(i.limit); break;
    case IgnoredSetting::UnknownWord: why = tr("not one of %1").arg(i.limit); break;
    }
    const QString key = i.file == QLatin1String(fileName()) ? i.key : i.file + QStringLiteral(": ") + i.key;
    if (i.used.isEmpty()) return tr("%1: %2 is %3; it is skipped.").arg(key, i.value, why);
    return tr("%1: %2 is %3; %4 is used.").arg(key, i.value, why, i.used);
}

IgnoredSettings Config::ignoredSettings() const { return m_ignored; }

QString Config::ignoredSettingsMessage() const
{
    QStringList parts;
    if (!m_ignored.isEmpty()) {
        QStringList lines;
        for (const IgnoredSetting& i : m_ignored) lines << QStringLiteral("\u2022 ") + describeIgnored(i);
        parts << tr("Some settings cannot be used; the console uses the value shown instead:") + QStringLiteral("\n") +
                     lines.join(QLatin1Char('\n'));
    }
    if (m_loaded && !m_read.strayBytes.isEmpty()) {
        parts << tr("%1 is UTF-8 except for %n byte(s) (the first at byte %2); they are shown as \uFFFD and saved "
                    "back unchanged.",
                    "", m_read.strayBytes.size())
                     .arg(absolutePath(QString::fromLatin1(fileName())))
                     .arg(m_read.strayBytes.first());
    }
    if (parts.isEmpty()) return QString();
    // Name the files to fix: the list's keys are relative to them.
    QStringList files;
    for (const IgnoredSetting& i : m_ignored)
        if (!files.contains(i.file)) files << i.file;
    if (m_loaded && !m_read.strayBytes.isEmpty() && !files.contains(QLatin1String(fileName())))
        files << QString::fromLatin1(fileName());
    for (QString& f : files) f = absolutePath(f);
    parts << tr("Fix %1 and restart the console to use your own values.").arg(files.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("\n\n"));
}

void Config::reportStartupProblems()
{
    m_ignored += m_zoo->ignoredSettings();
    m_ignored = Logger::instance()->ignoredSettings() + m_ignored;
    const QString text = ignoredSettingsMessage();
    if (!text.isEmpty()) reportWarning(tr("Settings check"), text);
}

void Config::readSettings(const QJsonObject& root)
{
    IgnoredSettings ignored;
    SettingsReader r(QString::fromLatin1(fileName()), &ignored);
    auto port = [&r](const SettingsReader::Section& s, const char* key, int def, qint64 lo = 1) {
        return static_cast<int>(r.integer(s, key, def, lo, kMaxPort));
    };
    auto integer = [&r](const SettingsReader::Section& s, const char* key, int def) {
        return static_cast<int>(r.integer(s, key, def));
    };

    const auto vision = r.section(root, QStringLiteral("vision_communication"));
    m_vision.udpHost = r.text(vision, "udp_host", m_vision.udpHost);
    m_vision.udpPort = port(vision, "udp_port", m_vision.udpPort);
    m_vision.rawVisionHost = r.text(vision, "raw_vision_host", m_vision.rawVisionHost);
    m_vision.rawVisionPort = port(vision, "raw_vision_port", m_vision.rawVisionPort);
    m_vision.multicastInterface = r.text(vision, "multicast_interface", m_vision.multicastInterface);

    const auto referee = r.section(root, QStringLiteral("referee_communication"));
    m_referee.udpHost = r.text(referee, "udp_host", m_referee.udpHost);
    m_referee.udpPort = port(referee, "udp_port", m_referee.udpPort);
    m_referee.udpHost2 = r.text(referee, "udp_host2", m_referee.udpHost2);
    m_referee.udpPort2 = port(referee, "udp_port2", m_referee.udpPort2, 0); // 0: no second destination
    m_referee.resendMs = static_cast<int>(r.integer(referee, "resend_ms", m_referee.resendMs, 0, kMaxResendMs));

    const auto info = r.section(root, QStringLiteral("info_communication"));
    m_info.udpHost = r.text(info, "udp_host", m_info.udpHost);
    m_info.udpPort = port(info, "udp_port", m_info.udpPort);
    m_info.dataUdpPort = port(info, "data_udp_port", m_info.dataUdpPort, 2); // debug drawings use the port below

    const auto report = r.section(root, QStringLiteral("report_communication"));
    m_report.udpPort = port(report, "udp_port", m_report.udpPort);
    m_report.basePort = port(report, "base_port", m_report.basePort);
    m_report.outputInterval = integer(report, "output_interval", m_report.outputInterval);

    const auto wireless = r.section(root, QStringLiteral("wireless_communication"));
    m_wireless.version = integer(wireless, "version", m_wireless.version);
    m_wireless.serialDevice = r.text(wireless, "serial_device", m_wireless.serialDevice);

    const auto competition = r.section(root, QStringLiteral("competition"));
    m_competition.halfTime = r.integer(competition, "half_time", m_competition.halfTime, 1, kMaxSeconds);
    m_competition.extraHalfTime =
        r.integer(competition, "extra_half_time", m_competition.extraHalfTime, 0, kMaxSeconds);
    m_competition.timeoutTime = r.integer(competition, "timeout_time", m_competition.timeoutTime, 0, kMaxSeconds);
    m_competition.timeoutCount =
        static_cast<int>(r.integer(competition, "timeout_count", m_competition.timeoutCount, 0, kMaxTimeouts));
    m_competition.breakTime = r.integer(competition, "break_time", m_competition.breakTime, 0, kMaxSeconds);

    m_roleNames.clear();
    m_roleCodes.clear();
    const QJsonValue roles = root.value(QLatin1String("roles"));
    if (!roles.isArray() && !isAbsent(roles))
        r.note(QStringLiteral("roles"), roles, IgnoredSetting::NotAList, QString(), QStringLiteral("[]"));
    const QJsonArray roleList = roles.toArray();
    for (int i = 0; i < roleList.size(); ++i) {
        const QString path = QStringLiteral("roles[%1]").arg(i);
        if (!roleList.at(i).isObject()) { // names and codes stay pairwise
            r.note(path, roleList.at(i), IgnoredSetting::NotAnEntry, QString(), QString());
            continue;
        }
        const SettingsReader::Section role{path, roleList.at(i).toObject()};
        m_roleNames << r.text(role, "name", QString());
        m_roleCodes << r.text(role, "code", QString());
    }

    const auto vel = r.section(root, QStringLiteral("velocities"));
    m_velocities.moveVel = r.clamped(vel, "move_vel", m_velocities.moveVel, 1, 255);
    m_velocities.flatShotVel = r.clamped(vel, "flat_shot_vel", m_velocities.flatShotVel, 1, 127);
    m_velocities.jumpShotVel = r.clamped(vel, "jump_shot_vel", m_velocities.jumpShotVel, 1, 127);
    m_velocities.suckBallVel = r.clamped(vel, "suck_ball_vel", m_velocities.suckBallVel, 1, 10);
    m_velocities.rotateVel = r.clamped(vel, "rotate_vel", m_velocities.rotateVel, 10, 250);
    m_velocities.sendInterval =
        static_cast<int>(r.integer(vel, "send_interval", m_velocities.sendInterval, 1, kMaxSendInterval));

    const auto volt = r.section(root, QStringLiteral("valtages"));
    m_voltages.minBattery = r.real(volt, "min_battery_val", m_voltages.minBattery);
    m_voltages.maxBattery = r.real(volt, "max_battery_val", m_voltages.maxBattery);
    m_voltages.warnBattery = r.real(volt, "warn_battery_val",
                                    m_voltages.minBattery + 0.2f * (m_voltages.maxBattery - m_voltages.minBattery));
    m_voltages.minCapacity = r.real(volt, "min_capacity_val", m_voltages.minCapacity);
    m_voltages.maxCapacity = r.real(volt, "max_capacity_val", m_voltages.maxCapacity);
    m_voltages.warnCapacity = r.real(volt, "warn_capacity_val", m_voltages.minCapacity);

    m_detectScript = r.boolean(r.section(root, QStringLiteral("strategies")), "detect_script", m_detectScript);

    const auto monitor = r.section(root, QStringLiteral("monitor"));
    m_monitor.startDetectCnt = integer(monitor, "start_detect_cnt", m_monitor.startDetectCnt);
    m_monitor.onlyForReferee = r.boolean(monitor, "only_for_referee", m_monitor.onlyForReferee);
    m_monitor.cameraNumbers = integer(monitor, "camera_numbers", m_monitor.cameraNumbers);

    const auto program = r.section(root, QStringLiteral("program"));
    m_program.programPath = r.text(program, "program_path", m_program.programPath);
    m_program.simuExe = r.text(program, "simu_exe", m_program.simuExe);
    m_program.backExe = r.text(program, "back_exe", m_program.backExe);

    const auto sim = r.section(root, QStringLiteral("simulator"));
    m_simulator.host = r.text(sim, "host", m_simulator.host);
    m_simulator.visionHost = r.text(sim, "vision_host", m_simulator.visionHost);
    m_simulator.visionPort = port(sim, "vision_port", m_simulator.visionPort);
    m_simulator.controlPort = port(sim, "control_port", m_simulator.controlPort);
    QString demo = QDir::cleanPath(m_program.programPath + QLatin1Char('/') + m_program.simuExe.trimmed());
    if (demo.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) demo.chop(4);
    m_simulator.program = r.text(sim, "program", demo).trimmed();
    m_simulator.arguments.clear();
    const QJsonValue arguments = sim.values.value(QLatin1String("arguments"));
    if (!arguments.isArray() && !isAbsent(arguments))
        r.note(QStringLiteral("simulator.arguments"), arguments, IgnoredSetting::NotAList, QString(),
               QStringLiteral("[]"));
    const QJsonArray argumentList = arguments.toArray();
    for (int i = 0; i < argumentList.size(); ++i) {
        if (argumentList.at(i).isString()) m_simulator.arguments << argumentList.at(i).toString();
        else
            r.note(QStringLiteral("simulator.arguments[%1]").arg(i), argumentList.at(i), IgnoredSetting::NotAText,
                   QString(), QString());
    }

    m_update.maxPackageMb = static_cast<int>(
        r.integer(r.section(root, QStringLiteral("update")), "max_package_mb", m_update.maxPackageMb, 1));

    const auto ui = r.section(root, QStringLiteral("interface"));
    m_interface.language = r.word(ui, "language", m_interface.language, languages());
    m_interface.website = r.text(ui, "website", m_interface.website).trimmed();

    for (const IgnoredSetting& i : ignored)
        PW_LOG(LOG_WARN, kWarnTag, "Ignored %s\n", i.describe().toUtf8().constData());
    m_ignored += ignored;
}

QString Config::languageInFile()
{
    const ConfigFileRead r = readConfigFile(nullptr);
    const QJsonObject ui = r.document.object().value(QLatin1String("interface")).toObject();
    SettingsReader reader(QString(), nullptr);
    return reader.word({QString(), ui}, "language", InterfaceSettings().language, languages());
}

bool Config::setLanguage(const QString& code)
{
    if (!languages().contains(code)) return false;
    const QString key = QStringLiteral("interface");
    QJsonObject ui = m_document.value(key).toObject();
    ui[QStringLiteral("language")] = code;
    m_document[key] = ui;
    m_interface.language = code;
    return writeConfigFile();
}

bool Config::setFieldType(unsigned index)
{
    if (!m_zoo || index >= static_cast<unsigned>(m_zoo->fieldTypeCount())) return false;
    FieldGeometry::setCurrentFieldType(static_cast<int>(index));
    return true;
}

QString Config::checkCompetitionTimes(const CompetitionTimes& t)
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
            return tr("competition.%1 cannot be %2: the smallest value is %3.")
                .arg(QLatin1String(c.key))
                .arg(c.value)
                .arg(c.lo);
        if (c.value > c.hi)
            return tr("competition.%1 cannot be %2: the largest value is %3.")
                .arg(QLatin1String(c.key))
                .arg(c.value)
                .arg(c.hi);
    }
    return QString();
}

bool Config::saveSettings()
{
    const QString refused = checkCompetitionTimes(m_competition);
    if (!refused.isEmpty()) {
        PW_LOG_HERE(LOG_ERROR, "Save config file(%s) refused: %s\n", fileName(), refused.toUtf8().constData());
        return false;
    }
    const QString competitionKey = QStringLiteral("competition");
    if (m_document.contains(competitionKey)) {
        QJsonObject c = m_document.value(competitionKey).toObject();
        c[QStringLiteral("half_time")] = QString::number(m_competition.halfTime);
        c[QStringLiteral("extra_half_time")] = QString::number(m_competition.extraHalfTime);
        c[QStringLiteral("timeout_time")] = QString::number(m_competition.timeoutTime);
        c[QStringLiteral("timeout_count")] = QString::number(m_competition.timeoutCount);
        c[QStringLiteral("break_time")] = QString::number(m_competition.breakTime);
        m_document[competitionKey] = c;
    } else {
        qDebug() << "JSON OBJECT ERROR.";
    }

    const QString fieldsKey = QStringLiteral("fields");
    if (m_document.contains(fieldsKey)) {
        QJsonArray list = m_document.value(fieldsKey).toArray();
        qDebug() << list.size();
        // Field type k came from the k-th usable element (a non-empty object);
        // skipped elements keep their place so the list reads back the same.
        const int count = m_zoo ? m_zoo->fieldTypeCount() : 0;
        int k = 0;
        for (int i = 0; i < list.size() && k < count; ++i) {
            QJsonObject e = list.at(i).toObject();
            if (!list.at(i).isObject() || e.isEmpty()) continue;
            const FieldType& ft = m_zoo->fieldType(k++);
            auto num = [](float v) { return QString::number(static_cast<double>(v), 'g', 6); };
            e[QStringLiteral("default_penalty_distance")] = num(ft.defaultPenaltyDistance);
            e[QStringLiteral("default_start_distance")] = num(ft.defaultStartDistance);
            e[QStringLiteral("length")] = num(ft.length);
            e[QStringLiteral("width")] = num(ft.width);
            e[QStringLiteral("valid_length")] = num(ft.validLength);
            e[QStringLiteral("valid_width")] = num(ft.validWidth);
            // An unchanged label keeps its bytes, stray ones included.
            if (toText(e.value(QStringLiteral("label")), QString()) != ft.label) e[QStringLiteral("label")] = ft.label;
            list[i] = e;
        }
        m_document[fieldsKey] = list;
    } else {
        qDebug() << "JSON OBJECT ERROR.";
    }

    const QString monitorKey = QStringLiteral("monitor");
    if (m_document.contains(monitorKey)) {
        QJsonObject m = m_document.value(monitorKey).toObject();
        m[QStringLiteral("camera_numbers")] = QString::number(m_monitor.cameraNumbers);
        m_document[monitorKey] = m;
    }

    updateEngineCameraNumber();
    return writeConfigFile();
}

void Config::setRefereeChannel(const QString& host, int port, const QString& host2, int port2)
{
    const QString key = QStringLiteral("referee_communication");
    QJsonObject r = m_document.value(key).toObject();

    r[QStringLiteral("udp_host")] = host;
    m_referee.udpHost = host;
    if (port >= 1) {
        r[QStringLiteral("udp_port")] = port;
        m_referee.udpPort = port;
    }
    if (!host2.isEmpty() && host2 != host) {
        m_referee.udpHost2 = host2;
        m_referee.udpPort2 = port2 >= 1 ? port2 : m_referee.udpPort;
        r[QStringLiteral("udp_host2")] = host2;
        r[QStringLiteral("udp_port2")] = m_referee.udpPort2;
    } else {
        m_referee.udpHost2.clear();
        m_referee.udpPort2 = 0;
        r.remove(QStringLiteral("udp_host2"));
        r.remove(QStringLiteral("udp_port2"));
    }
    m_document[key] = r;
    writeConfigFile();
}

void Config::keepBrokenFile()
{
    if (!m_keepBrokenFile) return;
    QFile old(QString::fromLatin1(fileName()));
    if (!old.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = old.readAll();
    old.close();
    QString error;
    if (writeFileAtomically(QString::fromLatin1(brokenCopyName()), bytes, &error)) {
        m_keepBrokenFile = false;
        PW_LOG(LOG_WARN, "WARN Config::writeConfigFile():", "Kept the unreadable config file as %s.", brokenCopyName());
    } else {
        PW_LOG(LOG_ERROR, "ERROR Config::writeConfigFile():", "Keep config file copy(%s) error: %s.", brokenCopyName(),
               error.toUtf8().constData());
    }
}

bool Config::writeConfigFile()
{
    keepBrokenFile();
    if (m_keepBrokenFile) return false; // the operator's file could not be copied aside: leave it alone
    // Written in the encoding it was read in; stray bytes go back as they came.
    TextEncoding encoding = m_read.encoding;
    const QByteArray text = encodeKeepingStrayBytes(
        QString::fromUtf8(QJsonDocument(m_document).toJson(QJsonDocument::Indented)), &encoding);
    if (encoding != m_read.encoding)
        PW_LOG_HERE(LOG_WARN, "Config file(%s) holds text GBK cannot encode; written as UTF-8.", fileName());
    QString error;
    if (!writeFileAtomically(QString::fromLatin1(fileName()), text, &error)) {
        PW_LOG_HERE(LOG_ERROR, "Write config file(%s) error: %s.", fileName(), error.toUtf8().constData());
        return false;
    }
    m_read.encoding = encoding;
    return true;
}

QStringList Config::engineSettingsFiles() const
{
    // The engine writes its settings files with a lower-case colour word; the
    // file system may be case-sensitive, so an existing file of either
    // spelling is used.
    const QDir team(m_startupDirectory + QStringLiteral("/Team"));
    QStringList result;
    for (const char* name : {"Tacticor_Blue.xml", "Tacticor_Yellow.xml"}) {
        QString path = team.filePath(QLatin1String(name));
        if (!QFileInfo::exists(path)) {
            const QStringList entries = team.entryList(QDir::Files);
            for (const QString& e : entries) {
                if (e.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
                    path = team.filePath(e);
                    break;
                }
            }
        }
        result << path;
    }
    return result;
}

void Config::updateEngineCameraNumber()
{
    for (const QString& path : engineSettingsFiles()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray bytes = file.readAll();
        file.close();

        QDomDocument doc;
        QString message;
        int line = 0;
        int column = 0;
        if (!doc.setContent(bytes, &message, &line, &column)) {
            qDebug() << message << "****" << line;
            continue;
        }
        const QDomElement vision = doc.documentElement().firstChildElement(QStringLiteral("VisionConfig"));
        const QDomElement camera = vision.firstChildElement(QStringLiteral("camera_number"));
        if (!camera.isNull()) camera.firstChild().setNodeValue(QString::number(m_monitor.cameraNumbers));

        QString error;
        if (!writeXmlAtomically(path, doc, &error)) {
            PW_LOG_HERE(LOG_ERROR, "Write engine settings(%s) error: %s.", path.toUtf8().constData(),
                        error.toUtf8().constData());
        }
    }
}
