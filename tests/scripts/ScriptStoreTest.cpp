/*
 * Tests the script store's free functions and ScriptCatalogue inside a throwaway working
 * directory. Each test makes a ScopedWorkDir and writes Lua scripts and package files under
 * Team/lua_scripts with relative paths, which the functions under test then find. It then calls
 * the parsers, readers, writers and copy helpers and compares their results byte for byte. The
 * catalogue tests follow a fixed order: readTeamStrategy fills the selections in memory,
 * loadPlayCatalogue scans the play folders, and rewritePackageFiles relies on both. FileSizeLimit
 * forces write failures so the tests can check that errors are reported and files are left as they
 * were.
 */
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptStore.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Used by both description readers to check that a line which is not valid UTF-8 is read as GBK
// and comes out equal to kDescText.
const QByteArray kGbkDesc("\xBA\xF3\xB3\xA1\xB7\xC0\xCA\xD8"); // "后场防守" in GBK
const QString kDescText = QString::fromUtf8("\xE5\x90\x8E\xE5\x9C\xBA\xE9\x98\xB2\xE5\xAE\x88"); // the same in UTF-8

// Relative path of a bash script, the file whose existence decides whether a bash name in a
// package survives; play("BackDef", "a") gives Team/lua_scripts/play/Package/BackDef/a.lua.
QString play(const char* name, const char* bash)
{
    return QString("Team/lua_scripts/play/Package/%1/%2.lua").arg(name, bash);
}

// A package file whose play lines are all given; names must exist to survive.
QByteArray fullPackage(const QByteArray& extraFirstLine = QByteArray())
{
    // Any extraFirstLine bytes go straight after the opening line, before the play lines.
    QByteArray text = "gOppoConfig = {\n" + extraFirstLine;
    // One line per name from playNameList, each with the single bash "x", in the same tab layout
    // that packagePlayLine writes; no "x" script is ever created, so only the play names matter
    // here.
    for (const QString& p : playNameList()) text += "\t" + p.toUtf8() + "\t\t\t= {\"x\"},\n";
    return text + "}";
}

} // namespace

// "Root" maps to the lua_scripts root, and an empty package name sends a play to the Test folder;
// otherwise the path is Package/<play>/ and the package name itself does not appear in it.
TEST(ScriptStore, ScriptDirectories)
{
    EXPECT_EQ(scriptDir("Default", "Root"), "Team/lua_scripts/");
    EXPECT_EQ(scriptDir("", "KickOff"), "Team/lua_scripts/play/Test/KickOff/");
    EXPECT_EQ(scriptDir("Default", "NormalPlay"), "Team/lua_scripts/play/Package/NormalPlay/");
    EXPECT_EQ(scriptDir("Default", "BackDef"), "Team/lua_scripts/play/Package/BackDef/");
    // A reference is the play-relative path without the .lua suffix, the form that template tables
    // hold.
    EXPECT_EQ(scriptReference("NormalPlay", "a"), "Package/NormalPlay/a");
    EXPECT_EQ(scriptReference("BackDef", "a"), "Package/BackDef/a");
}

