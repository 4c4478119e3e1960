#include "app/Config.h"
#include "app/TeamConfig.h"
#include "scripts/MultiStraComboBox.h"
#include "scripts/PlayChoiceTable.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptListWidget.h"
#include "scripts/ScriptManagePage.h"
#include "scripts/ScriptPackageSubWidget.h"
#include "scripts/ScriptUi.h"
#include "scripts/SimpleScriptSubWidget.h"
#include "scripts/SingleGameScriptWidget.h"
#include "scripts/TStraDialog.h"
#include "scripts/TrainScriptWidget.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTextEdit>
#include <QValidator>
#include <gtest/gtest.h>

namespace {

QByteArray playScript(const QByteArray& name, const QByteArray& desc = "a script")
{
    return "--desc:" + desc + "\nname = \"" + name + "\"\nx = CGetRefMsg()\n";
}

QByteArray packageText(const QMap<QString, QStringList>& chosen)
{
    QByteArray text = "--demo package\ngOppoConfig = {\n";
    const QStringList plays = {"BackDef", "BackKick", "CornerDef", "CornerKick", "FrontDef", "FrontKick",
                               "KickOff", "KickOffDef", "MiddleDef", "MiddleKick", "NormalPlay", "PenaltyDef",
                               "PenaltyKick", "GameStop", "PlaceBall", "PlaceBallDef"};
    for (const QString& p : plays) {
        const QStringList names = chosen.value(p, {"x"});
        text += "\t" + p.toUtf8() + "\t\t\t= {\"" + names.join("\",\"").toUtf8() + "\"},\n";
    }
    return text + "}";
}

// Every play but NormalPlay.
const QStringList kPlaysButNormal = {"BackDef",    "BackKick",    "CornerDef", "CornerKick", "FrontDef",
                                     "FrontKick",  "KickOff",     "KickOffDef", "MiddleDef", "MiddleKick",
                                     "PenaltyDef", "PenaltyKick", "GameStop",  "PlaceBall", "PlaceBallDef"};

// A small tree: every play has one script "<Play>1"; BackDef also Attack1,
// Attack2 and Defend1; NormalPlay two scripts and its main script.
class ScriptPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const QString& p : kPlaysButNormal) dir.write(formal(p, p + "1"), playScript((p + "1").toUtf8()));
        dir.write(formal("BackDef", "Attack1"), playScript("Attack1", "first attack"));
        dir.write(formal("BackDef", "Attack2"), playScript("Attack2"));
        dir.write(formal("BackDef", "Defend1"), playScript("Defend1"));
        dir.write(formal("NormalPlay", "NormalPlay"), "-- main\n");
        dir.write(formal("NormalPlay", "Calm"), playScript("Calm"));
        dir.write(formal("NormalPlay", "Wild"), playScript("Wild"));
        QMap<QString, QStringList> chosen;
        for (const QString& p : kPlaysButNormal) chosen[p] = QStringList{p + "1"};
        chosen["BackDef"] = QStringList{"BackDef1", "Attack1"};
        chosen["NormalPlay"] = QStringList{"Calm"};
        dir.write("Team/lua_scripts/opponent/Default.lua", packageText(chosen));
        QByteArray noPenalty = packageText(chosen);
        noPenalty.replace("PenaltyKick", "Penalty");
        dir.write("Team/lua_scripts/opponent/Broken.lua", noPenalty);
        dir.write("Team/lua_scripts/StartTacticor_yellow.lua", "gStarted = true\n");
        dir.write("Team/lua_scripts/linter.lua", "assert(gStarted)\n");
        dir.write("Template/Config_yellow.lua", "gRefPlayTable = {\n\t\"Package/BackDef/Attack2\",\n}\ngBayesPlayTable = 1\n");

        Config::resetInstanceForTests();
        catalogue = std::make_unique<ScriptCatalogue>(dir.path());
        catalogue->readTeamStrategy();
        catalogue->loadPlayCatalogue();

        ScriptUi::setMessage([this](QWidget*, const QString& text) { messages << text; });
        ScriptUi::setWarning([this](QWidget*, const QString& title, const QString& text) { messages << title + ": " + text; });
        ScriptUi::setQuestion([this](QWidget*, const QString& text) {
            questions << text;
            return answer;
        });
    }
    void TearDown() override
    {
        ScriptUi::setMessage(nullptr);
        ScriptUi::setWarning(nullptr);
        ScriptUi::setQuestion(nullptr);
        ScriptUi::setOpenFile(nullptr);
        Config::resetInstanceForTests();
    }
    static QString formal(const QString& play, const QString& bash)
    {
        return "Team/lua_scripts/play/Package/" + play + "/" + bash + ".lua";
    }
    int rowOf(SimpleScriptSubWidget& list, const QString& bash)
    {
        for (int r = 0; r < list.rows().size(); ++r)
            if (list.rows()[r]->bash == bash) return r;
        return -1;
    }

    ScopedWorkDir dir;
    std::unique_ptr<ScriptCatalogue> catalogue;
    QStringList messages;
    QStringList questions;
    bool answer = true;
};

} // namespace

