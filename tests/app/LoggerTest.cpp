/*
 * Tests the Logger singleton: how a logger.xml file is read into its settings, which bad values
 * are bounded and reported, which levels pass, how each entry is prefixed and ended, and how files
 * are opened, reopened, rolled into a numbered ring or into time-stamped files, and shared by
 * threads. The fixture resets the singleton in SetUp and TearDown because its state outlives a
 * test. configure writes the XML into a scoped folder before configureLogger reads it. Results are
 * checked by reading the written files back and by logMessage's return value, the number of bytes
 * written.
 */
#include "base/Logger.h"
#include "TestSupport.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>
#include <thread>
#include <vector>

namespace {

// Matches "yyyy-MM-dd HH:mm:ss.zzz" followed by one space, the time prefix at the start of an
// entry.
const QString kTimePrefix = R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} )";

class LoggerFixture : public ::testing::Test
{
protected:
    void SetUp() override { Logger::instance()->resetForTests(); }
    void TearDown() override { Logger::instance()->resetForTests(); }

    // The file is written anew on each call, so a second configure replaces the first file instead
    // of adding to it.
    Logger* configure(const QByteArray& xml)
    {
        dir.write("logger.xml", xml);
        Logger::configureLogger(dir.filePath("logger.xml"));
        return Logger::instance();
    }
    // Reads a file from the scoped folder and decodes it as UTF-8.
    QString text(const QString& name) const { return QString::fromUtf8(dir.read(name)); }
    // Lists only *.log files, sorted by name, so lists of rolled files compare in a fixed order.
    QStringList logFiles() const { return QDir(dir.path()).entryList({"*.log"}, QDir::Files, QDir::Name); }
    // Sets a file's modification time (seconds after a fixed moment).
    void touch(const QString& name, int secondsLater) const
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Ages are seconds after one fixed moment, so only their order matters to the scan for the
        // newest numbered file.
        f.setFileTime(QDateTime(QDate(2021, 6, 14), QTime(12, 0)).addSecs(secondsLater),
                      QFileDevice::FileModificationTime);
    }

    ScopedWorkDir dir;
};

using LoggerTest = LoggerFixture;

} // namespace

// Without a settings file the defaults hold: sc.log and level fatal. The pattern is anchored at
// both ends, so the ERROR line must be absent and the fatal line must end in exactly one newline,
// the one the message itself supplied.
TEST_F(LoggerTest, WithoutSettingsFileOnlyFatalReachesScLog)
{
    Logger::configureLogger(dir.filePath("missing.xml"));
    Logger* log = Logger::instance();
    EXPECT_EQ(log->fileName(), "sc.log");
    EXPECT_EQ(log->level(), LOG_FATAL);
    // The tag and the formatted message are joined by one space.
    PW_LOG(LOG_FATAL, "FATAL Main::run():", "disk gone %d\n", 7);
    PW_LOG(LOG_ERROR, "ERROR Main::run():", "not written\n");
    const QString t = text("sc.log");
    EXPECT_TRUE(QRegularExpression("^" + kTimePrefix + "FATAL Main::run\\(\\): disk gone 7\n$").match(t).hasMatch())
        << t.toStdString();
}

TEST_F(LoggerTest, BrokenSettingsFileKeepsDefaults)
{
    // The closing tag is cut off, so the file does not parse and none of its values apply, not
    // even those that come before the break.
    Logger* log = configure("<logger><level>all</level><name>other.log</name");
    EXPECT_EQ(log->fileName(), "sc.log");
    EXPECT_EQ(log->level(), LOG_FATAL);
    EXPECT_FALSE(log->autoNewline());
}

