/*
 * Builds the console's frameless main window: a banner with settings, minimise and exit buttons,
 * four checkable navigation buttons and a stack of pages made by a PageFactory. A navigation press
 * goes through switchPage, which may ask before leaving the script or referee page; enterField and
 * goScriptPage move between pages from code. The settings menu opens the factory's dialogs, the
 * help, the web site and the language choice, saved through Config and applied through the switch
 * set with setLanguageSwitch. offerResume picks up an interrupted match from the folder's journal,
 * and the console is left through onExitPress and the event loop, not by closing the window.
 */
#include "app/MainWindow.h"

#include "resources/PwResources.h"
#include "widgets/BannerWidget.h"
#include "settings/Config.h"
#include "app/HelpDialog.h"
#include "base/Logger.h"
#include "base/ObjectTeardown.h"
#include "app/PageFactory.h"
#include "widgets/ShadowDialog.h"
#include "settings/Types.h"
#include "match/MatchResume.h"
#include "match/ui/ExitQuestionDialog.h"
#include "setup/ProgramNames.h"
#include "platform/CompanionProcesses.h"
#include "platform/WebBrowser.h"
#include "vision/Client.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const int kWidth = 1280;
// 66 pixels of banner plus 600 for the navigation panel and the page stack.
const int kHeight = 666;

// Unchecked buttons have white text on the normal picture; a checked button turns blue on the
// highlighted picture.
const char* kNavStyle = "QPushButton{\n    color:#FFF;\n    border:none;\n"
                        "    image:url(\":/Pitchwright3/Resources/btn_normal.png\");\n}\n\n"
                        "QPushButton:checked{\n    color:#5eb0e9;\n"
                        "    image:url(\":/Pitchwright3/Resources/btn_hover.png\");\n}";

// Builds a path in the program's compiled-in resources, e.g. res("logo.ico") gives
// ":/Pitchwright3/Resources/logo.ico".
QString res(const char* name) { return QString(":/Pitchwright3/Resources/") + name; }

// The navigation buttons' texts, in the order of the buttons.
const char* const kNavTexts[] = {
    QT_TRANSLATE_NOOP("mainWindow", "   COMPETITIVE \n     READINESS"),
    QT_TRANSLATE_NOOP("mainWindow", "      SCRIPTS\n MANAGEMENT"),
    QT_TRANSLATE_NOOP("mainWindow", "   COMPETITIVE\n       REFEREE"),
    QT_TRANSLATE_NOOP("mainWindow", "        SINGLE\n      CONTROL  "),
};

} // namespace

// The order matters: buildInterface makes the banner and navigation buttons that buildMenu's
// connects and createPages use, and retranslateUi comes last, once every widget and menu action
// exists.
MainWindow::MainWindow(std::unique_ptr<PageFactory> factory, QWidget* parent)
    : QMainWindow(parent), m_factory(std::move(factory))
{
    initPitchwrightResources();
    // A null factory means the standard pages and dialogs.
    if (!m_factory) m_factory.reset(new PageFactory);
    // The console's vision client takes the store's settings at every connect.
    Client::setSettingsSource([] { return ClientSettings::fromConfig(*Config::instance()); });

    buildInterface();
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(res("logo.ico")));

    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen a 1280 by 800 area is assumed, which placementFor turns into (0,
    // 0).
    const QSize available = screen ? screen->availableGeometry().size() : QSize(kWidth, 800);
    const QPoint at = placementFor(available);
    setGeometry(at.x(), at.y(), kWidth, 800);

    buildMenu();
    connect(m_configBtn, &QPushButton::clicked, this, &MainWindow::onConfigPress);
    connect(m_minBtn, &QPushButton::clicked, this, &MainWindow::onMinimizePress);
    connect(m_exitBtn, &QPushButton::clicked, this, &MainWindow::onExitPress);

    createPages();
    retranslateUi();
}

void MainWindow::changeEvent(QEvent* event)
{
    // Installing or removing a translator sends this event, so each switch of language sets the
    // texts again here.
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QMainWindow::changeEvent(event);
}

