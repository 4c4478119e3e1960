#pragma once

#include <QString>

// Hands the downloaded packages to the installer "UpdateTool" in the working
// folder's bin/; it replaces the files once the console has quit.
namespace UpdateInstaller {

enum Result { Started, Missing, NotStarted };

// bin/UpdateTool below workDir (the image name without ".exe").
QString programPath(const QString& workDir);
// Starts it detached in workDir with the argument "upgrade.log".
Result start(const QString& workDir, QString* error = nullptr);

} // namespace UpdateInstaller
