#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVector>

// How ready one part of the field is.
enum class HealthState { Ok = 0, Warning = 1, Failed = 2 };

// "ok", "warning" or "failed", as pwctl doctor --json writes them.
const char* healthStateName(HealthState state);
HealthState worseOf(HealthState a, HealthState b);

// One thing the operator can check: a camera, a referee sender, an engine,
// the transmitter. kind groups the items ("vision", "referee", "engine",
// "simulator", "radio"); label is the short name under its mark; reason
// says in words what is right or wrong.
struct HealthItem {
    QString kind;
    QString label;
    HealthState state = HealthState::Ok;
    QString reason;
};

// One camera of one vision sender (camera < 0: the sender itself, for what
// belongs to no camera: undecodable datagrams, absurd camera ids).
struct VisionRow {
    QString sender; // "ADDR:PORT"
    int camera = -1;
    double fps = 0;
    double maxGapMs = 0;
    bool hasDelay = false;
    double delayMs = 0;       // capture to arrival, mean of the last 2 s
    double driftMsPerMin = 0; // how fast that delay changes
    quint64 undecodable = 0;  // the sender's datagrams that were no SSL-Vision packet
    HealthState state = HealthState::Ok;
    QString reason;
};

// One sender seen on the referee group and port (never this console).
struct RefereeRow {
    QString sender; // "ADDR:PORT"
    double perSecond = 0;
    QString lastCommand; // empty until one decoded
    quint64 undecodable = 0;
    bool active = false; // heard within the last seconds
    HealthState state = HealthState::Ok;
    QString reason;
};

// Everything at one moment: the rows of vision and referee, and one item
// per thing the strip shows (vision and referee rows included).
struct HealthReport {
    QVector<VisionRow> vision;
    QVector<RefereeRow> referee;
    QVector<HealthItem> items;

    HealthState worst() const;
    // The reasons of the items in that state, each prefixed with its label.
    QStringList reasons(HealthState state) const;
    // pwctl doctor --json: {"vision": [...], "referee": [...], "warnings": [...], "failed": [...]}.
    QJsonObject toJson() const;
    // The same for a terminal, one line per item.
    QString toText() const;
};
