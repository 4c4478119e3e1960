/*
 * Drives the console's script pages against a temporary work folder and checks what they do to
 * files, dialogs and widget state. The ScriptPages fixture writes a small play tree, two packages,
 * a start script, a linter and an engine template into a ScopedWorkDir. It then resets the Config
 * singleton, builds a ScriptCatalogue over the folder, and routes the ScriptUi message, warning
 * and question hooks into lambdas that record the text and return the answer field. Tests call
 * widget slots directly, flip answer between calls, and wait for background checks and folder
 * watching through waitUntil. TearDown clears every hook and resets Config again.
 */
#include "settings/Config.h"
#include "settings/TeamConfig.h"
#include "scripts/ui/MultiStraComboBox.h"
#include "scripts/ui/PlayChoiceTable.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ui/ScriptListWidget.h"
#include "scripts/ui/ScriptManagePage.h"
#include "scripts/ui/ScriptPackageSubWidget.h"
#include "scripts/ScriptTreeWatcher.h"
#include "scripts/ui/ScriptUi.h"
#include "scripts/ui/SimpleScriptSubWidget.h"
#include "scripts/ui/SingleGameScriptWidget.h"
#include "scripts/ui/TStraDialog.h"
#include "scripts/ui/TrainScriptWidget.h"
#include "FileSizeLimit.h"
#include "resources/PwResources.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextEdit>
#include <QTimer>
#include <QValidator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a minimal play script: a "--desc:" header, a name assignment that the import check
// compares with the file name, and one call line. For example, playScript("Calm") gives "--desc:a
// script\nname = \"Calm\"\nx = CGetRefMsg()\n".
QByteArray playScript(const QByteArray& name, const QByteArray& desc = "a script")
{
    return "--desc:" + desc + "\nname = \"" + name + "\"\nx = CGetRefMsg()\n";
}

// Builds a package file: a leading "--demo package" comment, which the editor reads as the
// description, then a gOppoConfig table with one entry per play in a fixed order of 16. Every
// entry, the last included, ends with a comma.
QByteArray packageText(const QMap<QString, QStringList>& chosen)
{
    QByteArray text = "--demo package\ngOppoConfig = {\n";
    // The row order of the editor's choice table matches this order in the assertions below:
    // BackDef is row 0, CornerKick row 3, NormalPlay row 10 and PlaceBallDef row 15.
    const QStringList plays = {"BackDef",     "BackKick",   "CornerDef", "CornerKick",  "FrontDef",   "FrontKick",
                               "KickOff",     "KickOffDef", "MiddleDef", "MiddleKick",  "NormalPlay", "PenaltyDef",
                               "PenaltyKick", "GameStop",   "PlaceBall", "PlaceBallDef"};
    for (const QString& p : plays) {
        // A play missing from chosen gets {"x"}, so packageText({}) still yields a package with an
        // entry for every play. Those entries name "x", which is not a script in the tree.
        const QStringList names = chosen.value(p, {"x"});
        // For chosen BackDef = {"BackDef1","Attack1"}, this writes the line "\tBackDef\t\t\t=
        // {\"BackDef1\",\"Attack1\"},\n", which later tests search for verbatim.
        text += "\t" + p.toUtf8() + "\t\t\t= {\"" + names.join("\",\"").toUtf8() + "\"},\n";
    }
    return text + "}";
}

// Every play but NormalPlay.
const QStringList kPlaysButNormal = {"BackDef",    "BackKick",    "CornerDef",  "CornerKick", "FrontDef",
                                     "FrontKick",  "KickOff",     "KickOffDef", "MiddleDef",  "MiddleKick",
                                     "PenaltyDef", "PenaltyKick", "GameStop",   "PlaceBall",  "PlaceBallDef"};

// A small tree: every play has one script "<Play>1"; BackDef also Attack1,
// Attack2 and Defend1; NormalPlay two scripts and its main script.
class ScriptPages : public ::testing::Test
{
protected:
    // Builds the whole tree before the catalogue exists, so the first catalogue load already sees
    // every file.
    void SetUp() override
    {
        // One script named "<Play>1" for each play except NormalPlay; that gives the 15 in the row
        // count of the formal list test.
        for (const QString& p : kPlaysButNormal) dir.write(formal(p, p + "1"), playScript((p + "1").toUtf8()));
        dir.write(formal("BackDef", "Attack1"), playScript("Attack1", "first attack"));
        dir.write(formal("BackDef", "Attack2"), playScript("Attack2"));
        dir.write(formal("BackDef", "Defend1"), playScript("Defend1"));
        // The NormalPlay main script carries the play's own name; the formal list leaves it out,
        // so only Calm and Wild appear for NormalPlay.
        dir.write(formal("NormalPlay", "NormalPlay"), "-- main\n");
        dir.write(formal("NormalPlay", "Calm"), playScript("Calm"));
        dir.write(formal("NormalPlay", "Wild"), playScript("Wild"));
        QMap<QString, QStringList> chosen;
        // Default.lua ticks "<Play>1" everywhere, plus Attack1 in BackDef and Calm in NormalPlay;
        // the package editor and game tests expect exactly these ticks.
        for (const QString& p : kPlaysButNormal) chosen[p] = QStringList{p + "1"};
        chosen["BackDef"] = QStringList{"BackDef1", "Attack1"};
        chosen["NormalPlay"] = QStringList{"Calm"};
        dir.write("Team/lua_scripts/opponent/Default.lua", packageText(chosen));
        // QByteArray::replace changes every occurrence, so the key PenaltyKick becomes Penalty and
        // its script PenaltyKick1 becomes Penalty1. Broken.lua therefore has no PenaltyKick entry,
        // and the package editor leaves it out of its list.
        QByteArray noPenalty = packageText(chosen);
        noPenalty.replace("PenaltyKick", "Penalty");
        dir.write("Team/lua_scripts/opponent/Broken.lua", noPenalty);
        // linter.lua only passes when gStarted is already true, and this start script is what sets
        // it.
        dir.write("Team/lua_scripts/StartTacticor_yellow.lua", "gStarted = true\n");
        dir.write("Team/lua_scripts/linter.lua", "assert(gStarted)\n");
        // The engine template names Package/BackDef/Attack2 in gRefPlayTable; the deletion tests
        // expect that reference to go when Attack2 is deleted, or a report when it cannot.
        dir.write("Template/Config_yellow.lua",
                  "gRefPlayTable = {\n\t\"Package/BackDef/Attack2\",\n}\ngBayesPlayTable = 1\n");

        // Reset before the catalogue and any widget read Config, so values a previous test wrote
        // into the singleton do not leak in.
        Config::resetInstanceForTests();
        catalogue = std::make_unique<ScriptCatalogue>(dir.path());
        catalogue->readTeamStrategy();
        catalogue->loadPlayCatalogue();

        // Messages and warnings land in one list; a warning is stored as "title: text", which is
        // why some expected strings begin with "Pitchwright: ".
        ScriptUi::setMessage([this](QWidget*, const QString& text) { messages << text; });
        ScriptUi::setWarning(
            [this](QWidget*, const QString& title, const QString& text) { messages << title + ": " + text; });
        // The question hook reads answer each time it is called, so a test can refuse one
        // confirmation and accept the next without touching the hooks.
        ScriptUi::setQuestion([this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        });
    }
    // Also clears the open-file hook, which only the training import test sets; without this, a
    // later test would reach that test's lambda and its expectations.
    void TearDown() override
    {
        ScriptUi::setMessage(nullptr);
        ScriptUi::setWarning(nullptr);
        ScriptUi::setQuestion(nullptr);
        ScriptUi::setOpenFile(nullptr);
        Config::resetInstanceForTests();
    }
    // Path relative to the work folder. For example, formal("BackDef", "Attack1") gives
    // "Team/lua_scripts/play/Package/BackDef/Attack1.lua".
    static QString formal(const QString& play, const QString& bash)
    {
        return "Team/lua_scripts/play/Package/" + play + "/" + bash + ".lua";
    }
    // Linear search over the list's current rows by script name; it returns -1 when the name is
    // absent, and tests use that to assert a row was removed.
    int rowOf(SimpleScriptSubWidget& list, const QString& bash)
    {
        for (int r = 0; r < list.rows().size(); ++r)
            if (list.rows()[r]->bash == bash) return r;
        return -1;
    }