TEST(MultiSelection, SplitsNamesIntoPrefixAndNumber)
{
    struct Case {
        const char* name;
        const char* prefix;
        const char* number;
    };
    const Case cases[] = {{"Attack12", "Attack", "12"}, {"a1b2", "a1b", "2"}, {"Attack", "Attack", ""},
                          {"A12", "", "A12"},           {"123", "", "123"}, {"", "", ""}};
    for (const Case& c : cases) {
        QString prefix, number;
        TStraDialog::splitName(c.name, &prefix, &number);
        EXPECT_EQ(prefix, c.prefix) << c.name;
        EXPECT_EQ(number, c.number) << c.name;
    }
    EXPECT_EQ(TStraDialog::compressedText({"Attack1", "Attack2"}), "Attack{1,2}");
    EXPECT_EQ(TStraDialog::compressedText({"Attack1"}), "Attack1");
    EXPECT_EQ(TStraDialog::compressedText({"Attack1", "Defend1", "Attack3"}), "Attack{1,3}");
    EXPECT_EQ(TStraDialog::compressedText({}), "");
}

TEST(MultiSelection, RefusesADifferentPrefix)
{
    MultiStraComboBox box;
    box.setNames({"Attack1", "Attack2", "Defend1"}, {});
    box.onDropPress();
    ASSERT_NE(box.popup(), nullptr);
    QListWidget* list = box.popup()->list();
    EXPECT_EQ(list->objectName(), "StraListDialog");
    list->item(0)->setCheckState(Qt::Checked);
    list->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(box.text(), "Attack{1,2}");
    list->item(2)->setCheckState(Qt::Checked);
    EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
    EXPECT_EQ(box.checkedNames(), QStringList({"Attack1", "Attack2"}));
    EXPECT_EQ(box.text(), "Attack{1,2}");
    box.onDropPress(); // a second press hides the popup again
    EXPECT_FALSE(box.popup()->isVisible());
}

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

TEST_F(ScriptPages, FormalListFiltersByPlay)
{
    SimpleScriptSubWidget list(catalogue.get());
    EXPECT_EQ(list.filterBox()->itemText(0), "ALL");
    EXPECT_EQ(list.filterBox()->count(), 17);
    EXPECT_EQ(list.rows().size(), 15 + 3 + 2); // the NormalPlay main script is not listed
    list.filterBox()->setCurrentText("BackDef");
    QStringList shown;
    for (const auto& row : list.rows()) shown << row->bash;
    EXPECT_EQ(shown, QStringList({"Attack1", "Attack2", "BackDef1", "Defend1"}));
    EXPECT_EQ(list.rowPath(0), formal("BackDef", "Attack1"));
}

TEST_F(ScriptPages, DeleteWithNothingCheckedTouchesNothing)
{
    const QByteArray before = dir.read("Team/lua_scripts/opponent/Default.lua");
    SimpleScriptSubWidget list(catalogue.get());
    list.deleteFormalScript();
    EXPECT_EQ(messages, QStringList({"Please chose scripts first"}));
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua"), before);
}

TEST_F(ScriptPages, DeleteRemovesFileReferencesAndSelections)
{
    SimpleScriptSubWidget list(catalogue.get());
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.setRowChecked(rowOf(list, "Attack2"), true);

    answer = false;
    list.deleteFormalScript();
    EXPECT_EQ(questions, QStringList({"Do you really want to delete this bash(s)?"}));
    EXPECT_TRUE(QFileInfo::exists(formal("BackDef", "Attack1")));
    // Answering no still rewrites the packages (normalised to every play).
    EXPECT_TRUE(dir.read("Team/lua_scripts/opponent/Default.lua").contains("\"BackDef1\",\"Attack1\""));

    answer = true;
    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.setRowChecked(rowOf(list, "Attack2"), true);
    list.deleteFormalScript();
    EXPECT_FALSE(QFileInfo::exists(formal("BackDef", "Attack1")));
    EXPECT_FALSE(QFileInfo::exists(formal("BackDef", "Attack2")));
    EXPECT_EQ(list.resultText()->toPlainText(), "Delete the files below: \nBackDef: Attack1\nBackDef: Attack2");
    EXPECT_EQ(rowOf(list, "Attack1"), -1);
    const QByteArray package = dir.read("Team/lua_scripts/opponent/Default.lua");
    EXPECT_TRUE(package.contains("\tBackDef\t\t\t= {\"BackDef1\"},\n")) << package.constData();
    EXPECT_FALSE(dir.read("Template/Config_yellow.lua").contains("Attack2"));
}

