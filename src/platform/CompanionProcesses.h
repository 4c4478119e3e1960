#pragma once

#include <QList>
#include <QString>

// The companion programs (simulator, strategy engines) this console started
// itself, by process id. Ending "every Gloamrun" would also end another
// console's simulator; the console ends only what it finds here.
namespace CompanionProcesses {

// Remembers a started program under the image name it plays
// ("Gloamrun", "Tacticor-SSL"), together with the process's start time so
// that a process id the system has since given to another program is
// never signalled.
void add(qint64 pid, const QString& imageName);

// Ids of the remembered programs of that image name (any, when empty) that
// are still running.
QList<qint64> running(const QString& imageName = QString());

// Ends the remembered programs of that image name (SIGTERM to the program
// and its process group, SIGKILL for any left after a grace time) and
// forgets them. Logs one INFO line per program ended.
void end(const QString& imageName);

// Tests only.
void forgetAll();

} // namespace CompanionProcesses
