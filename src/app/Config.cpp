/*
 * Keeps the console's settings: instance() creates one shared Config, whose constructor reads the
 * JSON config file into m_document, copies each section into typed members through the tolerant
 * ConfigValue converters, then creates the two TeamConfig objects, the SoccerZooConfig and, when a
 * factory is set, the catalogue. The message handler and catalogue factory must therefore be
 * installed before the first instance() call to take effect. Changes go back into m_document, and
 * writeConfigFile writes the whole document atomically, so keys this code never reads survive a
 * save. A config file that existed but could not be read is copied aside before the first write
 * replaces it.
 */
#include "app/Config.h"

#include "app/AtomicFile.h"
#include "app/Logger.h"
#include "app/SoccerZooConfig.h"
#include "app/TeamConfig.h"
#include "app/TextEncoding.h"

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

// Set only by instance(); cleared by resetInstanceForTests and by the destructor of that same
// object.
Config* s_instance = nullptr;

// Function-local statics, so a handler or factory can be installed before any Config exists.
Config::MessageHandler& messageHandler()
{
    static Config::MessageHandler handler;
    return handler;
}

Config::CatalogueFactory& catalogueFactory()
{
    static Config::CatalogueFactory factory;
    return factory;
}

// A missing key and an explicit JSON null both count as absent and give the caller's default.
bool isAbsent(const QJsonValue& v)
{
    return v.isUndefined() || v.isNull();
}

// Decimal text to a number; integers first so large 64-bit values keep
// every digit, then reals (truncated). ok is false for anything else.
qint64 parseInteger(const QString& text, bool* ok)
{
    // Examples: " 42 " gives 42 from the integer parse; "42.9" fails it and is truncated to 42;
    // "-3.7" gives -3; "1e30" saturates to the qint64 maximum; "abc" sets ok to false.
    const QString t = text.trimmed();
    qint64 n = t.toLongLong(ok, 10);
    if (*ok) return n;
    const double d = t.toDouble(ok);
    if (!*ok || !std::isfinite(d)) {
        *ok = false;
        return 0;
    }
    // 9.2e18 lies just below 2^63 (about 9.223e18), so any value inside these bounds converts
    // without overflow.
    if (d >= 9.2e18 || d <= -9.2e18) return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

qint64 realToInt64(double d)
{
    // NaN and infinities give 0, and finite values beyond the bounds saturate.
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

int narrow(qint64 v)
{
    // Clamps into int range, e.g. 3000000000 gives 2147483647.
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

// An absent key returns def without clamping; a present value is converted and clamped, e.g. "300"
// with bounds 1..255 gives 255, and a non-numeric string converts to 0 and then becomes lo.
float readClamped(const QJsonObject& o, const char* key, float def, float lo, float hi)
{
    const QJsonValue v = o.value(QLatin1String(key));
    if (isAbsent(v)) return def;
    return qBound(lo, ConfigValue::toFloat(v, def), hi);
}

const char* kLoadTag = "ERROR Config::loadConfig():";

} // namespace

namespace ConfigValue {

// Only an absent value gives def; a present value of an unusable kind (array, object, unparsable
// string such as "true") gives 0.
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
    // def passes through toInt64 only for form, since absence was handled above, so narrow only
    // clamps.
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
        // An unparsable string or a non-finite result gives 0.
        return ok && std::isfinite(d) ? static_cast<float>(d) : 0.0f;
    }
    return 0.0f;
}

bool toBool(const QJsonValue& v, bool def)
{
    if (isAbsent(v)) return def;
    if (v.isBool()) return v.toBool();
    // Any non-zero number is true.
    if (v.isDouble()) return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        // The string "true" in any case is true, as is any non-zero numeric string; "yes", "false"
        // and "" are false.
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
    if (v.isString()) return v.toString();
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers below 9e15, within a double's exact integer range, print without a decimal
        // point, e.g. 8080.0 gives "8080"; others use 15 significant digits, e.g. 0.5 gives "0.5".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects give an empty string, not def.
    return QString();
}

} // namespace ConfigValue

using namespace ConfigValue;

