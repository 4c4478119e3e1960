/*
 * Decodes the engine's status datagrams. Each parser cuts the datagram at its first zero byte,
 * parses what remains as JSON and copies fields into display rows. Robot info gives one four-cell
 * row per array element, with battery and capacity scaled and suffixed with "V". A log line sets a
 * has-flag and value only for each key it contains. commandDisplayText() passes only known command
 * words.
 */
#include "monitor/StatusReports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace StatusReports {

QByteArray untilFirstZero(const QByteArray& datagram)
{
    const int zero = datagram.indexOf('\0');
    // For "ab\0cd" the zero is at index 2 and "ab" is returned; without a zero the whole datagram
    // is kept.
    return zero < 0 ? datagram : datagram.left(zero);
}

QVector<RobotInfoRow> parseRobotInfo(const QByteArray& datagram)
{
    QVector<RobotInfoRow> rows;
    const QJsonDocument doc = QJsonDocument::fromJson(untilFirstZero(datagram));
    if (!doc.isArray()) return rows;
    const QJsonArray arr = doc.array();
    rows.reserve(arr.size());
    for (const QJsonValue& v : arr) {
        // A non-object element becomes an empty object and still gives a row: memberCount 0, cells
        // "", "0", "0V", "0V".
        const QJsonObject o = v.toObject();
        RobotInfoRow r;
        r.memberCount = o.size();
        r.cells[0] = o.value("ID").toString();
        r.cells[1] = QString::number(o.value("Number").toInt());
        // Six significant digits: a Battery of 100 gives 100 * 0.09885 = 9.885, shown as "9.885V".
        r.cells[2] = QString::number(o.value("Battery").toDouble() * 0.09885, 'g', 6) + "V";
        r.cells[3] = QString::number(o.value("Capacity").toDouble() * 0.64228, 'g', 6) + "V";
        rows.append(r);
    }
    return rows;
}

bool parseLogLine(const QByteArray& datagram, LogRow* row)
{
    const QJsonObject o = QJsonDocument::fromJson(untilFirstZero(datagram)).object();
    // object() returns an empty object for malformed JSON or a non-object document, so all three
    // cases end here.
    if (o.isEmpty()) return false;
    *row = LogRow();
    if (o.contains("team")) {
        row->hasTeam = true;
        // Any other value, and a value that is not a string, leaves blue false.
        row->blue = o.value("team").toString() == QLatin1String("b");
    }
    if (o.contains("command")) {
        row->hasCommand = true;
        row->commandKey = o.value("command").toString();
    }
    if (o.contains("play")) {
        row->hasPlay = true;
        row->play = o.value("play").toString();
    }
    if (o.contains("status")) {
        row->hasStatus = true;
        row->status = o.value("status").toString();
    }
    return true;
}

QString commandDisplayText(const QString& command)
{
    // Two words are shortened, the nine in kSame come back unchanged, and any other word gives an
    // empty string.
    if (command == QLatin1String("gameStop")) return QStringLiteral("Stop");
    if (command == QLatin1String("gameHalt")) return QStringLiteral("Halt");
    static const char* const kSame[] = {"NormalPlay",   "theirIndirectKick", "ourIndirectKick",
                                        "ourPlaceBall", "theirPlaceBall",    "ourKickOff",
                                        "theirKickOff", "ourPenaltyKick",    "theirPenaltyKick"};
    for (const char* k : kSame)
        if (command == QLatin1String(k)) return command;
    return QString();
}

} // namespace StatusReports