TEST(ScriptStore, ParsesPackageLines)
{
    struct Case {
        const char* what;
        QByteArray text;
        PackageSelection expected;
    };
    // Only BackDef/a and BackKick/k exist on disk, so any other bash name is dropped. An unknown
    // play still yields an entry with an empty list, while empty braces yield no entry at all.
    // Lines count only between the gOppoConfig opening and the first closing brace. A trailing
    // "--" comment is cut before quotes are read, so its "c" never appears.
    const Case cases[] = {
        {"missing bash dropped", "gOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n}", {{"BackDef", {"a"}}}},
        {"trailing comment cut first",
         "gOppoConfig = {\n\tBackDef = {\"a\"}, -- was \"c\",\"a\" before\n}",
         {{"BackDef", {"a"}}}},
        {"comment-only line", "gOppoConfig = {\n-- BackDef = {\"a\"}\n}", {}},
        {"closing brace ends the table",
         "gOppoConfig = {\n\tBackDef = {\"a\"}\n}\n\tBackKick = {\"k\"}\n",
         {{"BackDef", {"a"}}}},
        {"description never a selection", "--BackKick = {\"k\"}\nBackKick = {\"k\"}\ngOppoConfig = {\n}", {}},
        {"CRLF line ends",
         "gOppoConfig = {\r\n\tBackDef\t= {\"a\"},\r\n\tBackKick = {\"k\"}\r\n}\r\n",
         {{"BackDef", {"a"}}, {"BackKick", {"k"}}}},
        {"byte order mark", "\xEF\xBB\xBFgOppoConfig = {\n\tBackKick = {\"k\"}\n}", {{"BackKick", {"k"}}}},
        {"empty braces store nothing", "gOppoConfig = {\n\tBackDef = {},\n}", {}},
        {"unbalanced quote ignored",
         "gOppoConfig = {\n\tBackDef = {\"a},\n\tBackKick = {\"k\"}\n}",
         {{"BackKick", {"k"}}}},
        {"line without equals ignored", "gOppoConfig = {\n\tBackDef {\"a\"},\n}", {}},
        {"unknown play names nothing", "gOppoConfig = {\n\tNoSuchPlay = {\"a\"},\n}", {{"NoSuchPlay", {}}}},
        {"missing closing brace", "gOppoConfig = {\n\tBackDef = {\"a\"},", {{"BackDef", {"a"}}}},
    };
    for (const Case& c : cases) {
        // A fresh directory per case keeps one case's files from leaking into the next.
        ScopedWorkDir dir;
        dir.write(play("BackDef", "a"), "name = \"a\"\n");
        dir.write(play("BackKick", "k"), "name = \"k\"\n");
        dir.write("p.lua", c.text);
        const PackageParse parsed = parsePackageFile("p.lua");
        // opened only reports that the file was read; it stays true even when no line parses, as
        // in the comment-only case.
        EXPECT_TRUE(parsed.opened) << c.what;
        EXPECT_EQ(parsed.selection, c.expected) << c.what;
    }
}

TEST(ScriptStore, BinaryAndMissingPackageFilesDoNotCrash)
{
    ScopedWorkDir dir;
    // The explicit length 20 keeps the embedded NUL byte, which the plain char pointer constructor
    // would stop at; the 5000 repeated bytes that follow are not valid UTF-8.
    dir.write("bin.lua", QByteArray("gOppoConfig = {\n\0\xFF\xFE\"\"\"=\n", 20) + QByteArray(5000, '\xC3'));
    EXPECT_TRUE(parsePackageFile("bin.lua").opened);
    // A missing file gives opened false and is not a package file; neither call throws or crashes.
    EXPECT_FALSE(parsePackageFile("absent.lua").opened);
    EXPECT_FALSE(isPackageFile("absent.lua"));
}

TEST(ScriptStore, RecognisesPackageFiles)
{
    struct Case {
        const char* what;
        QByteArray text;
        bool expected;
    };
    // "Penalty_ick" keeps the line in place but removes the PenaltyKick name, so the file must be
    // rejected.
    QByteArray withoutPenaltyKick = fullPackage();
    withoutPenaltyKick.replace("PenaltyKick", "Penalty_ick");
    QByteArray withoutPlaceBall = fullPackage();
    // This copy lacks both PlaceBall and GameStop, yet it must still be accepted.
    withoutPlaceBall.replace("PlaceBall", "Pl").replace("GameStop", "Gs");
    const Case cases[] = {
        {"complete", fullPackage(), true},
        {"no PenaltyKick", withoutPenaltyKick, false},
        {"GameStop and PlaceBall optional", withoutPlaceBall, true},
        {"names after a NUL byte do not count", QByteArray("gOppoConfig\0", 12) + fullPackage(), false},
        {"no table name", fullPackage().replace("gOppoConfig", "gOther"), false},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        dir.write("p.lua", c.text);
        EXPECT_EQ(isPackageFile("p.lua"), c.expected) << c.what;
    }
}

