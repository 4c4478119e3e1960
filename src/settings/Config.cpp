/*
 * Implements the configuration store as a lazily created singleton. Construction loads the file
 * through ConfigFile, reads its sections (collecting unusable values into m_ignored), builds both
 * team configurations and the field geometry, then restores the saved field type and reports
 * start-up problems. If the load fails, the sections keep their defaults. setLanguage,
 * saveSettings and setRefereeChannel each change both the in-memory sections and the kept JSON
 * document, then write the document back through ConfigFile. setFieldType and setCameraNumbers
 * only change memory; a later saveSettings stores them.
 */
#include "settings/Config.h"

#include "base/Logger.h"
#include "settings/ConfigValue.h"
#include "settings/EngineSettingsFiles.h"
#include "settings/FieldGeometry.h"
#include "settings/TeamConfig.h"

#include <QDebug>
#include <QDir>
#include <QJsonArray>

namespace {
Config* s_instance = nullptr;
} // namespace

Config* Config::instance()
{
    // The first call constructs the store, and with it reads the file; every later call returns
    // that same object.
    if (!s_instance) s_instance = new Config;
    return s_instance;
}

void Config::resetInstanceForTests()
{
    delete s_instance;
    s_instance = nullptr;
}

Config::Config(QObject* parent) : QObject(parent)
{
    // Captured before anything else, so engineSettingsFiles resolves against the folder the
    // program started in, not the current one at call time.
    m_run.startupDirectory = QDir::currentPath();

    // On failure readConfigSections is skipped, so m_sections keeps its defaults and the critical
    // box gives the reason.
    m_loaded = m_file.load();
    if (m_loaded) readConfigSections(m_file.document(), QString::fromLatin1(fileName()), &m_sections, &m_ignored);
    else reportCritical(tr("Init Configuration Error"), loadFailureMessage());

    // With defaults (failed load) this follows the default of onlyForReferee.
    m_run.environment = m_sections.monitor.onlyForReferee ? REAL : SIMU;

    // Both teams take the same report base port; each is parented to this store.
    m_run.teams[0] = new TeamConfig(QStringLiteral("yellow"), m_sections.report.basePort, this);
    m_run.teams[1] = new TeamConfig(QStringLiteral("blue"), m_sections.report.basePort, this);

    // A file this store could not read has been reported already.
    m_run.field = new FieldGeometry(0, this, m_loaded || fileRead().problem == ConfigFileRead::NotAnObject);
    // Must follow the FieldGeometry construction, since it asks for fieldTypeCount. It must also
    // precede reportStartupProblems, so an out-of-range saved type appears in the warning.
    applySavedFieldType();
    reportStartupProblems();
}

Config::~Config()
{
    if (s_instance == this) s_instance = nullptr;
}

void Config::applySavedFieldType()
{
    const int saved = m_sections.monitor.fieldType;
    const int count = m_run.field->fieldTypeCount();
    // Example: saved 3 with 3 field types fails the test; the field keeps its current type and the
    // entry records maximum 2 and fallback 0.
    if (saved < count) {
        m_run.field->setCurrentFieldType(saved);
        return;
    }
    // A field entry was removed since the choice was saved.
    m_ignored.append({QString::fromLatin1(fileName()), QStringLiteral("monitor.field_type"), QString::number(saved),
                      IgnoredSetting::AboveMaximum, QString::number(count - 1), QStringLiteral("0")});
}

void Config::reportStartupProblems()
{
    m_ignored += m_run.field->ignoredSettings();
    // Resulting order: logger.xml's entries, then this file's sections, the saved field type, and
    // the field types' own entries.
    m_ignored = Logger::instance()->ignoredSettings() + m_ignored;
    const QString text = ignoredSettingsMessage();
    if (!text.isEmpty()) reportWarning(tr("Settings check"), text);
}

bool Config::readConfigDocument(const char* tag, QJsonDocument* doc)
{
    // A file that parses as JSON but is not an object still returns true here; only
    // ConfigFile::load treats that as a problem.
    const ConfigFileRead r = ConfigFile::read(tag);
    *doc = r.document;
    return r.problem == ConfigFileRead::None;
}

QString Config::languageInFile()
{
    // The null tag keeps this read silent. A missing or broken file yields an empty object, so the
    // sections keep their defaults and the default language comes back.
    const ConfigFileRead r = ConfigFile::read(nullptr);
    ConfigSections sections;
    readConfigSections(r.document.object(), QString(), &sections, nullptr);
    return sections.interfaceSettings.language;
}

bool Config::setLanguage(const QString& code)
{
    // An unknown code is refused before the document or the section changes.
    if (!languages().contains(code)) return false;
    const QString key = QStringLiteral("interface");
    QJsonObject& document = m_file.document();
    // The other keys of the interface section are kept; a missing section becomes an empty object
    // and is created.
    QJsonObject ui = document.value(key).toObject();
    ui[QStringLiteral("language")] = code;
    document[key] = ui;
    // The section changes even when the write below fails, so the return value only tells about
    // the file.
    m_sections.interfaceSettings.language = code;
    return writeConfigFile();
}

bool Config::setFieldType(unsigned index)
{
    // The index is unsigned, so only the upper bound needs checking. Nothing is written here.
    if (!m_run.field || index >= static_cast<unsigned>(m_run.field->fieldTypeCount())) return false;
    m_run.field->setCurrentFieldType(static_cast<int>(index));
    return true;
}

