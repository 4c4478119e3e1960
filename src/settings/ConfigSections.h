#pragma once

#include "base/IgnoredSetting.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

// The sections of pitchwright_conf.json, each with the defaults a missing
// key takes.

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
    // Hops the console's multicast referee datagrams live: 1 never crosses a
    // router, so a lab whose field network sits behind one needs 2.
    int multicastTtl = 2;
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

struct CompetitionTimes {
    qint64 halfTime = 600;
    qint64 extraHalfTime = 300;
    qint64 timeoutTime = 300;
    qint64 breakTime = 300;
    int timeoutCount = 4;
};

// The player roles: names and codes stay pairwise.
struct Roles {
    QStringList names;
    QStringList codes;
};

struct Velocities {
    float moveVel = 255;     // 1..255
    float flatShotVel = 127; // 1..127
    float jumpShotVel = 127; // 1..127
    float suckBallVel = 10;  // 1..10
    float rotateVel = 250;   // 10..250
    int sendInterval = 40;   // ms
};

// Section "valtages" (so spelled in the file).
struct Voltages {
    float minBattery = 13.2f;
    float maxBattery = 16.8f;
    float warnBattery = 13.92f;
    float minCapacity = 20.0f;
    float maxCapacity = 1000.0f;
    float warnCapacity = 20.0f;
};

struct MonitorSettings {
    int startDetectCnt = 50;
    bool onlyForReferee = false;
    int cameraNumbers = 2;
    int fieldType = 0; // index of the chosen field type in the usable "fields" entries
};

struct ProgramSettings {
    QString programPath = "bin/";
    QString simuExe = "Gloamrun.exe";
    QString backExe = "Tacticor-SSL.bat";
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

// Update downloads: a package larger than this is refused (a runaway or
// hostile body must not fill the disk).
struct UpdateSettings {
    int maxPackageMb = 1024;
};

// When the field health watch calls a camera or a referee a problem.
struct HealthSettings {
    int visionRatePercent = 80;    // a camera under this share of its usual rate is a warning
    int visionGapMs = 80;          // a longer gap between two frames of a camera is a warning
    int cameraStoppedMs = 1000;    // a camera silent this long has stopped (failed)
    double visionExpectedFps = 0;  // the cameras' usual rate; 0: learnt from the cameras
    int visionDriftMsPerMin = 100; // a capture delay changing faster than this is a warning
};

// The operator's choices about the console itself.
struct InterfaceSettings {
    QString language = "zh"; // "zh" Chinese or "en" English, applied at start-up
    QString website;         // address opened by WEBSITE; empty when there is none

    // The interface languages an operator can choose, by code.
    static QStringList languages() { return {QStringLiteral("zh"), QStringLiteral("en")}; }
};

// Every section of the file, in the order they are read.
struct ConfigSections {
    VisionCommunication vision;
    RefereeCommunication referee;
    InfoCommunication info;
    ReportCommunication report;
    WirelessCommunication wireless;
    CompetitionTimes competition;
    Roles roles;
    Velocities velocities;
    Voltages voltages;
    bool detectScript = true; // section "strategies"
    MonitorSettings monitor;
    ProgramSettings program;
    SimulatorSettings simulator;
    UpdateSettings update;
    InterfaceSettings interfaceSettings;
    HealthSettings health;
};

// Reads every section of root over the values in sections (the defaults, for
// a fresh record). A value that cannot be used leaves the one there; it is
// logged and added to ignored, by its key in file. A null ignored reads
// quietly.
void readConfigSections(const QJsonObject& root, const QString& file, ConfigSections* sections,
                        IgnoredSettings* ignored);

// Why these times cannot be saved, for the operator; empty when they can.
QString checkCompetitionTimes(const CompetitionTimes& times);