TEST_F(LoggerTest, ReadsEveryKey)
{
    // The root element's name is not checked, and true and false are matched without regard to
    // case.
    Logger* log = configure(R"(<?xml version="1.0"?>
<anything>
  <name>console.log</name>
  <maxsize>1048576</maxsize>
  <filecount>5</filecount>
  <level>Debug</level>
  <autonewline>TRUE</autonewline>
  <closeimmediate>true</closeimmediate>
  <timeprefix>False</timeprefix>
  <levelprefix>false</levelprefix>
</anything>)");
    EXPECT_EQ(log->fileName(), "console.log");
    EXPECT_TRUE(log->enabled());
    EXPECT_EQ(log->maxSize(), 1048576);
    EXPECT_EQ(log->fileCount(), 5);
    // With five files the indices run from 0 to 4, so one digit is enough.
    EXPECT_EQ(log->indexWidth(), 1);
    EXPECT_EQ(log->level(), LOG_DEBUG);
    EXPECT_TRUE(log->autoNewline());
    EXPECT_TRUE(log->closeImmediately());
    EXPECT_FALSE(log->timePrefix());
    EXPECT_FALSE(log->levelPrefix());

    // empty or unknown values leave the settings as they are
    log = configure("<logger><name></name><level>verbose</level><maxsize>lots</maxsize>"
                    "<autonewline>yes</autonewline><timeprefix>no</timeprefix></logger>");
    // The values expected here are the defaults, not those of the first file, so each
    // configureLogger call starts again from the defaults before it reads.
    EXPECT_EQ(log->fileName(), "sc.log");
    EXPECT_EQ(log->level(), LOG_FATAL);
    EXPECT_EQ(log->maxSize(), 0);
    EXPECT_FALSE(log->autoNewline());
    EXPECT_TRUE(log->timePrefix());
}

TEST(LoggerLevels, NamesMapToValuesWithTraceBelowDebug)
{
    struct Case {
        const char* name;
        int level;
    };
    // Names are matched without regard to case. Trace sits at 5, between info and debug, and
    // "warning" or an empty name map to 0.
    const Case cases[] = {{"fatal", 1}, {"ERROR", 2}, {"Warn", 3},    {"info", 4}, {"trace", 5},
                          {"Debug", 6}, {"ALL", 7},   {"warning", 0}, {"", 0}};
    for (const Case& c : cases) EXPECT_EQ(Logger::levelFromName(c.name), c.level) << c.name;
}

TEST_F(LoggerTest, LevelDecidesWhichMessagesAreWritten)
{
    // At level trace, levels 1 to 5 are written and debug and all are dropped.
    Logger* log = configure("<l><level>trace</level><autonewline>true</autonewline>"
                            "<timeprefix>false</timeprefix></l>");
    struct Msg {
        int level;
        const char* tag;
    };
    const Msg msgs[] = {{LOG_FATAL, "FATAL"}, {LOG_ERROR, "ERROR"}, {LOG_WARN, "WARN"}, {LOG_INFO, "INFO"},
                        {LOG_TRACE, "TRACE"}, {LOG_DEBUG, "DEBUG"}, {LOG_ALL, "ALL"}};
    for (const Msg& m : msgs) PW_LOG(m.level, m.tag, "m%d", m.level);
    // Tags shorter than five characters are padded to five before the separating space, so "WARN"
    // gives "WARN  m3".
    EXPECT_EQ(text("sc.log"), "FATAL m1\nERROR m2\nWARN  m3\nINFO  m4\nTRACE m5\n");
    EXPECT_EQ(log->level(), LOG_TRACE);
}

TEST_F(LoggerTest, PrefixesAndNewlines)
{
    struct Case {
        bool time, level, newline;
        const char* tag;
        QString pattern;
    };
    // With the level prefix off the tag is dropped entirely. With the time prefix off the entry
    // starts with the tag itself.
    const Case cases[] = {
        {true, true, false,
         "ERROR Config::loadConfig():", "^" + kTimePrefix + R"(ERROR Config::loadConfig\(\): msg 5$)"},
        {false, true, true, "ALL", "^ALL   msg 5\n$"}, // short tags are padded to five
        {false, false, true, "ERROR X::y():", "^msg 5\n$"},
        {true, false, false, "INFO", "^" + kTimePrefix + "msg 5$"},
    };
    // Each case starts from a reset and removes p.log, because the file is appended to and earlier
    // output would spoil the match.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString());
        Logger* log = Logger::instance();
        log->resetForTests();
        QFile::remove(dir.filePath("p.log"));
        log->setFileName(dir.filePath("p.log"));
        log->setTimePrefix(c.time);
        log->setLevelPrefix(c.level);
        log->setAutoNewline(c.newline);
        // The returned count equals the file's size; for this ASCII text that is also its
        // character count.
        const int n = log->logMessage(c.tag, "msg %d", 5);
        const QString t = text("p.log");
        EXPECT_TRUE(QRegularExpression(c.pattern).match(t).hasMatch()) << t.toStdString();
        EXPECT_EQ(n, t.size());
    }
}