    ScopedWorkDir dir;
    // Owned by the fixture and passed as a raw pointer to every widget. Widgets are built inside
    // each test body, so they are destroyed before the fixture.
    std::unique_ptr<ScriptCatalogue> catalogue;
    QStringList messages;
    QStringList questions;
    // Defaults to accepting each question; tests set false to see the refusing path.
    bool answer = true;
};

} // namespace

// Checks how a name splits into a prefix and a trailing number, and how a set of names is shown
// compactly.
TEST(MultiSelection, SplitsNamesIntoPrefixAndNumber)
{
    struct Case {
        const char* name;
        const char* prefix;
        const char* number;
    };
    // Only the last run of digits is split off: "Attack12" gives "Attack" and "12", and "a1b2"
    // gives "a1b" and "2". "Attack" has no digits, so the number is empty. "A12" and "123" give an
    // empty prefix with the whole name as the number.
    const Case cases[] = {{"Attack12", "Attack", "12"}, {"a1b2", "a1b", "2"}, {"Attack", "Attack", ""},
                          {"A12", "", "A12"},           {"123", "", "123"},   {"", "", ""}};
    for (const Case& c : cases) {
        QString prefix, number;
        TStraDialog::splitName(c.name, &prefix, &number);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    // Names that share the first name's prefix are folded into prefix{n,m}. A name with another
    // prefix is dropped, as Defend1 is in the third case. A single name stays as it is, and no
    // names give an empty string.
    EXPECT_EQ(TStraDialog::compressedText({"Attack1", "Attack2"}), "Attack{1,2}");
    EXPECT_EQ(TStraDialog::compressedText({"Attack1"}), "Attack1");
    EXPECT_EQ(TStraDialog::compressedText({"Attack1", "Defend1", "Attack3"}), "Attack{1,3}");
    EXPECT_EQ(TStraDialog::compressedText({}), "");
}

// A multi-selection box accepts only names with one common prefix.
TEST(MultiSelection, RefusesADifferentPrefix)
{
    MultiStraComboBox box;
    box.setNames({"Attack1", "Attack2", "Defend1"}, {});
    // The first press builds and shows the popup list; the second press further down hides it
    // again.
    box.onDropPress();
    ASSERT_NE(box.popup(), nullptr);
    QListWidget* list = box.popup()->list();
    EXPECT_EQ(list->objectName(), "StraListDialog");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(box.text(), "Attack{1,2}");
    // Defend1's prefix differs from the Attack names already ticked, so the box unticks it at
    // once; the checked names and the text stay as they were.
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(box.checkedNames(), QStringList({"Attack1", "Attack2"}));
    EXPECT_EQ(box.text(), "Attack{1,2}");
    box.onDropPress(); // a second press hides the popup again
    EXPECT_FALSE(box.popup()->isVisible());
}

// In single-choice mode, ticking c unticks a and makes c the current row; a box that is not
// single-choice keeps both ticks.
TEST(ScriptList, SingleChoiceKeepsOneCheckedItem)
{
    ScriptListWidget list;
    list.setSingleChoice(true);
    list.setNames({"a", "b", "c"}, {"a"});
    list.item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(list.checkedNames(), QStringList({"c"}));
    EXPECT_EQ(list.currentRow(), 2);

    ScriptListWidget multi;
    multi.setNames({"a", "b", "c"}, {"a"});
    multi.item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(multi.checkedNames(), QStringList({"a", "c"}));
}

// The filter box holds "ALL" plus the 16 plays, hence 17 entries.
TEST_F(ScriptPages, FormalListFiltersByPlay)
{
    SimpleScriptSubWidget list(catalogue.get());
    EXPECT_EQ(list.filterBox()->itemText(0), "ALL");
    EXPECT_EQ(list.filterBox()->count(), 17);
    // 15 "<Play>1" scripts, BackDef's Attack1, Attack2 and Defend1, and NormalPlay's Calm and Wild
    // make 20.
    EXPECT_EQ(list.rows().size(), 15 + 3 + 2); // the NormalPlay main script is not listed
    // After filtering, the BackDef rows come out sorted by name, so row 0 is Attack1 and rowPath
    // gives its formal file.
    list.filterBox()->setCurrentText("BackDef");
    QStringList shown;
    for (const auto& row : list.rows()) shown << row->bash;
    EXPECT_EQ(shown, QStringList({"Attack1", "Attack2", "BackDef1", "Defend1"}));
    EXPECT_EQ(list.rowPath(0), formal("BackDef", "Attack1"));
}

// Deleting with no ticks only shows a message: no question is asked, and the package file stays
// byte for byte as it was.
TEST_F(ScriptPages, DeleteWithNothingCheckedTouchesNothing)
{
    const QByteArray before = dir.read("Team/lua_scripts/opponent/Default.lua");
    SimpleScriptSubWidget list(catalogue.get());
    list.deleteFormalScript();
    EXPECT_EQ(messages, QStringList({"Please choose scripts first"}));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua"), before);
}

// Deletion first asks, then removes the files and every package and template reference to them,
// and lists what it did in the result pane.
TEST_F(ScriptPages, DeleteRemovesFileReferencesAndSelections)
{
    SimpleScriptSubWidget list(catalogue.get());
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.setRowChecked(rowOf(list, "Attack2"), true);

    const QByteArray before = dir.read("Team/lua_scripts/opponent/Default.lua");
    // With the answer refused, the question lists each ticked script as "Play: name" and the files
    // stay on disk.
    answer = false;
    list.deleteFormalScript();
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].startsWith("Delete these 2 ticked script(s)?\n\nBackDef: Attack1\nBackDef: Attack2\n"))
        << questions[0].toStdString();
    EXPECT_TRUE(QFileInfo::exists(formal("BackDef", "Attack1")));
    // Nothing is gone, so no package changes.
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua"), before);

    answer = true;
    // The ticks are set again before the confirmed attempt, so this step does not depend on what
    // the refused attempt left ticked.
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.setRowChecked(rowOf(list, "Attack2"), true);
    list.deleteFormalScript();
    EXPECT_FALSE(QFileInfo::exists(formal("BackDef", "Attack1")));
    EXPECT_FALSE(QFileInfo::exists(formal("BackDef", "Attack2")));
    // Both packages lose Attack1. Broken.lua is rewritten too, even though the editor hides it for
    // lacking PenaltyKick. Only Attack1 appears in the package lines because Attack2 was never
    // chosen in a package.
    EXPECT_EQ(list.resultText()->toPlainText().toStdString(),
              "Delete the files below: \nBackDef: Attack1\nBackDef: Attack2\n\n"
              "Package Broken no longer names BackDef: Attack1.\n\n"
              "Package Default no longer names BackDef: Attack1.");
    EXPECT_EQ(rowOf(list, "Attack1"), -1);
    const QByteArray package = dir.read("Team/lua_scripts/opponent/Default.lua");
    // BackDef's entry keeps only BackDef1, in the same tab layout packageText wrote.
    EXPECT_TRUE(package.contains("\tBackDef\t\t\t= {\"BackDef1\"},\n")) << package.constData();
    EXPECT_EQ(messages, QStringList()) << "nothing went wrong: no message box";
    // Attack2 was never in a package but was in the engine template, and that reference is gone
    // too.
    EXPECT_FALSE(dir.read("Template/Config_yellow.lua").contains("Attack2"));
}

