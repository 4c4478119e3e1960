#pragma once

#include <QString>
#include <QStringList>

// The two strategy-engine settings files below a working folder, whose
// camera count follows monitor.camera_numbers.
namespace EngineSettingsFiles {

// Team/Tacticor_Blue.xml and Team/Tacticor_Yellow.xml below folder (blue
// first), in whichever case the engine wrote them.
QStringList paths(const QString& folder);

// Sets VisionConfig/camera_number in each file that exists and is
// well-formed; each is replaced atomically (a failure is logged).
void setCameraCount(const QStringList& files, int count);

} // namespace EngineSettingsFiles