TEST(ScriptStore, ListsRegularFilesIgnoringCase)
{
    ScopedWorkDir dir;
    dir.write("d/b.lua", "");
    dir.write("d/A.lua", "");
    dir.write("d/c.txt", "");
    QDir().mkpath("d/sub");
    QFile::link(dir.filePath("d/b.lua"), dir.filePath("d/link.lua"));
    // Entries keep the folder prefix and are sorted ignoring case, so A.lua comes before b.lua.
    // The subfolder and the link are left out, and a missing folder gives an empty list rather
    // than an error.
    EXPECT_EQ(listRegularFiles("d"), QStringList({"d/A.lua", "d/b.lua", "d/c.txt"}));
    EXPECT_TRUE(listRegularFiles("absent").isEmpty());
}

TEST(ScriptStore, ReadsScriptHeaders)
{
    ScopedWorkDir dir;
    // The description is the leading run of "--desc:" lines, each trimmed of spaces, tabs and CR.
    // The later "--desc:" line after the name line is not part of it.
    dir.write("utf8.lua", "--desc:  first line \t\r\n--desc:second\n-- plain comment\nname = \"Attack1\"\n"
                          "--desc: not a header line\nname = \"Attack2\" -- \"x\"\nnamed = 1\n");
    dir.write("gbk.lua", "--desc:" + kGbkDesc + "\nname = \"g\"\n");
    // The first block scores UTF-8, the second GBK: the file is read as UTF-8.
    dir.write("mixed.lua", "--desc:" + QByteArray("\xE5\x90\x8E") + "\n" + QByteArray(40960, 'a') + kGbkDesc);
    dir.write("bom.lua", "\xEF\xBB\xBF--desc:with mark\n");

    const ScriptHeader utf8 = readScriptHeader("utf8.lua");
    EXPECT_EQ(utf8.description, "first line\nsecond");
    // A name is taken from its first quote to the last quote on the line, so the trailing comment
    // stays inside Attack2's name, and "named = 1" does not count as a name line.
    EXPECT_EQ(utf8.declaredNames, QStringList({"Attack1", "Attack2\" -- \"x"}));
    // modified is the file's modification time in whole seconds since the epoch, narrowed to
    // quint32.
    EXPECT_EQ(utf8.modified, static_cast<quint32>(QFileInfo("utf8.lua").lastModified().toSecsSinceEpoch()));

    EXPECT_EQ(readScriptHeader("gbk.lua").description, kDescText);
    EXPECT_EQ(readScriptHeader("mixed.lua").description, QString::fromUtf8("\xE5\x90\x8E"));
    // The byte order mark is skipped before the "--desc:" prefix is matched.
    EXPECT_EQ(readScriptHeader("bom.lua").description, "with mark");
    // A missing file gives an empty description rather than a failure.
    EXPECT_TRUE(readScriptHeader("absent.lua").description.isEmpty());
}

TEST(ScriptStore, ReadsPackageDescriptions)
{
    struct Case {
        const char* what;
        QByteArray text;
        QStringList expected;
    };
    // Descriptions are the leading "--" lines, trimmed, up to the first other line, so "--after"
    // inside the table is ignored. A partial byte order mark stops reading at once with zero
    // lines. A bare "--" counts as one empty line, which is why the return value is checked
    // separately from emptiness.
    const Case cases[] = {
        {"plain", "-- first \n--second\ngOppoConfig = {\n--after\n}", {"first", "second"}},
        {"GBK line", "--" + kGbkDesc + "\r\ngOppoConfig = {}", {kDescText}},
        {"byte order mark skipped", "\xEF\xBB\xBF--marked\n--next\n", {"marked", "next"}},
        {"broken mark ends", "\xEF\xBB--marked\n", {}},
        {"empty description line", "--\ngOppoConfig = {}", {""}},
        {"no description", "gOppoConfig = {}", {}},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        dir.write("p.lua", c.text);
        QStringList lines;
        EXPECT_EQ(readPackageDescription("p.lua", lines), c.expected.size()) << c.what;
        EXPECT_EQ(lines, c.expected) << c.what;
    }
}

