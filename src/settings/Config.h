#pragma once

#include "base/IgnoredSetting.h"
#include "settings/MatchSetup.h"
#include "base/TextEncoding.h"
#include "settings/Types.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TeamConfig;
class FieldGeometry;
class ScriptCatalogue;

struct VisionCommunication {
    QString udpHost = "127.0.0.1";
    int udpPort = 54321;
    QString rawVisionHost = "224.5.23.2";
    int rawVisionPort = 10002;
    // Address of the network interface used to join and send multicast;
    // empty lets the system choose.
    QString multicastInterface;
};

struct RefereeCommunication {
    QString udpHost = "127.0.0.1";
    int udpPort = 10003;
    QString udpHost2 = "127.0.0.1";
    int udpPort2 = 0;
    int resendMs = 100; // the last decision sent again this often during a match; 0 = once
};

struct InfoCommunication {
    QString udpHost = "127.0.0.1";
    int udpPort = 20000;
    int dataUdpPort = 20005;
};

struct ReportCommunication {
    int udpPort = 20008;
    int basePort = 20016;
    int outputInterval = 10;
};

struct WirelessCommunication {
    int version = 2011;
    // Maps a transmitter port number to a device; "%1" is the number.
    QString serialDevice = "/dev/ttyUSB%1";
};

struct Velocities {
    float moveVel = 255;     // 1..255
    float flatShotVel = 127; // 1..127
    float jumpShotVel = 127; // 1..127
    float suckBallVel = 10;  // 1..10
    float rotateVel = 250;   // 10..250
    int sendInterval = 40;   // ms
};

struct MonitorSettings {
    int startDetectCnt = 50;
    bool onlyForReferee = false;
    int cameraNumbers = 2;
};

struct ProgramSettings {
    QString programPath = "bin/";
    QString simuExe = "Gloamrun.exe";
    QString backExe = "Tacticor-SSL.bat";
};

// Update downloads: a package larger than this is refused (a runaway or
// hostile body must not fill the disk).
struct UpdateSettings {
    int maxPackageMb = 1024;
};

// The operator's choices about the console itself.
struct InterfaceSettings {
    QString language = "zh"; // "zh" Chinese or "en" English, applied at start-up
    QString website;         // address opened by WEBSITE; empty when there is none
};

// What reading the configuration file found.
struct ConfigFileRead {
    enum Problem { None, Missing, Unreadable, Empty, Syntax, NotAnObject };
    Problem problem = None;
    QJsonDocument document;
    QString detail; // the system's or the JSON parser's message
    int line = 0;   // where a syntax error was found (1-based)
    int column = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QList<int> strayBytes; // offsets of bytes that are not UTF-8
};

// Where the simulator link finds the simulator (SSL simulation protocol).
struct SimulatorSettings {
    QString host = "127.0.0.1";
    QString visionHost = "224.5.23.2";
    int visionPort = 10020;
    int controlPort = 10300;
    // The simulator the console starts for a match (relative to the working
    // folder); empty: use one that is already running. Missing from the
    // file: the demo simulator, program.program_path + program.simu_exe.
    QString program = "bin/Gloamrun";
    QStringList arguments; // given to the program as they are, no shell
};

// The one configuration store. Reads pitchwright_conf.json (current folder)
// once at construction; defaults for every missing key.
class Config : public QObject
{
    Q_OBJECT
public:
    static Config* instance();
    // Tests only: drops the singleton so the next instance() reads again.
    static void resetInstanceForTests();

    // Reports the start-up failure boxes. The console installs a message box;
    // headless users get a line on stderr.
    using MessageHandler = std::function<void(const QString& title, const QString& text)>;
    static void setMessageHandler(MessageHandler handler);
    static void reportCritical(const QString& title, const QString& text);
    // Same channel for notes that do not stop anything (ignored settings).
    static void setWarningHandler(MessageHandler handler);
    static void reportWarning(const QString& title, const QString& text);

    // The script catalogue is owned by the script store; the store installs a
    // factory that builds it (reading the team strategy files) during construction.
    using CatalogueFactory = std::function<std::shared_ptr<ScriptCatalogue>(Config&)>;
    static void setCatalogueFactory(CatalogueFactory factory);
    ScriptCatalogue* scriptCatalogue() const { return m_catalogue.get(); }

    explicit Config(QObject* parent = nullptr);
    ~Config() override;

    static const char* fileName() { return "pitchwright_conf.json"; }

    const VisionCommunication& visionCommunication() const { return m_vision; }
    const RefereeCommunication& refereeCommunication() const { return m_referee; }
    RefereeCommunication& refereeCommunication() { return m_referee; }
    const InfoCommunication& infoCommunication() const { return m_info; }
    const ReportCommunication& reportCommunication() const { return m_report; }
    const WirelessCommunication& wirelessCommunication() const { return m_wireless; }
    int wirelessVersion() const { return m_wireless.version; }
    CompetitionTimes& competitionTimes() { return m_competition; }
    const CompetitionTimes& competitionTimes() const { return m_competition; }
    const QStringList& roleNames() const { return m_roleNames; }
    const QStringList& roleCodes() const { return m_roleCodes; }
    const Velocities& velocities() const { return m_velocities; }
    const Voltages& voltages() const { return m_voltages; }
    bool detectScript() const { return m_detectScript; }
    const MonitorSettings& monitor() const { return m_monitor; }
    int cameraNumbers() const { return m_monitor.cameraNumbers; }
    const ProgramSettings& program() const { return m_program; }
    const SimulatorSettings& simulator() const { return m_simulator; }
    const UpdateSettings& updateSettings() const { return m_update; }
    const InterfaceSettings& interfaceSettings() const { return m_interface; }

