#pragma once

#include "base/IgnoredSetting.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>

// Level values; a message of level L is written when Logger::level() >= L.
enum LogLevel {
    LOG_FATAL = 1,
    LOG_ERROR = 2,
    LOG_WARN = 3,
    LOG_INFO = 4,
    LOG_TRACE = 5, // TRACE sits below DEBUG on purpose
    LOG_DEBUG = 6,
    LOG_ALL = 7
};

// The process-wide file log. Call sites test the level before formatting:
//   Logger* log = Logger::instance();
//   if (log->level() >= LOG_ERROR) log->logMessage("ERROR Foo::bar():", "x=%d\n", x);
// or use the PW_LOG macro below, which does exactly that.
class Logger
{
public:
    static Logger* instance();

    // Reads "logger.xml"-style settings from path and applies them; the
    // defaults (sc.log, level 1, prefixes on) apply first. Values that cannot
    // be used are listed in ignoredSettings() and logged at WARN.
    static void configureLogger(const QString& path);
    // The most rotated files configureLogger accepts: finding the newest of
    // the ring looks at every numbered name, so a huge count would stall
    // start-up.
    static constexpr int kMaxFileCount = 1000;
    // What the last configureLogger could not use.
    IgnoredSettings ignoredSettings() const;

    // From now on Qt's debug, info, warning and critical messages (qDebug()
    // and friends) are written to this log at DEBUG, INFO, WARN and ERROR
    // instead of the terminal; fatal ones also go to stderr.
    static void routeQtMessages();

    // Returns characters written, 0 when the file could not be opened,
    // -1 when disabled or formatting failed.
    int logMessage(const char* tag, const char* format, ...)
#if defined(__GNUC__)
        __attribute__((format(printf, 3, 4)))
#endif
        ;
    int logMessageV(const char* tag, const char* format, va_list args);
    // The tag of a line written from the function whose Q_FUNC_INFO is
    // prettyFunction: "WARN Class::method():" (lambdas count as the function
    // they are written in).
    static QByteArray tagFor(int level, const char* prettyFunction);
    static const char* levelName(int level);

    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    // Maps "error", "Debug", ... to a level; returns 0 for an unknown word.
    static int levelFromName(const QString& name);

    void setFileName(const QString& name);
    QString fileName() const;
    QString currentFileName() const;
    void setFileCount(int count);
    int fileCount() const { return m_fileCount; }
    int indexWidth() const { return m_indexWidth; }
    int rotationIndex() const { return m_rotationIndex; }
    void setMaxSize(qint64 bytes) { m_maxSize = bytes; }
    qint64 maxSize() const { return m_maxSize; }
    void setAutoNewline(bool on) { m_autoNewline = on; }
    bool autoNewline() const { return m_autoNewline; }
    void setCloseImmediately(bool on) { m_closeImmediately = on; }
    bool closeImmediately() const { return m_closeImmediately; }
    void setTimePrefix(bool on) { m_timePrefix = on; }
    bool timePrefix() const { return m_timePrefix; }
    void setLevelPrefix(bool on) { m_levelPrefix = on; }
    bool levelPrefix() const { return m_levelPrefix; }
    bool enabled() const { return m_enabled; }

    // Closes the file and restores the initial values (tests only).
    void resetForTests();
    // Replaces the local clock used for line prefixes and time-stamped file
    // names (tests only); an empty function restores the real clock.
    void setClockForTests(std::function<QDateTime()> clock);

private:
    Logger() = default;
    void findRotationIndex();
    void computeCurrentFileName();
    void rollOver();
    QString numberedName(int index) const;
    QDateTime now() const;
    void closeFileLocked();
    void setIgnored(const IgnoredSettings& ignored);

    mutable std::mutex m_lock;
    QString m_baseName;
    QString m_currentName;
    FILE* m_file = nullptr;
    bool m_enabled = false;
    int m_level = 1;
    bool m_autoNewline = false;
    bool m_closeImmediately = false;
    bool m_timePrefix = true;
    bool m_levelPrefix = true;
    int m_fileCount = 0;
    int m_indexWidth = 1;
    int m_rotationIndex = 0;
    qint64 m_maxSize = 0;
    std::function<QDateTime()> m_clock;
    IgnoredSettings m_ignored;
};

// PW_LOG_HERE(LOG_WARN, "format", ...): the tag names the calling class and
// function, so it cannot drift from the code when a function is renamed.
#define PW_LOG_HERE(lvl, ...)                                                                                          \
    do {                                                                                                               \
        Logger* pw_log_ = Logger::instance();                                                                          \
        if (pw_log_->level() >= (lvl))                                                                                 \
            pw_log_->logMessage(Logger::tagFor((lvl), Q_FUNC_INFO).constData(), __VA_ARGS__);                          \
    } while (0)

// PW_LOG with a tag of its own, for lines that stand for another function.
#define PW_LOG(lvl, tag, ...)                                                                                          \
    do {                                                                                                               \
        Logger* pw_log_ = Logger::instance();                                                                          \
        if (pw_log_->level() >= (lvl)) pw_log_->logMessage((tag), __VA_ARGS__);                                        \
    } while (0)