Config* Config::instance()
{
    // The first call constructs the object and loads the file; later calls return the same object
    // until resetInstanceForTests deletes it, after which the next call reloads.
    if (!s_instance) s_instance = new Config;
    return s_instance;
}

void Config::resetInstanceForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

void Config::setMessageHandler(MessageHandler handler)
{
    messageHandler() = std::move(handler);
}

void Config::reportCritical(const QString& title, const QString& text)
{
    // The installed handler gets the message; without one it goes to stderr in the local 8-bit
    // encoding.
    if (messageHandler()) {
        messageHandler()(title, text);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

void Config::setCatalogueFactory(CatalogueFactory factory)
{
    catalogueFactory() = std::move(factory);
}

Config::Config(QObject* parent) : QObject(parent)
{
    // The start directory is captured once; engineSettingsFiles resolves Team/ against it, so a
    // later change of the current directory does not move those files.
    m_startupDirectory = QDir::currentPath();

    // When loading fails, readSettings never runs and every setting keeps its initial value.
    m_loaded = loadConfig();
    if (!m_loaded) {
        reportCritical(tr("Init Configuration Error"),
                       tr("Init the configuration failed, please fix the config file and restart the application!"));
    }

    // Set after loading so the file's only_for_referee chooses between REAL and SIMU.
    m_environment = m_monitor.onlyForReferee ? REAL : SIMU;

    // Both teams take basePort, so they must be created after loadConfig has read it.
    m_teams[0] = new TeamConfig(QStringLiteral("yellow"), m_report.basePort, this);
    m_teams[1] = new TeamConfig(QStringLiteral("blue"), m_report.basePort, this);

    m_zoo = new SoccerZooConfig(0, this);

    // The script store reads the team strategy and the play catalogue here,
    // once the teams and field types exist.
    if (catalogueFactory()) m_catalogue = catalogueFactory()(*this);
}

Config::~Config()
{
    // Only the shared object clears s_instance; a separately constructed Config leaves it alone.
    if (s_instance == this) s_instance = nullptr;
}

TeamConfig* Config::teamConfig(int index) const
{
    // 0 is the yellow team and 1 the blue one; any other index gives nullptr.
    return (index == 0 || index == 1) ? m_teams[index] : nullptr;
}

bool Config::readConfigDocument(const char* tag, QJsonDocument* doc)
{
    const QByteArray name = fileName();
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly)) {
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: cannot open for read.", name.constData());
        return false;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    // An empty file fails just as an unreadable one does.
    if (bytes.isEmpty()) {
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: read failed.", name.constData());
        return false;
    }
    QJsonParseError error;
    *doc = QJsonDocument::fromJson(decodeText(bytes).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: %s.", name.constData(),
               error.errorString().toUtf8().constData());
        return false;
    }
    return true;
}

bool Config::loadConfig()
{
    QJsonDocument doc;
    bool ok = readConfigDocument(kLoadTag, &doc);
    // Valid JSON that is not an object, or an empty object, also counts as a failed load.
    if (ok && (doc.isNull() || !doc.isObject() || doc.object().isEmpty())) {
        PW_LOG(LOG_ERROR, kLoadTag, "Read config file(%s) error: parse json failed.", fileName());
        ok = false;
    }
    if (!ok) {
        const QFileInfo info(QString::fromLatin1(fileName()));
        // Only a file that exists and has content is marked for keeping; a missing or empty file
        // is simply replaced by the first write.
        m_keepBrokenFile = info.isFile() && info.size() > 0;
        return false;
    }
    // The whole object is cached so that saves keep keys this code does not read.
    m_document = doc.object();
    readSettings(m_document);
    return true;
}

