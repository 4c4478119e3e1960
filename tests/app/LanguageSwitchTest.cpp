// The language chosen in the menu applies at once to every page, the one
// shown included, and back again; without the translation the console says
// why it stays in English.
#include "app/ConsoleStartup.h"
#include "app/MainWindow.h"
#include "settings/Config.h"

#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Pairs a widget of the window with the translation context and English source its text comes
// from, so the expected Chinese can be looked up with QCoreApplication::translate and compared
// with what the widget shows.
struct Text {
    const char* objectName; // a widget of the window, found by its name
    const char* context;
    const char* source;
};

// One text of each page and of the window itself.
const Text kTexts[] = {
    {"competitionBtn", "mainWindow", "   COMPETITIVE \n     READINESS"},
    {"titleLB1", "CompetitionSettingsPage", "SELECT MODE"},
    {"syntaxCheckBtn", "SimpleScriptSubWidget", "Syntax Check"},
    {"stopControlBtn", "RefereePage", "Stop"},
    {"exitPB", "RefereePage", "Exit"},
    {"searchRobotBtn", "SingleControlPage", "SEARCH ROBOT"},
    {"controlPanelGB", "SingleControlPage", "CONTROL PANEL"},
    {"healthTitle", "HealthStrip", "FIELD"},
};

// Group boxes carry their text in "title", buttons and labels in "text", so the title wins when it
// is non-empty. A missing widget gives a "<no widget …>" string, so the comparison fails with the
// widget's name instead of the test crashing on null.
QString shown(const MainWindow& window, const char* objectName)
{
    QWidget* w = window.findChild<QWidget*>(QLatin1String(objectName));
    if (!w) return QStringLiteral("<no widget %1>").arg(objectName);
    const QString title = w->property("title").toString();
    return title.isEmpty() ? w->property("text").toString() : title;
}

// Matches the entry by its visible text and returns null when no entry has that text, which choose
// turns into a fatal failure.
QAction* languageEntry(const MainWindow& window, const QString& name)
{
    for (QAction* a : window.languageMenu()->actions())
        if (a->text() == name) return a;
    return nullptr;
}

class LanguageSwitch : public ::testing::Test
{
protected:
    // Builds a complete console in the scoped folder and leaves the referee page open. The .qm
    // file is copied only when withTranslation is true, so the second test runs with a folder that
    // holds none. The settings file pins "en", so both tests start in English.
    void start(bool withTranslation)
    {
        if (withTranslation) {
            ASSERT_TRUE(
                QFile::copy(QString(PW_BINARY_DIR) + "/bin/pitchwright3_zh.qm", dir.filePath("pitchwright3_zh.qm")))
                << "translation not built";
        }
        dir.write("pitchwright_conf.json", R"({"interface": {"language": "en"}})");
        // The handler is silenced and the store reset so Config reads the file just written, not
        // state left by an earlier test.
        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        ConsoleStartup::Options o;
        // Both hooks are no-ops, so start-up never blocks on a warning dialog and never ends the
        // test program.
        o.warningBox = [](const QString&, const QString&) {};
        o.closeProgram = [](const QString&) {};
        // Only the scoped folder is searched for translations, so a .qm lying elsewhere cannot
        // make the second test pass.
        o.translationDirs = QStringList{dir.path()};
        startup.reset(new ConsoleStartup(o));
        ASSERT_TRUE(startup->start(*qApp));
        window = startup->window();
        // Messages are collected instead of shown, so the tests can count them and read them.
        window->setMessageFunction([this](const QString& text, QWidget*) { messages << text; });
        // The referee page is open while the language changes.
        window->navigationButtons().at(2)->click();
        // An ASSERT in this void helper only returns from start; callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE so the test stops too.
        ASSERT_EQ(window->currentIndex(), 2);
    }

    void choose(const QString& name)
    {
        QAction* entry = languageEntry(*window, name);
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        // Without this pass the widgets would still show the old language when they are read.
        QCoreApplication::processEvents(); // the language change is a posted event
    }

    void TearDown() override
    {
        // finish(0) runs before the startup object is destroyed. The store and the shared qApp's
        // style sheet are then reset so that later tests do not inherit them.
        if (startup) startup->finish(0);
        startup.reset();
        Config::setMessageHandler(nullptr);
        Config::resetInstanceForTests();
        qApp->setStyleSheet(QString());
    }

    ScopedWorkDir dir;
    std::unique_ptr<ConsoleStartup> startup;
    MainWindow* window = nullptr;
    QStringList messages;
};

TEST_F(LanguageSwitch, EveryPageChangesAtOnceAndBack)
{
    ASSERT_NO_FATAL_FAILURE(start(true));
    for (const Text& t : kTexts) EXPECT_EQ(shown(*window, t.objectName), t.source) << t.objectName;
    EXPECT_EQ(window->languageMenu()->title(), "LANGUAGE");

    ASSERT_NO_FATAL_FAILURE(choose(QString::fromUtf8("中文")));
    EXPECT_TRUE(startup->translationInstalled());
    EXPECT_TRUE(messages.isEmpty()) << messages.join("\n").toStdString();
    EXPECT_EQ(Config::languageInFile(), "zh");
    EXPECT_EQ(window->currentIndex(), 2); // still on the referee page
    for (const Text& t : kTexts) {
        const QString chinese = QCoreApplication::translate(t.context, t.source);
        // translate returns the source itself when the .qm lacks an entry, so this check keeps the
        // next one from passing on untranslated text.
        EXPECT_NE(chinese, QString::fromUtf8(t.source)) << t.objectName << ": no translation";
        EXPECT_EQ(shown(*window, t.objectName), chinese) << t.objectName;
    }
    // The menu title is translated too, under the "MainWindow" context.
    EXPECT_EQ(window->languageMenu()->title(), QCoreApplication::translate("MainWindow", "LANGUAGE"));
    EXPECT_NE(window->languageMenu()->title(), "LANGUAGE");

    ASSERT_NO_FATAL_FAILURE(choose("English"));
    // Choosing English removes the installed translation rather than loading another, and every
    // text returns to its source.
    EXPECT_FALSE(startup->translationInstalled());
    EXPECT_EQ(Config::languageInFile(), "en");
    for (const Text& t : kTexts) EXPECT_EQ(shown(*window, t.objectName), t.source) << t.objectName;
    EXPECT_EQ(window->languageMenu()->title(), "LANGUAGE");
}

TEST_F(LanguageSwitch, WithoutTheTranslationTheConsoleSaysItStaysInEnglish)
{
    ASSERT_NO_FATAL_FAILURE(start(false));
    // With no .qm the choice installs nothing. Exactly one message explains why, and every text
    // stays in English.
    ASSERT_NO_FATAL_FAILURE(choose(QString::fromUtf8("中文")));
    EXPECT_FALSE(startup->translationInstalled());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("stays in English")) << messages[0].toStdString();
    for (const Text& t : kTexts) EXPECT_EQ(shown(*window, t.objectName), t.source) << t.objectName;
}

} // namespace