TEST(ScriptStore, WritesPackageFilesByteForByte)
{
    const QVector<PackageRow> rows = {{"BackDef", {"a", "b"}}, {"NormalPlay", {"n"}}};
    // Rows keep their given order, and every row except the last ends in a comma.
    EXPECT_EQ(packageFileText(rows, true, {"two", "lines"}, false),
              QByteArray("--two\n--lines\ngOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n"
                         "\tNormalPlay\t\t\t= {\"n\"}\n}"));
    // With an empty description list and true as the second argument, a single bare "--" line is
    // still written.
    EXPECT_EQ(packageFileText(rows, true, {}, false).left(19), QByteArray("--\ngOppoConfig = {\n"));
    // With the second argument false, no description lines are written at all; with the last
    // argument true, a separator line follows the table opening.
    const QByteArray game = packageFileText(rows, false, {}, true);
    EXPECT_EQ(game, QByteArray("gOppoConfig = {\n  ----------------------play-----------------------\n"
                               "\tBackDef\t\t\t= {\"a\",\"b\"},\n\tNormalPlay\t\t\t= {\"n\"}\n}"));
    // The separator is exactly 52 bytes including its newline.
    EXPECT_EQ(QByteArray("  ----------------------play-----------------------\n").size(), 52);
}

TEST(ScriptStore, PackageSaveIsAllOrNothing)
{
    ScopedWorkDir dir;
    const QByteArray old = "--old\ngOppoConfig = {\n\tBackDef\t\t\t= {\"a\"}\n}";
    dir.write("Team/lua_scripts/opponent/Mine.lua", old);
    const QVector<PackageRow> incomplete = {{"BackDef", {"a"}}, {"BackKick", {}}};
    // One row with no bash names makes the whole save Incomplete. The old file stays byte for
    // byte, and no temporary file is left beside it.
    EXPECT_EQ(savePackageFile("Mine", {"new"}, incomplete), PackageSaveResult::Incomplete);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Mine.lua"), old);
    EXPECT_EQ(QDir("Team/lua_scripts/opponent").entryList(QDir::Files), QStringList({"Mine.lua"}));

    EXPECT_EQ(savePackageFile("  ", {}, {{"BackDef", {"a"}}}), PackageSaveResult::EmptyName);
    // A name with path parts is refused before anything is written, so no file appears outside the
    // opponent folder.
    EXPECT_EQ(savePackageFile("../evil", {}, {{"BackDef", {"a"}}}), PackageSaveResult::BadName);
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/evil.lua"));

    // The name is trimmed, so " Mine " replaces Mine.lua, and the old "--old" description is not
    // carried over.
    EXPECT_EQ(savePackageFile(" Mine ", {"new"}, {{"BackDef", {"a", "b"}}}), PackageSaveResult::Saved);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Mine.lua"),
              QByteArray("--new\ngOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"}\n}"));
    EXPECT_EQ(QDir("Team/lua_scripts/opponent").entryList(QDir::Files), QStringList({"Mine.lua"}));
}

TEST(ScriptStore, TemplateCleanUpOnlyInsideRefPlayTable)
{
    ScopedWorkDir dir;
    // The same reference appears in comments before and after the table and as the gBayesPlayTable
    // value; only the quoted entry inside gRefPlayTable's braces may go, and "ab" must not match
    // as a prefix.
    const QByteArray tmpl = "-- Package/BackDef/a before\n"
                            "gRefPlayTable = {\n"
                            "\t\"Package/BackDef/a\",\n"
                            "\t\"Package/BackDef/ab\",\n"
                            "\t\"Package/BackDef/b\",\n"
                            "}\n"
                            "gBayesPlayTable = \"Package/BackDef/a\"\n"
                            "-- Package/BackDef/a after";
    const QByteArray cleaned = "-- Package/BackDef/a before\n"
                               "gRefPlayTable = {\n"
                               "\t\"Package/BackDef/ab\",\n"
                               "\t\"Package/BackDef/b\",\n"
                               "}\n"
                               "gBayesPlayTable = \"Package/BackDef/a\"\n"
                               "-- Package/BackDef/a after";
    dir.write("Template/Config_yellow.lua", tmpl);
    dir.write("Template/Config_blue.lua", tmpl);
    // An empty reference returns false and leaves every template untouched.
    EXPECT_FALSE(removeFromTemplates(""));
    EXPECT_EQ(dir.read("Template/Config_yellow.lua"), tmpl);
    // Both Config_yellow.lua and Config_blue.lua are edited by one call.
    EXPECT_TRUE(removeFromTemplates("Package/BackDef/a"));
    EXPECT_EQ(dir.read("Template/Config_yellow.lua"), cleaned);
    EXPECT_EQ(dir.read("Template/Config_blue.lua"), cleaned);
}