void Config::readSettings(const QJsonObject& root)
{
    // A missing section reads as an empty object, so each key then falls back to the member's
    // current value.
    auto section = [&root](const char* name) { return root.value(QLatin1String(name)).toObject(); };
    auto key = [](const QJsonObject& o, const char* k) { return o.value(QLatin1String(k)); };

    const QJsonObject vision = section("vision_communication");
    m_vision.udpHost = toText(key(vision, "udp_host"), m_vision.udpHost);
    m_vision.udpPort = toInt(key(vision, "udp_port"), m_vision.udpPort);
    m_vision.rawVisionHost = toText(key(vision, "raw_vision_host"), m_vision.rawVisionHost);
    m_vision.rawVisionPort = toInt(key(vision, "raw_vision_port"), m_vision.rawVisionPort);
    m_vision.multicastInterface = toText(key(vision, "multicast_interface"), m_vision.multicastInterface);

    const QJsonObject referee = section("referee_communication");
    m_referee.udpHost = toText(key(referee, "udp_host"), m_referee.udpHost);
    m_referee.udpPort = toInt(key(referee, "udp_port"), m_referee.udpPort);
    m_referee.udpHost2 = toText(key(referee, "udp_host2"), m_referee.udpHost2);
    m_referee.udpPort2 = toInt(key(referee, "udp_port2"), m_referee.udpPort2);

    const QJsonObject info = section("info_communication");
    m_info.udpHost = toText(key(info, "udp_host"), m_info.udpHost);
    m_info.udpPort = toInt(key(info, "udp_port"), m_info.udpPort);
    m_info.dataUdpPort = toInt(key(info, "data_udp_port"), m_info.dataUdpPort);

    const QJsonObject report = section("report_communication");
    m_report.udpPort = toInt(key(report, "udp_port"), m_report.udpPort);
    m_report.basePort = toInt(key(report, "base_port"), m_report.basePort);
    m_report.outputInterval = toInt(key(report, "output_interval"), m_report.outputInterval);

    const QJsonObject wireless = section("wireless_communication");
    m_wireless.version = toInt(key(wireless, "version"), m_wireless.version);
    m_wireless.serialDevice = toText(key(wireless, "serial_device"), m_wireless.serialDevice);

    const QJsonObject competition = section("competition");
    m_competition.halfTime = toInt64(key(competition, "half_time"), m_competition.halfTime);
    m_competition.extraHalfTime = toInt64(key(competition, "extra_half_time"), m_competition.extraHalfTime);
    m_competition.timeoutTime = toInt64(key(competition, "timeout_time"), m_competition.timeoutTime);
    m_competition.timeoutCount = toInt(key(competition, "timeout_count"), m_competition.timeoutCount);
    m_competition.breakTime = toInt(key(competition, "break_time"), static_cast<int>(m_competition.breakTime));

    m_roleNames.clear();
    m_roleCodes.clear();
    const QJsonArray roles = root.value(QLatin1String("roles")).toArray();
    for (const QJsonValue& r : roles) {
        // Skipping non-objects in both lists together keeps m_roleNames[i] and m_roleCodes[i] on
        // the same role; a missing name or code becomes an empty string.
        if (!r.isObject()) continue; // names and codes stay pairwise
        const QJsonObject o = r.toObject();
        m_roleNames << toText(key(o, "name"), QString());
        m_roleCodes << toText(key(o, "code"), QString());
    }

    const QJsonObject vel = section("velocities");
    // Each velocity is clamped to its range, e.g. move_vel 0 becomes 1.
    m_velocities.moveVel = readClamped(vel, "move_vel", m_velocities.moveVel, 1, 255);
    m_velocities.flatShotVel = readClamped(vel, "flat_shot_vel", m_velocities.flatShotVel, 1, 127);
    m_velocities.jumpShotVel = readClamped(vel, "jump_shot_vel", m_velocities.jumpShotVel, 1, 127);
    m_velocities.suckBallVel = readClamped(vel, "suck_ball_vel", m_velocities.suckBallVel, 1, 10);
    m_velocities.rotateVel = readClamped(vel, "rotate_vel", m_velocities.rotateVel, 10, 250);
    m_velocities.sendInterval = toInt(key(vel, "send_interval"), m_velocities.sendInterval);

    const QJsonObject volt = section("valtages");
    m_voltages.minBattery = toFloat(key(volt, "min_battery_val"), m_voltages.minBattery);
    m_voltages.maxBattery = toFloat(key(volt, "max_battery_val"), m_voltages.maxBattery);
    // The default warning level lies 20% of the way from min to max, using the values just read,
    // e.g. 14 and 16.8 give 14.56; the previous warnBattery is never the default.
    m_voltages.warnBattery = toFloat(key(volt, "warn_battery_val"),
                                     m_voltages.minBattery + 0.2f * (m_voltages.maxBattery - m_voltages.minBattery));
    m_voltages.minCapacity = toFloat(key(volt, "min_capacity_val"), m_voltages.minCapacity);
    m_voltages.maxCapacity = toFloat(key(volt, "max_capacity_val"), m_voltages.maxCapacity);
    // The default is the minCapacity just read, not the previous warnCapacity.
    m_voltages.warnCapacity = toFloat(key(volt, "warn_capacity_val"), m_voltages.minCapacity);

    m_detectScript = toBool(key(section("strategies"), "detect_script"), m_detectScript);

    const QJsonObject monitor = section("monitor");
    m_monitor.startDetectCnt = toInt(key(monitor, "start_detect_cnt"), m_monitor.startDetectCnt);
    m_monitor.onlyForReferee = toBool(key(monitor, "only_for_referee"), m_monitor.onlyForReferee);
    m_monitor.cameraNumbers = toInt(key(monitor, "camera_numbers"), m_monitor.cameraNumbers);

    const QJsonObject program = section("program");
    m_program.programPath = toText(key(program, "program_path"), m_program.programPath);
    m_program.simuExe = toText(key(program, "simu_exe"), m_program.simuExe);
    m_program.backExe = toText(key(program, "back_exe"), m_program.backExe);

    const QJsonObject sim = section("simulator");
    m_simulator.host = toText(key(sim, "host"), m_simulator.host);
    m_simulator.visionHost = toText(key(sim, "vision_host"), m_simulator.visionHost);
    m_simulator.visionPort = toInt(key(sim, "vision_port"), m_simulator.visionPort);
    m_simulator.controlPort = toInt(key(sim, "control_port"), m_simulator.controlPort);

    // Only a positive value replaces the limit; 0, negative or unreadable values keep the old one.
    const int maxPackageMb = toInt(key(section("update"), "max_package_mb"), m_update.maxPackageMb);
    if (maxPackageMb > 0) m_update.maxPackageMb = maxPackageMb;
}

