#pragma once

// Small helpers shared by the script pages.

#include <QJsonObject>
#include <QString>

struct PackageCatalogue;
class ScriptCatalogue;
struct PlayScripts;

namespace ScriptPages {

// The plays to show: the "Default" package's copy when there is one, else
// the catalogue's own list.
const PackageCatalogue& defaultPackage(ScriptCatalogue* catalogue);
// Folder that holds "Team" (the configuration's start-up folder, else the current one).
QString startupDirectory();
// Role code -> robot number from the colour's player table.
QJsonObject roleFixNum(int colour);
// A description as one table cell shows it: on one line.
QString flatDescription(const QString& text);

} // namespace ScriptPages
