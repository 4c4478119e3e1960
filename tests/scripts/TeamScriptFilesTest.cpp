/*
 * Checks the files the console writes for a team: the opponent package script under
 * Team/lua_scripts/opponent and the team settings JSON. Side 0 maps to config_yellow.json and side
 * 1 to config_blue.json. Each test runs inside a ScopedWorkDir, so the relative Team/... paths
 * land in a fresh temporary folder. writeGamePackage is checked for its exact output, for keeping
 * the text above the table, and for each refusal leaving every file untouched. trainingTeamJson
 * and writeTeamJson are checked separately, because training settings are built without a package.
 */
#include "scripts/TeamScriptFiles.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {
// A missing file reads as empty bytes and non-JSON text gives a null document, so both come back
// as an empty object and fail the comparison rather than crash.
QJsonObject readJson(const ScopedWorkDir& dir, const QString& name)
{
    return QJsonDocument::fromJson(dir.read(name)).object();
}
// The role counts go into gRoleFixNum unchanged; every test compares that key against this same
// object.
const QJsonObject kRoles{{"Goalie", 1}, {"Kicker", 2}};
} // namespace

TEST(TeamScriptFiles, GamePackageWritesPackageAndTeamSettings)
{
    ScopedWorkDir dir;
    // The team file has to exist beforehand, since a missing one is reported as JsonMissing. Its
    // stale "old" key must not survive: the expected object below has no such key, so the write
    // replaces the object and does not merge.
    dir.write("Team/lua_scripts/config_blue.json", "{\"old\": 1}");
    // Rows are written in this order. Only the last row, GameStop, loses the trailing comma in the
    // Lua table.
    const QVector<PackageRow> rows = {{"BackDef", {"a", "b"}}, {"NormalPlay", {"n1", "n2"}}, {"GameStop", {"s"}}};
    ASSERT_EQ(writeGamePackage(1, "Default", "Default", rows, kRoles), GamePackageResult::Written);

    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua"),
              QByteArray("gOppoConfig = {\n  ----------------------play-----------------------\n"
                         "\tBackDef\t\t\t= {\"a\",\"b\"},\n\tNormalPlay\t\t\t= {\"n1\",\"n2\"},\n"
                         "\tGameStop\t\t\t= {\"s\"}\n}"));
    // In gRefPlayTable every play becomes Package/<row>/<play> in row order, with Package/Ref_Halt
    // appended. gNormalPlay and gBayesPlayTable here name n2, the last play of the NormalPlay row.
    const QJsonObject json = readJson(dir, "Team/lua_scripts/config_blue.json");
    const QJsonObject expected{
        {"gRefPlayTable", QJsonArray{"Package/BackDef/a", "Package/BackDef/b", "Package/NormalPlay/n1",
                                     "Package/NormalPlay/n2", "Package/GameStop/s", "Package/Ref_Halt"}},
        {"gNormalPlay", "n2"},
        {"gBayesPlayTable", "Package/NormalPlay/n2"},
        {"IS_TEST_MODE", false},
        {"gTestPlay", ""},
        {"gTestPlayTable", ""},
        {"OPPONENT_NAME", "Default"},
        {"gSkill",
         QJsonArray{"TierSkill", "ReceiverSkill", "MiddleSkill", "KickerSkill", "GoalieSkill", "DefenderSkill"}},
        {"gRoleFixNum", kRoles},
        {"gTacticorSkill",
         QJsonArray{"getball", "goalie", "goreceivepos", "halt", "normaldef", "passball", "receiveball", "shoot",
                    "stop", "refdef", "gotopos", "penaltydef", "penaltykick", "getplacex", "getplacey"}},
    };
    // The whole object is compared, so any extra or missing key fails, not just a wrong value.
    EXPECT_EQ(json, expected);
    // Indented form, as the engine's own files are.
    EXPECT_TRUE(dir.read("Team/lua_scripts/config_blue.json").contains("\n    \"IS_TEST_MODE\": false"));
}

