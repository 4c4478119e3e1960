#pragma once

#include "match/ExitQuestion.h"
#include "match/ui/RefereePageInterface.h"
#include "scripts/ui/ScriptPageInterface.h"
#include "setup/ui/SetupPageInterface.h"
#include "update/ui/UpdateDialogInterface.h"

#include <QList>
#include <QMainWindow>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QSize>
#include <functional>
#include <memory>

class BannerWidget;
class PageFactory;
class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QStackedWidget;
class QUrl;

// The frameless main window: banner, four navigation buttons and the stack
// of the four pages, plus the settings menu.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Asks a yes/no question; true on acceptance. Tests replace it so no
    // modal loop is needed.
    using ConfirmFunction = std::function<bool(const QString& text, QWidget* parent)>;
    // Shows a message with an OK button; tests record it instead.
    using MessageFunction = std::function<void(const QString& text, QWidget* parent)>;
    // Opens an address in the desktop's browser; calls failed(reason) when
    // that did not work (at once or later). Default: WebBrowser::open.
    using UrlOpener = std::function<void(const QUrl& url, std::function<void(const QString& reason)> failed)>;
    // Takes over the strategy engines and simulators still running in the
    // working folder; returns the engines. Default: MatchResume::adoptPrograms.
    using ProgramAdopter = std::function<QList<qint64>(const QString& folder)>;
    // Puts the interface in a language (a code of Config::languages()) at
    // once; false when that language is not available.
    using LanguageSwitch = std::function<bool(const QString& code)>;
    // Asks what leaving during a match means. Default: ExitQuestionDialog.
    using ExitAsker = std::function<ExitQuestion::Answer(QWidget* parent)>;

    explicit MainWindow(std::unique_ptr<PageFactory> factory = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Top-left corner for a primary screen's available area.
    static QPoint placementFor(const QSize& available);

    void setConfirmFunction(ConfirmFunction confirm);
    void setMessageFunction(MessageFunction message);
    void setUrlOpener(UrlOpener opener);
    void setProgramAdopter(ProgramAdopter adopter);
    // Without a switch a new language applies from the next start.
    void setLanguageSwitch(LanguageSwitch languageSwitch);
    void setExitAsker(ExitAsker asker);

    // At start-up: an unfinished match in the working folder is offered for
    // resuming; one that cannot be resumed is kept aside and said so.
    void offerResume();
    bool resumePending() const { return m_resume != nullptr; }

    const QList<QPushButton*>& navigationButtons() const { return m_navButtons; }
    int currentIndex() const { return m_currentIndex; }
    QWidget* currentPage() const;
    QWidget* pageOf(QPushButton* button) const { return m_pageOf.value(button); }
    QMenu* settingsMenu() const { return m_menu; }
    QMenu* languageMenu() const { return m_languageMenu; }
    BannerWidget* banner() const { return m_banner; }
    QPushButton* settingsButton() const { return m_configBtn; }
    QPushButton* minimizeButton() const { return m_minBtn; }
    QPushButton* exitButton() const { return m_exitBtn; }

    SetupPageInterface* setupPage() const { return m_setup; }
    QWidget* singleControlPage() const { return m_single; }
    ScriptPageInterface* scriptPage() const { return m_script; }
    RefereePageInterface* refereePage() const { return m_referee; }

public slots:
    void onNavBtnPressed();
    void enterField(int type);
    void goScriptPage();
    void showUpgradeDlg();
    void showShortCutsDlg();
    void showFieldSettingsDlg();
    void showUSBConnectDlg();
    void goToWebSite();
    void showHelpDlg();
    void showAboutDlg();
    void onConfigPress();
    void onMinimizePress();
    void onExitPress();
    void closeMe();
    void onStartFailed();
    // The operator picked an interface language (a code of Config::languages()).
    void chooseLanguage(const QString& code);

protected:
    void changeEvent(QEvent* event) override;
    // Closing the window (from the desktop) asks as the exit button does.
    void closeEvent(QCloseEvent* event) override;

private:
    void retranslateUi();
    void buildInterface();
    void buildMenu();
    void createPages();
    void switchPage(QPushButton* pressed);
    void runDialog(QDialog* dialog);
    void showPage(QWidget* page);
    void checkOnly(int index);
    bool confirm(const QString& text, QWidget* parent);
    void message(const QString& text);
    void buildLanguageMenu();
    QList<qint64> adoptPrograms(const QString& folder);
    void endLeftoverPrograms(const QString& folder);

    std::unique_ptr<PageFactory> m_factory;
    ConfirmFunction m_confirm;
    MessageFunction m_message;
    UrlOpener m_openUrl;
    ProgramAdopter m_adoptPrograms;
    LanguageSwitch m_switchLanguage;
    ExitAsker m_askExit;
    // The interrupted match waiting for its engine to start.
    std::unique_ptr<MatchJournal::Entry> m_resume;

    BannerWidget* m_banner = nullptr;
    QLabel* m_logoLB = nullptr;
    QLabel* m_titleLB = nullptr;
    QPushButton* m_configBtn = nullptr;
    QPushButton* m_minBtn = nullptr;
    QPushButton* m_exitBtn = nullptr;
    QWidget* m_navPanel = nullptr;
    QStackedWidget* m_stack = nullptr;
    QMenu* m_menu = nullptr;
    QMenu* m_languageMenu = nullptr;
    QList<QPair<QAction*, const char*>> m_menuTexts; // entry, its text before translation

    QList<QPushButton*> m_navButtons;
    QMap<QPushButton*, QWidget*> m_pageOf;
    SetupPageInterface* m_setup = nullptr;
    QWidget* m_single = nullptr;
    ScriptPageInterface* m_script = nullptr;
    RefereePageInterface* m_referee = nullptr;
    int m_currentIndex = 0;
};