bool Config::setFieldType(unsigned index)
{
    // The index must be below the zoo's field type count; the new field type is set through a
    // static call.
    if (!m_zoo || index >= static_cast<unsigned>(m_zoo->fieldTypeCount())) return false;
    SoccerZooConfig::setCurrentFieldType(static_cast<int>(index));
    return true;
}

bool Config::saveSettings()
{
    const QString competitionKey = QStringLiteral("competition");
    if (m_document.contains(competitionKey)) {
        QJsonObject c = m_document.value(competitionKey).toObject();
        // Times are written back as decimal strings, which toInt64 parses on the next load.
        c[QStringLiteral("half_time")] = QString::number(static_cast<quint64>(m_competition.halfTime));
        c[QStringLiteral("extra_half_time")] = QString::number(static_cast<quint64>(m_competition.extraHalfTime));
        c[QStringLiteral("timeout_time")] = QString::number(static_cast<quint64>(m_competition.timeoutTime));
        c[QStringLiteral("timeout_count")] = QString::number(m_competition.timeoutCount);
        c[QStringLiteral("break_time")] = QString::number(m_competition.breakTime);
        m_document[competitionKey] = c;
    } else {
        // A missing competition section is not created, so these values are not saved.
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
        // Example: for [{}, {...}, 5, {...}] and two field types, element 1 gets type 0 and
        // element 3 type 1, while elements 0 and 2 stay unchanged.
        for (int i = 0; i < list.size() && k < count; ++i) {
            QJsonObject e = list.at(i).toObject();
            if (!list.at(i).isObject() || e.isEmpty()) continue;
            const FieldType& ft = m_zoo->fieldType(k++);
            // Six significant digits, e.g. 4.5f gives "4.5" and 12000 gives "12000".
            auto num = [](float v) { return QString::number(static_cast<double>(v), 'g', 6); };
            e[QStringLiteral("default_penalty_distance")] = num(ft.defaultPenaltyDistance);
            e[QStringLiteral("default_start_distance")] = num(ft.defaultStartDistance);
            e[QStringLiteral("length")] = num(ft.length);
            e[QStringLiteral("width")] = num(ft.width);
            e[QStringLiteral("valid_length")] = num(ft.validLength);
            e[QStringLiteral("valid_width")] = num(ft.validWidth);
            e[QStringLiteral("label")] = ft.label;
            list[i] = e;
        }
        m_document[fieldsKey] = list;
    } else {
        qDebug() << "JSON OBJECT ERROR.";
    }

    const QString monitorKey = QStringLiteral("monitor");
    if (m_document.contains(monitorKey)) {
        QJsonObject m = m_document.value(monitorKey).toObject();
        // camera_numbers is written only when the monitor section already exists.
        m[QStringLiteral("camera_numbers")] = QString::number(m_monitor.cameraNumbers);
        m_document[monitorKey] = m;
    }

    // The engine's XML files are updated first; their failures are only logged and do not change
    // the return value.
    updateEngineCameraNumber();
    return writeConfigFile();
}