// Every text of the window and its menu; the pages set their own.
void MainWindow::retranslateUi()
{
    setWindowTitle(tr("Pitchwright"));
    m_titleLB->setText(QCoreApplication::translate("mainWindow", "Pitchwright"));
    // kNavTexts is indexed in button order; there are four buttons and four texts.
    for (int i = 0; i < m_navButtons.size(); ++i)
        m_navButtons.at(i)->setText(QCoreApplication::translate("mainWindow", kNavTexts[i]));
    // The menu keeps each action's untranslated source text, so tr() can translate it again on
    // every language change.
    for (const auto& entry : m_menuTexts) entry.first->setText(tr(entry.second));
    m_languageMenu->setTitle(tr("LANGUAGE"));
}

MainWindow::~MainWindow()
{
    // The pages are destroyed with the window, after this body: cut them off
    // from their own children's signals first, so no slot runs on a page
    // that is half gone (a socket closing, a thread finishing).
    if (m_setup) disconnectChildrenFrom(m_setup->widget());
    disconnectChildrenFrom(m_single);
    if (m_script) disconnectChildrenFrom(m_script->widget());
    if (m_referee) disconnectChildrenFrom(m_referee->widget());
}

// Centres the window, but screens narrower than 1230 or lower than 750 get it 20 pixels from the
// edge. Example: 1920 by 1080 gives x = (1920 − 1280) / 2 = 320 and y = (1080 − 800) / 2 = 140;
// 1024 by 700 gives (20, 20).
QPoint MainWindow::placementFor(const QSize& available)
{
    const int w = available.width();
    const int h = available.height();
    const int x = w < 1230 ? 20 : (w - kWidth) / 2;
    const int y = h < 750 ? 20 : (h - 800) / 2;
    return QPoint(x, y);
}