bool Config::saveSettings()
{
    const CompetitionTimes& times = m_sections.competition;
    const QString refused = checkCompetitionTimes(times);
    // A refusal leaves the document, the file and the engine settings files untouched.
    if (!refused.isEmpty()) {
        PW_LOG(LOG_ERROR, "ERROR Config::saveSettings():", "Save config file(%s) refused: %s\n", fileName(),
               refused.toUtf8().constData());
        return false;
    }
    QJsonObject& document = m_file.document();
    const QString competitionKey = QStringLiteral("competition");
    // A missing competition section is not created: the times then stay out of the file, but the
    // save goes on. Values are stored as strings.
    if (document.contains(competitionKey)) {
        QJsonObject c = document.value(competitionKey).toObject();
        c[QStringLiteral("half_time")] = QString::number(times.halfTime);
        c[QStringLiteral("extra_half_time")] = QString::number(times.extraHalfTime);
        c[QStringLiteral("timeout_time")] = QString::number(times.timeoutTime);
        c[QStringLiteral("timeout_count")] = QString::number(times.timeoutCount);
        c[QStringLiteral("break_time")] = QString::number(times.breakTime);
        document[competitionKey] = c;
    } else {
        qDebug() << "JSON OBJECT ERROR.";
    }

    const QString fieldsKey = QStringLiteral("fields");
    if (document.contains(fieldsKey)) {
        QJsonArray list = document.value(fieldsKey).toArray();
        qDebug() << list.size();
        // Field type k came from the k-th usable element (a non-empty object);
        // skipped elements keep their place so the list reads back the same.
        const FieldGeometry* zoo = m_run.field;
        const int count = zoo ? zoo->fieldTypeCount() : 0;
        int k = 0;
        // Example with two field types and list [{A}, {}, 5, {B}]: A gets type 0, elements 1 and 2
        // are skipped, B gets type 1. The loop stops once k reaches the count, and with no field
        // geometry the count is 0, so zoo is never dereferenced.
        for (int i = 0; i < list.size() && k < count; ++i) {
            QJsonObject e = list.at(i).toObject();
            if (!list.at(i).isObject() || e.isEmpty()) continue;
            const FieldType& ft = zoo->fieldType(k++);
            // Six significant digits, so a float such as 0.1f is written as "0.1", not its full
            // double expansion.
            auto num = [](float v) { return QString::number(static_cast<double>(v), 'g', 6); };
            e[QStringLiteral("default_penalty_distance")] = num(ft.defaultPenaltyDistance);
            e[QStringLiteral("default_start_distance")] = num(ft.defaultStartDistance);
            e[QStringLiteral("length")] = num(ft.length);
            e[QStringLiteral("width")] = num(ft.width);
            e[QStringLiteral("valid_length")] = num(ft.validLength);
            e[QStringLiteral("valid_width")] = num(ft.validWidth);
            // An unchanged label keeps its bytes, stray ones included.
            if (ConfigValue::toText(e.value(QStringLiteral("label")), QString()) != ft.label)
                e[QStringLiteral("label")] = ft.label;
            list[i] = e;
        }
        document[fieldsKey] = list;
    } else {
        qDebug() << "JSON OBJECT ERROR.";
    }

    const QString monitorKey = QStringLiteral("monitor");
    // The chosen field type is kept for the next start; a file that names
    // none and still uses the first one is left as it is.
    const QString fieldTypeKey = QStringLiteral("field_type");
    const int fieldType = m_run.field ? m_run.field->currentFieldType() : 0;
    // Example: no monitor section and field type 0 adds nothing. Field type 2 creates the section
    // holding only field_type, written as a number. camera_numbers is written only into a section
    // that already existed.
    const bool newFieldType =
        ConfigValue::toInt(document.value(monitorKey).toObject().value(fieldTypeKey), 0) != fieldType;
    if (document.contains(monitorKey) || newFieldType) {
        QJsonObject m = document.value(monitorKey).toObject();
        if (document.contains(monitorKey))
            m[QStringLiteral("camera_numbers")] = QString::number(m_sections.monitor.cameraNumbers);
        if (newFieldType) m[fieldTypeKey] = fieldType;
        document[monitorKey] = m;
    }

    // The engine files follow the camera count before the configuration write, whatever that write
    // returns.
    updateEngineCameraNumber();
    return writeConfigFile();
}

void Config::setRefereeChannel(const QString& host, int port, const QString& host2, int port2)
{
    RefereeCommunication& referee = m_sections.referee;
    QJsonObject& document = m_file.document();
    const QString key = QStringLiteral("referee_communication");
    QJsonObject r = document.value(key).toObject();

    r[QStringLiteral("udp_host")] = host;
    referee.udpHost = host;
    // A port below 1 keeps the previous port in both the section and the document.
    if (port >= 1) {
        r[QStringLiteral("udp_port")] = port;
        referee.udpPort = port;
    }
    // A second channel is kept only for a non-empty host that differs from the first. Its port
    // below 1 falls back to the first channel's port: with port 10003 and port2 0, udpPort2
    // becomes 10003.
    if (!host2.isEmpty() && host2 != host) {
        referee.udpHost2 = host2;
        referee.udpPort2 = port2 >= 1 ? port2 : referee.udpPort;
        r[QStringLiteral("udp_host2")] = host2;
        r[QStringLiteral("udp_port2")] = referee.udpPort2;
    } else {
        referee.udpHost2.clear();
        referee.udpPort2 = 0;
        r.remove(QStringLiteral("udp_host2"));
        r.remove(QStringLiteral("udp_port2"));
    }
    document[key] = r;
    // The in-memory channel stays changed whatever the write returns.
    writeConfigFile();
}

QStringList Config::engineSettingsFiles() const { return EngineSettingsFiles::paths(m_run.startupDirectory); }

void Config::updateEngineCameraNumber()
{
    EngineSettingsFiles::setCameraCount(engineSettingsFiles(), m_sections.monitor.cameraNumbers);
}