void Config::setRefereeChannel(const QString& host, int port, const QString& host2, int port2)
{
    const QString key = QStringLiteral("referee_communication");
    QJsonObject r = m_document.value(key).toObject();

    r[QStringLiteral("udp_host")] = host;
    m_referee.udpHost = host;
    // A port below 1 keeps the previous port both in memory and in the document.
    if (port >= 1) {
        r[QStringLiteral("udp_port")] = port;
        m_referee.udpPort = port;
    }
    // A second host is kept only when non-empty and different from the first; a port2 below 1
    // falls back to the just-updated udpPort, e.g. (A, 10003, B, 0) gives B on 10003; otherwise
    // the second channel is removed from memory and document.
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
    // The in-memory settings are already changed even if the file write fails.
    writeConfigFile();
}

void Config::keepBrokenFile()
{
    // Acts once per broken file: a successful copy clears the flag.
    if (!m_keepBrokenFile) return;
    QFile old(QString::fromLatin1(fileName()));
    if (!old.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = old.readAll();
    old.close();
    QString error;
    // When the original cannot be read or copied, the flag stays set, so writeConfigFile refuses
    // every save until a copy succeeds.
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
    // Keys come out in QJsonObject's sorted order, not the file's original order.
    const QByteArray text = QJsonDocument(m_document).toJson(QJsonDocument::Indented);
    QString error;
    if (!writeFileAtomically(QString::fromLatin1(fileName()), text, &error)) {
        PW_LOG(LOG_ERROR, "ERROR Config::writeConfigFile():", "Write config file(%s) error: %s.", fileName(),
               error.toUtf8().constData());
        return false;
    }
    return true;
}

QStringList Config::engineSettingsFiles() const
{
    // The engine writes its settings files with a lower-case colour word; the
    // file system may be case-sensitive, so an existing file of either
    // spelling is used.
    const QDir team(m_startupDirectory + QStringLiteral("/Team"));
    QStringList result;
    // Both paths are always returned, blue first, even when neither file exists;
    // updateEngineCameraNumber then skips a file it cannot open.
    for (const char* name : {"Tacticor_Blue.xml", "Tacticor_Yellow.xml"}) {
        QString path = team.filePath(QLatin1String(name));
        // The exact name wins; otherwise the first directory entry matching it case-insensitively
        // is used.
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
        // XML that does not parse is logged and its file left untouched.
        if (!doc.setContent(bytes, &message, &line, &column)) {
            qDebug() << message << "****" << line;
            continue;
        }
        const QDomElement vision = doc.documentElement().firstChildElement(QStringLiteral("VisionConfig"));
        const QDomElement camera = vision.firstChildElement(QStringLiteral("camera_number"));
        if (!camera.isNull()) camera.firstChild().setNodeValue(QString::number(m_monitor.cameraNumbers));

        QString error;
        // The file is rewritten with 4-space indentation even when no camera_number element was
        // found, so its formatting can change.
        if (!writeFileAtomically(path, doc.toByteArray(4), &error)) {
            PW_LOG(LOG_ERROR, "ERROR Config::updateEngineCameraNumber():", "Write engine settings(%s) error: %s.",
                   path.toUtf8().constData(), error.toUtf8().constData());
        }
    }
}