// Messages often bring their own newline; with auto newline on that used to
// leave an empty line after every entry. An entry never spans lines.
TEST_F(LoggerTest, EveryEntryIsExactlyOneLine)
{
    struct Case {
        bool autoNewline;
        const char* message;
        QByteArray expected;
    };
    // With auto newline on, any trailing line ending ("\r\n" or several "\n") collapses into one
    // "\n". An inner line break becomes " | " in both modes. Without auto newline a trailing "\n"
    // the caller wrote is kept and nothing is added.
    const Case cases[] = {
        {true, "own newline\n", "own newline\n"},
        {true, "no newline", "no newline\n"},
        {true, "windows\r\n", "windows\n"},
        {true, "two newlines\n\n", "two newlines\n"},
        {true, "Lua Error - Script Load\nScript Name:a.lua\n", "Lua Error - Script Load | Script Name:a.lua\n"},
        {false, "own newline\n", "own newline\n"},
        {false, "first\r\nsecond", "first | second"},
        {false, "bare", "bare"}, // without auto newline the caller decides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Logger* log = Logger::instance();
        log->resetForTests();
        QFile::remove(dir.filePath("one.log"));
        log->setFileName(dir.filePath("one.log"));
        log->setTimePrefix(false);
        log->setLevelPrefix(false);
        log->setAutoNewline(c.autoNewline);
        // The count matches the rewritten bytes, so it is taken after line endings are changed,
        // not from the caller's text.
        EXPECT_EQ(log->logMessage("INFO", "%s", c.message), c.expected.size());
        EXPECT_EQ(dir.read("one.log"), c.expected);
    }
}