TEST_F(ScriptPages, SyntaxCheckReportsEachFailure)
{
    dir.write(formal("BackDef", "Defend1"), "name = = 1\n");
    SimpleScriptSubWidget list(catalogue.get());
    list.onSyntaxCheck();
    EXPECT_EQ(messages, QStringList({"Tarnwick: Please chose scripts first"}));

    list.setRowChecked(rowOf(list, "Attack1"), true);
    list.onSyntaxCheck();
    EXPECT_EQ(list.resultText()->toPlainText(), "detect success.\n\n");
    list.setRowChecked(rowOf(list, "Defend1"), true);
    list.onSyntaxCheck();
    const QString text = list.resultText()->toPlainText();
    EXPECT_TRUE(text.startsWith("detect failed.\n\nLua Error - Script Run\nScript Name:")) << text.toStdString();
    EXPECT_TRUE(text.contains("Defend1.lua")) << text.toStdString();
    EXPECT_EQ(QDir::currentPath(), QDir(dir.path()).canonicalPath());
}

TEST_F(ScriptPages, PackageEditorShowsValidPackagesAndTheirChoices)
{
    ScriptPackageSubWidget editor(catalogue.get());
    ASSERT_EQ(editor.packageBox()->count(), 1); // Broken lacks PenaltyKick
    EXPECT_EQ(editor.nameEdit()->text(), "Default");
    EXPECT_EQ(editor.descriptionEdit()->toPlainText(), "demo package");
    PlayChoiceTable* table = editor.table();
    ASSERT_EQ(table->rowCount(), 16);
    EXPECT_EQ(table->listAt(0)->names(), QStringList({"Attack1", "Attack2", "BackDef1", "Defend1"}));
    EXPECT_EQ(table->listAt(0)->checkedNames(), QStringList({"Attack1", "BackDef1"}));
    EXPECT_TRUE(table->listAt(10)->singleChoice());
    EXPECT_FALSE(table->listAt(0)->singleChoice());

    // Two checked names: the description cell says so; one name shows its description.
    editor.onTableRowChanged(0);
    EXPECT_EQ(editor.multiBox()->text(), "Attack1"); // BackDef1 has another prefix
    EXPECT_EQ(table->description(0), "first attack");
    table->listAt(0)->setCheckedNames({"Attack1", "Attack2"});
    EXPECT_EQ(table->description(0), "Select multi-strategy.");
    table->listAt(0)->setCheckedNames({});
    EXPECT_EQ(table->description(0), "");
}

TEST_F(ScriptPages, PackageNameAcceptsLettersAndDigitsOnly)
{
    ScriptPackageSubWidget editor(catalogue.get());
    const QValidator* v = editor.nameEdit()->validator();
    ASSERT_NE(v, nullptr);
    struct Case {
        QString text;
        bool ok;
    };
    const Case cases[] = {{"Attack2", true}, {"a b", false}, {"a-b", false}, {"a_b", false}, {"../x", false}};
    for (Case c : cases) {
        int pos = 0;
        EXPECT_EQ(v->validate(c.text, pos) == QValidator::Acceptable, c.ok) << c.text.toStdString();
    }
}

TEST_F(ScriptPages, PackageSaveAndDelete)
{
    ScriptPackageSubWidget editor(catalogue.get());
    editor.nameEdit()->setText("Mine");
    editor.descriptionEdit()->setPlainText("line one\nline two");
    editor.table()->listAt(15)->setCheckedNames({});
    editor.onSaveBtnClicked();
    EXPECT_EQ(messages, QStringList({"Package is not complete"}));
    EXPECT_EQ(editor.statusLabel()->text(), "Save is failed or canceled");
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/opponent/Mine.lua"));
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/opponent/Mine.lua.tmp"));

    editor.table()->listAt(15)->setCheckedNames({"PlaceBallDef1"});
    editor.onSaveBtnClicked();
    EXPECT_EQ(editor.statusLabel()->text(), "Save is successed");
    const QByteArray saved = dir.read("Team/lua_scripts/opponent/Mine.lua");
    EXPECT_TRUE(saved.startsWith("--line one\n--line two\ngOppoConfig = {\n\tBackDef\t\t\t= {\"Attack1\",\"BackDef1\"},\n"))
        << saved.constData();
    EXPECT_TRUE(saved.endsWith("\tPlaceBallDef\t\t\t= {\"PlaceBallDef1\"}\n}"));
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
    EXPECT_EQ(editor.packageBox()->count(), 1);
}

