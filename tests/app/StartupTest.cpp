/*
 * Tests ConsoleStartup, which applies a style sheet, refuses a working folder another console
 * holds, loads settings through Config, installs a translation when one is found and opens
 * MainWindow. finish() ends the companion programs and returns the loop code. The options replace
 * the warning box and the program closing with recorders, so tests see what would be shown or
 * ended. Config and Logger are shared singletons, so tests reset them and the application style
 * sheet when they are done. The last group starts the built console as a separate process,
 * offscreen with its own HOME, to check locking, signals and read-only folders end to end.
 */
#include "resources/PwResources.h"
#include "settings/Config.h"
#include "app/ConsoleStartup.h"
#include "app/MainWindow.h"
#include "base/Logger.h"
#include "base/TerminationSignals.h"
#include "settings/WorkingFolder.h"
#include "platform/CompanionProcesses.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDateTime>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <csignal>
#include <QPair>
#include <QPushButton>
#include <algorithm>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Holds each warning box as a title and text pair, and each program name the startup asked to
// close, in call order.
struct Recorded {
    QList<QPair<QString, QString>> warnings;
    QStringList closed;
};

// Both lambdas capture r by reference, so r must outlive every ConsoleStartup built from these
// options.
ConsoleStartup::Options recordingOptions(Recorded& r)
{
    ConsoleStartup::Options o;
    o.warningBox = [&r](const QString& title, const QString& text) { r.warnings.append({title, text}); };
    o.closeProgram = [&r](const QString& name) { r.closed << name; };
    return o;
}

} // namespace

TEST(Startup, MissingStyleSheetShowsWarningAndCreatesNothing)
{
    ScopedWorkDir dir;
    Recorded r;
    ConsoleStartup::Options o = recordingOptions(r);
    // A resource path that does not exist makes the style sheet read fail before any window is
    // made.
    o.styleSheet = ":/Pitchwright3/Resources/no-such-style.qss";
    ConsoleStartup startup(o);

    EXPECT_FALSE(startup.start(*qApp));
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings[0].first, QString("Pitchwright"));
    EXPECT_EQ(r.warnings[0].second, QString("read style file failed"));
    EXPECT_EQ(startup.window(), nullptr);
}

TEST(Startup, StyleSheetIsReadUpToTheFirstZeroByte)
{
    ScopedWorkDir dir;
    // The explicit length keeps the zero byte and the rule after it. The first rule is 26 bytes,
    // followed by 1 zero byte, the 22-byte second rule and the literal's closing zero, which makes
    // 50.
    dir.write("style.qss", QByteArray("QLabel { color: #5eb0e9; }\0QLabel { color: red; }", 50));
    const QString before = qApp->styleSheet();
    ASSERT_TRUE(ConsoleStartup::applyStyleSheet(*qApp, dir.filePath("style.qss")));
    EXPECT_EQ(qApp->styleSheet(), QString("QLabel { color: #5eb0e9; }"));
    qApp->setStyleSheet(before);
}

TEST(Startup, BuiltInStyleSheetExistsAndIsPlainText)
{
    initPitchwrightResources();
    ASSERT_TRUE(ConsoleStartup::applyStyleSheet(*qApp, ":/Pitchwright3/Resources/style.qss"));
    const QString css = qApp->styleSheet();
    EXPECT_TRUE(css.contains("#1778c3"));
    EXPECT_TRUE(css.contains("#5eb0e9"));
    // A byte above 127 would be read differently as Latin-1 than as UTF-8, so the sheet must stay
    // ASCII. The ASSERT stops at the first offending character.
    for (QChar c : css) ASSERT_LT(c.unicode(), 128) << "the style sheet is read as Latin-1";
    qApp->setStyleSheet(QString());
}

