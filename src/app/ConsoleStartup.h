#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class PageFactory;
class MainWindow;
class QApplication;
class InterfaceTranslation;
class WorkingFolderLock;

// The console's start-up and shut-down around the event loop:
//   start():  language, one console per working folder, style sheet, logger,
//             configuration store, window (which switches the language);
//   finish(): end the companion programs this console started, drop
//             translation and window.
class ConsoleStartup
{
public:
    using WarningBox = std::function<void(const QString& title, const QString& text)>;
    using CloseProgram = std::function<void(const QString& imageName)>;

    struct Options {
        QString styleSheet = ":/Pitchwright3/Resources/style.qss";
        QString translation = "pitchwright3_zh.qm";
        // Folders searched for the translation; empty: the working folder,
        // then the executable's folder.
        QStringList translationDirs;
        QString loggerSettings = "logger.xml";
        // Where the log goes when the working folder cannot be written;
        // empty: the user's application data folder.
        QString logFallbackDir;
        WarningBox warningBox;     // default: QMessageBox::warning without parent
        CloseProgram closeProgram; // default: end the programs of that name this console started
        std::function<std::unique_ptr<PageFactory>()> pageFactory; // default: the standard pages
    };

    ConsoleStartup();
    explicit ConsoleStartup(Options options);
    ~ConsoleStartup();

    // Steps before the event loop. False when the console must not go on:
    // the caller then returns exitCode() (-1 without a style sheet, 1 when
    // another console runs in this folder, 0 when a termination signal
    // arrived during start-up).
    bool start(QApplication& app);
    int exitCode() const { return m_exitCode; }
    // Steps after the event loop; returns the exit code to use.
    int finish(int exitCode);

    MainWindow* window() const { return m_window.get(); }
    bool translationInstalled() const;
    bool folderWritable() const { return m_folderWritable; }

    // Reads a style sheet (up to its first zero byte, as Latin-1) and applies
    // it; false when it cannot be opened.
    static bool applyStyleSheet(QApplication& app, const QString& path);

private:
    void installTranslation();
    bool takeWorkingFolder();
    QString moveLogOutOf(const QString& folder);
    bool stopRequested();

    Options m_options;
    std::unique_ptr<InterfaceTranslation> m_translation;
    bool m_folderWritable = true;
    int m_exitCode = -1;
    std::unique_ptr<WorkingFolderLock> m_lock;
    std::unique_ptr<MainWindow> m_window;
};
