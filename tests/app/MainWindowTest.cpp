/*
 * Tests MainWindow against fake pages from FakeFactory, which the window receives at construction
 * and then owns. Each call the window makes on a fake page is appended to g_calls, so a test can
 * assert the exact order of page calls after clicking navigation buttons or emitting page signals.
 * The window's confirm, message, exit-asker, URL and program-finding hooks are replaced by lambdas
 * that record what was asked and return a chosen answer, so nothing blocks on a dialog. Tests that
 * need settings or a match journal build the window over a scoped working folder and reset the
 * Config singleton before and after. Tests of exit drive the event loop with zero-delay timers.
 */
#include "widgets/BannerWidget.h"
#include "settings/Config.h"
#include "app/HelpDialog.h"
#include "app/PageFactory.h"
#include "app/MainWindow.h"
#include "settings/Types.h"
#include "settings/TeamConfig.h"
#include "match/MatchJournal.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>
#include <tuple>

#include "TestSupport.h"

namespace {

// Every call the window makes on its pages, in order.
QStringList g_calls;

class FakeSetupPage : public SetupPageInterface
{
    Q_OBJECT
public:
    // Answers from onScriptStep, which a test sets to decide whether entering the setup page
    // should re-enter its script step.
    bool showsScriptStep() const override { return onScriptStep; }
    void enterScriptStep() override { g_calls << "setup.enterScriptStep"; }
    void showScriptStep() override { g_calls << "setup.showScriptStep"; }
    void startStoredSetup() override { g_calls << "setup.startStoredSetup"; }
    bool onScriptStep = false;
};

class FakeScriptPage : public ScriptPageInterface
{
    Q_OBJECT
public:
    void refreshLists() override { g_calls << "script.refreshLists"; }
    // Counts each question and answers with mayLeave, so a test can refuse to leave and check how
    // often it was asked.
    bool confirmLeave() override
    {
        ++leaveAsked;
        return mayLeave;
    }
    bool mayLeave = true;
    int leaveAsked = 0;
};

class FakeRefereePage : public RefereePageInterface
{
    Q_OBJECT
public:
    void setModeType(const QString& mode) override { g_calls << "referee.setModeType " + mode; }
    void enterMatch() override { g_calls << "referee.enterMatch"; }
    void removeUnusedRobots() override { g_calls << "referee.removeUnusedRobots"; }
    void stopCompetition() override { g_calls << "referee.stopCompetition"; }
    void resetMatchDisplays() override { g_calls << "referee.resetMatchDisplays"; }
    // Records the remaining time and both scores of the saved entry, for example "300 2:1" for the
    // journal that leaveUnfinishedMatch writes.
    void resumeMatch(const MatchJournal::Entry& saved) override
    {
        g_calls << QStringLiteral("referee.resumeMatch %1 %2:%3")
                       .arg(saved.data.remaining)
                       .arg(saved.data.score[0])
                       .arg(saved.data.score[1]);
    }
    // inProgress feeds matchInProgress, which makes leaving ask through the exit asker instead of
    // the plain question.
    bool matchInProgress() const override { return inProgress; }
    bool inProgress = false;
};

// Adds nothing of its own, so a test can pick the factory's dialog out of the modal widgets with
// qobject_cast.
class FakeUpdateDialog : public UpdateDialogInterface
{
    Q_OBJECT
public:
    using UpdateDialogInterface::UpdateDialogInterface;
};

// A guarded pointer turns null when its dialog is destroyed; the menu test uses this to see that a
// dialog is deleted after it ran.
QPointer<QDialog> g_lastDialog;

// The window calls these methods while it is constructed. Each one logs its creation to g_calls
// and keeps a raw pointer to the page for the tests.
class FakeFactory : public PageFactory
{
public:
    SetupPageInterface* createSetupPage() override
    {
        g_calls << "create setup";
        return setup = new FakeSetupPage;
    }
    QWidget* createSingleControlPage() override
    {
        g_calls << "create single";
        return single = new QWidget;
    }
    ScriptPageInterface* createScriptPage() override
    {
        g_calls << "create script";
        return script = new FakeScriptPage;
    }
    RefereePageInterface* createRefereePage() override
    {
        g_calls << "create referee";
        return referee = new FakeRefereePage;
    }
    UpdateDialogInterface* createUpdateDialog(QWidget* parent) override
    {
        auto* dialog = new FakeUpdateDialog(parent);
        g_lastDialog = dialog;
        return dialog;
    }
    QDialog* createAboutDialog(QWidget* parent) override
    {
        g_lastDialog = new QDialog(parent);
        // The object name lets dialogRunBy report "about" instead of a class name.
        g_lastDialog->setObjectName("about");
        return g_lastDialog;
    }