TEST(ScriptStore, TemplateCleanUpMatchesWholeNamesOnly)
{
    struct Case {
        const char* what;
        QByteArray block; // lines between "gRefPlayTable = {" and "}"
        QByteArray expected;
    };
    // An entry goes only when its quoted text equals the reference exactly, with double or single
    // quotes. It takes its comma, a following space and a trailing comment with it, and other
    // names on the same line stay. A matching name under another play is kept.
    const Case cases[] = {
        {"a longer name stays", "\t\"Package/GameStop/Ref_Stop\",\n\t\"Package/GameStop/Ref_Stop2\",\n",
         "\t\"Package/GameStop/Ref_Stop2\",\n"},
        {"only the longer name: nothing goes",
         "\t\"Package/GameStop/Ref_Stop2\",\n\t\"Package/GameStop/Ref_Stopper\"\n",
         "\t\"Package/GameStop/Ref_Stop2\",\n\t\"Package/GameStop/Ref_Stopper\"\n"},
        {"single quotes", "\t'Package/GameStop/Ref_Stop',\n\t'Package/GameStop/Ref_Stop2',\n",
         "\t'Package/GameStop/Ref_Stop2',\n"},
        {"several names on a line keep the others",
         "\t\"Package/GameStop/Ref_Stop\", \"Package/GameStop/Ref_Stop2\",\n", "\t\"Package/GameStop/Ref_Stop2\",\n"},
        {"the name with a comment", "\t\"Package/GameStop/Ref_Stop\", -- stop\n\t\"Package/Ref_Halt\"\n",
         "\t\"Package/Ref_Halt\"\n"},
        {"a name in another play stays", "\t\"Package/PlaceBall/Ref_Stop\",\n", "\t\"Package/PlaceBall/Ref_Stop\",\n"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        const QByteArray head = "gRefPlayTable = {\n";
        const QByteArray tail = "}\ngBayesPlayTable = \"Package/NormalPlay/N\"\n";
        dir.write("Template/Config_yellow.lua", head + c.block + tail);
        QString error;
        // Success with an empty error is expected even when nothing matched, as in the longer-name
        // case.
        EXPECT_TRUE(removeFromTemplates("Package/GameStop/Ref_Stop", &error)) << c.what;
        EXPECT_TRUE(error.isEmpty()) << c.what;
        EXPECT_EQ(dir.read("Template/Config_yellow.lua"), head + c.expected + tail) << c.what;
    }
}

TEST(ScriptStore, TemplateRewriteFailureIsReported)
{
    ScopedWorkDir dir;
    const QByteArray tmpl = "gRefPlayTable = {\n\t\"Package/BackDef/a\",\n}\ngBayesPlayTable = 1\n";
    dir.write("Template/Config_yellow.lua", tmpl);
    dir.write("Template/Config_blue.lua", "gRefPlayTable = {\n}\ngBayesPlayTable = 1\n");
    QString error;
    bool ok = true;
    {
        // The limit holds only inside this block, so the checks below can read files normally.
        FileSizeLimit full(8); // no file can grow beyond 8 bytes: every write fails
        ok = removeFromTemplates("Package/BackDef/a", &error);
    }
    EXPECT_FALSE(ok);
    // Only Config_yellow.lua has an entry to remove, so it is the only file rewritten and the only
    // one named in the error.
    EXPECT_TRUE(error.contains("Template/Config_yellow.lua")) << error.toStdString();
    EXPECT_FALSE(error.contains("Config_blue")) << "an untouched template is not rewritten";
    // A failed write leaves the template's old content in place instead of a truncated file.
    EXPECT_EQ(dir.read("Template/Config_yellow.lua"), tmpl);
}

TEST(ScriptCatalogue, BuildsPlaysAndPackages)
{
    ScopedWorkDir dir;
    dir.write(play("NormalPlay", "NormalPlay"), "-- main\n");
    dir.write(play("NormalPlay", "attack"), "--desc:go\nname = \"attack\"\n");
    dir.write(play("BackDef", "a.b"), "");
    dir.write(play("BackDef", "B"), "");
    dir.write("Team/lua_scripts/play/Package/BackDef/picture.png", QByteArray("\x89PNG\0\0", 6));
    dir.write("Team/lua_scripts/opponent/Second.lua", fullPackage());
    dir.write("Team/lua_scripts/opponent/Default.lua", fullPackage());
    dir.write("Team/lua_scripts/opponent/notes.txt", "");

    ScriptCatalogue catalogue;
    catalogue.loadPlayCatalogue();
    // Every play from playNameList is listed, whether or not it has a folder on disk.
    EXPECT_EQ(catalogue.playNames(), playNameList());
    EXPECT_EQ(catalogue.playTitles().size(), 16);
    const PlayScripts normal = catalogue.playScripts().value("NormalPlay");
    // NormalPlay.lua, named after its own play, is not listed as a bash; descriptions run parallel
    // to bashNames and come from the "--desc:" headers.
    EXPECT_EQ(normal.bashNames, QStringList({"attack"}));
    EXPECT_EQ(normal.descriptions, QStringList({"go"}));
    // "a.b.lua" is listed as "a", so the name is cut at the first dot. picture.png is skipped, and
    // the order ignores case.
    EXPECT_EQ(catalogue.playScripts().value("BackDef").bashNames, QStringList({"a", "B"}));
    // Only the two package files are listed; notes.txt is not.
    EXPECT_EQ(catalogue.packageNames(), QStringList({"Default", "Second"}));
    EXPECT_EQ(catalogue.packageCatalogue("Second").plays.value("NormalPlay").bashNames, QStringList({"attack"}));

    // A package keeps the copy taken when it was registered.
    catalogue.packageCatalogue("Default").removeBash("NormalPlay", "attack");
    EXPECT_TRUE(catalogue.packageCatalogue("Default").plays.value("NormalPlay").bashNames.isEmpty());
    EXPECT_EQ(catalogue.playScripts().value("NormalPlay").bashNames, QStringList({"attack"}));
    // A new package is appended at the end of the list rather than sorted in.
    catalogue.addPackage("Third");
    EXPECT_EQ(catalogue.packageNames().last(), "Third");
}

TEST(ScriptCatalogue, ReadsSelectionsOfEveryPackage)
{
    ScopedWorkDir dir;
    dir.write(play("BackDef", "a"), "");
    // The "--" line before the table is not a selection, and "gone" has no script file, so only
    // "a" survives.
    dir.write("Team/lua_scripts/opponent/One.lua",
              "--BackDef = {\"a\"}\ngOppoConfig = {\n\tBackDef = {\"a\",\"gone\"}\n}");
    dir.write("Team/lua_scripts/opponent/Two.lua", "gOppoConfig = {\n\tBackDef = {}\n}");
    ScriptCatalogue catalogue(dir.path());
    catalogue.readTeamStrategy();
    EXPECT_EQ(catalogue.selection("One"), PackageSelection({{"BackDef", {"a"}}}));
    EXPECT_TRUE(catalogue.selection("Two").isEmpty());
    // Two has an empty selection but still counts among the packages read.
    EXPECT_EQ(catalogue.selections().size(), 2);
}

TEST(ScriptCatalogue, RewriteDropsDeletedScriptsOnly)
{
    ScopedWorkDir dir;
    dir.write(play("BackDef", "a"), "");
    dir.write(play("BackDef", "b"), "");
    dir.write(play("NormalPlay", "n"), "");
    dir.write("Team/lua_scripts/opponent/Old.lua",
              "--kept description\ngOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n\tNormalPlay\t\t\t= {\"n\"}\n}");
    dir.write("Team/lua_scripts/opponent/helper.lua", "return 1\n");
    ScriptCatalogue catalogue(dir.path());
    // readTeamStrategy must run before the rewrite, because it holds Old's selection in memory.
    catalogue.readTeamStrategy();
    catalogue.loadPlayCatalogue();
    // Saved after start-up: no selection in memory, yet its names must survive.
    const QByteArray later = "gOppoConfig = {\n\tBackDef\t\t\t= {\"b\"}\n}";
    dir.write("Team/lua_scripts/opponent/Later.lua", later);
    QFile::remove(play("BackDef", "a"));
    // The rescan after deleting BackDef/a is what makes "a" count as deleted.
    catalogue.loadPlayCatalogue();
    // Only packages whose selection names a deleted bash are rewritten. Old keeps its description
    // and other rows, and helper.lua, which is not a package, is never touched.
    const QVector<PackageRewrite> report = catalogue.rewritePackageFiles({"a"});

    EXPECT_EQ(
        dir.read("Team/lua_scripts/opponent/Old.lua"),
        QByteArray("--kept description\ngOppoConfig = {\n\tBackDef\t\t\t= {\"b\"},\n\tNormalPlay\t\t\t= {\"n\"}\n}"));
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Later.lua"), later);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/helper.lua"), QByteArray("return 1\n"));
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0].outcome, PackageRewrite::Rewritten);
    // Each dropped entry is reported as "<play>: <bash>".
    EXPECT_EQ(report[0].dropped, QStringList({"BackDef: a"}));
    // The selection in memory is updated to match the rewritten file.
    EXPECT_EQ(catalogue.selection("Old"), PackageSelection({{"BackDef", {"b"}}, {"NormalPlay", {"n"}}}));
    // An empty list is written as {}, and with false as the last argument the line ends in a
    // comma.
    EXPECT_EQ(packagePlayLine("GameStop", {}, false), QByteArray("\tGameStop\t\t\t= {},\n"));
}