TEST_F(LoggerTest, SettingsThatCannotBeUsedAreBoundedAndReported)
{
    // Each case holds one bad setting and what the logger uses instead. File counts above 1000,
    // even beyond the int range, become 1000, non-numbers become 0, and an unknown level becomes
    // fatal.
    struct Case {
        const char* xml;
        int fileCount;
        int level;
        const char* key;
        IgnoredSetting::Reason reason;
        const char* used;
    };
    // a count of two billion used to make start-up look at two billion file names
    const Case cases[] = {
        {"<filecount>2000000000</filecount>", 1000, LOG_WARN, "filecount", IgnoredSetting::AboveMaximum, "1000"},
        {"<filecount>99999999999999</filecount>", 1000, LOG_WARN, "filecount", IgnoredSetting::AboveMaximum, "1000"},
        {"<filecount>lots</filecount>", 0, LOG_WARN, "filecount", IgnoredSetting::NotANumber, "0"},
        {"<maxsize>1 MB</maxsize>", 0, LOG_WARN, "maxsize", IgnoredSetting::NotANumber, "0"},
        {"<level>verbose</level>", 0, LOG_FATAL, "level", IgnoredSetting::UnknownWord, "fatal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        QFile::remove(dir.filePath("sc.log"));
        // When the case sets no level of its own, warn is added so the report about the ignored
        // setting is itself written to the log.
        const bool setsLevel = QByteArray(c.xml).contains("level");
        // The log name is an absolute path in the scoped folder, while the report below still
        // names the settings file as "logger.xml", without its folder.
        Logger* log = configure(QByteArray("<logger><name>") + dir.filePath("sc.log").toUtf8() + "</name>" +
                                (setsLevel ? "" : "<level>warn</level>") + "<autonewline>true</autonewline>" + c.xml +
                                "</logger>");
        EXPECT_EQ(log->fileCount(), c.fileCount);
        EXPECT_EQ(log->level(), c.level);
        const IgnoredSettings ignored = log->ignoredSettings();
        // Exactly one entry per case, so every other key in the file was accepted.
        ASSERT_EQ(ignored.size(), 1);
        EXPECT_EQ(ignored[0].file, "logger.xml");
        EXPECT_EQ(ignored[0].key, c.key);
        EXPECT_EQ(ignored[0].reason, c.reason);
        EXPECT_EQ(ignored[0].used, c.used);
        // At level fatal the WARN report is filtered out like any other warn line, so it is looked
        // for only when the level is warn or more verbose.
        if (c.level >= LOG_WARN) {
            const QString t = text("sc.log");
            EXPECT_TRUE(t.contains("WARN Logger::configureLogger(): Ignored logger.xml " + ignored[0].describe()))
                << t.toStdString();
        }
    }
    // a good file reports nothing
    EXPECT_TRUE(configure("<logger><filecount>1000</filecount></logger>")->ignoredSettings().isEmpty());
    // Exactly 1000 is accepted, so the maximum is inclusive, and a file without problems leaves
    // the list empty.
    EXPECT_EQ(Logger::instance()->fileCount(), 1000);
}

// qDebug() chatter ("cell clicked on: 1 0") belongs in the log, not on the
// operator's terminal.
TEST_F(LoggerTest, QtMessagesGoToTheLogInsteadOfTheTerminal)
{
    // Level debug and no time prefix, so each Qt message becomes one "TAG function: text" line.
    configure(QByteArray("<l><name>") + dir.filePath("sc.log").toUtf8() +
              "</name><level>debug</level><autonewline>true</autonewline><timeprefix>false</timeprefix></l>");
    // stdout is flushed before fd 1 is pointed at a file and again before it is restored, so
    // buffered bytes reach the descriptor they were meant for. savedOut keeps the terminal to put
    // back.
    fflush(stdout);
    const int savedOut = ::dup(1);
    const QByteArray outPath = dir.filePath("stdout.txt").toLocal8Bit();
    const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(out, 0);
    ::dup2(out, 1);
    // From here on Qt's messages go through the logger's handler. Passing nullptr below reinstalls
    // Qt's default before stdout is restored.
    Logger::routeQtMessages();
    // qDebug's stream puts a space between items, which is why two spaces are expected after
    // "on:".
    qDebug() << "cell clicked on: " << 1 << 0;
    qDebug("driver: %s", "/");
    qWarning("socket bind failed");
    qInstallMessageHandler(nullptr);
    fflush(stdout);
    ::dup2(savedOut, 1);
    ::close(savedOut);
    ::close(out);

    // Nothing reached fd 1 while it pointed at the file.
    EXPECT_EQ(dir.read("stdout.txt"), QByteArray());
    const QStringList lines = text("sc.log").split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 3) << text("sc.log").toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^DEBUG \S+: cell clicked on:  1 0$)").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(QRegularExpression(R"(^DEBUG \S+: driver: /$)").match(lines[1]).hasMatch()) << lines[1].toStdString();
    // qWarning maps to the WARN tag. \S+ stands for the function name taken from the message
    // context.
    EXPECT_TRUE(QRegularExpression(R"(^WARN \S+: socket bind failed$)").match(lines[2]).hasMatch())
        << lines[2].toStdString();
    // with context information the tag names the function, as other log tags do
    EXPECT_TRUE(lines[0].contains("QtMessagesGoToTheLogInsteadOfTheTerminal")) << lines[0].toStdString();
}

