/*
 * Tests for reading and rewriting opponent package files, Lua scripts whose gOppoConfig table maps
 * play names to lists of script names. PackageFile::parse turns raw bytes into a selection plus a
 * list of issues. understood() turns false when any part cannot be read, yet every entry that
 * could be read is still returned. without() edits the original bytes and removes only the names
 * its predicate rejects. dropMissingScripts and ScriptCatalogue::rewritePackageFiles apply this to
 * files on disk and report an outcome. They leave a file byte for byte as it was when its text is
 * not fully understood, when the write fails, or when the result would read differently.
 */
#include "scripts/PackageFile.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptStore.h"
#include "FileSizeLimit.h"
#include "base/TextEncoding.h"
#include "TestSupport.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using Selection = QMap<QString, QStringList>;

// Builds the path where a play's script lives. Tests create empty files there so that the scripts
// count as present and are not dropped.
QString formal(const QString& play, const QString& bash)
{
    return "Team/lua_scripts/play/Package/" + play + "/" + bash + ".lua";
}

// Both constants are description comment lines, and the NUL test expects both to read back as the
// same one line of text.
const QByteArray kGbkDesc("--\xBA\xF3\xB3\xA1\xB7\xC0\xCA\xD8\n");                  // "后场防守" in GBK
const QByteArray kUtf8Desc("--\xE5\x90\x8E\xE5\x9C\xBA\xE9\x98\xB2\xE5\xAE\x88\n"); // the same in UTF-8

} // namespace

TEST(PackageFile, ReadsEveryLayoutOfTheTable)
{
    struct Case {
        const char* what;
        QByteArray text;
        Selection expected;
    };
    // Every layout must parse with no issues. A play whose list is empty is left out of the
    // selection, and when a play appears twice the later entry replaces the earlier one.
    const Case cases[] = {
        {"the writers' own shape",
         "--d\ngOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n\tKickOff\t\t\t= {\"k\"}\n}",
         {{"BackDef", {"a", "b"}}, {"KickOff", {"k"}}}},
        {"blanks around names", "gOppoConfig = {\n  BackDef = { \"a\" , \"b\" } ,\n}", {{"BackDef", {"a", "b"}}}},
        {"a list over several lines",
         "gOppoConfig = {\n BackDef = {\n  \"a\",\n  \"b\"\n },\n}",
         {{"BackDef", {"a", "b"}}}},
        {"several plays on one line",
         "gOppoConfig = { BackDef = {\"a\"}, KickOff = {\"k\"}; NormalPlay = {\"n\"} }",
         {{"BackDef", {"a"}}, {"KickOff", {"k"}}, {"NormalPlay", {"n"}}}},
        {"trailing separators",
         "gOppoConfig = {\n BackDef = {\"a\", \"b\",},\n KickOff = {\"k\";};\n}",
         {{"BackDef", {"a", "b"}}, {"KickOff", {"k"}}}},
        {"semicolons",
         "gOppoConfig = {BackDef = {\"a\"; \"b\"}; KickOff = {\"k\"}}",
         {{"BackDef", {"a", "b"}}, {"KickOff", {"k"}}}},
        {"comments everywhere",
         "-- description\ngOppoConfig = { -- plays\n BackDef = {\"a\", --[[ old: \"x\", ]] \"b\"}, -- two\n"
         " --[==[ KickOff = {\"z\"} ]==]\n KickOff = {\"k\"} -- last\n} -- end\n",
         {{"BackDef", {"a", "b"}}, {"KickOff", {"k"}}}},
        {"bracketed keys and other quotes",
         "gOppoConfig = {\n [\"BackDef\"] = {'a', [[b]]},\n}",
         {{"BackDef", {"a", "b"}}}},
        {"CRLF and a byte order mark",
         "\xEF\xBB\xBFgOppoConfig = {\r\n BackDef = {\"a\"},\r\n}\r\n",
         {{"BackDef", {"a"}}}},
        {"all on one line", "gOppoConfig={BackDef={\"a\",\"b\"}}", {{"BackDef", {"a", "b"}}}},
        {"a semicolon after the table", "gOppoConfig = {BackDef = {\"a\"}};\n", {{"BackDef", {"a"}}}},
        {"an empty list", "gOppoConfig = {BackDef = {}, KickOff = {\"k\"}}", {{"KickOff", {"k"}}}},
        {"the later of two entries", "gOppoConfig = {BackDef = {\"a\"}, BackDef = {\"b\"}}", {{"BackDef", {"b"}}}},
        {"an empty table", "gOppoConfig = {}", {}},
    };
    for (const Case& c : cases) {
        const PackageFile file = PackageFile::parse(c.text);
        // On failure the joined issues are printed, so a broken case shows its reason.
        EXPECT_TRUE(file.understood()) << c.what << ": " << file.issues().join(" | ").toStdString();
        EXPECT_EQ(file.selection(), c.expected) << c.what;
    }
    // Empty lists never reach the selection, but emptyPlays still names them.
    EXPECT_EQ(PackageFile::parse("gOppoConfig = {BackDef = {}, KickOff = {\"k\"}}").emptyPlays(),
              QStringList({"BackDef"}));
}

