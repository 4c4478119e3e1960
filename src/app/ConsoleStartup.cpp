/*
 * Runs the console's start-up before the event loop and its shut-down after it. start() must come
 * first: it loads resources and the translation, applies the style sheet, takes the working-folder
 * lock, sets up the logger (moving its file when the log's folder is read-only), loads the script
 * catalogue, warns about a read-only folder and at last builds and shows the MainWindow. Each
 * refusal sets m_exitCode and returns false, and a termination signal is checked between the later
 * steps so the console then stops with code 0. finish() ends two companion programs and releases
 * window, translation and folder lock in that order.
 */
#include "app/ConsoleStartup.h"

#include "app/InterfaceTranslation.h"

#include "resources/PwResources.h"
#include "settings/Config.h"
#include "base/Logger.h"
#include "app/PageFactory.h"
#include "app/MainWindow.h"
#include "base/TerminationSignals.h"
#include "settings/WorkingFolder.h"
#include "platform/CompanionProcesses.h"
#include "scripts/ScriptCatalogue.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QMessageBox>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>

namespace {

// All strings here are looked up under the one context "ConsoleStartup", whatever function uses
// them.
QString text(const char* source) { return QCoreApplication::translate("ConsoleStartup", source); }

} // namespace

ConsoleStartup::ConsoleStartup() : ConsoleStartup(Options()) {}

// Any callback left empty in the options gets a default here, so the rest of the class calls
// warningBox and closeProgram without checking them.
ConsoleStartup::ConsoleStartup(Options options) : m_options(std::move(options))
{
    if (!m_options.warningBox) {
        m_options.warningBox = [](const QString& title, const QString& text) {
            QMessageBox::warning(nullptr, title, text, QMessageBox::Ok);
        };
    }
    if (!m_options.closeProgram) m_options.closeProgram = [](const QString& name) { CompanionProcesses::end(name); };
}

// Removes the translator while the application still exists and hands Qt's messages back to its
// default handler.
ConsoleStartup::~ConsoleStartup()
{
    m_translation.reset();
    qInstallMessageHandler(nullptr);
}

// Nothing is applied when the file cannot be opened; the caller decides what that means (start()
// refuses to go on).
bool ConsoleStartup::applyStyleSheet(QApplication& app, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = file.readAll();
    // Everything from the first zero byte on is dropped: a file holding "a{}", a zero byte and
    // more text sets only "a{}".
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    app.setStyleSheet(QString::fromLatin1(bytes));
    file.close();
    return true;
}

void ConsoleStartup::installTranslation()
{
    // Chinese unless the operator chose English; read before anything else
    // so that every box is in the chosen language.
    QStringList dirs = m_options.translationDirs;
    // Without configured folders the working folder is searched first, then the executable's
    // folder.
    if (dirs.isEmpty()) dirs << QDir::currentPath() << QCoreApplication::applicationDirPath();
    m_translation.reset(new InterfaceTranslation(m_options.translation, dirs));
    // The result of apply is not checked here: when the translation is missing the console stays
    // in English, and translationInstalled() reports it.
    m_translation->apply(Config::languageInFile());
}

// False both before installTranslation has run and when the translation file was not found.
bool ConsoleStartup::translationInstalled() const { return m_translation && m_translation->installed(); }

bool ConsoleStartup::takeWorkingFolder()
{
    const QString folder = QDir::currentPath();
    // The lock lives in m_lock until finish() or destruction, so the folder stays held for the
    // whole run.
    m_lock.reset(new WorkingFolderLock(folder));
    // Any tryLock result other than HeldByAnother lets start() go on.
    if (m_lock->tryLock() != WorkingFolderLock::HeldByAnother) return true;
    // A holder pid of 0 or less is left out of the message, which then names only the folder.
    const qint64 pid = m_lock->holderPid();
    const QString message =
        pid > 0 ? text("A Pitchwright console is already running in this working folder (%1, process %2). Use that "
                       "window, or end it before starting another console here.")
                      .arg(folder)
                      .arg(pid)
                : text("A Pitchwright console is already running in this working folder (%1). Use that window, or "
                       "end it before starting another console here.")
                      .arg(folder);
    // The reason goes to stderr as well as into the box, so it also reaches a terminal.
    std::fprintf(stderr, "pitchwright: %s\n", message.toLocal8Bit().constData());
    std::fflush(stderr);
    m_options.warningBox(QStringLiteral("Pitchwright"), message);
    // Exit code 1 marks "another console runs here", as the header documents for start().
    m_exitCode = 1;
    return false;
}