TEST(ScriptFiles, CopiesIntoFolders)
{
    ScopedWorkDir dir;
    dir.write("src/s.lua", "new");
    dir.write("to/s.lua", "old");
    dir.write("plainfile", "x");

    // Missing target folders such as a/b/c are created.
    EXPECT_TRUE(copyFileToDir(QString("src/s.lua"), QString("a/b/c")));
    EXPECT_EQ(dir.read("a/b/c/s.lua"), QByteArray("new"));

    // copyFileToDir refuses to overwrite an existing file and leaves its content alone;
    // copyFileToDirReplacing overwrites it.
    EXPECT_FALSE(copyFileToDir(QString("src/s.lua"), QString("to")));
    EXPECT_EQ(dir.read("to/s.lua"), QByteArray("old"));
    EXPECT_TRUE(copyFileToDirReplacing(QString("src/s.lua"), QString("to")));
    EXPECT_EQ(dir.read("to/s.lua"), QByteArray("new"));

    EXPECT_FALSE(copyFileToDir(QString("src/absent.lua"), QString("to")));
    EXPECT_FALSE(copyFileToDir(QString("src"), QString("to")));                       // not a regular file
    EXPECT_FALSE(copyFileToDirReplacing(QString("src/s.lua"), QString("plainfile"))); // not a folder

    // Paths as bytes: a GBK folder name is decoded as GBK.
    const QByteArray gbkDir = "\xB2\xE2\xCA\xD4"; // "测试"
    EXPECT_TRUE(copyFileToDir(QByteArray("src/s.lua"), gbkDir));
    // The copy appears under the UTF-8 spelling of the same folder name, which shows the bytes
    // were converted.
    EXPECT_TRUE(QFileInfo::exists(QString::fromUtf8("\xE6\xB5\x8B\xE8\xAF\x95/s.lua")));
}

TEST(ScriptFiles, ImportWritesAFreshHeader)
{
    ScopedWorkDir dir;
    dir.write("in.lua", "--desc: old one\n--desc: old two\nname = \"in\"\n-- " + kGbkDesc + "\n--desc: kept\n");
    // The leading "--desc:" run is replaced by one "--desc: " line per given entry, and the target
    // folders are created.
    ASSERT_TRUE(writeImportedScript("in.lua", "Team/lua_scripts/play/Test/KickOff/in.lua", {"fresh", "lines"}));
    EXPECT_EQ(dir.read("Team/lua_scripts/play/Test/KickOff/in.lua"),
              "--desc: fresh\n--desc: lines\nname = \"in\"\n-- " + kDescText.toUtf8() + "\n--desc: kept\n");
    EXPECT_FALSE(writeImportedScript("absent.lua", "x.lua", {}));
    // A missing source fails without creating the target file.
    EXPECT_FALSE(QFileInfo::exists("x.lua"));
}