TEST(PackageFile, NamesWhatItDoesNotUnderstandAndReadsTheRest)
{
    struct Case {
        const char* what;
        QByteArray text;
        Selection expected;
        QString issue; // part of the reason given
    };
    // Every faulty case except the one with no table still yields the KickOff entry, so a fault
    // costs only the entry or text it touches and not the whole file.
    const Selection k = {{"KickOff", {"k"}}};
    // The reason must name the line of the fault. Faults with no single line are named by a
    // keyword instead: an unclosed table or comment, a missing table, a NUL byte or invalid UTF-8.
    const Case cases[] = {
        {"a number in a list", "gOppoConfig = {\n BackDef = {\"a\", 5},\n KickOff = {\"k\"}\n}", k, "line 2"},
        {"a value that is not a list", "gOppoConfig = {\n BackDef = \"a\",\n KickOff = {\"k\"}\n}", k, "line 2"},
        {"a list inside a list", "gOppoConfig = {\n BackDef = {{\"a\"}},\n KickOff = {\"k\"}\n}", k, "line 2"},
        {"a string never closed", "gOppoConfig = {\n BackDef = {\"a},\n KickOff = {\"k\"}\n}", k, "line 2"},
        {"names without a separator", "gOppoConfig = {\n BackDef = {\"a\" \"b\"},\n KickOff = {\"k\"}\n}", k, "line 2"},
        {"code before the table", "local x = 1\ngOppoConfig = {KickOff = {\"k\"}}", k, "line 1"},
        {"code after the table", "gOppoConfig = {KickOff = {\"k\"}}\nprint(\"hi\")\n", k, "line 2"},
        {"the table never closed", "gOppoConfig = {\n KickOff = {\"k\"},\n", k, "never closed"},
        {"a comment never closed", "gOppoConfig = {KickOff = {\"k\"}} --[[ note", k, "comment"},
        {"no table at all", "return {}\n", {}, "gOppoConfig"},
        {"a NUL byte", QByteArray("gOppoConfig = {KickOff = {\"k\"}}\n\0junk", 38), k, "NUL"},
        {"bytes that are no text", "--caf\xC3\ngOppoConfig = {KickOff = {\"k\"}}", k, "UTF-8"},
        // Digits of other scripts are no Lua number (once read as one that never ends).
        {"an Arabic-Indic digit in a list", "gOppoConfig = {\n BackDef = {\"a\", \xD9\xA3},\n KickOff = {\"k\"}\n}", k,
         "line 2"},
        {"a full-width digit after the table", "gOppoConfig = {KickOff = {\"k\"}}\n\xEF\xBC\x91\n", k, "line 2"},
    };
    for (const Case& c : cases) {
        const PackageFile file = PackageFile::parse(c.text);
        EXPECT_FALSE(file.understood()) << c.what;
        EXPECT_EQ(file.selection(), c.expected) << c.what;
        // Only part of the reason is matched, so the wording around it may change.
        EXPECT_TRUE(file.issues().join(" | ").contains(c.issue))
            << c.what << ": " << file.issues().join(" | ").toStdString();
    }
}

