#pragma once

// The per-team engine settings written by the script choice, and the two
// writers behind the game-mode and training-mode choices.

#include "scripts/ScriptStore.h"

#include <QJsonObject>
#include <QString>
#include <QVector>

// "Team/lua_scripts/config_yellow.json" (0) or "..._blue.json" (1).
QString teamJsonPath(int colour);

// Keys written by the game-mode choice. rows are the package's play rows.
QJsonObject gameTeamJson(const QVector<PackageRow>& rows, const QString& packageName, const QJsonObject& roleFixNum);
// Keys written by the training-mode choice for one test script.
QJsonObject trainingTeamJson(const QString& play, const QString& bash, const QJsonObject& roleFixNum);

// Writes the document (indented) atomically, only when the file already exists.
bool writeTeamJson(const QString& path, const QJsonObject& object);

enum class GamePackageResult { Written, Incomplete, PackageWriteFailed, JsonMissing, JsonWriteFailed };

// Game-mode apply for one colour: checks every row before touching the disk,
// writes the package file (with the separator comment) and the team's JSON.
// packageFile is the package's file base name; packageTitle its name as shown.
GamePackageResult writeGamePackage(int colour, const QString& packageFile, const QString& packageTitle,
                                   const QVector<PackageRow>& rows, const QJsonObject& roleFixNum);