TEST_F(ScriptPages, SyntaxCheckReportsEachFailure)
{
    // Gives Defend1 a Lua syntax error, so the second check below fails while Attack1 alone
    // passes.
    dir.write(formal("BackDef", "Defend1"), "name = = 1\n");
    SimpleScriptSubWidget list(catalogue.get());
    // With nothing ticked, the check warns through the warning hook, so the recorded text carries
    // the "Pitchwright: " title.
    list.onSyntaxCheck();
    EXPECT_EQ(messages, QStringList({"Pitchwright: Please choose scripts first"}));

    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.onSyntaxCheck();
    // The check runs in the background; the test polls checkRunning for up to 60 s before reading
    // the result.
    ASSERT_TRUE(waitUntil([&] { return !list.checkRunning(); }, 60000));
    EXPECT_EQ(list.resultText()->toPlainText(), "detect success.\n\n");
    list.setRowChecked(rowOf(list, "Defend1"), true);
    list.onSyntaxCheck();
    ASSERT_TRUE(waitUntil([&] { return !list.checkRunning(); }, 60000));
    const QString text = list.resultText()->toPlainText();
    // A failing run starts with "detect failed." followed by the error block, which names the
    // failing file.
    EXPECT_TRUE(text.startsWith("detect failed.\n\nLua Error - Script Run\nScript Name:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Defend1.lua")) << text.toStdString();
    // The relative paths these tests use resolve against the current directory; after a check it
    // must still be the work folder.
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

// The package editor lists only packages with an entry for every play and fills its table from the
// selected one.
TEST_F(ScriptPages, PackageEditorShowsValidPackagesAndTheirChoices)
{
    ScriptPackageSubWidget editor(catalogue.get());
    // Broken.lua is missing PenaltyKick, so Default is the only package offered.
    ASSERT_EQ(editor.packageBox()->count(), 1); // Broken lacks PenaltyKick
    EXPECT_EQ(editor.nameEdit()->text(), "Default");
    EXPECT_EQ(editor.descriptionEdit()->toPlainText(), "demo package");
    PlayChoiceTable* table = editor.table();
    ASSERT_EQ(table->rowCount(), 16);
    // Row 0 is BackDef: all four BackDef scripts are offered in name order, and the two that
    // Default.lua names are ticked.
    EXPECT_EQ(table->listAt(0)->names(), QStringList({"Attack1", "Attack2", "BackDef1", "Defend1"}));
    EXPECT_EQ(table->listAt(0)->checkedNames(), QStringList({"Attack1", "BackDef1"}));
    // Row 10 is NormalPlay, which allows one choice only; BackDef in row 0 allows several.
    EXPECT_TRUE(table->listAt(10)->singleChoice());
    EXPECT_FALSE(table->listAt(0)->singleChoice());

    // Two checked names: the description cell says so; one name shows its description.
    editor.onTableRowChanged(0);
    // Default ticks Attack1 and BackDef1, but the multi box keeps one prefix, so it shows Attack1
    // alone. The description comes from Attack1's "--desc:" header.
    EXPECT_EQ(editor.multiBox()->text(), "Attack1"); // BackDef1 has another prefix
    EXPECT_EQ(table->description(0), "first attack");
    table->listAt(0)->setCheckedNames({"Attack1", "Attack2"});
    EXPECT_EQ(table->description(0), "Select multi-strategy.");
    table->listAt(0)->setCheckedNames({});
    EXPECT_EQ(table->description(0), "");
}

// The name field strips anything but letters and digits as it is typed or pasted, and the status
// line says which characters went.
TEST_F(ScriptPages, PackageNameKeepsLettersAndDigitsAndSaysWhatWentWhy)
{
    ScriptPackageSubWidget editor(catalogue.get());
    struct Case {
        QString typed;
        QString kept;
        QString note; // part of the status line; empty: no note
    };
    // A space is reported as "blank"; other characters are quoted and joined with commas in the
    // order they appear.
    const Case cases[] = {{"Attack2", "Attack2", ""},
                          {"my pack!", "mypack", "blank, \"!\" removed"},
                          {"a-b_c", "abc", "\"-\", \"_\" removed"},
                          {"../x", "x", "\".\", \"/\" removed"}};
    for (const Case& c : cases) {
        editor.nameEdit()->clear();
        editor.statusLabel()->clear();
        editor.nameEdit()->insert(c.typed); // as typed or pasted
        EXPECT_EQ(editor.nameEdit()->text(), c.kept) << c.typed.toStdString();
        // Where no note is expected, the short wait only shows that the status line stays empty;
        // where a note is expected, it allows up to 5 s for it to appear.
        waitUntil([&] { return !editor.statusLabel()->text().isEmpty(); }, c.note.isEmpty() ? 100 : 5000);
        const QString status = editor.statusLabel()->text();
        if (c.note.isEmpty()) {
            EXPECT_TRUE(status.isEmpty()) << status.toStdString();
        } else {
            EXPECT_TRUE(status.contains("letters and digits only")) << status.toStdString();
            EXPECT_TRUE(status.contains(c.note)) << status.toStdString();
        }
    }
}

// Saving refuses an incomplete package, then writes a complete one; deleting asks first and
// respects the answer.
TEST_F(ScriptPages, PackageSaveAndDelete)
{
    ScriptPackageSubWidget editor(catalogue.get());
    editor.nameEdit()->setText("Mine");
    editor.descriptionEdit()->setPlainText("line one\nline two");
    // Row 15 is PlaceBallDef; emptying it makes the package incomplete.
    editor.table()->listAt(15)->setCheckedNames({});
    editor.onSaveBtnClicked();
    EXPECT_EQ(messages, QStringList({"Package is not complete"}));
    EXPECT_EQ(editor.statusLabel()->text(), "Save is failed or canceled");
    // Neither the package nor a ".tmp" file is left behind by a refused save.
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/opponent/Mine.lua"));
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/opponent/Mine.lua.tmp"));

    editor.table()->listAt(15)->setCheckedNames({"PlaceBallDef1"});
    editor.onSaveBtnClicked();
    EXPECT_EQ(editor.statusLabel()->text(), "Save is successed");
    const QByteArray saved = dir.read("Team/lua_scripts/opponent/Mine.lua");
    // Each description line is written as a "--" comment before the table, and entries keep the
    // editor's name order.
    EXPECT_TRUE(
        saved.startsWith("--line one\n--line two\ngOppoConfig = {\n\tBackDef\t\t\t= {\"Attack1\",\"BackDef1\"},\n"))
        << saved.constData();
    // The last entry has no trailing comma, unlike the files packageText writes.
    EXPECT_TRUE(saved.endsWith("\tPlaceBallDef\t\t\t= {\"PlaceBallDef1\"}\n}"));
    // A successful save also registers the name in the catalogue and selects it in the box.
    EXPECT_TRUE(catalogue->packageNames().contains("Mine"));
    EXPECT_EQ(editor.packageBox()->currentText(), "Mine");

    editor.nameEdit()->setText("");
    editor.onSaveBtnClicked();
    EXPECT_EQ(messages.last(), "Package name should not empty.");

    answer = false;
    editor.onDelBtnClicked();
    EXPECT_EQ(editor.statusLabel()->text(), "Delete is failed or canceled");
    EXPECT_TRUE(QFileInfo::exists("Team/lua_scripts/opponent/Mine.lua"));
    answer = true;
    editor.onDelBtnClicked();
    EXPECT_EQ(editor.statusLabel()->text(), "Delete is successed");
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/opponent/Mine.lua"));
    // Only Default remains offered once Mine is gone.
    EXPECT_EQ(editor.packageBox()->count(), 1);
}

// The manage page stacks the script list and the package editor, and each one asks to switch with
// its anotherPage signal.
TEST_F(ScriptPages, ManagePageSwitchesBetweenListAndEditor)
{
    ScriptManagePage page(nullptr, catalogue.get());
    // The page serves as its own widget.
    EXPECT_EQ(page.widget(), &page);
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    emit page.scriptList()->anotherPage(1);
    EXPECT_EQ(page.stack()->currentWidget(), page.packageEditor());
    emit page.packageEditor()->anotherPage(0);
    EXPECT_EQ(page.stack()->currentWidget(), page.scriptList());

    // A new KickOff2 script, then a catalogue reload and refreshLists, turn the 20 rows into 21.
    dir.write(formal("KickOff", "KickOff2"), playScript("KickOff2"));
    catalogue->loadPlayCatalogue();
    page.refreshLists();
    EXPECT_EQ(page.scriptList()->rows().size(), 21);
}

// Importing a training script checks that its name matches the file, runs a syntax check, then
// copies it under play/Test/<play> with a rewritten description header.
TEST_F(ScriptPages, TrainingImportChecksNameAndRewritesHeader)
{
    dir.write("mine/Mismatch.lua", playScript("Other"));
    dir.write("mine/Broken.lua", "x = = 1\n");
    dir.write("mine/Shot.lua", "--desc: old\nname = \"Shot\"\nx = 1\n");
    TrainScriptWidget train(0, nullptr, catalogue.get());
    train.playBox()->setCurrentIndex(train.playBox()->findData("KickOff"));

    // Stands in for the file dialog: it checks the caption, start folder and filter passed in, and
    // returns a fixed path.
    ScriptUi::setOpenFile([](QWidget*, const QString& caption, const QString& start, const QString& filter) {
        EXPECT_EQ(caption, "Select Lua File");
        EXPECT_EQ(start, ".");
        EXPECT_EQ(filter, "Text Files(*.lua)");
        return QString("mine/Shot.lua");
    });
    train.onBrowersPress();
    EXPECT_EQ(train.pathEdit()->text(), "mine/Shot.lua");
    // Browsing fills the description from the chosen file's "--desc:" header, without the prefix.
    EXPECT_EQ(train.descriptionEdit()->toPlainText(), "old");

    struct Case {
        const char* path;
        const char* status;
    };
    // Refused cases: a name that differs from the file name, a syntax error, and an empty path;
    // each one sets a status line starting with the given text.
    const Case refused[] = {{"mine/Mismatch.lua", "Load Failed: The name in strategy is not same as the filename!"},
                            {"mine/Broken.lua", "detect failed.\n\nLua Error - Script Run"},
                            {"", "No script has been chosen."}};
    for (const Case& c : refused) {
        train.pathEdit()->setText(c.path);
        train.onImportPress();
        ASSERT_TRUE(waitUntil([&] { return !train.importRunning(); }, 60000));
        EXPECT_TRUE(train.statusLabel()->text().startsWith(c.status)) << train.statusLabel()->text().toStdString();
    }
    // None of the refused imports created the play's test folder.
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/play/Test/KickOff"));

    train.pathEdit()->setText("mine/Shot.lua");
    train.descriptionEdit()->setPlainText("new one\nnew two");
    train.onImportPress();
    ASSERT_TRUE(waitUntil([&] { return !train.importRunning(); }, 60000));
    EXPECT_EQ(train.statusLabel()->text(), "Load successfully: can test it!");
    // The old "--desc:" line is replaced by one "--desc: " line per description line; the rest of
    // the script is copied unchanged.
    EXPECT_EQ(dir.read("Team/lua_scripts/play/Test/KickOff/Shot.lua"),
              QByteArray("--desc: new one\n--desc: new two\nname = \"Shot\"\nx = 1\n"));
    // The imported script becomes the one row of the list and is ticked.
    ASSERT_EQ(train.rows().size(), 1);
    EXPECT_EQ(train.checkedRow(), 0);

    // Importing again over the existing test script asks first.
    answer = false;
    // The test script now exists, so the import asks before overwriting; refusing ends with "copy
    // failed!" instead of replacing it.
    train.onImportPress();
    ASSERT_TRUE(waitUntil([&] { return !train.importRunning(); }, 60000));
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(train.statusLabel()->text(), "Load Failed: copy failed!");
}

// Applying a training script copies it into the formal package folder, records it in Config, and
// writes the yellow side's JSON config.
TEST_F(ScriptPages, TrainingApply)
{
    dir.write("Team/lua_scripts/play/Test/KickOff/Shot.lua", playScript("Shot", "test shot"));
    dir.write("Team/lua_scripts/play/Test/BackDef/Wall.lua", playScript("Wall"));
    dir.write("Team/lua_scripts/config_yellow.json", "{}");
    TrainScriptWidget train(0, nullptr, catalogue.get());
    ASSERT_EQ(train.rows().size(), 2);

    // With nothing ticked, apply returns false after a message and leaves the JSON file untouched.
    EXPECT_FALSE(train.applyTraining());
    EXPECT_EQ(messages, QStringList({"No script has been chosen."}));
    EXPECT_EQ(dir.read("Team/lua_scripts/config_yellow.json"), QByteArray("{}"));

    // "sho" narrows the two test scripts to Shot, so the search ignores case.
    train.searchEdit()->setText("sho");
    ASSERT_EQ(train.rows().size(), 1);
    train.setRowChecked(0);
    // Puts a Goalie at player slot 3; the JSON below must map that role to 3.
    Config::instance()->teamConfig(0)->players()[3] = MemberConfig{3, 0, "Goalie"};
    ASSERT_TRUE(train.applyTraining());
    const TestScriptSlot& slot = Config::instance()->testScriptSlot();
    EXPECT_EQ(slot.play, "KickOff");
    EXPECT_EQ(slot.bashName, "Shot");
    EXPECT_EQ(slot.description, "test shot");
    // The formal copy goes to Package/KickOff, while gTestPlayTable names the Test copy.
    EXPECT_EQ(slot.formalPath, formal("KickOff", "Shot"));
    EXPECT_EQ(Config::instance()->matchSetup().yellowName, "Shot");
    EXPECT_TRUE(QFileInfo::exists(formal("KickOff", "Shot")));
    const QJsonObject json = QJsonDocument::fromJson(dir.read("Team/lua_scripts/config_yellow.json")).object();
    EXPECT_EQ(json["gTestPlayTable"].toString(), "Test/KickOff/Shot");
    EXPECT_EQ(json["gRoleFixNum"].toObject(), QJsonObject({{"Goalie", 3}}));
    // Applying again replaces the formal copy.
    EXPECT_TRUE(train.applyTraining());
}

// Applying a game choice writes the chosen package back and records it in the blue side's JSON
// config and match setup.
TEST_F(ScriptPages, GameChoiceAppliesThePackage)
{
    dir.write("Team/lua_scripts/config_blue.json", "{}");
    SingleGameScriptWidget game(1, nullptr, catalogue.get());
    EXPECT_EQ(game.packageBox()->currentText(), "Default");
    // Index 1 is the blue team here, shown in the header and used for config_blue.json.
    EXPECT_EQ(game.headerLabel()->text(), "BLUE TEAM");
    EXPECT_EQ(game.table()->listAt(10)->checkedNames(), QStringList({"Calm"}));
    // NormalPlay offers Calm then Wild, so item 1 is Wild.
    game.table()->listAt(10)->item(1)->setCheckState(Qt::Checked); // single choice: Wild replaces Calm
    ASSERT_TRUE(game.applyGame());
    const QJsonObject json = QJsonDocument::fromJson(dir.read("Team/lua_scripts/config_blue.json")).object();
    EXPECT_EQ(json["gNormalPlay"].toString(), "Wild");
    EXPECT_EQ(json["OPPONENT_NAME"].toString(), "Default");
    // The package file itself is rewritten with the new NormalPlay choice.
    EXPECT_TRUE(dir.read("Team/lua_scripts/opponent/Default.lua").contains("\tNormalPlay\t\t\t= {\"Wild\"},\n"));
    EXPECT_EQ(Config::instance()->matchSetup().blueName, "Default");

    // Row 3 is CornerKick; with it empty, apply returns false, warns that the package is
    // incomplete, and leaves the file unchanged.
    game.table()->listAt(3)->setCheckedNames({});
    const QByteArray before = dir.read("Team/lua_scripts/opponent/Default.lua");
    EXPECT_FALSE(game.applyGame());
    EXPECT_EQ(messages.last(), "Package is not complete");
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua"), before);
}

// The colour switch replaces the header with two buttons; only a real change of colour by click
// emits anotherChecked.
TEST_F(ScriptPages, GameChoiceColourButtons)
{
    SingleGameScriptWidget game(0, nullptr, catalogue.get());
    QList<int> emitted;
    QObject::connect(&game, &SingleGameScriptWidget::anotherChecked, [&](int i) { emitted << i; });
    game.showColourSwitch(true);
    EXPECT_FALSE(game.yellowButton()->isHidden());
    EXPECT_TRUE(game.headerLabel()->isHidden());
    EXPECT_TRUE(game.yellowButton()->isChecked());
    // The yellow button is already checked for team 0, so clicking it emits nothing; the first
    // blue click emits 1 and the second click on blue emits nothing.
    game.yellowButton()->click(); // already checked: nothing happens
    game.blueButton()->click();
    game.blueButton()->click();
    EXPECT_EQ(emitted, QList<int>({1}));
    EXPECT_TRUE(game.blueButton()->isChecked());
    EXPECT_FALSE(game.yellowButton()->isChecked());
    // Setting the colour from code checks yellow without emitting anything.
    game.checkColour(0);
    EXPECT_TRUE(game.yellowButton()->isChecked());
    EXPECT_EQ(emitted, QList<int>({1}));
}

// An empty choice for a play in the package is filled from the names that play's main script
// passes to getOpponentScript.
TEST_F(ScriptPages, GameChoiceReadsBareBracesFromTheMainScript)
{
    QByteArray text = packageText({});
    text.replace("\tBackDef\t\t\t= {\"x\"},", "\tBackDef\t\t\t= {},");
    dir.write("Team/lua_scripts/opponent/Bare.lua", text);
    // Of the names written in this main script, only Attack2 and Defend1 are BackDef scripts; "no"
    // and "gone" are not, and neither ends up ticked.
    dir.write(formal("BackDef", "BackDef"),
              "-- getOpponentScript(\"no\")\nlocal s = getOpponentScript(\"Attack2\",\"gone\",\"Defend1\")\n");
    SingleGameScriptWidget game(0, nullptr, catalogue.get());
    game.packageBox()->setCurrentIndex(game.packageBox()->findData("Bare"));
    EXPECT_EQ(game.table()->listAt(0)->checkedNames(), QStringList({"Attack2", "Defend1"}));
}

// ---- what an operator meets on the scripts page ----

TEST_F(ScriptPages, PageFollowsTheFolderAndKeepsTicks)
{
    // Drives the visible page through folder changes made behind its back and checks that each
    // change appears without losing the operator's ticks or highlighted row.
    ScriptManagePage page(nullptr, catalogue.get());
    // A short quiet period keeps the waits in this test brief.
    page.watcher()->setQuietPeriod(50);
    page.resize(1000, 640);
    page.show();
    SimpleScriptSubWidget& list = *page.scriptList();
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.table()->selectRow(rowOf(list, "Defend1"));

    struct Step {
        const char* what;
        std::function<void()> change;
        std::function<bool()> seen;
    };
    const Step steps[] = {
        {"a new script", [&] { dir.write(formal("KickOff", "KickOff2"), playScript("KickOff2")); },
         [&] { return rowOf(list, "KickOff2") >= 0; }},
        {"a script removed", [&] { QFile::remove(formal("BackDef", "Attack2")); },
         [&] { return rowOf(list, "Attack2") < 0; }},
        {"a new play folder", [&] { dir.write(formal("PlaceBall", "PlaceBall2"), playScript("PlaceBall2")); },
         [&] { return rowOf(list, "PlaceBall2") >= 0; }},
        {"a new package", [&] { dir.write("Team/lua_scripts/opponent/Extra.lua", packageText({})); },
         [&] { return page.packageEditor()->packageBox()->findData("Extra") >= 0; }},
    };
    // Each step changes the folder, then waits up to 15 s for the list or the package box to show
    // the change.
    for (const Step& s : steps) {
        s.change();
        EXPECT_TRUE(waitUntil(s.seen, 15000)) << s.what;
        // The operator's ticks and highlighted row stay where they were.
        const QTableWidgetItem* tick = list.table()->item(rowOf(list, "Attack1"), 0);
        ASSERT_NE(tick, nullptr) << s.what;
        EXPECT_EQ(tick->checkState(), Qt::Checked) << s.what;
        EXPECT_EQ(list.table()->currentRow(), rowOf(list, "Defend1")) << s.what;
    }

    // Changed while hidden: shown again, the page is up to date.
    page.hide();
    dir.write(formal("CornerDef", "CornerDef7"), playScript("CornerDef7"));
    // Lets the event loop run for half a second while the page is hidden, so any watcher event for
    // this write arrives before the page is shown again.
    waitUntil([] { return false; }, 500);
    page.show();
    EXPECT_TRUE(waitUntil([&] { return rowOf(list, "CornerDef7") >= 0; }, 15000));
    // And the main window's refresh on showing re-reads the folder too.
    page.hide();
    dir.write(formal("CornerDef", "CornerDef8"), playScript("CornerDef8"));
    // The hidden page picks up CornerDef8 right after refreshLists, without waiting for the
    // watcher.
    page.refreshLists();
    EXPECT_GE(rowOf(list, "CornerDef8"), 0);
}

// The confirmation names the ticked scripts, not the highlighted row, and says so; only the ticked
// files are deleted.
TEST_F(ScriptPages, DeleteNamesTheTickedScriptsNotTheHighlightedRow)
{
    SimpleScriptSubWidget list(catalogue.get());
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.setRowChecked(rowOf(list, "Calm"), true);
    list.table()->selectRow(rowOf(list, "Defend1"));
    answer = true;
    list.deleteFormalScript();
    ASSERT_EQ(questions.size(), 1);
    const QString q = questions[0];
    EXPECT_TRUE(q.contains("2 ticked")) << q.toStdString();
    EXPECT_TRUE(q.contains("BackDef: Attack1")) << q.toStdString();
    EXPECT_TRUE(q.contains("NormalPlay: Calm")) << q.toStdString();
    EXPECT_FALSE(q.contains("Defend1")) << q.toStdString();
    EXPECT_TRUE(q.contains("not the highlighted row")) << q.toStdString();
    EXPECT_FALSE(QFileInfo::exists(formal("BackDef", "Attack1")));
    EXPECT_TRUE(QFileInfo::exists(formal("BackDef", "Defend1")));
}

TEST_F(ScriptPages, DeleteQuestionShortensALongList)
{
    // Twenty empty KickOff scripts, Many00 to Many19, zero-padded so they sort in number order.
    for (int i = 0; i < 20; ++i) dir.write(formal("KickOff", QString("Many%1").arg(i, 2, 10, QChar('0'))), "");
    catalogue->loadPlayCatalogue();
    SimpleScriptSubWidget list(catalogue.get());
    for (int r = 0; r < list.rows().size(); ++r)
        if (list.rows()[r]->bash.startsWith("Many")) list.setRowChecked(r, true);
    answer = false;
    list.deleteFormalScript();
    ASSERT_EQ(questions.size(), 1);
    // The question counts all 20 but lists only Many00 to Many11 and sums up the other 8 as "8
    // more" (12 + 8 = 20).
    EXPECT_TRUE(questions[0].contains("20 ticked")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("KickOff: Many11")) << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains("KickOff: Many12")) << questions[0].toStdString();
    EXPECT_TRUE(questions[0].contains("8 more")) << questions[0].toStdString();
}