void MainWindow::buildInterface()
{
    setObjectName("mainWindow");
    setFixedSize(kWidth, kHeight);
    // The banner picture is the window's background, under the banner widget and its buttons.
    setStyleSheet("#mainWindow{\n    \n\tbackground-image: url(:/Pitchwright3/Resources/banner.png);\n}");

    auto* central = new QWidget(this);
    central->setObjectName("centralWidget");
    setCentralWidget(central);

    m_banner = new BannerWidget(central);
    m_banner->setGeometry(0, 0, kWidth, 66);

    m_logoLB = new QLabel(m_banner);
    m_logoLB->setObjectName("logoLB");
    m_logoLB->setGeometry(20, 5, 48, 48);
    m_logoLB->setPixmap(QPixmap(res("logo48.png")));

    m_titleLB = new QLabel(m_banner);
    m_titleLB->setObjectName("titleLB");
    m_titleLB->setGeometry(80, 23, 170, 20);
    m_titleLB->setFont(QFont(QString::fromUtf8("微软雅黑"), 16));
    m_titleLB->setStyleSheet("color:#1778c3;\nopacity:255;");

    // The three banner buttons sit 42 pixels apart at the same height, each 32 pixels square with
    // an 18-pixel icon.
    auto makeBannerButton = [this](const char* name, const char* picture, int x) {
        auto* b = new QPushButton(m_banner);
        b->setObjectName(name);
        b->setGeometry(x, 17, 32, 32);
        b->setIcon(QIcon(res(picture)));
        b->setIconSize(QSize(18, 18));
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    m_configBtn = makeBannerButton("configBtn", "btn_settings.png", 1110);
    m_minBtn = makeBannerButton("minBtn", "btn_minimize.png", 1152);
    m_exitBtn = makeBannerButton("exitBtn", "btn_close.png", 1194);

    m_navPanel = new QWidget(central);
    m_navPanel->setObjectName("navPanel");
    m_navPanel->setGeometry(0, 66, 185, 600);
    auto* navLayout = new QVBoxLayout(m_navPanel);
    navLayout->setContentsMargins(0, 0, 0, 0);
    navLayout->setSpacing(0);

    // This order must match kNavTexts and the pages array in createPages: set-up, scripts,
    // referee, single control.
    const struct {
        const char* name;
        const char* icon;
        const char* iconOn;
    } nav[] = {
        {"competitionBtn", "competition.png", "competition_hover.png"},
        {"scriptBtn", "lua.png", "lua_hover.png"},
        {"refereeBtn", "referee.png", "referee_hover.png"},
        {"singleControlBtn", "single_control.png", "single_control_hover.png"},
    };
    for (const auto& n : nav) {
        auto* b = new QPushButton(m_navPanel);
        b->setObjectName(n.name);
        // Four buttons of 80 pixels fill 320 of the panel's 600; the stretch added after the loop
        // takes the rest and keeps them at the top.
        b->setFixedSize(185, 80);
        b->setCheckable(true);
        b->setFlat(true);
        b->setFont(QFont(QString::fromUtf8("微软雅黑"), 12));
        b->setStyleSheet(kNavStyle);
        // The highlighted picture shows while the button is checked or hovered.
        QIcon icon;
        // Off and not hovered shows the plain picture; checked or hovered (Active) shows the
        // highlighted one.
        icon.addPixmap(QPixmap(res(n.icon)), QIcon::Normal, QIcon::Off);
        icon.addPixmap(QPixmap(res(n.iconOn)), QIcon::Normal, QIcon::On);
        icon.addPixmap(QPixmap(res(n.iconOn)), QIcon::Active, QIcon::Off);
        icon.addPixmap(QPixmap(res(n.iconOn)), QIcon::Active, QIcon::On);
        b->setIcon(icon);
        b->setIconSize(QSize(35, 35));
        navLayout->addWidget(b);
        m_navButtons.append(b);
    }
    navLayout->addStretch(1);

    m_stack = new QStackedWidget(central);
    m_stack->setObjectName("pageStack");
    // The stack starts where the 185-pixel panel ends and is 1095 wide, reaching the window's
    // 1280.
    m_stack->setGeometry(185, 66, 1095, 600);
}

void MainWindow::buildMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName("settingsMenu");
    // Actions are made with empty text and retranslateUi sets it from the stored source text; a
    // null picture gives an action without icon.
    auto add = [this](const char* picture, const char* text, void (MainWindow::*slot)()) {
        QAction* a = m_menu->addAction(picture ? QIcon(res(picture)) : QIcon(), QString(), this, slot);
        m_menuTexts.append({a, text});
    };
    add("88.png", QT_TR_NOOP("UPGRADE"), &MainWindow::showUpgradeDlg);
    add("89.png", QT_TR_NOOP("SHORT CUTS"), &MainWindow::showShortCutsDlg);
    add("90.png", QT_TR_NOOP("FIELD Settings"), &MainWindow::showFieldSettingsDlg);
    add(nullptr, QT_TR_NOOP("USB CONNECT"), &MainWindow::showUSBConnectDlg);
    // The language submenu sits between USB CONNECT and the separator before WEBSITE.
    buildLanguageMenu();
    m_menu->addSeparator();
    add("91.png", QT_TR_NOOP("WEBSITE"), &MainWindow::goToWebSite);
    add("92.png", QT_TR_NOOP("HELP"), &MainWindow::showHelpDlg);
    add(nullptr, QT_TR_NOOP("ABOUT"), &MainWindow::showAboutDlg);
}

// The languages go by their own names, so an operator who cannot read the
// current one still finds theirs.
void MainWindow::buildLanguageMenu()
{
    // The submenu's title stays empty until retranslateUi sets it.
    m_languageMenu = m_menu->addMenu(QString());
    m_languageMenu->setObjectName("languageMenu");
    auto* group = new QActionGroup(m_languageMenu);
    // The saved language decides the check mark; a code that is neither "zh" nor "en" leaves both
    // unchecked.
    const QString chosen = Config::instance()->interfaceSettings().language;
    const struct {
        const char* code;
        const char* name;
    } languages[] = {{"zh", "中文"}, {"en", "English"}};
    for (const auto& l : languages) {
        QAction* a = m_languageMenu->addAction(QString::fromUtf8(l.name));
        a->setCheckable(true);
        a->setChecked(chosen == QLatin1String(l.code));
        a->setData(QString::fromLatin1(l.code));
        group->addAction(a);
        const QString code = QString::fromLatin1(l.code);
        connect(a, &QAction::triggered, this, [this, code] { chooseLanguage(code); });
    }
}

