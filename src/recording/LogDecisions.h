#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// One referee decision of a recording: a referee message whose command
// counter or command differs from the message before it (the league's
// controllers repeat the current decision several times a second).
struct LogDecision {
    int record = -1;     // position in the recording's own record list
    qint64 timeNs = 0;   // receive time
    qint64 offset = -1;  // byte offset of the record
    int command = -1;    // SSL_Referee::Command
    int stage = -1;      // SSL_Referee::Stage
    quint32 counter = 0; // command_counter
};

// Follows the referee messages of a recording in order.
class LogDecisions
{
public:
    enum Outcome { Repeat, Decision, Unparsable };

    // Parses one referee payload; on Decision *out gets the command, stage
    // and counter (the caller adds where it was).
    Outcome add(const char* data, int size, LogDecision* out);

    // Team names of the latest message that named them.
    QString yellowName() const { return m_yellow; }
    QString blueName() const { return m_blue; }

    // "HALT", "FORCE_START", ... ; "COMMAND_n" for values the schema lacks.
    static QString commandName(int command);
    static QString stageName(int stage);
    // The command of a name as commandName() writes it (any letter case);
    // -1 when there is none.
    static int commandFromName(const QString& name);
    static QStringList commandNames();

private:
    bool m_have = false;
    int m_command = -1;
    quint32 m_counter = 0;
    QString m_yellow;
    QString m_blue;
};