// A missing or broken configuration is reported through the store's boxes;
// the window opens anyway once they are dismissed.
TEST(Startup, WindowOpensWithMissingOrCorruptConfiguration)
{
    // The four broken files are an empty file, a file cut off in the middle of a value, an array,
    // and non-text bytes with a zero inside. The length of 10 keeps the bytes after the zero.
    const QByteArray corrupt[] = {QByteArray(), QByteArray("{\"vision_communication\": {\"udp_port\": "),
                                  QByteArray("[1, 2, 3]"), QByteArray("\xff\xfe\x00garbage", 10)};
    // i = 0 writes no file at all, and i = 1 to 4 writes corrupt[i - 1].
    for (int i = 0; i < 5; ++i) {
        ScopedWorkDir dir;
        if (i > 0) dir.write("pitchwright_conf.json", corrupt[i - 1]);
        QStringList boxes;
        // Config reports its problems through this handler instead of a modal box, so the start-up
        // does not wait for the operator.
        Config::setMessageHandler(
            [&boxes](const QString& title, const QString& text) { boxes << title + ": " + text; });
        // Config is a singleton. It is reset so that it reads this folder's file and not a file
        // loaded by an earlier test.
        Config::resetInstanceForTests();

        Recorded r;
        ConsoleStartup startup(recordingOptions(r));
        ASSERT_TRUE(startup.start(*qApp)) << i;
        ASSERT_NE(startup.window(), nullptr);
        EXPECT_TRUE(startup.window()->isVisible()) << i;
        // Settings problems go only to Config's handler and never to the start-up's warning box.
        EXPECT_TRUE(r.warnings.isEmpty());
        EXPECT_FALSE(boxes.isEmpty()) << i;
        EXPECT_EQ(startup.finish(0), 0);

        Config::setMessageHandler(nullptr);
        Config::resetInstanceForTests();
        qApp->setStyleSheet(QString());
    }
}

TEST(Startup, FinishEndsEngineThenSimulatorAndReturnsTheLoopCode)
{
    ScopedWorkDir dir;
    Recorded r;
    ConsoleStartup startup(recordingOptions(r));
    ASSERT_TRUE(startup.start(*qApp));
    EXPECT_EQ(startup.finish(42), 42);
    // The engine is closed before the simulator, and the list checks both names and their order.
    EXPECT_EQ(r.closed, QStringList({"Tacticor-SSL.exe", "Gloamrun.exe"}));
    // finish() also drops the window, so no window lingers into the next test.
    EXPECT_EQ(startup.window(), nullptr);
    qApp->setStyleSheet(QString());
}

TEST(Startup, TranslationIsInstalledOnlyWhenFound)
{
    for (bool present : {false, true}) {
        ScopedWorkDir dir;
        if (present) {
            // The translation comes from the build output. If it is missing, the test fails
            // instead of passing with no translation.
            QFile qm(QString(PW_BINARY_DIR) + "/bin/pitchwright3_zh.qm");
            ASSERT_TRUE(qm.copy(dir.filePath("pitchwright3_zh.qm"))) << "translation not built";
        }
        Recorded r;
        ConsoleStartup::Options o = recordingOptions(r);
        // Only dir is searched, so when present is false no translation can be found anywhere.
        o.translationDirs = QStringList{dir.path()};
        ConsoleStartup startup(o);
        ASSERT_TRUE(startup.start(*qApp));
        EXPECT_EQ(startup.translationInstalled(), present);
        // The navigation texts are Chinese only with the translation.
        const QString text = startup.window()->navigationButtons().at(0)->text();
        // Only the untranslated button text matches this English string exactly.
        EXPECT_EQ(text == "   COMPETITIVE \n     READINESS", !present) << text.toStdString();
        startup.finish(0);
        qApp->setStyleSheet(QString());
    }
}

// A picture named in the sources but missing from the resources shows as an
// empty label or button, which no other test notices.
TEST(Startup, EveryPictureNamedInTheSourcesIsInTheResources)
{
    initPitchwrightResources();
    // The first pattern takes a path followed directly by another name character or % only as part
    // of a longer name, so a cut-off name is never checked. Pictures under the SysButtons prefix
    // are taken up to the closing quote, with no extension required.
    const QRegularExpression names[] = {
        QRegularExpression(R"re((:/Pitchwright3/Resources/[A-Za-z0-9_]+\.(?:png|ico|qss))(?![A-Za-z0-9_%]))re"),
        QRegularExpression(R"re((:/Pitchwright/images/SysButtons/[A-Za-z0-9_]+)")re"),
    };
    // Bare picture names are joined to the resource folder by their users.
    const QRegularExpression shortNames(R"re("([A-Za-z0-9_]+\.(?:png|ico))")re");
    QStringList missing;
    int found = 0;
    // Every .cpp, .h and .qss file below src is searched, in all subfolders.
    QDirIterator it(QString(PW_SOURCE_DIR) + "/src", {"*.cpp", "*.h", "*.qss"}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(f.readAll());
        QStringList used;
        for (const QRegularExpression& re : names)
            for (auto m = re.globalMatch(text); m.hasNext();) used << m.next().captured(1);
        for (auto m = shortNames.globalMatch(text); m.hasNext();)
            used << ":/Pitchwright3/Resources/" + m.next().captured(1);
        // Each occurrence is checked, repeats included. Duplicates are removed only from the
        // report.
        for (const QString& name : used) {
            ++found;
            if (!QFile::exists(name)) missing << QFileInfo(path).fileName() + ": " + name;
        }
    }
    // This catches a wrong source folder or patterns that match nothing, either of which would
    // leave missing empty and the test passing for no reason.
    EXPECT_GT(found, 0) << "no picture names found below " << PW_SOURCE_DIR;
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join("\n").toStdString();
}

