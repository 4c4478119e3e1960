/*
 * Builds and writes the per-team JSON settings the scripts read, and in game mode the package file
 * too. commonKeys gives gameTeamJson and trainingTeamJson the same skill lists and role counts.
 * writeGamePackage checks the rows first, then writes the package file, then writes the JSON for
 * one colour through writeTeamJson, which only overwrites a file that already exists.
 */
#include "scripts/TeamScriptFiles.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QStringList kSkills = {"TierSkill",   "ReceiverSkill", "MiddleSkill",
                             "KickerSkill", "GoalieSkill",   "DefenderSkill"};

// The two placement skills are added only for game mode; trainingTeamJson passes false.
QStringList tacticorSkills(bool withPlacement)
{
    QStringList s = {"getball", "goalie", "goreceivepos", "halt",    "normaldef",  "passball",   "receiveball",
                     "shoot",   "stop",   "refdef",       "gotopos", "penaltydef", "penaltykick"};
    if (withPlacement)
        s << "getplacex"
          << "getplacey";
    return s;
}

QJsonObject commonKeys(const QJsonObject& roleFixNum, bool withPlacement)
{
    QJsonObject o;
    o["gSkill"] = QJsonArray::fromStringList(kSkills);
    o["gRoleFixNum"] = roleFixNum;
    o["gTacticorSkill"] = QJsonArray::fromStringList(tacticorSkills(withPlacement));
    return o;
}

} // namespace

QString teamJsonPath(int colour)
{
    // Every colour other than 1 gives the yellow file.
    return colour == 1 ? "Team/lua_scripts/config_blue.json" : "Team/lua_scripts/config_yellow.json";
}

QJsonObject gameTeamJson(const QVector<PackageRow>& rows, const QString& packageName, const QJsonObject& roleFixNum)
{
    QJsonObject o = commonKeys(roleFixNum, true);
    QStringList refs;
    QString normal;
    for (const PackageRow& row : rows) {
        for (const QString& bash : row.names) {
            refs << scriptReference(row.play, bash);
            // The last NormalPlay bash in row order wins; with none, gNormalPlay is empty and
            // gBayesPlayTable is "Package/NormalPlay/".
            if (row.play == "NormalPlay") normal = bash;
        }
    }
    // Ref_Halt is always the last entry of the reference table.
    refs << "Package/Ref_Halt";
    o["gRefPlayTable"] = QJsonArray::fromStringList(refs);
    o["gNormalPlay"] = normal;
    o["gBayesPlayTable"] = "Package/NormalPlay/" + normal;
    o["IS_TEST_MODE"] = false;
    o["gTestPlay"] = "";
    o["gTestPlayTable"] = "";
    o["OPPONENT_NAME"] = packageName;
    return o;
}

QJsonObject trainingTeamJson(const QString& play, const QString& bash, const QJsonObject& roleFixNum)
{
    QJsonObject o = commonKeys(roleFixNum, false);
    // Training always uses these fixed reference plays and puts the tested script in the test
    // keys.
    o["gRefPlayTable"] = QJsonArray::fromStringList(
        {"Package/GameStop/Ref_Stop", "Package/NormalPlay/NormalPlayDefend", "Package/Ref_Halt"});
    o["gNormalPlay"] = "NormalPlayDefend";
    o["gBayesPlayTable"] = "Package/NormalPlay/NormalPlayDefend";
    o["IS_TEST_MODE"] = true;
    o["gTestPlay"] = bash;
    o["gTestPlayTable"] = "Test/" + play + "/" + bash;
    o["OPPONENT_NAME"] = "Default";
    return o;
}

bool writeTeamJson(const QString& path, const QJsonObject& object)
{
    // Never creates the file; a missing file returns false without logging.
    if (!QFileInfo(path).isFile()) return false;
    QString error;
    if (!writeFileAtomically(path, QJsonDocument(object).toJson(QJsonDocument::Indented), &error)) {
        PW_LOG_HERE(LOG_WARN, "write %s failed: %s\n", qPrintable(path), qPrintable(error));
        return false;
    }
    return true;
}

GamePackageResult writeGamePackage(int colour, const QString& packageFile, const QString& packageTitle,
                                   const QVector<PackageRow>& rows, const QJsonObject& roleFixNum)
{
    // A row with no chosen script stops everything before any file is written.
    for (const PackageRow& row : rows) {
        if (row.names.isEmpty()) return GamePackageResult::Incomplete;
    }
    // The name comes from the chooser (a listing of the package folder); a
    // separator would write outside it.
    if (packageFile.isEmpty() || packageFile.contains('/') || packageFile.contains('\\'))
        return GamePackageResult::PackageWriteFailed;
    // Relative path, so it is resolved against the current working directory.
    QDir().mkpath("Team/lua_scripts/opponent");
    QString error;
    const QString path = packageFilePath(packageFile);
    // The description typed in the package editor stays with the package.
    if (!writeFileAtomically(path, packageDescriptionBytes(path) + packageFileText(rows, false, {}, true), &error)) {
        PW_LOG_HERE(LOG_WARN, "write %s failed: %s\n", qPrintable(path), qPrintable(error));
        return GamePackageResult::PackageWriteFailed;
    }
    const QString json = teamJsonPath(colour);
    // By now the package file is already written, so JsonMissing and JsonWriteFailed still leave
    // the new package file on disk.
    if (!QFileInfo(json).isFile()) return GamePackageResult::JsonMissing;
    if (!writeTeamJson(json, gameTeamJson(rows, packageTitle, roleFixNum))) return GamePackageResult::JsonWriteFailed;
    return GamePackageResult::Written;
}