// The choice is saved first; only when the store accepts it is the language switched in the
// running console.
void MainWindow::chooseLanguage(const QString& code)
{
    Config* config = Config::instance();
    const QString before = config->interfaceSettings().language;
    if (!config->setLanguage(code)) {
        // The action group has already moved the check to the refused language, so the marks are
        // put back on the saved one.
        for (QAction* a : m_languageMenu->actions()) a->setChecked(a->data().toString() == before);
        const QString refused = config->saveRefusedMessage();
        // The store's own reason is shown when it gives one; otherwise the message names the
        // configuration file that could not be written.
        if (!refused.isEmpty()) {
            message(tr("The language could not be saved: %1").arg(refused));
            return;
        }
        message(tr("The language could not be saved: %1 cannot be written. The console keeps its current "
                   "language.")
                    .arg(QDir(config->startupDirectory()).absoluteFilePath(Config::fileName())));
        return;
    }
    // When no switch was set, the saved choice takes effect only at the next start.
    if (!m_switchLanguage) {
        message(code == QLatin1String("en") ? tr("The console will be in English from its next start.")
                                            : tr("The console will be in Chinese from its next start."));
        return;
    }
    // Every page and dialog sets its texts again on the change.
    if (!m_switchLanguage(code))
        message(tr("The Chinese translation (pitchwright3_zh.qm) was not found in the working folder or next to the "
                   "console, so the console stays in English. Rebuild the console (./run.sh) to get it back."));
}

// The stack order (set-up, single control, scripts, referee) differs from the button order;
// m_pageOf maps each button to its page so switchPage never relies on stack indices.
void MainWindow::createPages()
{
    m_setup = m_factory->createSetupPage();
    m_single = m_factory->createSingleControlPage();
    m_script = m_factory->createScriptPage();
    m_referee = m_factory->createRefereePage();
    // The referee page starts in game mode; enterField sets the mode again on each entry.
    m_referee->setModeType("game");

    // Looked up by name: the interfaces cannot declare signals.
    connect(m_setup, &SetupPageInterface::startCompetition, this, &MainWindow::enterField);
    connect(m_setup, &SetupPageInterface::startFailed, this, &MainWindow::onStartFailed);
    connect(m_referee, &RefereePageInterface::backToScriptPage, this, &MainWindow::goScriptPage);

    m_stack->addWidget(m_setup->widget());
    m_stack->addWidget(m_single);
    m_stack->addWidget(m_script->widget());
    m_stack->addWidget(m_referee->widget());

    QWidget* pages[] = {m_setup->widget(), m_script->widget(), m_referee->widget(), m_single};
    // pages[] follows the button order and has four entries, one per navigation button.
    for (int i = 0; i < m_navButtons.size(); ++i) m_pageOf.insert(m_navButtons.at(i), pages[i]);

    for (QPushButton* b : m_navButtons) connect(b, &QPushButton::clicked, this, &MainWindow::onNavBtnPressed);

    // The window opens on the set-up page with the first button checked; m_currentIndex records
    // which button is checked, for switchPage to restore.
    showPage(m_setup->widget());
    m_navButtons.at(0)->setChecked(true);
    m_currentIndex = 0;
}

// Each setter replaces a default: with no function set, message and confirm use a ShadowDialog,
// goToWebSite uses WebBrowser, adoptPrograms uses MatchResume and onExitPress uses
// ExitQuestionDialog.
void MainWindow::setConfirmFunction(ConfirmFunction confirmFn) { m_confirm = std::move(confirmFn); }