// After a deletion the operator hears of everything that still names the
// deleted scripts: a template that could not be rewritten, a package file
// that could not be read completely or written.
TEST_F(ScriptPages, DeleteReportsWhatStillNamesTheScripts)
{
    // Each case sets up a reference that deleting Attack2 cannot clean up, and expects one message
    // box naming it; the first expected part must also appear in the result pane.
    struct Case {
        const char* what;
        bool diskFull;
        QByteArray oddPackage;
        QStringList expected; // parts of the message box
    };
    const Case cases[] = {
        {"the disk refuses every write",
         true,
         QByteArray(),
         {"engine templates still name", "Package/BackDef/Attack2", "Template/Config_yellow.lua",
          "Default.lua could not be rewritten"}},
        {"a package file the reader does not understand",
         false,
         "gOppoConfig = {\n\tBackDef = {\"Attack2\", \"BackDef1\"},\n\tKickOff = {\"KickOff1\" .. \"x\"},\n}\n",
         {"Odd.lua was left unchanged", "line 3"}},
    };
    for (const Case& c : cases) {
        messages.clear();
        questions.clear();
        // Restores Attack2, the template line and a Default.lua that names Attack2, so each case
        // starts from the same references whatever the previous case left.
        dir.write(formal("BackDef", "Attack2"), playScript("Attack2"));
        dir.write("Template/Config_yellow.lua",
                  "gRefPlayTable = {\n\t\"Package/BackDef/Attack2\",\n}\ngBayesPlayTable = 1\n");
        QByteArray package = dir.read("Team/lua_scripts/opponent/Default.lua");
        package.replace("\"BackDef1\",\"Attack1\"", "\"BackDef1\",\"Attack2\"");
        dir.write("Team/lua_scripts/opponent/Default.lua", package);
        if (!c.oddPackage.isEmpty()) dir.write("Team/lua_scripts/opponent/Odd.lua", c.oddPackage);
        catalogue->loadPlayCatalogue();
        SimpleScriptSubWidget list(catalogue.get());
        list.setRowChecked(rowOf(list, "Attack2"), true);
        answer = true;
        {
            // The FileSizeLimit object exists only for the deletion call, so the checks afterwards
            // read and remove files without it.
            std::unique_ptr<FileSizeLimit> full(c.diskFull ? new FileSizeLimit(8) : nullptr);
            list.deleteFormalScript();
        }
        EXPECT_FALSE(QFileInfo::exists(formal("BackDef", "Attack2"))) << c.what;
        ASSERT_EQ(messages.size(), 1) << c.what;
        for (const QString& part : c.expected)
            EXPECT_TRUE(messages[0].contains(part)) << c.what << ": " << messages[0].toStdString();
        EXPECT_TRUE(list.resultText()->toPlainText().contains(c.expected[0])) << c.what;
        if (!c.oddPackage.isEmpty()) {
            EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Odd.lua"), c.oddPackage) << c.what;
        }
        // Removes Odd.lua so that later cases and tests do not meet it.
        QFile::remove("Team/lua_scripts/opponent/Odd.lua");
    }
}