TEST(PackageFile, DropsNamesAndKeepsEverythingElse)
{
    struct Case {
        const char* what;
        QByteArray text;
        QStringList drop; // "Play/name"
        QByteArray expected;
    };
    // A dropped name takes its separator with it, and all other blanks, tabs and comments stay. A
    // name on a line of its own takes its whole line. Dropping the last name also removes the
    // comma before it, and dropping every name leaves {}. A byte order mark, CRLF line ends and a
    // GBK description all survive byte for byte.
    const Case cases[] = {
        {"last of two",
         "gOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n}",
         {"BackDef/b"},
         "gOppoConfig = {\n\tBackDef\t\t\t= {\"a\"},\n}"},
        {"first of two",
         "gOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n}",
         {"BackDef/a"},
         "gOppoConfig = {\n\tBackDef\t\t\t= {\"b\"},\n}"},
        {"both",
         "gOppoConfig = {\n\tBackDef\t\t\t= {\"a\",\"b\"},\n}",
         {"BackDef/a", "BackDef/b"},
         "gOppoConfig = {\n\tBackDef\t\t\t= {},\n}"},
        {"blanks kept",
         "gOppoConfig = { BackDef = { \"a\" , \"b\" } }",
         {"BackDef/b"},
         "gOppoConfig = { BackDef = { \"a\" } }"},
        {"middle of three",
         "gOppoConfig = {BackDef = {\"a\"; \"b\"; \"c\"}}",
         {"BackDef/b"},
         "gOppoConfig = {BackDef = {\"a\"; \"c\"}}"},
        {"a line of its own goes",
         "gOppoConfig = {\n BackDef = {\n  \"a\",\n  \"b\",\n  \"c\"\n },\n}",
         {"BackDef/b"},
         "gOppoConfig = {\n BackDef = {\n  \"a\",\n  \"c\"\n },\n}"},
        {"the last line of a list",
         "gOppoConfig = {\n BackDef = {\n  \"a\",\n  \"b\"\n },\n}",
         {"BackDef/b"},
         "gOppoConfig = {\n BackDef = {\n  \"a\"\n },\n}"},
        {"several plays on a line",
         "gOppoConfig = { BackDef = {\"a\", \"b\"}, KickOff = {\"k\"} }",
         {"BackDef/b", "KickOff/k"},
         "gOppoConfig = { BackDef = {\"a\"}, KickOff = {} }"},
        {"comments and description stay",
         "--my pack\ngOppoConfig = {\n BackDef = {\"a\", \"b\"}, -- two\n}",
         {"BackDef/a"},
         "--my pack\ngOppoConfig = {\n BackDef = {\"b\"}, -- two\n}"},
        {"only the named play",
         "gOppoConfig = {BackDef = {\"a\"}, KickOff = {\"a\"}}",
         {"KickOff/a"},
         "gOppoConfig = {BackDef = {\"a\"}, KickOff = {}}"},
        {"byte order mark and CRLF",
         "\xEF\xBB\xBFgOppoConfig = {\r\n BackDef = {\"a\", \"b\"},\r\n}\r\n",
         {"BackDef/a"},
         "\xEF\xBB\xBFgOppoConfig = {\r\n BackDef = {\"b\"},\r\n}\r\n"},
        {"a GBK description",
         kGbkDesc + "gOppoConfig = {BackDef = {\"a\", \"b\"}}",
         {"BackDef/b"},
         kGbkDesc + "gOppoConfig = {BackDef = {\"a\"}}"},
    };
    for (const Case& c : cases) {
        const PackageFile file = PackageFile::parse(c.text);
        ASSERT_TRUE(file.understood()) << c.what << ": " << file.issues().join(" | ").toStdString();
        const QByteArray out =
            file.without([&](const QString& play, const QString& name) { return !c.drop.contains(play + "/" + name); });
        EXPECT_EQ(out, c.expected) << c.what << "\n" << out.constData();
    }
}

// A package written by hand, as the Lua syntax allows: it must survive any
// deletion of a script it does not name, byte for byte.
TEST(PackageFile, HandWrittenPackageSurvivesDeletions)
{
    ScopedWorkDir dir;
    // Each play name is the script name without its last character, for example BackDef1 gives
    // BackDef.
    for (const char* bash : {"BackDef1", "BackDef2", "KickOff1", "KickOff2"}) {
        const QString play = QString(bash).left(QString(bash).size() - 1);
        dir.write(formal(play, bash), "");
    }
    // NormalPlay and GameStop have empty lists, so the selection checked below holds only BackDef
    // and KickOff.
    const QByteArray hand = "-- by hand\n"
                            "gOppoConfig = {\n"
                            "  BackDef = { \"BackDef1\", \"BackDef2\" },\n"
                            "  KickOff = {\n"
                            "    \"KickOff1\",\n"
                            "    \"KickOff2\",\n"
                            "  },  NormalPlay = {}; GameStop = {},\n"
                            "}\n";
    dir.write("Team/lua_scripts/opponent/Hand.lua", hand);
    ScriptCatalogue catalogue(dir.path());
    catalogue.readTeamStrategy();
    catalogue.loadPlayCatalogue();
    EXPECT_EQ(catalogue.selection("Hand"),
              PackageSelection({{"BackDef", {"BackDef1", "BackDef2"}}, {"KickOff", {"KickOff1", "KickOff2"}}}));

    // PlaceBall1 is deleted, but no package names it, so the report stays empty and Hand.lua is
    // not touched.
    dir.write(formal("PlaceBall", "PlaceBall1"), "");
    QFile::remove(formal("PlaceBall", "PlaceBall1"));
    EXPECT_TRUE(catalogue.rewritePackageFiles({"PlaceBall1"}).isEmpty());
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Hand.lua"), hand);

    // Only the line of the removed script goes; its indentation and trailing comma go with it, as
    // the expected bytes show.
    QFile::remove(formal("KickOff", "KickOff2"));
    const QVector<PackageRewrite> report = catalogue.rewritePackageFiles({"KickOff2"});
    ASSERT_EQ(report.size(), 1);
    EXPECT_EQ(report[0].outcome, PackageRewrite::Rewritten);
    QByteArray expected = hand;
    expected.replace("    \"KickOff2\",\n", "");
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Hand.lua"), expected);
    // After a rewrite the catalogue's own selection already reflects the new file.
    EXPECT_EQ(catalogue.selection("Hand").value("KickOff"), QStringList({"KickOff1"}));
}

