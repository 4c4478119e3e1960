#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// Decoding of the strategy engine's status datagrams (UTF-8 JSON, ending at
// the first zero byte or at the datagram's end).
namespace StatusReports {

struct RobotInfoRow {
    int memberCount = 0;
    QString cells[4]; // "ID", "Number", "Battery", "Capacity"
};

// One row per array element; anything but a JSON array gives no rows.
QVector<RobotInfoRow> parseRobotInfo(const QByteArray& datagram);

struct LogRow {
    bool hasTeam = false;
    bool blue = false; // "team" == "b"
    bool hasCommand = false;
    QString commandKey; // the engine's word; the page translates it
    bool hasPlay = false;
    QString play;
    bool hasStatus = false;
    QString status;
};

// False for malformed JSON, a non-object or an empty object: no row.
bool parseLogLine(const QByteArray& datagram, LogRow* row);

// The command words a log row may show, in the form they are shown before
// translation; empty for an unknown word.
QString commandDisplayText(const QString& command);

QByteArray untilFirstZero(const QByteArray& datagram);

} // namespace StatusReports