// Deleting a package that came with the console carries a warning, and Default also mentions
// training runs. The refused answer keeps every file.
TEST_F(ScriptPages, ShippedPackagesWarnBeforeDeletion)
{
    struct Case {
        const char* what;
        QByteArray shippedList; // empty: no list in the folder
        QString package;
        bool warned;
        bool training;
    };
    // Without a .shipped list, only Default counts as shipped. With a list, the packages it names
    // count as shipped, and the training note appears only for Default without a list.
    const Case cases[] = {
        {"Default without a list", QByteArray(), "Default", true, true},
        {"own package without a list", QByteArray(), "Mine", false, false},
        {"listed package", "# shipped\nDefault\nAttack\n", "Attack", true, false},
        {"unlisted package", "Default\nAttack\n", "Mine", false, false},
    };
    for (const Case& c : cases) {
        questions.clear();
        // Each case starts with no .shipped file and writes one only when the case gives a list.
        QFile::remove("Team/lua_scripts/opponent/.shipped");
        if (!c.shippedList.isEmpty()) dir.write("Team/lua_scripts/opponent/.shipped", c.shippedList);
        dir.write("Team/lua_scripts/opponent/" + c.package + ".lua", packageText({}));
        ScriptPackageSubWidget editor(catalogue.get());
        editor.packageBox()->setCurrentIndex(editor.packageBox()->findData(c.package));
        ASSERT_EQ(editor.packageBox()->currentData().toString(), c.package) << c.what;
        answer = false;
        editor.onDelBtnClicked();
        ASSERT_EQ(questions.size(), 1) << c.what;
        const QString q = questions[0];
        EXPECT_TRUE(q.contains(c.package)) << c.what << ": " << q.toStdString();
        EXPECT_EQ(q.contains("came with the console"), c.warned) << c.what << ": " << q.toStdString();
        EXPECT_EQ(q.contains("Training runs"), c.training) << c.what << ": " << q.toStdString();
        EXPECT_TRUE(q.endsWith("Do you really want to delete it?")) << c.what;
        EXPECT_TRUE(QFileInfo::exists("Team/lua_scripts/opponent/" + c.package + ".lua")) << c.what;
    }
}