TEST(TeamScriptFiles, GamePackageKeepsThePackageDescription)
{
    ScopedWorkDir dir;
    dir.write("Team/lua_scripts/config_yellow.json", "{}");
    // The old package has comment lines before the table (one ending in CRLF) and a comment after
    // it. Only the leading text is expected back, byte for byte; the trailing comment and final
    // newline are dropped.
    dir.write("Team/lua_scripts/opponent/P.lua",
              "--fast break\r\n--\ngOppoConfig = {\n\tBackDef\t\t\t= {\"a\"}\n}\n--after the table\n");
    // Side 0 writes config_yellow.json, which is why only the yellow file is created here.
    ASSERT_EQ(writeGamePackage(0, "P", "P", {{"BackDef", {"b"}}}, kRoles), GamePackageResult::Written);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/P.lua"),
              QByteArray("--fast break\r\n--\ngOppoConfig = {\n  ----------------------play-----------------------\n"
                         "\tBackDef\t\t\t= {\"b\"}\n}"));
}

TEST(TeamScriptFiles, GamePackageRefusesBeforeWriting)
{
    ScopedWorkDir dir;
    const QByteArray oldPackage = "gOppoConfig = {\n\tBackDef\t\t\t= {\"a\"}\n}";
    dir.write("Team/lua_scripts/opponent/P.lua", oldPackage);
    dir.write("Team/lua_scripts/config_yellow.json", "{}");

    // A row with no plays makes the package Incomplete. Both the old package and the team file
    // must stay exactly as they were, so the check runs before anything is written.
    EXPECT_EQ(writeGamePackage(0, "P", "P", {{"BackDef", {"a"}}, {"BackKick", {}}}, kRoles),
              GamePackageResult::Incomplete);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/P.lua"), oldPackage);
    EXPECT_EQ(dir.read("Team/lua_scripts/config_yellow.json"), QByteArray("{}"));

    // A package name with a parent-folder step is reported as a failed package write.
    EXPECT_EQ(writeGamePackage(0, "../P", "P", {{"BackDef", {"a"}}}, kRoles), GamePackageResult::PackageWriteFailed);

    // The team file is never created: its absence is reported.
    EXPECT_EQ(writeGamePackage(1, "P", "P", {{"BackDef", {"a"}}}, kRoles), GamePackageResult::JsonMissing);
    // A JsonMissing result must also leave no team file behind.
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/config_blue.json"));
}

TEST(TeamScriptFiles, TrainingSettings)
{
    struct Case {
        const char* play;
        const char* table;
    };
    // Kick-off and normal play give identical settings except gTestPlayTable, which is
    // Test/<play>/<name>.
    const Case cases[] = {{"KickOff", "Test/KickOff/t1"}, {"NormalPlay", "Test/NormalPlay/t1"}};
    for (const Case& c : cases) {
        const QJsonObject o = trainingTeamJson(c.play, "t1", kRoles);
        EXPECT_EQ(o["gRefPlayTable"].toArray(),
                  (QJsonArray{"Package/GameStop/Ref_Stop", "Package/NormalPlay/NormalPlayDefend", "Package/Ref_Halt"}));
        EXPECT_EQ(o["gNormalPlay"].toString(), "NormalPlayDefend");
        EXPECT_EQ(o["gBayesPlayTable"].toString(), "Package/NormalPlay/NormalPlayDefend");
        EXPECT_TRUE(o["IS_TEST_MODE"].toBool());
        EXPECT_EQ(o["gTestPlay"].toString(), "t1");
        EXPECT_EQ(o["gTestPlayTable"].toString(), c.table);
        EXPECT_EQ(o["OPPONENT_NAME"].toString(), "Default");
        // Training lists 13 tactic skills, two fewer than a game package, and getplacex is one of
        // those left out.
        EXPECT_EQ(o["gTacticorSkill"].toArray().size(), 13);
        EXPECT_FALSE(o["gTacticorSkill"].toArray().contains("getplacex"));
        EXPECT_EQ(o["gRoleFixNum"].toObject(), kRoles);
    }
    ScopedWorkDir dir;
    // Like writeGamePackage, writeTeamJson refuses when the team file does not exist and does not
    // create it. Once an empty file is there, the same call succeeds.
    EXPECT_FALSE(writeTeamJson(teamJsonPath(0), trainingTeamJson("KickOff", "t1", kRoles)));
    EXPECT_FALSE(QFileInfo::exists(teamJsonPath(0)));
    dir.write(teamJsonPath(0), "{}");
    EXPECT_TRUE(writeTeamJson(teamJsonPath(0), trainingTeamJson("KickOff", "t1", kRoles)));
    EXPECT_EQ(readJson(dir, teamJsonPath(0))["gTestPlay"].toString(), "t1");
}