TEST(PackageFile, RewriteLeavesAFileItCannotReadUntouchedAndSaysWhy)
{
    ScopedWorkDir dir;
    dir.write(formal("BackDef", "a"), "");
    const QByteArray odd = "gOppoConfig = {\n BackDef = {\"a\", \"gone\"},\n KickOff = {\"k\" .. \"2\"},\n}\n";
    // This file shares the unreadable line but names no missing script, so it gets no entry in the
    // report.
    const QByteArray unrelated = "gOppoConfig = {\n KickOff = {\"k\" .. \"2\"},\n}\n";
    dir.write("Team/lua_scripts/opponent/Odd.lua", odd);
    dir.write("Team/lua_scripts/opponent/Unrelated.lua", unrelated);
    dir.write("Team/lua_scripts/opponent/NotAPackage.lua", "return { gone = 1 }\n");

    const PackageRewrite r = dropMissingScripts("Team/lua_scripts/opponent/Odd.lua");
    EXPECT_EQ(r.outcome, PackageRewrite::LeftAlone);
    EXPECT_EQ(r.dropped, QStringList({"BackDef: gone"}));
    EXPECT_TRUE(r.reason.contains("line 3")) << r.reason.toStdString();
    // A file without gOppoConfig is not a package at all and counts as Unchanged.
    EXPECT_EQ(dropMissingScripts("Team/lua_scripts/opponent/NotAPackage.lua").outcome, PackageRewrite::Unchanged);

    ScriptCatalogue catalogue(dir.path());
    catalogue.loadPlayCatalogue();
    const QVector<PackageRewrite> report = catalogue.rewritePackageFiles({"gone"});
    ASSERT_EQ(report.size(), 1) << "only the file that names a missing script is worth a word";
    EXPECT_TRUE(report[0].path.endsWith("Odd.lua"));
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Odd.lua"), odd);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Unrelated.lua"), unrelated);
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/NotAPackage.lua"), QByteArray("return { gone = 1 }\n"));
}

TEST(PackageFile, FailedRewriteKeepsTheFileAndSaysSo)
{
    ScopedWorkDir dir;
    dir.write(formal("BackDef", "a"), "");
    const QByteArray text = "gOppoConfig = {\n BackDef = {\"a\", \"gone\"},\n}\n";
    dir.write("Team/lua_scripts/opponent/P.lua", text);
    PackageRewrite r;
    {
        // For the duration of this scope, no file may grow beyond 8 bytes. Every write of the
        // rewritten text therefore fails, and the original must still be intact afterwards. The
        // inner block lifts the limit again before the file is read back.
        FileSizeLimit full(8);
        r = dropMissingScripts("Team/lua_scripts/opponent/P.lua");
    }
    EXPECT_EQ(r.outcome, PackageRewrite::Failed);
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/P.lua"), text);
}