    // The window owns these pages, so the pointers are valid only while the window lives.
    FakeSetupPage* setup = nullptr;
    QWidget* single = nullptr;
    FakeScriptPage* script = nullptr;
    FakeRefereePage* referee = nullptr;
};

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_calls.clear();
        // The Config singleton outlives each test, so the engine flag and the environment are set
        // back before the window is built.
        Config::instance()->setEngineRunning(false);
        Config::instance()->matchSetup().envir = 0;
        auto* f = new FakeFactory;
        factory = f;
        // The fixture keeps the raw factory pointer while the window takes ownership of the
        // factory.
        window.reset(new MainWindow(std::unique_ptr<PageFactory>(f)));
        // Stands in for the question box: it records the text and its parent and answers with
        // `answer`, which is false unless a test sets it.
        window->setConfirmFunction([this](const QString& text, QWidget* parent) {
            questions << text;
            questionParents << parent;
            return answer;
        });
        // Clears the calls made during construction, so each test sees only its own.
        g_calls.clear();
    }
    void TearDown() override
    {
        window.reset();
        Config::instance()->setEngineRunning(false);
    }

    QPushButton* nav(int i) const { return window->navigationButtons().at(i); }
    QList<bool> checkedStates() const
    {
        QList<bool> s;
        for (QPushButton* b : window->navigationButtons()) s << b->isChecked();
        return s;
    }
    // Clearing after the click drops the calls made by the switch itself.
    void goToReferee()
    {
        nav(2)->click();
        g_calls.clear();
    }

    FakeFactory* factory = nullptr;
    std::unique_ptr<MainWindow> window;
    bool answer = false;
    QStringList questions;
    QList<QWidget*> questionParents;
};

// The state of all four navigation buttons when only the one at index i is checked.
QList<bool> onlyChecked(int i)
{
    QList<bool> s{false, false, false, false};
    s[i] = true;
    return s;
}

} // namespace

