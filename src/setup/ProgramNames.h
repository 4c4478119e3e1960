#pragma once

#include <QString>

// Every name under which the console finds, starts and ends its companion
// programs, in one place. On Linux the programs carry their image names
// without ".exe" and the per-colour start scripts are shell scripts run by
// /bin/sh.
namespace ProgramNames {

// Process image names used by isProgramRunning/closeProgram.
inline QString engineImage() { return QStringLiteral("Tacticor-SSL"); }
inline QString simulatorImage() { return QStringLiteral("Gloamrun"); }

// The shell every engine start script runs with.
inline QString shell() { return QStringLiteral("/bin/sh"); }

// Per colour (0 yellow, 1 blue).
inline QString colourWord(int colour) { return colour == 0 ? QStringLiteral("yellow") : QStringLiteral("blue"); }
inline QString startScript(int colour)
{
    return colour == 0 ? QStringLiteral("yellowteam.sh") : QStringLiteral("blueteam.sh");
}
inline QString settingsFile(int colour)
{
    return QStringLiteral("Tacticor_") + colourWord(colour) + QStringLiteral(".xml");
}
inline QString ourTeamValue(int colour) { return colour == 0 ? QStringLiteral("y") : QStringLiteral("b"); }
inline QString luaStartScript(int colour)
{
    return QStringLiteral("lua_scripts/StartTacticor_") + colourWord(colour) + QStringLiteral(".lua");
}
inline QString roleFile(int colour)
{
    return QStringLiteral("lua_scripts/config_") + colourWord(colour) + QStringLiteral(".json");
}
inline QString templateFile(int colour)
{
    return QStringLiteral("lua_scripts/Config_") + colourWord(colour) + QStringLiteral(".lua");
}

// Engine output capture in the Team folder. A single colour keeps the
// classic name; when both colours run each gets its own file so neither
// instance truncates the other's output.
inline QString captureFile() { return QStringLiteral("vorpex.log"); }
inline QString captureFile(int colour)
{
    return QStringLiteral("vorpex_") + colourWord(colour) + QStringLiteral(".log");
}

// The configured simulator file name may still carry the Windows suffix.
inline QString nativeProgramName(const QString& configured)
{
    QString name = configured.trimmed();
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive)) name.chop(4);
    return name;
}

} // namespace ProgramNames
