#pragma once

#include <QString>
#include <functional>
#include <memory>

class PageFactory;
class Pitchwright3;
class QApplication;
class QTranslator;

// The console's start-up and shut-down around the event loop:
//   start():  translation, style sheet, logger, configuration store, window;
//   finish(): end the companion programs, drop translation and window.
class ConsoleStartup
{
public:
    using WarningBox = std::function<void(const QString& title, const QString& text)>;
    using CloseProgram = std::function<void(const QString& imageName)>;

    struct Options {
        QString styleSheet = ":/Pitchwright3/Resources/style.qss";
        QString translation = "pitchwright3_zh.qm";   // looked up in the current folder
        QString loggerSettings = "logger.xml";
        WarningBox warningBox;        // default: QMessageBox::warning without parent
        CloseProgram closeProgram;    // default: closeProgram of the process layer
        std::function<std::unique_ptr<PageFactory>()> pageFactory; // default: the standard pages
    };

    ConsoleStartup();
    explicit ConsoleStartup(Options options);
    ~ConsoleStartup();

    // Steps before the event loop. False when the style sheet cannot be read;
    // the caller then returns -1 and nothing else has been created.
    bool start(QApplication& app);
    // Steps after the event loop; returns the exit code to use.
    int finish(int exitCode);

    Pitchwright3* window() const { return m_window.get(); }
    bool translationInstalled() const { return m_translationInstalled; }

    // Reads a style sheet (up to its first zero byte, as Latin-1) and applies
    // it; false when it cannot be opened.
    static bool applyStyleSheet(QApplication& app, const QString& path);

private:
    Options m_options;
    std::unique_ptr<QTranslator> m_translator;
    bool m_translationInstalled = false;
    std::unique_ptr<Pitchwright3> m_window;
};
