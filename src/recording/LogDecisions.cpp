/*
 * Turns a sequence of referee payloads into decisions by remembering the last command and counter
 * seen. Static helpers map SSL_Referee command and stage values to and from their enum names.
 */
#include "recording/LogDecisions.h"

#include "referee.pb.h"

LogDecisions::Outcome LogDecisions::add(const char* data, int size, LogDecision* out)
{
    SSL_Referee msg;
    // Foreign controllers add fields of their own; what matters is that the
    // bytes are a message and name a command.
    if (!msg.ParsePartialFromArray(data, size) || !msg.has_command()) return Unparsable;
    // Only a non-empty name replaces the stored one, so messages without team names keep the
    // earlier names.
    if (msg.has_yellow() && !msg.yellow().name().empty()) m_yellow = QString::fromStdString(msg.yellow().name());
    if (msg.has_blue() && !msg.blue().name().empty()) m_blue = QString::fromStdString(msg.blue().name());
    const int command = int(msg.command());
    const quint32 counter = msg.command_counter();
    // A message is a repeat only when both the command and the counter match the previous
    // decision; the first parsable message is always a decision.
    if (m_have && command == m_command && counter == m_counter) return Repeat;
    m_have = true;
    m_command = command;
    m_counter = counter;
    out->command = command;
    // -1 when the message carries no stage.
    out->stage = msg.has_stage() ? int(msg.stage()) : -1;
    out->counter = counter;
    return Decision;
}

QString LogDecisions::commandName(int command)
{
    if (SSL_Referee::Command_IsValid(command))
        return QString::fromStdString(SSL_Referee::Command_Name(SSL_Referee::Command(command)));
    return QStringLiteral("COMMAND_%1").arg(command);
}

QString LogDecisions::stageName(int stage)
{
    if (SSL_Referee::Stage_IsValid(stage))
        return QString::fromStdString(SSL_Referee::Stage_Name(SSL_Referee::Stage(stage)));
    // A negative stage gives an empty name, matching the -1 that add() writes when there is no
    // stage.
    return stage < 0 ? QString() : QStringLiteral("STAGE_%1").arg(stage);
}

int LogDecisions::commandFromName(const QString& name)
{
    SSL_Referee::Command c;
    // Trimmed and upper-cased, so " halt " parses as HALT.
    if (SSL_Referee::Command_Parse(name.trimmed().toUpper().toStdString(), &c)) return int(c);
    return -1;
}

QStringList LogDecisions::commandNames()
{
    QStringList names;
    // Values between MIN and MAX that the enum does not define are skipped.
    for (int c = SSL_Referee::Command_MIN; c <= SSL_Referee::Command_MAX; ++c)
        if (SSL_Referee::Command_IsValid(c)) names << commandName(c);
    return names;
}