    // The interface languages an operator can choose, by code.
    static QStringList languages() { return {QStringLiteral("zh"), QStringLiteral("en")}; }
    // Stores the language for the next start; false when the code is unknown
    // or the file could not be written.
    bool setLanguage(const QString& code);
    // The language the file in the current folder asks for ("zh" when it
    // names none or cannot be read). Reads quietly: start-up needs it before
    // the log and the store exist.
    static QString languageInFile();

    // Settings whose values could not be used (this file's, the field types'
    // and logger.xml's), in file order.
    IgnoredSettings ignoredSettings() const;
    // How the file was read: problem, position, encoding, stray bytes.
    const ConfigFileRead& fileRead() const { return m_read; }
    // The operator texts of the two start-up boxes; empty when there is
    // nothing to say.
    QString loadFailureMessage() const;
    QString ignoredSettingsMessage() const;
    // One line of the ignored-settings box, in the operator's language.
    static QString describeIgnored(const IgnoredSetting& ignored);

    MatchSetup& matchSetup() { return m_matchSetup; }
    TestScriptSlot& testScriptSlot() { return m_testScript; }
    QString startupDirectory() const { return m_startupDirectory; }
    TeamConfig* teamConfig(int index) const;
    FieldGeometry* fieldGeometry() const { return m_zoo; }

    EnvironmentType environment() const { return m_environment; }
    void setEnvironment(EnvironmentType env) { m_environment = env; }
    bool engineRunning() const { return m_engineRunning; }
    void setEngineRunning(bool on) { m_engineRunning = on; }

    void setCameraNumbers(int count) { m_monitor.cameraNumbers = count; }
    bool setFieldType(unsigned index);

    // False when a competition time is out of range (nothing is written) or
    // the configuration file could not be written.
    bool saveSettings();
    // Why these times cannot be saved, for the operator; empty when they can.
    static QString checkCompetitionTimes(const CompetitionTimes& times);
    void setRefereeChannel(const QString& host, int port, const QString& host2, int port2);
    // Writes the kept document atomically; false when the file could not be written.
    bool writeConfigFile();
    void updateEngineCameraNumber();

    const QJsonObject& document() const { return m_document; }
    bool loaded() const { return m_loaded; }

    // Reads and parses the configuration file of the current folder (shared
    // with the field-type loader); logs under tag and returns false when the
    // file cannot be read or is not valid JSON.
    static bool readConfigDocument(const char* tag, QJsonDocument* doc);
    // The same with everything that was found; logs under tag unless tag is null.
    static ConfigFileRead readConfigFile(const char* tag);
    // The two strategy-engine settings files whose camera count follows
    // monitor.camera_numbers (blue first), below startupDirectory/Team.
    QStringList engineSettingsFiles() const;
    // Where a configuration file that failed to load is kept before the
    // first write replaces it.
    static const char* brokenCopyName() { return "pitchwright_conf.json.broken"; }

private:
    bool loadConfig();
    void readSettings(const QJsonObject& root);
    void keepBrokenFile();
    void reportStartupProblems();

    QJsonObject m_document;
    bool m_loaded = false;
    ConfigFileRead m_read;
    IgnoredSettings m_ignored;
    // The file existed but could not be loaded: it is copied aside before
    // the first write so the operator's text is not lost.
    bool m_keepBrokenFile = false;
    QString m_startupDirectory;

    VisionCommunication m_vision;
    RefereeCommunication m_referee;
    InfoCommunication m_info;
    ReportCommunication m_report;
    WirelessCommunication m_wireless;
    CompetitionTimes m_competition;
    QStringList m_roleNames;
    QStringList m_roleCodes;
    Velocities m_velocities;
    Voltages m_voltages;
    bool m_detectScript = true;
    MonitorSettings m_monitor;
    ProgramSettings m_program;
    SimulatorSettings m_simulator;
    UpdateSettings m_update;
    InterfaceSettings m_interface;

    EnvironmentType m_environment = SIMU;
    bool m_engineRunning = false;
    MatchSetup m_matchSetup;
    TestScriptSlot m_testScript;
    TeamConfig* m_teams[2] = {nullptr, nullptr};
    FieldGeometry* m_zoo = nullptr;
    std::shared_ptr<ScriptCatalogue> m_catalogue;
};

// Shared JSON conversions: numbers may come as decimal strings, texts as numbers.
namespace ConfigValue {
int toInt(const QJsonValue& v, int def);
qint64 toInt64(const QJsonValue& v, qint64 def);
float toFloat(const QJsonValue& v, float def);
bool toBool(const QJsonValue& v, bool def);
QString toText(const QJsonValue& v, const QString& def);
} // namespace ConfigValue