TEST_F(ScriptPages, ManagePageSwitchesBetweenListAndEditor)
{
    ScriptManagePage page(nullptr, catalogue.get());
    EXPECT_EQ(page.widget(), &page);
    EXPECT_EQ(page.stack()->currentIndex(), 0);
    emit page.scriptList()->anotherPage(1);
    EXPECT_EQ(page.stack()->currentWidget(), page.packageEditor());
    emit page.packageEditor()->anotherPage(0);
    EXPECT_EQ(page.stack()->currentWidget(), page.scriptList());

    dir.write(formal("KickOff", "KickOff2"), playScript("KickOff2"));
    catalogue->loadPlayCatalogue();
    page.refreshLists();
    EXPECT_EQ(page.scriptList()->rows().size(), 21);
}

TEST_F(ScriptPages, TrainingImportChecksNameAndRewritesHeader)
{
    dir.write("mine/Mismatch.lua", playScript("Other"));
    dir.write("mine/Broken.lua", "x = = 1\n");
    dir.write("mine/Shot.lua", "--desc: old\nname = \"Shot\"\nx = 1\n");
    TrainScriptWidget train(0, nullptr, catalogue.get());
    train.playBox()->setCurrentIndex(train.playBox()->findData("KickOff"));

    ScriptUi::setOpenFile([](QWidget*, const QString& caption, const QString& start, const QString& filter) {
        EXPECT_EQ(caption, "Select Lua File");
        EXPECT_EQ(start, ".");
        EXPECT_EQ(filter, "Text Files(*.lua)");
        return QString("mine/Shot.lua");
    });
    train.onBrowersPress();
    EXPECT_EQ(train.pathEdit()->text(), "mine/Shot.lua");
    EXPECT_EQ(train.descriptionEdit()->toPlainText(), "old");

    struct Case {
        const char* path;
        const char* status;
    };
    const Case refused[] = {{"mine/Mismatch.lua", "Load Failed: The name in strategy is not same as the filename!"},
                            {"mine/Broken.lua", "detect failed.\n\nLua Error - Script Run"},
                            {"", "No script has been chosen."}};
    for (const Case& c : refused) {
        train.pathEdit()->setText(c.path);
        train.onImportPress();
        EXPECT_TRUE(train.statusLabel()->text().startsWith(c.status)) << train.statusLabel()->text().toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists("Team/lua_scripts/play/Test/KickOff"));

    train.pathEdit()->setText("mine/Shot.lua");
    train.descriptionEdit()->setPlainText("new one\nnew two");
    train.onImportPress();
    EXPECT_EQ(train.statusLabel()->text(), "Load successfully: can test it!");
    EXPECT_EQ(dir.read("Team/lua_scripts/play/Test/KickOff/Shot.lua"),
              QByteArray("--desc: new one\n--desc: new two\nname = \"Shot\"\nx = 1\n"));
    ASSERT_EQ(train.rows().size(), 1);
    EXPECT_EQ(train.checkedRow(), 0);

    // Importing again over the existing test script asks first.
    answer = false;
    train.onImportPress();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(train.statusLabel()->text(), "Load Failed: copy failed!");
}