// Ctrl-C or kill must end the event loop, not the process: only then are the
// companion programs ended after the loop. A second signal ends the process.
TEST(Startup, TerminationSignalsEndTheEventLoopOnce)
{
    // Installs the handler that turns a termination signal into a quit of the event loop.
    quitEventLoopOnTerminationSignals();
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) {
        // The signal is raised from inside the running loop, and exec() returning 0 shows that the
        // loop ended while the process lived on. Each of the three signals ends one run of the
        // loop.
        QTimer::singleShot(0, [sig] { ::raise(sig); });
        EXPECT_EQ(qApp->exec(), 0) << sig;
    }
    // Once the loop has been ended, the next SIGTERM kills the process. EXPECT_EXIT runs the
    // statement in a child process, so the test process survives.
    EXPECT_EXIT(::raise(SIGTERM), testing::KilledBySignal(SIGTERM), "");
}

// ---------------------------------------------------------------- one console per folder, signals, companions

namespace {

// Lines written to stderr while f runs.
QString stderrOf(const std::function<void()>& f, const ScopedWorkDir& dir)
{
    // The flush keeps output buffered earlier from landing in the file.
    fflush(stderr);
    // The real stderr is kept so it can be restored afterwards. Descriptor 2 itself is redirected,
    // which also catches writes that bypass Qt.
    const int saved = ::dup(2);
    const QByteArray path = dir.filePath("stderr.txt").toLocal8Bit();
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(fd, 2);
    f();
    // Everything f wrote must reach the file before descriptor 2 is put back.
    fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    ::close(fd);
    QFile file(QString::fromLocal8Bit(path));
    file.open(QIODevice::ReadOnly);
    const QString text = QString::fromLocal8Bit(file.readAll());
    // The file is removed so it never shows up as a change when folders are compared.
    file.remove();
    return text;
}

// Each entry carries its absolute path, size and modification time to the millisecond, so a file
// rewritten with the same size still differs. Sorting makes two listings comparable whatever order
// the iterator used.
QStringList folderContents(const QString& path)
{
    QStringList entries;
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        entries << it.fileInfo().absoluteFilePath() + " " + QString::number(it.fileInfo().size()) + " " +
                       it.fileInfo().lastModified().toString(Qt::ISODateWithMs);
    }
    entries.sort();
    return entries;
}

} // namespace

TEST(Startup, SecondConsoleInTheSameFolderSaysSoAndTouchesNothing)
{
    ScopedWorkDir dir;
    // With a log level set and a wrongly typed value in the settings, a start-up that went on
    // would write a log and call Config's handler.
    dir.write("logger.xml", "<logger><name>sc.log</name><level>all</level></logger>");
    dir.write("pitchwright_conf.json", "{\"competition\": {\"half_time\": [1]}}");
    // This process takes the lock first, so start() finds the folder held, here by this same
    // process id.
    WorkingFolderLock first(dir.path());
    ASSERT_EQ(first.tryLock(), WorkingFolderLock::Locked);
    const QStringList before = folderContents(dir.path());
    // Logger is reset so that enabled() being false below shows that this start-up never turned
    // logging on.
    Logger::instance()->resetForTests();

    Recorded r;
    QStringList configBoxes;
    Config::setMessageHandler([&configBoxes](const QString& t, const QString&) { configBoxes << t; });
    Config::resetInstanceForTests();
    ConsoleStartup::Options o = recordingOptions(r);
    o.translationDirs = QStringList{dir.path()}; // English texts
    ConsoleStartup startup(o);
    bool started = true;
    // stderr is captured only while start() runs.
    const QString terminal = stderrOf([&] { started = startup.start(*qApp); }, dir);

    EXPECT_FALSE(started);
    EXPECT_EQ(startup.exitCode(), 1);
    EXPECT_EQ(startup.window(), nullptr);
    // The message names the current folder and the holder's process id, which here is the test's
    // own process.
    const QString expected =
        QString("A Pitchwright console is already running in this working folder (%1, process %2). "
                "Use that window, or end it before starting another console here.")
            .arg(QDir::currentPath())
            .arg(QCoreApplication::applicationPid());
    ASSERT_EQ(r.warnings.size(), 1);
    EXPECT_EQ(r.warnings[0].second, expected);
    EXPECT_EQ(terminal, "pitchwright: " + expected + "\n");
    // no log, no settings read into boxes, no file changed
    EXPECT_TRUE(configBoxes.isEmpty());
    EXPECT_FALSE(Logger::instance()->enabled());
    // The listing is compared with the snapshot taken after the lock file existed, so only changes
    // made by start() count.
    EXPECT_EQ(folderContents(dir.path()), before);
    Config::setMessageHandler(nullptr);
    Config::resetInstanceForTests();
    qApp->setStyleSheet(QString());
}