TEST_F(LoggerTest, DisabledUntilNamedAndLongMessagesAreWhole)
{
    Logger* log = Logger::instance();
    // Before a file name is set the logger is disabled: logMessage returns -1 and creates no file.
    EXPECT_FALSE(log->enabled());
    EXPECT_EQ(log->logMessage("FATAL", "nothing"), -1);
    EXPECT_TRUE(logFiles().isEmpty());

    log->setFileName(dir.filePath("long.log"));
    log->setTimePrefix(false);
    log->setLevelPrefix(false);
    const QByteArray big(5000, 'x'); // far beyond the first formatting buffer
    // 5000 bytes plus the two brackets gives 5002, written as one entry.
    EXPECT_EQ(log->logMessage("INFO", "[%s]", big.constData()), 5002);
    EXPECT_EQ(dir.read("long.log"), "[" + big + "]");
}

TEST_F(LoggerTest, UnopenableFileDropsTheMessageAndTriesAgain)
{
    Logger* log = Logger::instance();
    log->setFileName(dir.filePath("later/x.log"));
    log->setAutoNewline(true);
    // The folder does not exist yet, so the open fails: the message is lost and 0 is returned.
    EXPECT_EQ(log->logMessage("ERROR", "lost"), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("later"));
    // The next message tries to open the file again instead of leaving the logger disabled, so
    // creating the folder is enough.
    EXPECT_GT(log->logMessage("ERROR", "kept"), 0);
    const QString t = text("later/x.log");
    EXPECT_FALSE(t.contains("lost"));
    EXPECT_TRUE(t.contains("kept"));
}

TEST_F(LoggerTest, WithoutSizeLimitTheFileIsReopenedForEveryMessage)
{
    Logger* log = Logger::instance();
    log->setFileName(dir.filePath("sc.log"));
    log->setAutoNewline(true);
    // Max size 0 is the default, and with it the file is opened for each message.
    log->logMessage("INFO", "one");
    // were the handle kept open, the next line would go to the removed file
    ASSERT_TRUE(QFile::remove(dir.filePath("sc.log")));
    log->logMessage("INFO", "two");
    const QString t = text("sc.log");
    EXPECT_TRUE(t.contains("two"));
    EXPECT_FALSE(t.contains("one"));
    // Only sc.log exists, because without a size limit nothing is rolled.
    EXPECT_EQ(logFiles(), QStringList({"sc.log"}));
}

TEST_F(LoggerTest, RingOfNumberedFilesIsOverwrittenOldestFirst)
{
    configure("<l><name>sc.log</name><maxsize>1000</maxsize><filecount>3</filecount><level>info</level>"
              "<timeprefix>false</timeprefix><levelprefix>false</levelprefix></l>");
    // -1 means that no numbered file has been written yet.
    EXPECT_EQ(Logger::instance()->rotationIndex(), -1);
    // Each entry is "<i>" plus 600 dots, 603 bytes with no newline because auto newline is off.
    // Two entries make 1206 bytes, which is over the 1000-byte limit.
    const QByteArray pad(600, '.');
    // two 600-byte messages fill the file; the second one triggers the roll-over
    for (int i = 1; i <= 8; ++i) PW_LOG(LOG_INFO, "INFO", "<%d>%s", i, pad.constData());

    EXPECT_EQ(logFiles(), QStringList({"sc_0.log", "sc_1.log", "sc_2.log"}));
    // rolls: {1,2}->sc_0, {3,4}->sc_1, {5,6}->sc_2, {7,8}->sc_0 again
    EXPECT_TRUE(text("sc_0.log").startsWith("<7>"));
    EXPECT_TRUE(text("sc_0.log").contains("<8>"));
    EXPECT_FALSE(text("sc_0.log").contains("<1>"));
    EXPECT_TRUE(text("sc_1.log").startsWith("<3>"));
    EXPECT_TRUE(text("sc_2.log").startsWith("<5>"));
    // The last roll went to sc_0, so the index points at the newest numbered file.
    EXPECT_EQ(Logger::instance()->rotationIndex(), 0);

    // a message below the limit stays in the base-named file
    PW_LOG(LOG_INFO, "INFO", "<9>");
    // sc.log holds only "<9>", so a roll leaves the base file empty.
    EXPECT_EQ(text("sc.log"), "<9>");
}