TEST_F(ScriptPages, TrainingApply)
{
    dir.write("Team/lua_scripts/play/Test/KickOff/Shot.lua", playScript("Shot", "test shot"));
    dir.write("Team/lua_scripts/play/Test/BackDef/Wall.lua", playScript("Wall"));
    dir.write("Team/lua_scripts/config_yellow.json", "{}");
    TrainScriptWidget train(0, nullptr, catalogue.get());
    ASSERT_EQ(train.rows().size(), 2);

    EXPECT_FALSE(train.applyTraining());
    EXPECT_EQ(messages, QStringList({"No script has been chosen."}));
    EXPECT_EQ(dir.read("Team/lua_scripts/config_yellow.json"), QByteArray("{}"));

    train.searchEdit()->setText("sho");
    ASSERT_EQ(train.rows().size(), 1);
    train.setRowChecked(0);
    Config::instance()->teamConfig(0)->players()[3] = MemberConfig{3, 0, "Goalie"};
    ASSERT_TRUE(train.applyTraining());
    const TestScriptSlot& slot = Config::instance()->testScriptSlot();
    EXPECT_EQ(slot.play, "KickOff");
    EXPECT_EQ(slot.bashName, "Shot");
    EXPECT_EQ(slot.description, "test shot");
    EXPECT_EQ(slot.formalPath, formal("KickOff", "Shot"));
    EXPECT_EQ(Config::instance()->matchSetup().yellowName, "Shot");
    EXPECT_TRUE(QFileInfo::exists(formal("KickOff", "Shot")));
    const QJsonObject json = QJsonDocument::fromJson(dir.read("Team/lua_scripts/config_yellow.json")).object();
    EXPECT_EQ(json["gTestPlayTable"].toString(), "Test/KickOff/Shot");
    EXPECT_EQ(json["gRoleFixNum"].toObject(), QJsonObject({{"Goalie", 3}}));
    // Applying again replaces the formal copy.
    EXPECT_TRUE(train.applyTraining());
}

TEST_F(ScriptPages, GameChoiceAppliesThePackage)
{
    dir.write("Team/lua_scripts/config_blue.json", "{}");
    SingleGameScriptWidget game(1, nullptr, catalogue.get());
    EXPECT_EQ(game.packageBox()->currentText(), "Default");
    EXPECT_EQ(game.headerLabel()->text(), "BLUE TEAM");
    EXPECT_EQ(game.table()->listAt(10)->checkedNames(), QStringList({"Calm"}));
    game.table()->listAt(10)->item(1)->setCheckState(Qt::Checked); // single choice: Wild replaces Calm
    ASSERT_TRUE(game.applyGame());
    const QJsonObject json = QJsonDocument::fromJson(dir.read("Team/lua_scripts/config_blue.json")).object();
    EXPECT_EQ(json["gNormalPlay"].toString(), "Wild");
    EXPECT_EQ(json["OPPONENT_NAME"].toString(), "Default");
    EXPECT_TRUE(dir.read("Team/lua_scripts/opponent/Default.lua").contains("\tNormalPlay\t\t\t= {\"Wild\"},\n"));
    EXPECT_EQ(Config::instance()->matchSetup().blueName, "Default");

    game.table()->listAt(3)->setCheckedNames({});
    const QByteArray before = dir.read("Team/lua_scripts/opponent/Default.lua");
    EXPECT_FALSE(game.applyGame());
    EXPECT_EQ(messages.last(), "Package is not complete");
    EXPECT_EQ(dir.read("Team/lua_scripts/opponent/Default.lua"), before);
}

TEST_F(ScriptPages, GameChoiceColourButtons)
{
    SingleGameScriptWidget game(0, nullptr, catalogue.get());
    QList<int> emitted;
    QObject::connect(&game, &SingleGameScriptWidget::anotherChecked, [&](int i) { emitted << i; });
    game.showColourSwitch(true);
    EXPECT_FALSE(game.yellowButton()->isHidden());
    EXPECT_TRUE(game.headerLabel()->isHidden());
    EXPECT_TRUE(game.yellowButton()->isChecked());
    game.yellowButton()->click(); // already checked: nothing happens
    game.blueButton()->click();
    game.blueButton()->click();
    EXPECT_EQ(emitted, QList<int>({1}));
    EXPECT_TRUE(game.blueButton()->isChecked());
    EXPECT_FALSE(game.yellowButton()->isChecked());
    game.checkColour(0);
    EXPECT_TRUE(game.yellowButton()->isChecked());
    EXPECT_EQ(emitted, QList<int>({1}));
}

TEST_F(ScriptPages, GameChoiceReadsBareBracesFromTheMainScript)
{
    QByteArray text = packageText({});
    text.replace("\tBackDef\t\t\t= {\"x\"},", "\tBackDef\t\t\t= {},");
    dir.write("Team/lua_scripts/opponent/Bare.lua", text);
    dir.write(formal("BackDef", "BackDef"), "-- getOpponentScript(\"no\")\nlocal s = getOpponentScript(\"Attack2\",\"gone\",\"Defend1\")\n");
    SingleGameScriptWidget game(0, nullptr, catalogue.get());
    game.packageBox()->setCurrentIndex(game.packageBox()->findData("Bare"));
    EXPECT_EQ(game.table()->listAt(0)->checkedNames(), QStringList({"Attack2", "Defend1"}));
}