// The first Ctrl-C while a start-up box was open used to close the box and
// let the console open its window anyway.
TEST(Startup, TerminationSignalDuringAStartupBoxEndsTheStartUp)
{
    ScopedWorkDir dir;
    // A settings file cut off in the middle makes Config call the handler below.
    dir.write("pitchwright_conf.json", "{\"competition\": ");
    quitEventLoopOnTerminationSignals();
    // Clears any termination request left by an earlier test, so only the signal raised inside the
    // box counts.
    clearTerminationRequestForTests();
    int boxesShown = 0;
    // The handler stands in for a modal box: it raises SIGTERM from inside its own nested event
    // loop.
    Config::setMessageHandler([&boxesShown](const QString&, const QString&) {
        ++boxesShown;
        // A modal box: its own event loop, until the operator or a signal ends it.
        QTimer::singleShot(0, [] { ::raise(SIGTERM); });
        QEventLoop box;
        box.exec();
    });
    Config::resetInstanceForTests();
    Recorded r;
    ConsoleStartup startup(recordingOptions(r));
    // The signal must end the whole start-up and not only the box. start() gives false with exit
    // code 0, and no window is made.
    EXPECT_FALSE(startup.start(*qApp));
    EXPECT_EQ(boxesShown, 1);
    EXPECT_EQ(startup.exitCode(), 0);
    EXPECT_EQ(startup.window(), nullptr);
    EXPECT_EQ(startup.finish(startup.exitCode()), 0);
    clearTerminationRequestForTests();
    quitEventLoopOnTerminationSignals(); // armed again for the tests after this one
    Config::setMessageHandler(nullptr);
    Config::resetInstanceForTests();
    qApp->setStyleSheet(QString());
}