void MainWindow::setMessageFunction(MessageFunction messageFn) { m_message = std::move(messageFn); }

void MainWindow::setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

void MainWindow::setProgramAdopter(ProgramAdopter adopter) { m_adoptPrograms = std::move(adopter); }

void MainWindow::setLanguageSwitch(LanguageSwitch languageSwitch) { m_switchLanguage = std::move(languageSwitch); }
void MainWindow::setExitAsker(ExitAsker asker) { m_askExit = std::move(asker); }

// Four outcomes: no journal; an unreadable one (leftover programs ended, file set aside, operator
// told); a declined one (kept as a report, leftovers ended); an accepted one, whose entry waits in
// m_resume until enterField(GAME) takes it.
void MainWindow::offerResume()
{
    const char* tag = "INFO MainWindow::offerResume():";
    const QString folder = QDir::currentPath();
    MatchResume resume(folder);
    if (resume.kind() == MatchResume::Nothing) return;
    if (resume.kind() == MatchResume::Unreadable) {
        const QString journal = resume.journalPath();
        const QString why = resume.why();
        const QString aside = resume.keepAside();
        endLeftoverPrograms(folder);
        PW_LOG_HERE(LOG_WARN, "unfinished match %s cannot be resumed: %s; kept as %s\n", qPrintable(journal),
                    qPrintable(why), qPrintable(aside));
        message(tr("An unfinished match was found in %1, but it cannot be resumed: %2.\nThe file is kept as %3; "
                   "the console starts without it.")
                    .arg(QDir::toNativeSeparators(journal), why,
                         aside.isEmpty() ? tr("it was (it could not be moved)") : QDir::toNativeSeparators(aside)));
        return;
    }
    if (!confirm(resume.question(), this)) {
        const QString report = resume.decline();
        PW_LOG(LOG_INFO, tag, "unfinished match not resumed; kept as the report %s\n", qPrintable(report));
        endLeftoverPrograms(folder);
        return;
    }
    // The interrupted match's engines and simulator may still run: the
    // resume goes on with them.
    const QList<qint64> engines = adoptPrograms(folder);
    resume.restoreSetup(Config::instance()->runState());
    // The entry is held until the referee page is entered; onStartFailed drops it if the engine
    // never starts.
    m_resume.reset(new MatchJournal::Entry(resume.entry()));
    PW_LOG(LOG_INFO, tag, "resuming the match (counter %u); %d strategy engine(s) still running\n",
           resume.entry().data.lastCounter, int(engines.size()));
    if (!engines.isEmpty()) {
        // The engines never stopped: the match goes on with them.
        Config::instance()->setEngineRunning(true);
        enterField(GAME);
        return;
    }
    // Started as the set-up's START would; the match is taken up once the
    // engine runs (enterField), or stays in its journal if it never does.
    m_setup->startStoredSetup();
}

QList<qint64> MainWindow::adoptPrograms(const QString& folder)
{
    // An adopter set with setProgramAdopter replaces MatchResume::adoptPrograms.
    return m_adoptPrograms ? m_adoptPrograms(folder) : MatchResume::adoptPrograms(folder);
}

// A match that is not taken up leaves no engine or simulator behind: a new
// start would be refused while its engine runs.
void MainWindow::endLeftoverPrograms(const QString& folder)
{
    // Adopting first lets the two end() calls reach the engine and simulator left by the
    // interrupted run.
    adoptPrograms(folder);
    CompanionProcesses::end(ProgramNames::engineImage());
    CompanionProcesses::end(ProgramNames::simulatorImage());
}

void MainWindow::onStartFailed()
{
    // The journal stays unfinished: the next start offers it again.
    m_resume.reset();
}

void MainWindow::message(const QString& text)
{
    if (m_message) {
        m_message(text, this);
        return;
    }
    ShadowDialog dlg(text, this, 0);
    dlg.exec();
}

bool MainWindow::confirm(const QString& text, QWidget* parent)
{
    if (m_confirm) return m_confirm(text, parent);
    ShadowDialog dlg(text, parent, 1);
    // Only an exec() result of 1 counts as yes.
    return dlg.exec() == 1;
}