// The package editor asks before its unsaved edits are dropped, whether the operator goes back to
// the list, picks another package, or leaves the page; a folder refresh or a save does not lose or
// hold up the edits.
TEST_F(ScriptPages, UnsavedPackageEditsAreNotDroppedWithoutAsking)
{
    dir.write("Team/lua_scripts/opponent/Second.lua", packageText({}));
    ScriptManagePage page(nullptr, catalogue.get());
    page.watcher()->setQuietPeriod(50);
    page.show();
    ScriptPackageSubWidget* editor = page.packageEditor();
    emit page.scriptList()->anotherPage(1);
    ASSERT_EQ(page.stack()->currentWidget(), editor);
    ASSERT_EQ(editor->packageBox()->currentData().toString(), "Default");
    EXPECT_FALSE(editor->hasUnsavedChanges());
    // With no edits, leaving the page is allowed and no question is asked.
    EXPECT_TRUE(page.confirmLeave());
    EXPECT_TRUE(questions.isEmpty()) << "nothing to save: nothing to ask";

    struct Leave {
        const char* what;
        std::function<void()> act;
        std::function<bool()> left;
    };
    const int second = editor->packageBox()->findData("Second");
    bool pageLeft = false;
    // Each way to leave is an action and a check that the leave really happened; the third records
    // the result of confirmLeave in pageLeft.
    const Leave ways[] = {
        {"back to the script list", [&] { editor->onScriptBtnPress(); },
         [&] { return page.stack()->currentWidget() == page.scriptList(); }},
        {"another package chosen", [&] { editor->packageBox()->setCurrentIndex(second); },
         [&] { return editor->packageBox()->currentData().toString() == "Second"; }},
        {"another page of the console", [&] { pageLeft = page.confirmLeave(); }, [&] { return pageLeft; }},
    };
    for (const Leave& w : ways) {
        // Each round starts on the editor with Default selected and a fresh edit, so one way's
        // outcome does not carry into the next.
        emit page.scriptList()->anotherPage(1);
        editor->packageBox()->setCurrentIndex(editor->packageBox()->findData("Default"));
        pageLeft = false;
        editor->descriptionEdit()->setPlainText("changed by the operator");
        ASSERT_TRUE(editor->hasUnsavedChanges()) << w.what;

        questions.clear();
        // Refusing keeps the editor where it was: same package, same edited description.
        answer = false; // stay
        w.act();
        ASSERT_EQ(questions.size(), 1) << w.what;
        EXPECT_TRUE(questions[0].contains("\"Default\" has changes that are not saved")) << w.what;
        EXPECT_FALSE(w.left()) << w.what;
        EXPECT_EQ(editor->packageBox()->currentData().toString(), "Default") << w.what;
        EXPECT_EQ(editor->descriptionEdit()->toPlainText(), "changed by the operator") << w.what;

        questions.clear();
        // Accepting leaves and drops the edits; Default.lua is not written with them.
        answer = true; // drop them
        w.act();
        EXPECT_EQ(questions.size(), 1) << w.what;
        EXPECT_TRUE(w.left()) << w.what;
        EXPECT_FALSE(editor->hasUnsavedChanges()) << w.what;
        EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua").contains("changed by the operator"), false);
    }

    // A change in the folder refreshes the page but keeps the edits.
    emit page.scriptList()->anotherPage(1);
    editor->packageBox()->setCurrentIndex(editor->packageBox()->findData("Default"));
    // Row 1 is BackKick; emptying it is an unsaved edit that must survive the folder refresh
    // below.
    editor->table()->listAt(1)->setCheckedNames({});
    ASSERT_TRUE(editor->hasUnsavedChanges());
    dir.write(formal("KickOff", "KickOff2"), playScript("KickOff2"));
    ASSERT_TRUE(waitUntil([&] { return rowOf(*page.scriptList(), "KickOff2") >= 0; }, 15000));
    EXPECT_TRUE(editor->hasUnsavedChanges());
    EXPECT_TRUE(editor->table()->listAt(1)->checkedNames().isEmpty());

    // Saved, they are no longer unsaved.
    editor->table()->listAt(1)->setCheckedNames({"BackKick1"});
    editor->descriptionEdit()->setPlainText("saved text");
    editor->onSaveBtnClicked();
    EXPECT_FALSE(editor->hasUnsavedChanges());
    questions.clear();
    EXPECT_TRUE(page.confirmLeave());
    EXPECT_TRUE(questions.isEmpty());
}