TEST(MainWindowPlacement, FollowsTheAvailableArea)
{
    struct Case {
        QSize area;
        QPoint at;
    };
    // Placement centres a 1280×800 frame: for 1920×1040 that gives ((1920−1280)/2, (1040−800)/2) =
    // (320, 120). The two smaller areas shown get a fixed (20, 20) instead.
    const Case cases[] = {
        {{1920, 1040}, {320, 120}}, {{1024, 700}, {20, 20}},
        {{1229, 749}, {20, 20}},    {{1230, 750}, {-25, -25}}, // centred even when a little too small
        {{1231, 751}, {-24, -24}},                             // integer division rounds towards zero
        {{1280, 800}, {0, 0}},      {{2560, 1400}, {640, 300}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MainWindow::placementFor(c.area), c.at) << c.area.width() << "x" << c.area.height();
}

TEST_F(MainWindowTest, ConstructionBuildsFrameNavigationAndPages)
{
    const QSize area = QGuiApplication::primaryScreen()->availableGeometry().size();
    // The expected position is computed from the primary screen's available area, so it follows
    // whatever screen runs the test.
    EXPECT_EQ(window->pos(), MainWindow::placementFor(area));
    EXPECT_EQ(window->size(), QSize(1280, 666));
    // Frameless, so the window is moved by dragging its banner, as
    // BannerDragsWindowWithLeftButtonOnly checks.
    EXPECT_TRUE(window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(window->windowTitle(), QString("Pitchwright"));
    EXPECT_FALSE(window->windowIcon().isNull());

    const QStringList texts{"   COMPETITIVE \n     READINESS", "      SCRIPTS\n MANAGEMENT",
                            "   COMPETITIVE\n       REFEREE", "        SINGLE\n      CONTROL  "};
    ASSERT_EQ(window->navigationButtons().size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(nav(i)->text(), texts[i]);
        EXPECT_TRUE(nav(i)->isCheckable());
        EXPECT_FALSE(nav(i)->icon().isNull());
    }
    // pageOf maps each button to its page, in button order: setup, script, referee, single
    // control.
    EXPECT_EQ(window->pageOf(nav(0)), factory->setup);
    EXPECT_EQ(window->pageOf(nav(1)), factory->script);
    EXPECT_EQ(window->pageOf(nav(2)), factory->referee);
    EXPECT_EQ(window->pageOf(nav(3)), factory->single);
    EXPECT_EQ(checkedStates(), onlyChecked(0));
    EXPECT_EQ(window->currentPage(), factory->setup);
    EXPECT_EQ(window->currentIndex(), 0);
    // The pages belong to the window.
    EXPECT_TRUE(factory->referee->parent() != nullptr);

    QStringList entries;
    // Separators appear as "-", so the menu's whole layout is compared as one list.
    for (QAction* a : window->settingsMenu()->actions()) entries << (a->isSeparator() ? "-" : a->text());
    EXPECT_EQ(entries, QStringList({"UPGRADE", "SHORT CUTS", "FIELD Settings", "USB CONNECT", "LANGUAGE", "-",
                                    "WEBSITE", "HELP", "ABOUT"}));
    // No entry carries a keyboard shortcut.
    for (QAction* a : window->settingsMenu()->actions()) EXPECT_TRUE(a->shortcut().isEmpty());
}

TEST(MainWindowCreation, PagesAreCreatedInOrderAndRefereeStartsInGameMode)
{
    g_calls.clear();
    // Built without the fixture, so g_calls keeps the construction calls. Pages are created in an
    // order different from the buttons, and the referee page is put into game mode at once.
    MainWindow w{std::unique_ptr<PageFactory>(new FakeFactory)};
    EXPECT_EQ(g_calls, QStringList({"create setup", "create single", "create script", "create referee",
                                    "referee.setModeType game"}));
}

TEST_F(MainWindowTest, SwitchingToScriptPageRefreshesItsLists)
{
    // The switch refreshes the script page's lists and moves the checked mark to its button.
    nav(1)->click();
    EXPECT_EQ(window->currentPage(), factory->script);
    EXPECT_EQ(checkedStates(), onlyChecked(1));
    EXPECT_EQ(window->currentIndex(), 1);
    EXPECT_EQ(g_calls, QStringList({"script.refreshLists"}));
}

// The script page may hold unsaved package edits: it is asked before another
// page or the exit takes the operator away.
TEST_F(MainWindowTest, LeavingTheScriptPageAsksItFirst)
{
    nav(1)->click();
    // With mayLeave false every other button is refused: page, checked states and index all stay
    // on the script page, and each refusal counts one question.
    factory->script->mayLeave = false;
    for (int i : {0, 2, 3}) {
        nav(i)->click();
        EXPECT_EQ(window->currentPage(), factory->script) << i;
        EXPECT_EQ(checkedStates(), onlyChecked(1)) << i;
        EXPECT_EQ(window->currentIndex(), 1) << i;
    }
    EXPECT_EQ(factory->script->leaveAsked, 3);
    nav(1)->click();
    EXPECT_EQ(factory->script->leaveAsked, 3) << "staying on the page asks nothing";

    // The exit button asks the script page first, and its refusal stops before the exit question
    // is put.
    window->exitButton()->click();
    EXPECT_TRUE(questions.isEmpty()) << "kept edits: no exit question";
    EXPECT_EQ(factory->script->leaveAsked, 4);

    // Once leaving is allowed, the same click goes through.
    factory->script->mayLeave = true;
    nav(3)->click();
    EXPECT_EQ(window->currentIndex(), 3);
    EXPECT_EQ(checkedStates(), onlyChecked(3));
}

TEST_F(MainWindowTest, SecondPressOnCurrentButtonKeepsItChecked)
{
    // A second click on a checkable button would uncheck it; the window keeps it checked and keeps
    // its page.
    for (int i : {0, 3}) {
        nav(i)->click();
        QWidget* page = window->currentPage();
        nav(i)->click();
        EXPECT_TRUE(nav(i)->isChecked()) << i;
        EXPECT_EQ(window->currentPage(), page) << i;
        EXPECT_EQ(checkedStates(), onlyChecked(i)) << i;
    }
}

TEST_F(MainWindowTest, SetupPageOnScriptStepReentersIt)
{
    for (bool onScriptStep : {true, false}) {
        nav(1)->click();
        factory->setup->onScriptStep = onScriptStep;
        g_calls.clear();
        // setup.enterScriptStep appears only when the setup page reported that it is on its script
        // step.
        nav(0)->click();
        EXPECT_EQ(g_calls.contains("setup.enterScriptStep"), onScriptStep);
    }
}

TEST_F(MainWindowTest, LeavingRunningMatchAsksAndNoKeepsRefereePage)
{
    goToReferee();
    Config::instance()->setEngineRunning(true);
    // A false answer refuses to stop the running engine.
    answer = false;

    nav(0)->click();

    EXPECT_EQ(questions, QStringList({"Monitor is running, stop it?"}));
    // The page-switch question is asked with no parent, unlike the exit question, which has the
    // window as its parent.
    EXPECT_EQ(questionParents, QList<QWidget*>({nullptr}));
    EXPECT_EQ(window->currentPage(), factory->referee);
    EXPECT_EQ(checkedStates(), onlyChecked(2));
    EXPECT_EQ(window->currentIndex(), 2);
    // A refusal makes no page call at all: the match is neither stopped nor reset.
    EXPECT_TRUE(g_calls.isEmpty()) << g_calls.join(", ").toStdString();
}

TEST_F(MainWindowTest, LeavingRunningMatchAndYesStopsThenResetsThenSwitches)
{
    goToReferee();
    Config::instance()->setEngineRunning(true);
    answer = true;

    nav(1)->click();

    EXPECT_EQ(questions.size(), 1);
    // The order is fixed: the competition stops, the referee displays are reset, and only then
    // does the new page refresh.
    EXPECT_EQ(g_calls, QStringList({"referee.stopCompetition", "referee.resetMatchDisplays", "script.refreshLists"}));
    EXPECT_EQ(window->currentPage(), factory->script);
    EXPECT_EQ(checkedStates(), onlyChecked(1));
}

TEST_F(MainWindowTest, LeavingRefereePageWithoutMatchResetsWithoutAsking)
{
    goToReferee();
    nav(3)->click();
    EXPECT_TRUE(questions.isEmpty());
    // With no engine running the referee page is reset without a question.
    EXPECT_EQ(g_calls, QStringList({"referee.resetMatchDisplays"}));
    EXPECT_EQ(window->currentPage(), factory->single);
}

TEST_F(MainWindowTest, RefereeButtonOnRefereePageNeverAsks)
{
    goToReferee();
    Config::instance()->setEngineRunning(true);
    // The current page's button asks nothing, even while the engine runs.
    nav(2)->click();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(g_calls.isEmpty());
    EXPECT_EQ(checkedStates(), onlyChecked(2));
    EXPECT_EQ(window->currentPage(), factory->referee);
}

TEST_F(MainWindowTest, StartCompetitionEntersTheField)
{
    struct Case {
        int type;
        const char* mode;
    };
    // startCompetition carries the mode type. The referee page gets the mode's name, enters the
    // match and removes unused robots, and the window switches to it from whichever page was open.
    for (const Case& c : {Case{GAME, "game"}, Case{TRAIN, "train"}}) {
        nav(1)->click();
        g_calls.clear();
        emit factory->setup->startCompetition(c.type);
        EXPECT_EQ(g_calls, QStringList({QString("referee.setModeType ") + c.mode, "referee.enterMatch",
                                        "referee.removeUnusedRobots"}));
        EXPECT_EQ(window->currentPage(), factory->referee);
        EXPECT_EQ(checkedStates(), onlyChecked(2));
        EXPECT_EQ(window->currentIndex(), 2);
    }
}

TEST_F(MainWindowTest, BackToScriptPageShowsSetupScriptStepAndButtonStaysUsable)
{
    emit factory->setup->startCompetition(GAME);
    g_calls.clear();
    // backToScriptPage shows the setup page's script step and moves the check to the setup button
    // without any click.
    emit factory->referee->backToScriptPage();
    EXPECT_EQ(g_calls, QStringList({"setup.showScriptStep"}));
    EXPECT_EQ(window->currentPage(), factory->setup);
    EXPECT_EQ(checkedStates(), onlyChecked(0));
    EXPECT_EQ(window->currentIndex(), 0);

    // Pressing the now current button must not leave it unchecked.
    nav(0)->click();
    EXPECT_EQ(checkedStates(), onlyChecked(0));
}

TEST_F(MainWindowTest, ExitAsksWithTheWindowAsParent)
{
    struct Case {
        bool yes;
        int code;
    };
    // Yes ends the loop with code 0 from the exit itself. A refusal leaves the loop running until
    // the second timer ends it with 7.
    for (const Case& c : {Case{true, 0}, Case{false, 7}}) {
        questions.clear();
        questionParents.clear();
        answer = c.yes;
        // Press exit inside the event loop. A refusal leaves the loop running
        // until the next pass ends it with 7; the timer dies with `pass`, so
        // it never reaches a later loop.
        QObject pass;
        QTimer::singleShot(0, &pass, [this, &pass] {
            window->exitButton()->click();
            QTimer::singleShot(0, &pass, [] { QCoreApplication::exit(7); });
        });
        // exec returns only when something calls exit, so its code shows which path was taken.
        EXPECT_EQ(qApp->exec(), c.code);
        EXPECT_EQ(questions, QStringList({"Do you want to exit program?"}));
        EXPECT_EQ(questionParents, QList<QWidget*>({window.get()}));
    }
}

// During a game the plain question would leave the match for the next
// start to resume without saying so: the window asks what leaving means,
// from its close button or from the window's own close.
TEST_F(MainWindowTest, LeavingDuringAGameAsksWhetherToEndOrKeepTheMatch)
{
    struct Case {
        bool byWindowClose;
        ExitQuestion::Answer answer;
        int code;
        QStringList calls;
    } cases[] = {
        {false, ExitQuestion::EndMatch, 0, {"referee.stopCompetition"}},
        {false, ExitQuestion::KeepMatch, 0, {}},
        {false, ExitQuestion::Cancel, 7, {}},
        {true, ExitQuestion::EndMatch, 0, {"referee.stopCompetition"}},
        {true, ExitQuestion::Cancel, 7, {}},
    };
    // A match in progress makes the window ask through the exit asker instead of the confirm
    // function.
    factory->referee->inProgress = true;
    // Shown so the check below can prove the window stays visible after each answer.
    window->show();
    for (const Case& c : cases) {
        questions.clear();
        g_calls.clear();
        QList<QWidget*> asked;
        // Captures c by reference. Each pass installs a new asker, so no asker outlives its case.
        window->setExitAsker([&](QWidget* parent) {
            asked << parent;
            return c.answer;
        });
        QObject pass;
        QTimer::singleShot(0, &pass, [&] {
            if (c.byWindowClose) window->close();
            else window->exitButton()->click();
            QTimer::singleShot(0, &pass, [] { QCoreApplication::exit(7); });
        });
        // EndMatch stops the competition and then exits with 0. KeepMatch exits with 0 and leaves
        // the match as it is. Cancel keeps the loop running until the second timer ends it with 7.
        EXPECT_EQ(qApp->exec(), c.code) << c.answer;
        EXPECT_EQ(asked, QList<QWidget*>({window.get()})) << c.answer;
        EXPECT_TRUE(questions.isEmpty()) << c.answer;
        EXPECT_EQ(g_calls, c.calls) << c.answer;
        EXPECT_TRUE(window->isVisible()) << "the console ends the window itself";
    }
}

TEST_F(MainWindowTest, BannerDragsWindowWithLeftButtonOnly)
{
    window->move(100, 100);
    BannerWidget* banner = window->banner();
    // Moves carry the held button, as during a real drag.
    auto send = [banner](QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent ev(type, pos, banner->mapToGlobal(pos), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(banner, &ev);
    };

    // A right-button press, move and release leave the window where it was and start no drag.
    send(QEvent::MouseButtonPress, {300, 30}, Qt::RightButton, Qt::RightButton);
    send(QEvent::MouseMove, {360, 50}, Qt::NoButton, Qt::RightButton);
    send(QEvent::MouseButtonRelease, {360, 50}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(window->pos(), QPoint(100, 100));
    EXPECT_FALSE(banner->dragging());

    // A left press at (300, 30) then a move to (350, 40) moves the window by the pointer's delta
    // (50, 10), from (100, 100) to (150, 110).
    send(QEvent::MouseButtonPress, {300, 30}, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, {350, 40}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window->pos(), QPoint(150, 110));
    // A right click during the drag neither ends nor restarts it.
    send(QEvent::MouseButtonRelease, {350, 40}, Qt::RightButton, Qt::LeftButton);
    EXPECT_TRUE(banner->dragging());
    send(QEvent::MouseButtonRelease, {350, 40}, Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(banner->dragging());
    // After the left release, moves no longer move the window, even with the left button reported
    // held.
    send(QEvent::MouseMove, {400, 60}, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(window->pos(), QPoint(150, 110));
}

namespace {
// Returns null when no entry has this text; callers dereference the result directly.
QAction* menuEntry(MainWindow& w, const QString& text)
{
    for (QAction* a : w.settingsMenu()->actions())
        if (a->text() == text) return a;
    return nullptr;
}

// Triggers a menu entry and reports which modal dialog it ran (closing it).
QString dialogRunBy(QAction* action)
{
    QString seen;
    // Queued before the trigger, this timer fires inside the dialog's own modal loop, where the
    // dialog is the active modal widget. Closing it lets trigger return.
    QTimer::singleShot(0, [&seen] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            seen = modal->objectName().isEmpty() ? modal->metaObject()->className() : modal->objectName();
            modal->close();
        }
    });
    action->trigger();
    // Lets the queued timer run if the action opened no modal dialog, in which case seen stays
    // empty.
    QCoreApplication::processEvents();
    return seen;
}
} // namespace

TEST_F(MainWindowTest, MenuEntriesOpenTheirDialogs)
{
    EXPECT_EQ(dialogRunBy(menuEntry(*window, "ABOUT")), QString("about"));
    // g_lastDialog is null here only if the window deleted the about dialog once it had closed.
    EXPECT_TRUE(g_lastDialog.isNull()) << "the dialog is destroyed after it ran";
    // Dialogs without an object name are reported by their class name.
    EXPECT_EQ(dialogRunBy(menuEntry(*window, "SHORT CUTS")), QString("ShortCutsWidget"));
    EXPECT_EQ(dialogRunBy(menuEntry(*window, "FIELD Settings")), QString("FieldSettingsDlg"));
    EXPECT_EQ(dialogRunBy(menuEntry(*window, "HELP")), QString("HelpDialog"));
}

// HELP used to do nothing: it shows the operator guide.
TEST(HelpDialog, ShowsTheOperatorGuide)
{
    // The guide's plain text must hold the operator sections and leave out the developer ones.
    HelpDialog help;
    const QString text = help.browser()->toPlainText();
    EXPECT_TRUE(text.contains("Starting the console")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("The working folder"));
    EXPECT_TRUE(text.contains("pitchwright_conf.json"));
    EXPECT_FALSE(text.contains("Source layout")) << "developer sections are left out";
    EXPECT_FALSE(text.contains("GoogleTest suites"));
}

namespace {

// A window over a store read from settings in its own folder.
struct WindowInFolder {
    // A null QByteArray writes no settings file, leaving Config on its defaults. Any other value
    // is written as the settings file first.
    explicit WindowInFolder(const QByteArray& settings)
    {
        if (!settings.isNull()) dir.write(Config::fileName(), settings);
        // Config's messages are silenced, and the store is reset so it reads this folder's file.
        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        window.reset(new MainWindow(std::unique_ptr<PageFactory>(new FakeFactory)));
        window->setMessageFunction([this](const QString& text, QWidget*) { messages << text; });
        // Records each address and calls failed when browser is false, as a browser that could not
        // be started would.
        window->setUrlOpener([this](const QUrl& url, std::function<void(const QString&)> failed) {
            opened << url.toString();
            if (!browser) failed("xdg-open ended with code 3");
        });
    }
    // Tears down in the reverse of the constructor's order: the window first, then the handler and
    // the store.
    ~WindowInFolder()
    {
        window.reset();
        Config::setMessageHandler(nullptr);
        Config::resetInstanceForTests();
    }
    ScopedWorkDir dir;
    std::unique_ptr<MainWindow> window;
    QStringList messages;
    QStringList opened;
    bool browser = true;
};

} // namespace

TEST(MainWindowWebsite, OpensTheAddressOrSaysWhyItCannot)
{
    struct Case {
        const char* settings;
        bool browser;
        QStringList opened;
        const char* message; // start of the message, empty for none
    };
    const Case cases[] = {
        {R"({"interface": {"website": "https://robots.example.org/"}})", true, {"https://robots.example.org/"}, ""},
        {R"({"interface": {"website": "robots.example.org"}})", true, {"http://robots.example.org"}, ""},
        {R"({"interface": {"website": "https://robots.example.org/"}})",
         false,
         {"https://robots.example.org/"},
         "No web browser could be started to open https://robots.example.org/."},
        {R"({"interface": {"website": ""}})", true, {}, "No web site address is set."},
        {R"({"competition": {}})", true, {}, "No web site address is set."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        WindowInFolder w(c.settings);
        w.browser = c.browser;
        menuEntry(*w.window, "WEBSITE")->trigger();
        EXPECT_EQ(w.opened, c.opened);
        // An empty message in the case means that no message is expected.
        if (*c.message) {
            ASSERT_EQ(w.messages.size(), 1);
            EXPECT_TRUE(w.messages[0].startsWith(c.message)) << w.messages[0].toStdString();
        } else {
            EXPECT_TRUE(w.messages.isEmpty());
        }
    }
}

TEST(MainWindowLanguage, ChoiceIsSavedForTheNextStartAndSaidSo)
{
    // The file has no language key, so the Chinese entry is checked by default.
    WindowInFolder w(R"({"competition": {"half_time": 600}})");
    QMenu* menu = w.window->languageMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), "LANGUAGE");
    auto entry = [menu](const QString& name) {
        for (QAction* a : menu->actions())
            if (a->text() == name) return a;
        return static_cast<QAction*>(nullptr);
    };
    ASSERT_NE(entry("English"), nullptr);
    ASSERT_NE(entry(QString::fromUtf8("中文")), nullptr);
    EXPECT_TRUE(entry(QString::fromUtf8("中文"))->isChecked()); // the default

    entry("English")->trigger();
    // Choosing English saves "en" to the settings file and tells the operator that it applies from
    // the next start.
    EXPECT_EQ(w.messages, QStringList{"The console will be in English from its next start."});
    EXPECT_EQ(Config::languageInFile(), "en");
    EXPECT_TRUE(entry("English")->isChecked());
    // The file's other keys, here half_time, survive the save.
    EXPECT_TRUE(w.dir.read(Config::fileName()).contains("\"half_time\": 600"));

    // A file that cannot be written keeps the old choice, and says so.
    QFile::remove(w.dir.filePath(Config::fileName()));
    // A folder with the settings file's name makes the write fail.
    QDir(w.dir.path()).mkdir(Config::fileName());
    w.messages.clear();
    entry(QString::fromUtf8("中文"))->trigger();
    ASSERT_EQ(w.messages.size(), 1);
    EXPECT_TRUE(w.messages[0].startsWith("The language could not be saved")) << w.messages[0].toStdString();
    // The failed save leaves English checked.
    EXPECT_TRUE(entry("English")->isChecked());
}

namespace {

// Lowered below its siblings, this child is the first one a page destroys,
// right after the page's own destructor has run. It records which children
// still had connections to the page at that moment.
class ConnectionProbe : public QWidget
{
public:
    ConnectionProbe(QWidget* page, QStringList* live) : QWidget(page), m_page(page), m_live(live) { lower(); }
    ~ConnectionProbe() override { check(m_page); }

private:
    // Walks every descendant of the page. disconnect returns true only when something connected
    // that child to the page, and each such pair is recorded by class and object name. The walk
    // also removes those connections.
    void check(QObject* parent)
    {
        for (QObject* child : parent->children()) {
            // The probe itself is skipped, since it is the object being destroyed.
            if (!child || child == this) continue;
            if (QObject::disconnect(child, nullptr, m_page, nullptr))
                *m_live << QString(m_page->metaObject()->className()) + " <- " + child->metaObject()->className() +
                               " " + child->objectName();
            check(child);
        }
    }
    QWidget* m_page;
    QStringList* m_live;
};

} // namespace

// On exit a socket closing during a page's destruction called a slot of the
// half-destroyed referee page. Every real page is checked.
TEST(MainWindowTeardown, NoPageHearsFromItsChildrenWhileItIsDestroyed)
{
    ScopedWorkDir dir;
    Config::setMessageHandler([](const QString&, const QString&) {});
    Config::resetInstanceForTests();
    QStringList live;
    // The default constructor builds the real pages, not the fakes.
    auto* window = new MainWindow; // the real pages
    const QList<QPushButton*> buttons = window->navigationButtons();
    ASSERT_EQ(buttons.size(), 4);
    // Puts one probe on each of the four pages; the page owns it.
    for (QPushButton* b : buttons) new ConnectionProbe(window->pageOf(b), &live);
    delete window;
    // live names every child that was still connected to its page after the page's destructor had
    // run.
    EXPECT_TRUE(live.isEmpty()) << live.join("\n").toStdString();
    Config::setMessageHandler(nullptr);
    Config::resetInstanceForTests();
}

TEST_F(MainWindowTest, UpdateDialogCanCloseTheConsoleForTheInstaller)
{
    // The dialog asks to close; that ends every event loop including the main one.
    bool stillOpen = false;
    // The outer timer calls showUpgradeDlg, which blocks in the dialog's loop. The inner timer
    // fires there and emits CloseForInstall on the fake dialog.
    QTimer::singleShot(0, window.get(), [this, &stillOpen] {
        QTimer::singleShot(0, [&stillOpen] {
            if (auto* dlg = qobject_cast<FakeUpdateDialog*>(QApplication::activeModalWidget()))
                emit dlg->CloseForInstall();
            // Still here only when nobody listened to the request.
            QTimer::singleShot(0, [&stillOpen] {
                // Reached only if the dialog is still modal one pass later. Closing it lets
                // showUpgradeDlg return, and exit(3) then makes exec differ from the expected 0.
                if (QWidget* modal = QApplication::activeModalWidget()) {
                    stillOpen = true;
                    modal->close();
                }
            });
        });
        window->showUpgradeDlg();
        if (stillOpen) QCoreApplication::exit(3);
    });
    EXPECT_EQ(qApp->exec(), 0);
}

#include "MainWindowTest.moc"

namespace {

// A window started in a working folder that may hold an unfinished match.
class ResumeTest : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // Messages are recorded instead of shown.
        window->setMessageFunction([this](const QString& text, QWidget*) { messages << text; });
        // The adopter returns `engines`, the process ids the test pretends to find running. An
        // empty list means no engine.
        window->setProgramAdopter([this](const QString&) { return engines; });
        // A fresh MatchSetup, so the tests can see what a resume puts back.
        Config::instance()->matchSetup() = MatchSetup();
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        Config::resetInstanceForTests(); // a resume puts a set-up and rosters into the store
    }

    // The journal a console left when it died in the 2nd half of a game at 2:1.
    void leaveUnfinishedMatch()
    {
        MatchState::Data d;
        d.stage = MatchState::SecondHalf;
        d.remaining = 300;
        d.score[YELLOW] = 2;
        d.score[BLUE] = 1;
        d.chosenTeam = 3;
        d.lastCounter = 41;
        MatchJournal::Setup setup;
        setup.match.teams = 3;
        setup.match.yellowSide = 2;
        setup.match.blueSide = 1;
        setup.match.envir = 1;
        // Player four of blue. After a resume the blue team config holds exactly one entry for it.
        setup.players[BLUE][4] = MemberConfig{4, 5, QStringLiteral("G")};
        // The journal holds one line. The 1000 passed here reappears as the epoch milliseconds in
        // the report's name when the match is declined.
        dir.write(kJournal, MatchJournal::line(2000, 1000, d, setup));
    }
    QStringList reports() const
    {
        // Reports are the .jsonl files under common/matches, sorted by name. current.jsonl matches
        // too, so it is counted while it still exists.
        return QDir(dir.filePath("common/matches")).entryList({"*.jsonl"}, QDir::Files, QDir::Name);
    }

    static constexpr const char* kJournal = "common/matches/current.jsonl";
    ScopedWorkDir dir;
    QStringList messages;
    QList<qint64> engines;
};

} // namespace

TEST_F(ResumeTest, NothingToResumeAsksNothing)
{
    // With no journal, nothing is asked, said or called.
    window->offerResume();
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(ResumeTest, ResumedWithTheEngineStillRunningGoesStraightToTheField)
{
    leaveUnfinishedMatch();
    engines = {4242};
    answer = true;
    window->offerResume();
    // 300 seconds shows as 5:00, and the yellow and blue scores as 2:1.
    EXPECT_EQ(questions, QStringList{"An unfinished match was found (2nd half, 5:00, 2:1). Resume it?"});
    // With an engine found, the window resumes on the referee page straight away instead of
    // entering a new match.
    EXPECT_EQ(g_calls,
              (QStringList{"referee.setModeType game", "referee.resumeMatch 300 2:1", "referee.removeUnusedRobots"}));
    EXPECT_EQ(window->currentPage(), factory->referee);
    // The engine flag is set because a running engine was adopted.
    EXPECT_TRUE(Config::instance()->engineRunning());
    // The set-up it was started with is back for the programs and the page.
    const MatchSetup& s = Config::instance()->matchSetup();
    EXPECT_EQ(std::make_tuple(s.mode, s.teams, s.envir, s.yellowSide, s.blueSide), std::make_tuple(2, 3, 1, 2, 1));
    EXPECT_EQ(Config::instance()->teamConfig(BLUE)->players().count(4), 1u);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(kJournal))) << "the page goes on writing it";
}

TEST_F(ResumeTest, ResumedWithoutEngineStartsTheSetUpAndResumesOnceItRuns)
{
    leaveUnfinishedMatch();
    answer = true;
    window->offerResume();
    // With no engine, the stored set-up is started and the resume waits for it.
    EXPECT_EQ(g_calls, QStringList{"setup.startStoredSetup"});
    EXPECT_TRUE(window->resumePending());
    g_calls.clear();
    // The next startCompetition resumes the saved match instead of entering a new one.
    emit factory->setup->startCompetition(GAME);
    EXPECT_EQ(g_calls,
              (QStringList{"referee.setModeType game", "referee.resumeMatch 300 2:1", "referee.removeUnusedRobots"}));
    EXPECT_FALSE(window->resumePending());
    g_calls.clear();
    // Once resumed, nothing is pending, so a later start enters a new match.
    emit factory->setup->startCompetition(GAME); // the next match is a new one
    EXPECT_EQ(g_calls.at(1), QStringLiteral("referee.enterMatch"));
}

TEST_F(ResumeTest, AFailedStartLeavesTheMatchForTheNextStart)
{
    leaveUnfinishedMatch();
    answer = true;
    window->offerResume();
    // startFailed drops the pending resume but leaves the journal on disk.
    emit factory->setup->startFailed();
    EXPECT_FALSE(window->resumePending());
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(kJournal)));
    g_calls.clear();
    emit factory->setup->startCompetition(GAME); // a match set up afresh is new
    EXPECT_EQ(g_calls.at(1), QStringLiteral("referee.enterMatch"));
}