QWidget* MainWindow::currentPage() const { return m_stack->currentWidget(); }

void MainWindow::showPage(QWidget* page) { m_stack->setCurrentWidget(page); }

void MainWindow::checkOnly(int index)
{
    // An index outside the buttons, such as -1, unchecks all of them.
    for (int i = 0; i < m_navButtons.size(); ++i) m_navButtons.at(i)->setChecked(i == index);
}

void MainWindow::onNavBtnPressed()
{
    // Senders that are not navigation buttons are ignored.
    auto* pressed = qobject_cast<QPushButton*>(sender());
    if (pressed && m_navButtons.contains(pressed)) switchPage(pressed);
}

void MainWindow::switchPage(QPushButton* pressed)
{
    // The script page may hold unsaved package edits: the operator decides.
    if (currentPage() == m_script->widget() && m_pageOf.value(pressed) != currentPage() && !m_script->confirmLeave()) {
        // The press has already toggled the pressed button, so the check marks are put back on the
        // current page's button.
        checkOnly(m_currentIndex);
        return;
    }
    QWidget* referee = m_referee->widget();
    // Button 2 is the referee page's; any other press while it is shown first asks to stop a
    // running monitor.
    if (pressed != m_navButtons.at(2) && currentPage() == referee) {
        if (Config::instance()->engineRunning()) {
            if (!confirm(tr("Monitor is running, stop it?"), nullptr)) {
                // Undoes the toggle of the pressed button; the referee button stays checked and
                // the page stays.
                pressed->setChecked(false);
                return;
            }
            m_referee->stopCompetition();
        }
        // The match displays are cleared whenever the referee page is left, with or without a
        // running engine.
        m_referee->resetMatchDisplays();
    }

    for (int i = 0; i < m_navButtons.size(); ++i) {
        QPushButton* b = m_navButtons.at(i);
        if (b != pressed) {
            b->setChecked(false);
        } else {
            // A press toggles a checkable button; the current button stays checked.
            b->setChecked(true);
            m_currentIndex = i;
        }
    }

    QWidget* page = m_pageOf.value(pressed);
    showPage(page);
    // The script lists are read again each time the script page is shown.
    if (page == m_script->widget()) m_script->refreshLists();
    // Back on the set-up's script step, the script lists are read again.
    if (page == m_setup->widget() && m_setup->showsScriptStep()) m_setup->enterScriptStep();
}

void MainWindow::enterField(int type)
{
    // Any type other than GAME puts the referee page in train mode.
    m_referee->setModeType(type == GAME ? "game" : "train");
    checkOnly(2);
    m_currentIndex = 2;
    showPage(m_referee->widget());
    // A pending resume is only used for a game; any other entry drops it and starts a fresh match.
    if (m_resume && type == GAME) {
        // Moving the entry into a local empties m_resume before resumeMatch runs, so the same
        // match is never resumed twice.
        const std::unique_ptr<MatchJournal::Entry> saved = std::move(m_resume);
        m_referee->resumeMatch(*saved);
    } else {
        m_resume.reset();
        m_referee->enterMatch();
    }
    // In the simulator the page takes them away again once its robots are reported.
    m_referee->removeUnusedRobots();
}

void MainWindow::goScriptPage()
{
    // Button 0 and the set-up page, not the scripts page: the set-up is shown at its script step.
    checkOnly(0);
    m_currentIndex = 0;
    showPage(m_setup->widget());
    m_setup->showScriptStep();
}

// Takes ownership of the dialog and deletes it after it closes; a null dialog from the factory
// gives a "not available" note instead.
void MainWindow::runDialog(QDialog* dialog)
{
    if (!dialog) {
        ShadowDialog info(tr("This function is not available yet."), this, 0);
        info.exec();
        return;
    }
    dialog->exec();
    delete dialog;
}