// After a check with three failures, the report fits without scrolling and the table keeps at
// least 150 pixels.
TEST_F(ScriptPages, CheckOutputGetsTheRoomItNeeds)
{
    const QStringList broken = {"Attack1", "Attack2", "Defend1"};
    for (const QString& bash : broken) dir.write(formal("BackDef", bash), "x = = 1 -- a syntax error\n");
    ScriptManagePage page(nullptr, catalogue.get());
    page.resize(1000, 800);
    page.show();
    SimpleScriptSubWidget& list = *page.scriptList();
    for (const QString& bash : broken) list.setRowChecked(rowOf(list, bash), true);
    list.onSyntaxCheck();
    ASSERT_TRUE(waitUntil([&] { return !list.checkRunning(); }, 60000));
    // Lets pending layout events run before the sizes are measured.
    QCoreApplication::processEvents();
    const QString text = list.resultText()->toPlainText();
    EXPECT_TRUE(text.startsWith("detect failed.")) << text.toStdString();
    EXPECT_EQ(text.count("Lua Error - Script Run"), 3);
    // The whole report is in sight, and so is a good part of the table.
    EXPECT_EQ(list.resultText()->verticalScrollBar()->maximum(), 0) << "height " << list.resultText()->height();
    EXPECT_GE(list.table()->height(), 150);
}

