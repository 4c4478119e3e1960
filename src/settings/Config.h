#pragma once

#include "base/IgnoredSetting.h"
#include "settings/ConfigFile.h"
#include "settings/ConfigMessages.h"
#include "settings/ConfigSections.h"
#include "settings/MatchSetup.h"
#include "settings/RunState.h"
#include "settings/Types.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>

class TeamConfig;
class FieldGeometry;

// The one configuration store: the sections of pitchwright_conf.json
// (current folder, read once at construction, defaults for every missing
// key), the document they are written back to, and the run-time state of
// the match. It is reached through instance() only at the console's edges
// (app, pages, dialogs, pwctl), which hand the sections and the run-time
// state to the classes below them.
class Config : public QObject
{
    Q_OBJECT
public:
    static Config* instance();
    // Tests only: drops the singleton so the next instance() reads again.
    static void resetInstanceForTests();

    // Reports the start-up failure boxes. The console installs a message box;
    // headless users get a line on stderr.
    using MessageHandler = ConfigMessages::Handler;
    static void setMessageHandler(MessageHandler handler) { ConfigMessages::setCriticalHandler(std::move(handler)); }
    static void reportCritical(const QString& title, const QString& text) { ConfigMessages::critical(title, text); }
    // Same channel for notes that do not stop anything (ignored settings).
    static void setWarningHandler(MessageHandler handler) { ConfigMessages::setWarningHandler(std::move(handler)); }
    static void reportWarning(const QString& title, const QString& text) { ConfigMessages::warning(title, text); }

    explicit Config(QObject* parent = nullptr);
    ~Config() override;

    static const char* fileName() { return ConfigFile::name(); }

    const ConfigSections& sections() const { return m_sections; }
    const VisionCommunication& visionCommunication() const { return m_sections.vision; }
    const RefereeCommunication& refereeCommunication() const { return m_sections.referee; }
    RefereeCommunication& refereeCommunication() { return m_sections.referee; }
    const InfoCommunication& infoCommunication() const { return m_sections.info; }
    const ReportCommunication& reportCommunication() const { return m_sections.report; }
    const WirelessCommunication& wirelessCommunication() const { return m_sections.wireless; }
    int wirelessVersion() const { return m_sections.wireless.version; }
    CompetitionTimes& competitionTimes() { return m_sections.competition; }
    const CompetitionTimes& competitionTimes() const { return m_sections.competition; }
    const QStringList& roleNames() const { return m_sections.roles.names; }
    const QStringList& roleCodes() const { return m_sections.roles.codes; }
    const Velocities& velocities() const { return m_sections.velocities; }
    const Voltages& voltages() const { return m_sections.voltages; }
    bool detectScript() const { return m_sections.detectScript; }
    const MonitorSettings& monitor() const { return m_sections.monitor; }
    int cameraNumbers() const { return m_sections.monitor.cameraNumbers; }
    const ProgramSettings& program() const { return m_sections.program; }
    const SimulatorSettings& simulator() const { return m_sections.simulator; }
    const UpdateSettings& updateSettings() const { return m_sections.update; }
    const InterfaceSettings& interfaceSettings() const { return m_sections.interfaceSettings; }
    const HealthSettings& healthSettings() const { return m_sections.health; }

    // The interface languages an operator can choose, by code.
    static QStringList languages() { return InterfaceSettings::languages(); }
    // Stores the language for the next start; false when the code is unknown
    // or the file could not be written.
    bool setLanguage(const QString& code);
    // The language the file in the current folder asks for ("zh" when it
    // names none or cannot be read). Reads quietly: start-up needs it before
    // the log and the store exist.
    static QString languageInFile();

    // Settings whose values could not be used (this file's, the field types'
    // and logger.xml's), in file order.
    IgnoredSettings ignoredSettings() const { return m_ignored; }
    // How the file was read: problem, position, encoding, stray bytes.
    const ConfigFileRead& fileRead() const { return m_file.lastRead(); }
    // The operator texts of the two start-up boxes; empty when there is
    // nothing to say.
    QString loadFailureMessage() const { return ConfigMessages::loadFailure(fileRead(), m_file.keepsBrokenCopy()); }
    QString ignoredSettingsMessage() const { return ConfigMessages::ignoredSettings(m_ignored, fileRead(), m_loaded); }
    // Why saves do not reach the file (it holds a key twice); empty when they do.
    QString saveRefusedMessage() const { return ConfigMessages::saveRefused(fileRead()); }
    // One line of the ignored-settings box, in the operator's language.
    static QString describeIgnored(const IgnoredSetting& ignored) { return ConfigMessages::describeIgnored(ignored); }

    // The run-time state of the match: set-up, training script, environment,
    // engine, teams and field.
    RunState& runState() { return m_run; }
    const RunState& runState() const { return m_run; }
    MatchSetup& matchSetup() { return m_run.match; }
    TestScriptSlot& testScriptSlot() { return m_run.testScript; }
    QString startupDirectory() const { return m_run.startupDirectory; }
    TeamConfig* teamConfig(int index) const { return m_run.team(index); }
    FieldGeometry* fieldGeometry() const { return m_run.field; }

    EnvironmentType environment() const { return m_run.environment; }
    void setEnvironment(EnvironmentType env) { m_run.environment = env; }
    bool engineRunning() const { return m_run.engineRunning; }
    void setEngineRunning(bool on) { m_run.engineRunning = on; }

    void setCameraNumbers(int count) { m_sections.monitor.cameraNumbers = count; }
    // Selects the field type in use (the monitor follows at once); the next
    // saveSettings keeps it for the next start.
    bool setFieldType(unsigned index);

    // False when a competition time is out of range (nothing is written) or
    // the configuration file could not be written.
    bool saveSettings();
    // Why these times cannot be saved, for the operator; empty when they can.
    static QString checkCompetitionTimes(const CompetitionTimes& times) { return ::checkCompetitionTimes(times); }
    void setRefereeChannel(const QString& host, int port, const QString& host2, int port2);
    // Writes the kept document atomically; false when the file could not be written.
    bool writeConfigFile() { return m_file.write(); }
    void updateEngineCameraNumber();

    const QJsonObject& document() const { return m_file.document(); }
    bool loaded() const { return m_loaded; }

    // Reads and parses the configuration file of the current folder (shared
    // with the field-type loader); logs under tag and returns false when the
    // file cannot be read or is not valid JSON.
    static bool readConfigDocument(const char* tag, QJsonDocument* doc);
    // The same with everything that was found; logs under tag unless tag is null.
    static ConfigFileRead readConfigFile(const char* tag) { return ConfigFile::read(tag); }
    // The two strategy-engine settings files whose camera count follows
    // monitor.camera_numbers (blue first), below startupDirectory/Team.
    QStringList engineSettingsFiles() const;
    // Where a configuration file that failed to load is kept before the
    // first write replaces it.
    static const char* brokenCopyName() { return ConfigFile::brokenCopyName(); }

private:
    void applySavedFieldType();
    void reportStartupProblems();

    ConfigFile m_file;
    bool m_loaded = false;
    IgnoredSettings m_ignored;
    ConfigSections m_sections;
    RunState m_run;
};