// The log normally lives in the working folder; when that cannot be written
// it goes to the user's own data folder. Returns where it is written.
QString ConsoleStartup::moveLogOutOf(const QString& folder)
{
    // The check is on the log file's own folder; the folder argument only appears in the warning.
    // Example: a log "pw.log" whose folder is read-only, with no logFallbackDir, moves to the
    // AppLocalDataLocation folder plus "/logs/pw.log", and that path is returned.
    Logger* log = Logger::instance();
    const QFileInfo current(log->fileName());
    if (WorkingFolder::isWritable(current.absolutePath())) return current.absoluteFilePath();
    QString fallback = m_options.logFallbackDir;
    if (fallback.isEmpty())
        fallback = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/logs");
    // When the fallback folder cannot be made or written, the logger keeps its old file name and
    // the empty return makes start() report that no log is written.
    if (!QDir().mkpath(fallback) || !WorkingFolder::isWritable(fallback)) return QString();
    QString moved = QDir(fallback).filePath(current.fileName());
    log->setFileName(moved);
    PW_LOG(LOG_WARN, "WARN ConsoleStartup::start():", "Working folder %s is not writable; logging to %s\n",
           folder.toUtf8().constData(), moved.toUtf8().constData());
    return moved;
}

// A termination signal becomes a normal stop: exit code 0, and start() returns false so the event
// loop is never entered.
bool ConsoleStartup::stopRequested()
{
    if (!terminationRequested()) return false;
    m_exitCode = 0;
    return true;
}

bool ConsoleStartup::start(QApplication& app)
{
    initPitchwrightResources();
    installTranslation();

    // Without the style sheet the console does not start and exits with -1; this box's texts are
    // not passed through text().
    if (!applyStyleSheet(app, m_options.styleSheet)) {
        m_options.warningBox("Pitchwright", "read style file failed");
        m_exitCode = -1;
        return false;
    }

    // Nothing in the folder is touched before this: a second console leaves
    // the first one's files alone.
    if (!takeWorkingFolder() || stopRequested()) return false;

    // The interface names Windows fonts; map them to what Linux has.
    for (const char* name : {"微软雅黑", "Microsoft YaHei"})
        QFont::insertSubstitutions(QString::fromUtf8(name), {"WenQuanYi Micro Hei", "Noto Sans CJK SC", "DejaVu Sans"});

    // configureLogger runs before moveLogOutOf, so the move works on the file name the logger has
    // after reading its settings.
    const QString folder = QDir::currentPath();
    m_folderWritable = WorkingFolder::isWritable(folder);
    Logger::configureLogger(m_options.loggerSettings);
    // A logger.xml the logger could not use at all: said once, where the
    // other start-up refusals go; the log itself has the same line.
    const QString loggerProblem = Logger::instance()->settingsProblem();
    if (!loggerProblem.isEmpty()) {
        std::fprintf(stderr, "pitchwright: %s\n", loggerProblem.toLocal8Bit().constData());
        std::fflush(stderr);
    }
    const QString logPath = moveLogOutOf(folder);
    Logger::routeQtMessages();

    const Config* config = Config::instance();
    // The script catalogue of the working folder, read once the store has
    // reported on its file.
    ScriptCatalogue::setCurrent(ScriptCatalogue::load(config->startupDirectory()));
    // A signal that came while the catalogue was loading stops the console before any warning or
    // window.
    if (stopRequested()) return false;

    // The read-only warning lists what still works and what is lost, joined by blank lines; its
    // log line depends on whether moveLogOutOf found a writable place.
    if (!m_folderWritable) {
        QStringList parts{
            text("The working folder %1 is not writable.").arg(folder),
            text("Still works: the field monitor, refereeing, driving a robot by hand and checking scripts; matches "
                 "start with the engine settings as they are in the folder."),
            text("Not saved: settings, recordings, script and package changes, and the engines' settings files."),
            logPath.isEmpty() ? text("No log is written.") : text("The log is written to %1 instead.").arg(logPath),
            text("To keep your work, start the console in a folder you can write to: ./run.sh OTHER_FOLDER")};
        m_options.warningBox(QStringLiteral("Pitchwright"), parts.join(QStringLiteral("\n\n")));
        if (stopRequested()) return false;
    }

    // An empty pageFactory option passes nullptr, and MainWindow then makes the standard
    // PageFactory itself.
    std::unique_ptr<PageFactory> factory = m_options.pageFactory ? m_options.pageFactory() : nullptr;
    m_window.reset(new MainWindow(std::move(factory)));
    // The switch captures the raw pointer; finish() resets m_window before m_translation, so after
    // finish() the window cannot call apply on a deleted translation.
    InterfaceTranslation* translation = m_translation.get();
    m_window->setLanguageSwitch([translation](const QString& code) { return translation->apply(code); });
    m_window->show();
    // Asked once the window stands, so the question has the console behind it.
    QTimer::singleShot(0, m_window.get(), &MainWindow::offerResume);
    // A signal during window construction still stops the console with code 0, even though the
    // window is already shown.
    return !stopRequested();
}

int ConsoleStartup::finish(int exitCode)
{
    // The companion programs are closed by image name before the window goes; the folder lock is
    // released last, once everything else has been let go.
    m_options.closeProgram("Tacticor-SSL.exe");
    m_options.closeProgram("Gloamrun.exe");
    m_window.reset();
    m_translation.reset();
    m_lock.reset();
    return exitCode;
}