// A script that never returns, even from its error handler, is stopped by the time limit while the
// page's event loop keeps running.
TEST_F(ScriptPages, CheckStoppedByItsTimeLimitWhileThePageStaysUsable)
{
    dir.write(formal("BackDef", "Attack1"),
              "xpcall(function() while true do end end, function() while true do end end)\n");
    SimpleScriptSubWidget list(catalogue.get());
    // The limit is 1, which the report states as "Check stopped after 1 s".
    list.setCheckTimeLimit(1);
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.setRowChecked(rowOf(list, "Attack2"), true);
    int ticks = 0;
    QTimer ticker;
    // Counts timer ticks every 20 ms during the check; more than 10 shows the page's event loop
    // kept running.
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(20);
    list.onSyntaxCheck();
    // While the check runs, the check and delete buttons are off and the pane shows which script
    // is being checked, as "n of total".
    EXPECT_TRUE(list.checkRunning());
    EXPECT_FALSE(list.checkButton()->isEnabled());
    EXPECT_FALSE(list.deleteButton()->isEnabled());
    EXPECT_TRUE(list.resultText()->toPlainText().startsWith("Checking BackDef: Attack1 (1 of 2)"))
        << list.resultText()->toPlainText().toStdString();
    ASSERT_TRUE(waitUntil([&] { return !list.checkRunning(); }, 60000));
    const QString text = list.resultText()->toPlainText();
    EXPECT_TRUE(text.startsWith("detect failed.")) << text.toStdString();
    EXPECT_TRUE(text.contains("Check stopped after 1 s")) << text.toStdString();
    EXPECT_TRUE(text.contains("Attack1.lua")) << text.toStdString();
    // Only the endless Attack1 is reported; Attack2 is checked after it and passes.
    EXPECT_FALSE(text.contains("Attack2.lua")) << "the second script passed";
    EXPECT_TRUE(list.checkButton()->isEnabled());
    EXPECT_GT(ticks, 10) << "the page's event loop stood still during the check";
}

// A ticked box must look ticked in the highlighted row, with the console's own
// style: the box's interior differs from an unticked box in the same row.
TEST_F(ScriptPages, TickedBoxLooksTickedInTheHighlightedRow)
{
    // Loads the console's style sheet from the resources and applies it for the whole application;
    // the old one is restored after the widget block ends.
    initPitchwrightResources();
    QFile style(":/Pitchwright3/Resources/style.qss");
    ASSERT_TRUE(style.open(QIODevice::ReadOnly));
    const QString oldStyle = qApp->styleSheet();
    qApp->setStyleSheet(QString::fromUtf8(style.readAll()));
    {
        SimpleScriptSubWidget list(catalogue.get());
        list.resize(900, 500);
        list.show();
        QTableWidget* table = list.table();
        list.setRowChecked(0, true);
        // Highlights a row, lets it repaint, and grabs the image of its first cell, so both images
        // show a highlighted row.
        auto cellImage = [&](int row) {
            table->selectRow(row);
            QCoreApplication::processEvents();
            const QRect cell = table->visualRect(table->model()->index(row, 0));
            return table->viewport()->grab(cell).toImage();
        };
        const QImage ticked = cellImage(0);
        const QImage unticked = cellImage(1);
        ASSERT_EQ(ticked.size(), unticked.size());
        // Where the two differ at all: the box; inside its rim, the tick.
        QRect box;
        // Two pixels count as different when the sum of their absolute red, green and blue
        // differences is over 90.
        auto differs = [&](int x, int y) {
            const QColor a = ticked.pixelColor(x, y);
            const QColor b = unticked.pixelColor(x, y);
            return qAbs(a.red() - b.red()) + qAbs(a.green() - b.green()) + qAbs(a.blue() - b.blue()) > 90;
        };
        // The bounding box of every differing pixel is where the check box changed between ticked
        // and unticked.
        for (int y = 0; y < ticked.height(); ++y)
            for (int x = 0; x < ticked.width(); ++x)
                if (differs(x, y)) box |= QRect(x, y, 1, 1);
        ASSERT_FALSE(box.isEmpty()) << "ticked and unticked look alike";
        // Shrinking the box by 3 pixels on each side leaves its inside; at least 8 differing
        // pixels there mean the tick itself is drawn, not just the rim.
        const QRect inside = box.adjusted(3, 3, -3, -3);
        int marks = 0;
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (differs(x, y)) ++marks;
        EXPECT_GE(marks, 8) << "only the rim of the box changes when it is ticked";
    }
    // Runs after the list is destroyed, since the block above has ended.
    qApp->setStyleSheet(oldStyle);
}
