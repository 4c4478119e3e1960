#pragma once

#include <QList>
#include <QString>

// Finding and ending the companion programs by image name.
//
// Names are compared ignoring case and ignoring a trailing ".exe", so the
// Windows image names the console uses ("Tacticor-SSL.exe", "Gloamrun.exe")
// find the Linux executables "Tacticor-SSL" and "Gloamrun". A process matches
// when the file name of its executable, its command name or the file name of
// its first argument matches. Zombies (ended, not yet reaped) never match.

// True when any running process has that image name.
bool isProgramRunning(const QString& imageName);

// Ends every process with that image name (not the calling process itself):
// SIGTERM, then SIGKILL for any that is still there after a short grace time.
void closeProgram(const QString& imageName);

// Process ids of the running processes with that image name (without the
// calling process).
QList<qint64> findProgramProcesses(const QString& imageName);

// True while the process with that id runs (not ended, not a zombie).
bool isProcessRunning(qint64 pid);

// The process's current folder, absolute; empty when it cannot be read (the
// process ended, or belongs to a user whose processes we may not inspect).
QString processWorkingDirectory(qint64 pid);

// True when the process's current folder is folder or a folder inside it
// (both taken with links resolved); false when it cannot be read.
bool processRunsIn(qint64 pid, const QString& folder);

// Local ports of the UDP sockets the process holds, as the calling process's
// network namespace sees them; empty when its descriptors cannot be read
// (another user's process) or it holds none.
QList<int> processUdpPorts(qint64 pid);

// The comparison form of an image name: lower case, without a trailing ".exe".
QString normalizedImageName(const QString& imageName);