// Both encodings end a package's text at its first NUL byte: they agree on
// whether it is a package, on its choices, and a file with NUL is never rewritten.
TEST(PackageFile, NulEndsTheTextOnBothEncodings)
{
    struct Place {
        const char* what;
        bool insideTable;
    };
    // The NUL is placed either after the closing brace or in a comment inside the table, and each
    // placement is tried with a UTF-8 and with a GBK description.
    for (const Place place : {Place{"after the table", false}, Place{"inside the table", true}}) {
        struct Seen {
            bool isPackage;
            PackageSelection selection;
            PackageRewrite::Outcome outcome;
            QByteArray after;
            QByteArray before;
        };
        QVector<Seen> seen;
        for (const QByteArray& description : {kUtf8Desc, kGbkDesc}) {
            ScopedWorkDir dir;
            QByteArray text = description + "gOppoConfig = {\n";
            for (const QString& play : playNameList()) {
                dir.write(formal(play, "s"), "");
                text += "\t" + play.toUtf8() + " = {\"s\", \"gone\"},\n";
                // Text ends at this NUL, so the table is never closed: the file is not a package,
                // and only the entries before it are read (the test expects one).
                if (place.insideTable && play == "BackDef") text += QByteArray("\t-- \0 --\n", 9);
            }
            text += "}\n";
            // Here the whole table precedes the NUL, so all plays are read; the test expects 16.
            if (!place.insideTable) text += QByteArray("\0", 1);
            dir.write("Team/lua_scripts/opponent/P.lua", text);
            const QString path = "Team/lua_scripts/opponent/P.lua";
            Seen s;
            s.isPackage = isPackageFile(path);
            s.selection = parsePackageFile(path).selection;
            // In both places a file containing NUL is LeftAlone, and its bytes must match what was
            // written.
            s.outcome = dropMissingScripts(path).outcome;
            s.after = dir.read(path);
            s.before = text;
            QStringList lines;
            readPackageDescription(path, lines);
            // The description comes back without its leading "--" and newline, and as the same
            // text for both encodings.
            EXPECT_EQ(lines, QStringList({QString::fromUtf8(kUtf8Desc.mid(2).trimmed())})) << place.what;
            seen << s;
        }
        for (const Seen& s : seen) {
            EXPECT_EQ(s.isPackage, !place.insideTable) << place.what;
            EXPECT_EQ(s.selection.size(), place.insideTable ? 1 : 16) << place.what;
            EXPECT_EQ(s.outcome, PackageRewrite::LeftAlone) << place.what;
            EXPECT_EQ(s.after, s.before) << place.what;
        }
        // Both encodings must agree on the selection, not only on its size.
        EXPECT_EQ(seen[0].selection, seen[1].selection) << place.what;
    }
}

// GBK text made only of characters shaped like UTF-8 ("两立" is C1 BD C1 A2,
// overlong forms) reads as GBK.
TEST(PackageFile, GbkShapedLikeUtf8ReadsAsGbk)
{
    const QByteArray liangLi("\xC1\xBD\xC1\xA2");
    const PackageFile file = PackageFile::parse("--" + liangLi + "\ngOppoConfig = {BackDef = {\"" + liangLi + "\"}}");
    // Every byte pair here is also well-formed in shape as UTF-8, yet the file must still be
    // detected as GBK.
    EXPECT_TRUE(file.isGbk());
    EXPECT_TRUE(file.understood()) << file.issues().join(" | ").toStdString();
    // The name is returned decoded from GBK, not as the UTF-8 reading of the same bytes.
    EXPECT_EQ(file.selection(), Selection({{"BackDef", {QString::fromUtf8("\xE4\xB8\xA4\xE7\xAB\x8B")}}}));
}

// Taking out the name that made a file GBK leaves bytes that read as UTF-8
// (C4 A3 is GBK for one character and UTF-8 for another): the rewrite would
// change the kept name, so the file stays as it is and the operator is told.
TEST(PackageFile, RewriteThatWouldReadInAnotherEncodingLeavesTheFileAlone)
{
    ScopedWorkDir dir;
    const QString path = "Team/lua_scripts/opponent/P.lua";
    const QByteArray kept("\xC4\xA3");
    const QByteArray gone("\xBA\xF3");
    // Only the kept name exists as a script, stored under its GBK decoding, so the other name is
    // the one to drop.
    dir.write(formal("BackDef", decodeGbk(kept)), "");
    const QByteArray text = "gOppoConfig = {BackDef = {\"" + kept + "\", \"" + gone + "\"}}\n";
    dir.write(path, text);

    // With the GBK name gone, the remaining bytes would decode differently, so the file stays
    // LeftAlone. The report still names the dropped script, decoded as GBK.
    const PackageRewrite r = dropMissingScripts(path);
    EXPECT_EQ(r.outcome, PackageRewrite::LeftAlone);
    EXPECT_EQ(r.dropped, QStringList({"BackDef: " + decodeGbk(gone)}));
    EXPECT_FALSE(r.reason.isEmpty());
    EXPECT_EQ(dir.read(path), text);
}