TEST(Startup, FinishEndsOnlyTheCompanionProgramsThisConsoleStarted)
{
    ScopedWorkDir dir;
    // The companion list is shared by the process, so entries from earlier tests are cleared
    // first.
    CompanionProcesses::forgetAll();
    // Both carry the simulator's name; only the first was started by this console.
    QFile::copy("/bin/sleep", dir.filePath("Gloamrun"));
    QFile::setPermissions(dir.filePath("Gloamrun"), QFile::permissions(dir.filePath("Gloamrun")) | QFile::ExeOwner);
    qint64 ours = 0;
    qint64 others = 0;
    ASSERT_TRUE(QProcess::startDetached(dir.filePath("Gloamrun"), {"60"}, dir.path(), &ours));
    ASSERT_TRUE(QProcess::startDetached(dir.filePath("Gloamrun"), {"60"}, dir.path(), &others));
    // Only ours is registered, so finish() must end it by its process id and leave the other one
    // running.
    CompanionProcesses::add(ours, "Gloamrun");

    ConsoleStartup::Options o; // the real way of ending companions
    o.warningBox = [](const QString&, const QString&) {};
    ConsoleStartup startup(o);
    ASSERT_TRUE(startup.start(*qApp));
    EXPECT_EQ(startup.finish(0), 0);
    // The state letter follows ") " in /proc/<pid>/stat. The last closing parenthesis is used
    // because the command name may itself contain one. A process that has ended but is not yet
    // reaped shows Z and counts as dead.
    auto alive = [](qint64 pid) {
        QFile stat(QString("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return false;
        const QByteArray s = stat.readAll();
        return s.at(s.lastIndexOf(')') + 2) != 'Z';
    };
    EXPECT_TRUE(waitUntil([&] { return !alive(ours); }, 5000));
    EXPECT_TRUE(alive(others)) << "a simulator this console did not start was ended";
    // Ends the other sleep, which would otherwise outlive the test by up to 60 seconds.
    QProcess::execute("kill", {"-KILL", QString::number(others)});
    qApp->setStyleSheet(QString());
}

TEST(Startup, ChineseUnlessTheOperatorChoseEnglish)
{
    struct Case {
        const char* config;
        bool translated;
    };
    // A missing file and zh both load the translation, and only en leaves the texts in English.
    const Case cases[] = {{nullptr, true},
                          {R"({"interface": {"language": "zh"}})", true},
                          {R"({"interface": {"language": "en"}})", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config ? c.config : "no settings file");
        ScopedWorkDir dir;
        // The translation is present in every case, so only the language setting decides.
        ASSERT_TRUE(
            QFile::copy(QString(PW_BINARY_DIR) + "/bin/pitchwright3_zh.qm", dir.filePath("pitchwright3_zh.qm")));
        if (c.config) dir.write("pitchwright_conf.json", c.config);
        // The handler swallows any settings message, for example one about a missing file, so no
        // box blocks start().
        Config::setMessageHandler([](const QString&, const QString&) {});
        Config::resetInstanceForTests();
        Recorded r;
        ConsoleStartup::Options o = recordingOptions(r);
        o.translationDirs = QStringList{dir.path()};
        ConsoleStartup startup(o);
        ASSERT_TRUE(startup.start(*qApp));
        EXPECT_EQ(startup.translationInstalled(), c.translated);
        const QString text = startup.window()->navigationButtons().at(0)->text();
        EXPECT_EQ(text != "   COMPETITIVE \n     READINESS", c.translated) << text.toStdString();
        startup.finish(0);
        Config::setMessageHandler(nullptr);
        Config::resetInstanceForTests();
        qApp->setStyleSheet(QString());
    }
}

// ---------------------------------------------------------------- the console program itself

namespace {

// Returns an empty array when the template cannot be read, and writing that gives an empty
// settings file.
QByteArray templateFile(const char* name)
{
    QFile f(QString(PW_SOURCE_DIR) + "/scripts/workdir-template/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The built console, offscreen, in folder; command wraps it (for example in
// a private mount namespace) when given.
void startConsole(QProcess& p, const QString& folder, const QString& home, const QStringList& wrapper = {})
{
    // The offscreen platform needs no display. HOME points to a test folder and XDG_DATA_HOME is
    // removed, so the operator's data folder lies below that HOME.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.remove("XDG_DATA_HOME");
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    const QString console = builtProgram("pitchwright");
    if (wrapper.isEmpty()) {
        p.start(console, QStringList());
    } else {
        // The wrapper's first element is the program and the rest are its arguments; the console
        // path is appended last.
        p.start(wrapper.first(), wrapper.mid(1) + QStringList{console});
    }
}

bool endsWithin(QProcess& p, int ms)
{
    return waitUntil([&p] { return p.state() == QProcess::NotRunning; }, ms);
}

// terminate() gives the console a chance to end normally, and kill() follows only after 15
// seconds.
void stop(QProcess& p)
{
    if (p.state() == QProcess::NotRunning) return;
    p.terminate();
    if (!endsWithin(p, 15000)) p.kill();
    p.waitForFinished(5000);
}

} // namespace

TEST(ConsoleProgram, SecondConsoleRefusesOnTheTerminalAndLeavesTheFirstAlone)
{
    ScopedWorkDir dir;
    ScopedWorkDir home;
    // English: the console finds the Chinese translation next to itself. The
    // first console logs nothing, so any change in the folder is the second's.
    dir.write("pitchwright_conf.json", R"({"interface": {"language": "en"}})");
    // At level fatal the first console writes no log, so nothing it does changes the folder.
    dir.write("logger.xml", "<logger><name>sc.log</name><level>fatal</level></logger>");
    QProcess first;
    startConsole(first, dir.path(), home.path());
    // The lock is complete once it names its holder; the write probes both
    // consoles make (and remove) at start-up are not changes to the folder.
    ASSERT_TRUE(waitUntil(
        [&] {
            qint64 pid = 0;
            QString host, app;
            return QLockFile(dir.filePath(".pitchwright.lock")).getLockInfo(&pid, &host, &app) &&
                   pid == first.processId();
        },
        60000))
        << first.readAllStandardError().toStdString();
    // Probe files are dropped, so only lasting changes are compared.
    auto lasting = [&dir] {
        QStringList entries = folderContents(dir.path());
        entries.erase(std::remove_if(entries.begin(), entries.end(),
                                     [](const QString& e) { return e.contains("/.pitchwright-write-test-"); }),
                      entries.end());
        return entries;
    };
    const QStringList before = lasting();

    QProcess second;
    startConsole(second, dir.path(), home.path());
    QByteArray terminal;
    // Each read returns only bytes not read before, so stderr is accumulated until the refusal
    // appears.
    ASSERT_TRUE(waitUntil(
        [&] {
            terminal += second.readAllStandardError();
            return terminal.contains("already running");
        },
        60000))
        << terminal.toStdString();
    EXPECT_TRUE(terminal.contains(QString("(%1, process %2)").arg(dir.path()).arg(first.processId()).toUtf8()))
        << terminal.toStdString();
    // Its box is open; a termination signal closes it and ends the console.
    second.terminate();
    ASSERT_TRUE(endsWithin(second, 30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    // A normal exit with code 1 shows that the signal closed the box and the console then refused,
    // and that the console was not killed.
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(lasting().join("\n").toStdString(), before.join("\n").toStdString());
    EXPECT_EQ(first.state(), QProcess::Running);

    first.terminate();
    ASSERT_TRUE(endsWithin(first, 30000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0);
    // A normal end removes the lock file.
    EXPECT_FALSE(QFile::exists(dir.filePath(".pitchwright.lock")));
}

TEST(ConsoleProgram, FirstTerminationSignalDuringTheSettingsBoxEndsTheConsole)
{
    ScopedWorkDir dir;
    ScopedWorkDir home;
    dir.write("pitchwright_conf.json", "{\"competition\": {\"half_time\": 900,");
    // At level error the settings failure is logged, which gives the wait below something to
    // watch.
    dir.write("logger.xml", "<logger><name>sc.log</name><level>error</level></logger>");
    QProcess console;
    startConsole(console, dir.path(), home.path());
    // The failure is logged just before its box opens.
    ASSERT_TRUE(waitUntil([&] { return dir.read("sc.log").contains("Read config file"); }, 30000));
    console.terminate();
    // The result is taken before stop(), because stop() kills a console that ignored the signal
    // and would hide that.
    const bool ended = endsWithin(console, 15000);
    stop(console);
    ASSERT_TRUE(ended) << "the console went on after the signal";
    EXPECT_EQ(console.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(console.exitCode(), 0);
}

// A folder that cannot be written: the console says so once and logs to the
// operator's own data folder instead of writing no log at all.
TEST(ConsoleProgram, ReadOnlyFolderIsReportedAndTheLogGoesElsewhere)
{
    // Runs a trivial command in a new mount namespace to check that one can be made here.
    if (QProcess::execute("unshare", {"-m", "true"}) != 0) GTEST_SKIP() << "no mount namespaces here";
    ScopedWorkDir dir;
    ScopedWorkDir home;
    dir.write("pitchwright_conf.json", templateFile("pitchwright_conf.json"));
    dir.write("logger.xml", "<logger><name>sc.log</name><level>warn</level><autonewline>true</autonewline></logger>");
    const QStringList before = folderContents(dir.path());
    QProcess console;
    // In a private mount namespace the folder is bind-mounted onto itself and remounted read-only
    // only for this process tree. $0 is the folder, and "$@" is the console.
    startConsole(console, dir.path(), home.path(),
                 {"unshare", "-m", "--", "sh", "-c",
                  "mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$@\"", dir.path()});
    // The log is expected below the test HOME, because startConsole removed XDG_DATA_HOME.
    const QString log = home.filePath(".local/share/pitchwright/logs/sc.log");
    const bool logged = waitUntil(
        [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("is not writable");
        },
        30000);
    stop(console);
    ASSERT_TRUE(logged) << console.readAllStandardError().toStdString();
    EXPECT_TRUE(home.read(".local/share/pitchwright/logs/sc.log")
                    .contains(QString("Working folder %1 is not writable").arg(dir.path()).toUtf8()));
    // Nothing in the read-only folder may change, the log included.
    EXPECT_EQ(folderContents(dir.path()), before);
}