TEST_F(ResumeTest, DeclinedMatchIsKeptAsItsReport)
{
    leaveUnfinishedMatch();
    answer = false;
    window->offerResume();
    EXPECT_EQ(questions.size(), 1);
    EXPECT_TRUE(g_calls.isEmpty());
    // Declining moves the journal to a report named after its stamp, and the window stays on the
    // setup page.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(kJournal)));
    EXPECT_EQ(reports(), QStringList{QDateTime::fromMSecsSinceEpoch(1000).toString("yyyy-MM-dd_HH-mm-ss") + ".jsonl"});
    EXPECT_EQ(window->currentPage(), factory->setup);
}

// A match not taken up - declined, or its journal unreadable - leaves no
// engine behind in this folder (the next START would be refused while it
// runs); another folder's engine is not ours.
TEST_F(ResumeTest, AMatchNotTakenUpEndsItsEngineInThisFolderOnly)
{
    // nullptr brings back the window's own search for engine processes.
    window->setProgramAdopter(nullptr); // the console's own way of finding them
    ScopedWorkDir other;                // (now the working folder; ours is dir)
    // other was created after dir. Setting the current folder back to dir makes dir this console's
    // folder.
    QDir::setCurrent(dir.path());
    auto engineIn = [](const QString& folder) {
        QDir().mkpath(folder + "/Team");
        // /bin/sleep is copied under the engine's name and started with 30, so it keeps running
        // long enough to be found.
        const QString exe = folder + "/Team/Tacticor-SSL";
        if (!QFile::exists(exe)) {
            EXPECT_TRUE(QFile::copy("/bin/sleep", exe));
        }
        QFile::setPermissions(exe, QFile::permissions(exe) | QFile::ExeOwner);
        auto* p = new QProcess;
        p->setWorkingDirectory(folder + "/Team");
        p->start(exe, {"30"});
        EXPECT_TRUE(p->waitForStarted());
        return p;
    };
    for (const bool unreadable : {false, true}) {
        // The loop covers both a declined match and an unreadable journal.
        if (unreadable) dir.write(kJournal, "not a journal\n");
        else leaveUnfinishedMatch();
        std::unique_ptr<QProcess> ours(engineIn(dir.path()));
        std::unique_ptr<QProcess> theirs(engineIn(other.path()));
        answer = false;
        window->offerResume();
        // Waits up to ten seconds for the engine in this folder to end.
        EXPECT_TRUE(ours->waitForFinished(10000))
            << "the interrupted match's engine is ended; unreadable " << unreadable;
        EXPECT_EQ(theirs->state(), QProcess::Running) << "another folder's engine stays; unreadable " << unreadable;
        // The other folder's process is ended by the test itself.
        theirs->kill();
        theirs->waitForFinished();
    }
}

TEST_F(ResumeTest, UnreadableJournalIsSaidAndKeptAside)
{
    // Cut off in the middle of an entry, so the journal holds no complete line.
    dir.write(kJournal, "{\"layout\":2,\"stage\":\"first_ha");
    window->offerResume();
    // An unreadable journal asks nothing. One message explains why and names the file the journal
    // was kept as.
    EXPECT_TRUE(questions.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("cannot be resumed: the journal holds no complete entry"))
        << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(kJournal)));
    ASSERT_EQ(reports().size(), 1);
    EXPECT_TRUE(reports()[0].startsWith("unreadable_"));
    EXPECT_TRUE(messages[0].contains(reports()[0]));
    // The report keeps the journal's bytes unchanged.
    EXPECT_EQ(dir.read("common/matches/" + reports()[0]), QByteArray("{\"layout\":2,\"stage\":\"first_ha"));
    EXPECT_TRUE(g_calls.isEmpty());
}