TEST_F(LoggerTest, RotationContinuesAfterTheNewestNumberedFile)
{
    struct Case {
        std::vector<int> ages; // modification time per existing sc_<i>.log; -1 = absent
        int found;
        const char* nextTarget;
    };
    // For ages {10, 30, 20}, sc_1 is the newest, so found is 1 and the next roll writes sc_2. For
    // {10, 20, 30} the newest is sc_2, and the next roll wraps round to sc_0.
    const Case cases[] = {
        {{-1, -1, -1}, -1, "sc_0.log"},
        {{10, 30, 20}, 1, "sc_2.log"},
        {{10, 20, 30}, 2, "sc_0.log"},
        {{30, 30, 10}, 1, "sc_2.log"}, // equal times: the later index wins
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nextTarget);
        Logger::instance()->resetForTests();
        // Numbered files from the previous case are removed, so only this case's ages count.
        for (const QString& f : logFiles()) QFile::remove(dir.filePath(f));
        for (int i = 0; i < 3; ++i) {
            if (c.ages[i] < 0) continue;
            dir.write(QString("sc_%1.log").arg(i), "old");
            touch(QString("sc_%1.log").arg(i), c.ages[i]);
        }
        Logger* log = Logger::instance();
        // A 10-byte limit means the very first message already rolls.
        log->setMaxSize(10);
        log->setFileName(dir.filePath("sc.log"));
        log->setFileCount(3);
        // Read before any message is written: once the name, size and count are set, the index
        // already reflects the numbered files on disk.
        EXPECT_EQ(log->rotationIndex(), c.found);
        log->logMessage("INFO", "new enough to roll");
        EXPECT_TRUE(text(c.nextTarget).contains("new enough to roll"));
    }
}

TEST_F(LoggerTest, IndexWidthFollowsFileCount)
{
    struct Case {
        int count;
        int width;
    };
    // The width is the digit count of the highest index, fileCount − 1. Ten files run 0–9 (one
    // digit), eleven run 0–10 (two), and 101 run 0–100 (three).
    const Case cases[] = {{1, 1}, {10, 1}, {11, 2}, {12, 2}, {100, 2}, {101, 3}, {1000, 3}, {1001, 4}};
    Logger* log = Logger::instance();
    log->setFileName(dir.filePath("sc.log"));
    for (const Case& c : cases) {
        log->setFileCount(c.count);
        EXPECT_EQ(log->indexWidth(), c.width) << c.count;
    }

    log->resetForTests();
    log->setFileName(dir.filePath("sc.log"));
    // A 1-byte limit makes every message roll, so two messages produce two files, padded to two
    // digits for a count of twelve.
    log->setMaxSize(1);
    log->setFileCount(12);
    log->logMessage("INFO", "a");
    log->logMessage("INFO", "b");
    EXPECT_EQ(logFiles(), QStringList({"sc_00.log", "sc_01.log"}));
}

TEST_F(LoggerTest, SizeLimitWithoutRingStartsTimeStampedFiles)
{
    QDateTime clock(QDate(2021, 6, 14), QTime(22, 11, 17));
    Logger* log = Logger::instance();
    // The clock hook supplies the time both for the entry prefix and for the file name stamps. It
    // is set before configure and kept through it.
    log->setClockForTests([&clock] { return clock; });
    configure("<l><name>sc.log</name><maxsize>1000</maxsize><level>info</level></l>");
    const QByteArray pad(1200, '.');

    PW_LOG(LOG_INFO, "INFO", "first\n");
    // With a limit but no file count there is no ring. The first write creates a file whose name
    // carries the clock reading as year-to-second digits.
    EXPECT_EQ(logFiles(), QStringList({"sc_210614221117.log"}));
    EXPECT_TRUE(text("sc_210614221117.log").startsWith("2021-06-14 22:11:17.000 INFO  first\n"));

    // the name of the next file is stamped when the full one is left
    clock = clock.addSecs(3);
    // Three seconds later, "second" goes over the limit but still goes into the current file.
    // Leaving that file stamps the next name with this moment.
    PW_LOG(LOG_INFO, "INFO", "second%s\n", pad.constData());
    clock = clock.addSecs(3600);
    // An hour later "third" opens that file, so its name and the time of its first entry differ by
    // the hour.
    PW_LOG(LOG_INFO, "INFO", "third\n");
    // "fourth" overflows again, so the third name is stamped one hour and three seconds after the
    // start.
    PW_LOG(LOG_INFO, "INFO", "fourth%s\n", pad.constData());
    PW_LOG(LOG_INFO, "INFO", "fifth\n");

    // no file is ever deleted
    EXPECT_EQ(logFiles(), QStringList({"sc_210614221117.log", "sc_210614221120.log", "sc_210614231120.log"}));
    EXPECT_TRUE(text("sc_210614221117.log").contains("second"));
    EXPECT_TRUE(text("sc_210614221120.log").startsWith("2021-06-14 23:11:20.000 INFO  third\n"));
    EXPECT_TRUE(text("sc_210614221120.log").contains("fourth"));
    EXPECT_TRUE(text("sc_210614231120.log").contains("fifth"));
}