void MainWindow::showUpgradeDlg()
{
    UpdateDialogInterface* dlg = m_factory->createUpdateDialog(this);
    // The install signal quits the event loop; the connect is made only when the factory returned
    // a dialog.
    if (dlg) connect(dlg, &UpdateDialogInterface::CloseForInstall, this, &MainWindow::closeMe);
    runDialog(dlg);
}

void MainWindow::showShortCutsDlg() { runDialog(m_factory->createShortCutsDialog(this)); }

void MainWindow::showFieldSettingsDlg() { runDialog(m_factory->createFieldSettingsDialog(this)); }

void MainWindow::showUSBConnectDlg() { runDialog(m_factory->createBoardDialog(this)); }

void MainWindow::goToWebSite()
{
    const QString address = Config::instance()->interfaceSettings().website;
    // fromUserInput accepts a bare host name and makes an http address of it; an empty or invalid
    // result gives the set-up hint instead.
    const QUrl url = QUrl::fromUserInput(address);
    if (address.isEmpty() || !url.isValid()) {
        message(tr("No web site address is set. Put it in pitchwright_conf.json under \"interface\", "
                   "\"website\" and restart the console. HELP shows the operator guide without a browser."));
        return;
    }
    // The opener belongs to the window, so the report never outlives it.
    auto failed = [this, url](const QString& reason) {
        PW_LOG(LOG_WARN, "WARN MainWindow::goToWebSite():", "Cannot open %s: %s\n", url.toString().toUtf8().constData(),
               reason.toUtf8().constData());
        message(tr("No web browser could be started to open %1. Open the address in a browser yourself; HELP "
                   "shows the operator guide without one.")
                    .arg(url.toString()));
    };
    if (m_openUrl) m_openUrl(url, failed);
    else WebBrowser::open(url, this, failed);
}

void MainWindow::showHelpDlg()
{
    // The help dialog lives on the stack and runs modally until closed.
    HelpDialog help(this);
    help.exec();
}

void MainWindow::showAboutDlg() { runDialog(m_factory->createAboutDialog(this)); }

// The settings menu opens at the mouse pointer and runs until a choice is made or it is dismissed.
void MainWindow::onConfigPress() { m_menu->exec(QCursor::pos()); }

void MainWindow::onMinimizePress() { showMinimized(); }

void MainWindow::onExitPress()
{
    // Unsaved script edits are settled first; refusing there cancels the exit entirely.
    if (!m_script->confirmLeave()) return;
    // Without a match in progress a plain yes or no decides; with one, a three-way question also
    // settles the match.
    if (!m_referee->matchInProgress()) {
        if (confirm(tr("Do you want to exit program?"), this)) QCoreApplication::exit(0);
        return;
    }
    // A game in progress would be offered for resuming at the next start:
    // the operator says whether that is meant.
    const ExitQuestion::Answer answer = m_askExit ? m_askExit(this) : ExitQuestionDialog::ask(this);
    // An answer that ends the match stops the competition before leaving; a quitting answer that
    // does not end it keeps the journal for the next start; any other answer keeps the console
    // running.
    if (ExitQuestion::endsMatch(answer)) {
        PW_LOG_HERE(LOG_INFO, "the match is ended on leaving the console\n");
        m_referee->stopCompetition();
    } else if (ExitQuestion::quits(answer)) {
        PW_LOG_HERE(LOG_INFO, "leaving the console; the match is kept to be resumed at the next start\n");
    }
    // The engines and the simulator end with the console (ConsoleStartup::finish).
    if (ExitQuestion::quits(answer)) QCoreApplication::exit(0);
}

// The console ends through its event loop (then ConsoleStartup::finish),
// never by closing the window: a close from the desktop asks first.
void MainWindow::closeEvent(QCloseEvent* event)
{
    // The close is always refused here; onExitPress may then end the event loop, after which
    // ConsoleStartup::finish cleans up.
    event->ignore();
    onExitPress();
}

// Used when an update dialog closes for installing: the event loop ends with exit code 0, as in
// onExitPress.
void MainWindow::closeMe() { QCoreApplication::quit(); }
