#pragma once

#include <QMap>
#include <QString>

// What the engine reads from its settings file.
struct EngineSettings {
    QString team = "y"; // "y" or "b"
    QString side = "l"; // "l": we defend the goal at -x; "r": the one at +x
    bool simulation = true;
    bool test = false;
    int cameras = 0;
    int comNum = 0;
    int comFreq = 0;

    bool blue() const { return team == "b"; }
    // +1 when we attack towards +x, -1 otherwise.
    int attackSign() const { return side == "r" ? -1 : 1; }
    QString colourWord() const { return blue() ? QStringLiteral("blue") : QStringLiteral("yellow"); }
};

// Reads VisionConfig / CCommControl; false (defaults kept) when the file is
// missing or not well-formed, with the reason in error.
bool readEngineSettings(const QString& path, EngineSettings* s, QString* error);

// The players of our colour: robot number (vision id + 1) by role code, from
// the member "gRoleFixNum" of the colour's role file.
struct Roster {
    QMap<QString, int> numberByRole;

    bool isEmpty() const { return numberByRole.isEmpty(); }
    // Vision id of the robot playing a role, -1 when nobody does.
    int idFor(const QString& role) const;
    bool contains(int id) const;
};

// False when the file is missing or is not a role file; entries whose number
// is not a robot number (1..16) are left out and named in *error.
bool readRoster(const QString& path, Roster* roster, QString* error);

// What the engine takes from the console's configuration in the working
// folder: the transmitter and the real field's SSL-Vision.
struct ConsoleSettings {
    QString serialDevice = "/dev/ttyUSB%1";
    int radioVersion = 2011;
    QString visionHost = "224.5.23.2";
    int visionPort = 10002;
};

// Keys that are missing or unusable keep their defaults; false when the file
// cannot be read or is not a JSON object.
bool readConsoleSettings(const QString& path, ConsoleSettings* s, QString* error);