TEST_F(LoggerTest, ExtensionIsTakenFromTheFileNameOnly)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir("logs.d"));
    Logger* log = Logger::instance();
    // The name has no extension while its folder contains a dot, so the index is appended to
    // "console" with nothing after it.
    log->setFileName(dir.filePath("logs.d/console"));
    log->setMaxSize(1);
    log->setFileCount(2);
    log->logMessage("INFO", "x");
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("logs.d/console_0")));
}

namespace {

// Every line of every file must be one whole "T<thread> N<seq> ... END" line,
// and every line written must be found exactly once.
void runWriters(const QString& dirPath, int threads, int lines)
{
    // Each thread writes its own number and a sequence number on every line. The pattern below
    // fails on any torn or interleaved line, the set catches duplicates, and the final count
    // catches losses.
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([t, lines] {
            for (int i = 0; i < lines; ++i)
                PW_LOG(LOG_INFO, "INFO Writer::run():", "T%d N%d %s END\n", t, i, "payload-payload-payload");
        });
    }
    for (auto& w : workers) w.join();

    const QRegularExpression whole("^" + kTimePrefix +
                                   R"(INFO Writer::run\(\): T(\d+) N(\d+) payload-payload-payload END$)");
    QSet<QString> seen;
    for (const QString& name : QDir(dirPath).entryList({"*.log"}, QDir::Files)) {
        QFile f(dirPath + "/" + name);
        // An ASSERT here returns from runWriters only; the failure is recorded and the test then
        // ends.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QStringList fileLines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
        for (const QString& line : fileLines) {
            const auto m = whole.match(line);
            ASSERT_TRUE(m.hasMatch()) << name.toStdString() << ": " << line.toStdString();
            // The thread number and the sequence number together identify one line.
            const QString key = m.captured(1) + "/" + m.captured(2);
            EXPECT_FALSE(seen.contains(key)) << key.toStdString();
            seen.insert(key);
        }
    }
    EXPECT_EQ(seen.size(), threads * lines);
}

} // namespace

TEST_F(LoggerTest, ConcurrentWritersNeverInterleaveInsideALine)
{
    // Max size 0, so every thread reopens the same file for each message.
    configure("<l><name>sc.log</name><level>info</level><maxsize>0</maxsize></l>");
    runWriters(dir.path(), 6, 1500);
}

TEST_F(LoggerTest, ConcurrentWritersAcrossRollOvers)
{
    // a ring large enough that no line is overwritten
    configure("<l><name>sc.log</name><level>info</level><maxsize>20000</maxsize><filecount>200</filecount></l>");
    // 9000 lines of roughly 80 bytes fill a few dozen 20000-byte files, well under the 200 of the
    // ring.
    runWriters(dir.path(), 6, 1500);
    // More than five numbered files shows that several roll-overs happened while the threads were
    // writing.
    EXPECT_GT(QDir(dir.path()).entryList({"sc_*.log"}, QDir::Files).size(), 5);
}
