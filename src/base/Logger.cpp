/*
 * Keeps one process-wide log file behind a mutex. configureLogger resets the name, level and
 * prefix flags, applies each usable logger.xml key and records the rest as ignored settings.
 * logMessageV formats outside the lock, then under it opens the current file lazily in append
 * mode, writes the prefixes and the message folded to one line, and checks the size. A full file
 * is either renamed into a numbered ring of fileCount slots or, without a ring, replaced by a new
 * time-stamped file. Qt's own messages reach the same file through qtMessageToLog.
 */
#include "base/Logger.h"

#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// Names are kept as the C library sees them; the limit matches the fixed
// buffers older log readers expect.
constexpr int kMaxNameBytes = 1023;
constexpr int kMaxExtensionChars = 63;

// Cuts the encoded name to its first 1023 bytes and decodes that back; shorter names come back
// unchanged.
QString limitName(const QString& name)
{
    const QByteArray bytes = QFile::encodeName(name);
    if (bytes.size() <= kMaxNameBytes) return name;
    return QFile::decodeName(bytes.left(kMaxNameBytes));
}

// Splits at the last dot of the file-name part; the extension keeps the dot.
// A dot inside a folder name is not an extension.
void splitExtension(const QString& name, QString* stem, QString* ext)
{
    // Example: "logs.d/sc" has its last dot before the last slash, so it gets no extension;
    // "logs/sc.log" splits into "logs/sc" and ".log".
    const int slash = name.lastIndexOf(QLatin1Char('/'));
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot > slash) {
        *stem = name.left(dot);
        *ext = name.mid(dot);
    } else {
        *stem = name;
        ext->clear();
    }
}

// Counts the decimal digits of a non-negative value: 0 to 9 give 1, 999 gives 3.
int decimalDigits(int value)
{
    int digits = 1;
    while (value >= 10) {
        value /= 10;
        ++digits;
    }
    return digits;
}

// Value of a "logger.xml" key: text of the first child of the first element
// of that name below the document element; empty when either is missing.
QString keyValue(const QDomElement& root, const char* key)
{
    const QDomElement e = root.firstChildElement(QLatin1String(key));
    if (e.isNull()) return QString();
    return e.firstChild().nodeValue();
}

// Where a Qt message came from, as a log tag: "DEBUG TFileDialog::onCellClicked():".
QByteArray qtMessageTag(const char* word, const QMessageLogContext& context)
{
    // The tag prefers the function name, then a category other than "default", then the word Qt.
    QByteArray where;
    if (context.function) {
        // "void Foo::bar(int) const" -> "Foo::bar"
        QByteArray f(context.function);
        // Cutting at the first '(' drops the parameters, and the text after the last space drops
        // the return type; a name with no space is kept whole.
        const int paren = f.indexOf('(');
        if (paren > 0) f.truncate(paren);
        const int space = f.lastIndexOf(' ');
        where = f.mid(space + 1) + "()";
    } else if (context.category && qstrcmp(context.category, "default") != 0) {
        where = context.category;
    } else {
        where = "Qt";
    }
    return QByteArray(word) + ' ' + where + ':';
}

void qtMessageToLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Each Qt message type maps to a log level and a word; debug keeps the initial DEBUG values.
    int level = LOG_DEBUG;
    const char* word = "DEBUG";
    switch (type) {
    case QtDebugMsg: break;
    case QtInfoMsg:
        level = LOG_INFO;
        word = "INFO";
        break;
    case QtWarningMsg:
        level = LOG_WARN;
        word = "WARN";
        break;
    case QtCriticalMsg:
        level = LOG_ERROR;
        word = "ERROR";
        break;
    case QtFatalMsg:
        level = LOG_FATAL;
        word = "FATAL";
        break;
    }
    const QByteArray text = message.toUtf8();
    Logger* log = Logger::instance();
    // The level is tested before the tag is built, so a suppressed message costs no formatting.
    if (log->level() >= level) log->logMessage(qtMessageTag(word, context).constData(), "%s\n", text.constData());
    // Qt aborts after a fatal message; say why where the operator looks.
    if (type == QtFatalMsg) std::fprintf(stderr, "pitchwright: %s\n", text.constData());
}

// Each entry is exactly one line: line breaks inside a message become " | ",
// and a message that brings its own final newline does not get a second one.
QByteArray oneLine(const char* data, int length, bool autoNewline)
{
    // Example: "a\r\nb\n" loses its final newline (endsLine true), becomes "a\nb", then "a | b",
    // and gets exactly one newline back.
    QByteArray text(data, length);
    bool endsLine = false;
    while (text.endsWith('\n') || text.endsWith('\r')) {
        text.chop(1);
        endsLine = true;
    }
    if (text.contains('\n') || text.contains('\r')) {
        text.replace("\r\n", "\n");
        text.replace('\r', '\n');
        text.replace("\n", " | ");
    }
    if (endsLine || autoNewline) text.append('\n');
    return text;
}

} // namespace

Logger* Logger::instance()
{
    // Created on first use and never destroyed: worker threads may still log
    // while static destructors run at exit.
    static Logger* logger = new Logger;
    return logger;
}

int Logger::levelFromName(const QString& name)
{
    static const struct {
        const char* word;
        int level;
    } kLevels[] = {
        {"error", LOG_ERROR}, {"fatal", LOG_FATAL}, {"debug", LOG_DEBUG}, {"info", LOG_INFO},
        {"warn", LOG_WARN},   {"trace", LOG_TRACE}, {"all", LOG_ALL},
    };
    for (const auto& l : kLevels) {
        // Case is ignored but spaces are not; configureLogger trims before calling.
        if (name.compare(QLatin1String(l.word), Qt::CaseInsensitive) == 0) return l.level;
    }
    // 0 is below every level, which is how callers recognise an unknown word.
    return 0;
}

void Logger::configureLogger(const QString& path)
{
    Logger* log = instance();
    // Name, level and flags get their defaults before the file is read, so a missing or unparsable
    // file leaves these in force. The size limit and the file count keep whatever they held
    // before.
    log->setFileName(QStringLiteral("sc.log"));
    log->setLevel(LOG_FATAL);
    log->setAutoNewline(false);
    log->setCloseImmediately(false);
    log->setTimePrefix(true);
    log->setLevelPrefix(true);
    IgnoredSettings ignored;

    QFile file(path);
    // Both early returns still store the empty list, so ignoredSettings() never reports an earlier
    // run's entries.
    if (!file.open(QIODevice::ReadOnly)) {
        log->setIgnored(ignored);
        return;
    }
    QDomDocument doc;
    const bool parsed = doc.setContent(&file);
    file.close();
    if (!parsed) {
        log->setIgnored(ignored);
        return;
    }

    auto note = [&ignored](const char* key, const QString& value, IgnoredSetting::Reason reason, const QString& limit,
                           const QString& used) {
        ignored.append({QStringLiteral("logger.xml"), QLatin1String(key), value, reason, limit, used});
    };

    const QDomElement root = doc.documentElement();
    QString v = keyValue(root, "name");
    if (!v.isEmpty()) log->setFileName(v);
    v = keyValue(root, "maxsize");
    // An unparsable size becomes 0, and with a limit of 0 every readable file counts as full in
    // logMessageV.
    if (!v.isEmpty()) {
        bool ok = false;
        const qint64 size = v.trimmed().toLongLong(&ok);
        log->setMaxSize(ok ? size : 0);
        if (!ok) note("maxsize", v, IgnoredSetting::NotANumber, QString(), QStringLiteral("0"));
    }
    v = keyValue(root, "filecount");
    if (!v.isEmpty()) {
        bool ok = false;
        qint64 count = v.trimmed().toLongLong(&ok);
        if (!ok) {
            note("filecount", v, IgnoredSetting::NotANumber, QString(), QStringLiteral("0"));
            count = 0;
        } else if (count > kMaxFileCount) {
            note("filecount", v, IgnoredSetting::AboveMaximum, QString::number(kMaxFileCount),
                 QString::number(kMaxFileCount));
            count = kMaxFileCount;
        }
        // Negative counts pass through and leave the ring off. The qMax only keeps a very negative
        // number inside the int range, so -5000000000 becomes INT_MIN.
        log->setFileCount(static_cast<int>(qMax<qint64>(count, std::numeric_limits<int>::min())));
    }
    v = keyValue(root, "level");
    if (!v.isEmpty()) {
        const int level = levelFromName(v.trimmed());
        // An unknown word keeps the fatal level set above.
        if (level > 0) log->setLevel(level);
        else
            note("level", v, IgnoredSetting::UnknownWord, QStringLiteral("fatal, error, warn, info, trace, debug, all"),
                 QStringLiteral("fatal"));
    }
    v = keyValue(root, "autonewline");
    // Only "true" in any case turns these two on; any other non-empty text turns them off.
    if (!v.isEmpty()) log->setAutoNewline(v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    v = keyValue(root, "closeimmediate");
    if (!v.isEmpty()) log->setCloseImmediately(v.trimmed().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
    v = keyValue(root, "timeprefix");
    // The prefixes are on by default and only "false" turns them off; other text leaves them on.
    if (!v.isEmpty() && v.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        log->setTimePrefix(false);
    v = keyValue(root, "levelprefix");
    if (!v.isEmpty() && v.trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        log->setLevelPrefix(false);

    // The list is stored before the warnings are written. The warnings already use the settings
    // just applied, so they land in the configured file when the level is WARN or above.
    log->setIgnored(ignored);
    for (const IgnoredSetting& i : ignored)
        PW_LOG(LOG_WARN, "WARN Logger::configureLogger():", "Ignored logger.xml %s\n",
               i.describe().toUtf8().constData());
}

IgnoredSettings Logger::ignoredSettings() const
{
    // Copies the list under the lock, so a caller never reads it while setIgnored replaces it.
    std::lock_guard<std::mutex> guard(m_lock);
    return m_ignored;
}

void Logger::setIgnored(const IgnoredSettings& ignored)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_ignored = ignored;
}

void Logger::routeQtMessages()
{
    // Creates the logger before the handler is installed, so the first Qt message does not
    // construct it inside the handler.
    instance();
    qInstallMessageHandler(qtMessageToLog);
}

void Logger::setFileName(const QString& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    // An empty name disables logging. Closing the file and clearing the current name make the next
    // message open the new name.
    m_baseName = limitName(name);
    m_enabled = !m_baseName.isEmpty();
    // A new base name takes effect with the next message.
    closeFileLocked();
    m_currentName.clear();
    // With a ring configured, the slot to overwrite next is looked up again under the new name.
    if (m_fileCount > 0) findRotationIndex();
}

QString Logger::fileName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_baseName;
}

QString Logger::currentFileName() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_currentName;
}

void Logger::setFileCount(int count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_fileCount = count;
    // Width of the ring index: a count of 12 gives decimalDigits(11) = 2, so the names run from
    // _00 to _11; counts of 0 or 1 use width 1.
    m_indexWidth = count > 1 ? decimalDigits(count - 1) : 1;
    if (m_fileCount > 0) findRotationIndex();
}

void Logger::resetForTests()
{
    std::lock_guard<std::mutex> guard(m_lock);
    closeFileLocked();
    m_baseName.clear();
    m_currentName.clear();
    m_enabled = false;
    m_level = LOG_FATAL;
    m_autoNewline = false;
    m_closeImmediately = false;
    m_timePrefix = true;
    m_levelPrefix = true;
    m_fileCount = 0;
    m_indexWidth = 1;
    m_rotationIndex = 0;
    m_maxSize = 0;
    m_clock = nullptr;
    m_ignored.clear();
}

void Logger::setClockForTests(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_clock = std::move(clock);
}

// This does not take the lock itself; every caller in this file already holds m_lock when m_clock
// is read.
QDateTime Logger::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

void Logger::closeFileLocked()
{
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
}

QString Logger::numberedName(int index) const
{
    QString stem, ext;
    splitExtension(m_baseName, &stem, &ext);
    // Example: base "sc.log" with index width 2 and index 3 gives "sc_03.log".
    return stem + QLatin1Char('_') + QStringLiteral("%1").arg(index, m_indexWidth, 10, QLatin1Char('0')) + ext;
}

// The next roll-over continues after the newest numbered file, so a restart
// does not overwrite the most recent history first.
void Logger::findRotationIndex()
{
    // Picks the existing numbered file with the latest modification time, with ties going to the
    // higher index. The result is -1 when none exists, and rollOver turns that into slot 0.
    int best = -1;
    QDateTime bestTime;
    for (int i = 0; i < m_fileCount; ++i) {
        const QFileInfo info(numberedName(i));
        if (!info.exists()) continue;
        const QDateTime t = info.lastModified();
        if (best < 0 || t >= bestTime) {
            best = i;
            bestTime = t;
        }
    }
    m_rotationIndex = best;
}

void Logger::computeCurrentFileName()
{
    // With a ring, or with no size limit, writing goes to the base name; only a size limit without
    // a ring gives each file its own name.
    if (m_maxSize <= 0 || m_fileCount > 0) {
        m_currentName = m_baseName;
        return;
    }
    QString stem, ext;
    splitExtension(m_baseName, &stem, &ext);
    // Only the extension is limited, to 63 characters. The name becomes the stem, '_', two digits
    // each of year, month, day, hour, minute and second, then the extension.
    ext.truncate(kMaxExtensionChars);
    const QDateTime t = now();
    const QDate d = t.date();
    const QTime tm = t.time();
    m_currentName = QString::asprintf("%s_%02d%02d%02d%02d%02d%02d", stem.toUtf8().constData(), d.year() % 100,
                                      d.month(), d.day(), tm.hour(), tm.minute(), tm.second()) +
                    ext;
}

void Logger::rollOver()
{
    closeFileLocked();
    // Example with a ring of 3: index 2 advances to 3 and wraps to 0. Any old _0 file is removed,
    // and the base file is renamed to that name.
    if (m_maxSize > 0 && m_fileCount > 0) {
        m_rotationIndex = m_rotationIndex + 1;
        if (m_rotationIndex >= m_fileCount || m_rotationIndex < 0) m_rotationIndex = 0;
        const QString target = numberedName(m_rotationIndex);
        // Failures are ignored: writing goes on in the base-named file.
        QFile::remove(target);
        QFile::rename(m_baseName, target);
    }
    // Clearing the name makes the next open compute it afresh.
    m_currentName.clear();
}

const char* Logger::levelName(int level)
{
    switch (level) {
    case LOG_FATAL: return "FATAL";
    case LOG_ERROR: return "ERROR";
    case LOG_WARN: return "WARN";
    case LOG_INFO: return "INFO";
    case LOG_TRACE: return "TRACE";
    case LOG_DEBUG: return "DEBUG";
    default: return "ALL";
    }
}

QByteArray Logger::tagFor(int level, const char* prettyFunction)
{
    // "static void Ns::Class::method(int) const" -> "Ns::Class::method"
    QByteArray f(prettyFunction ? prettyFunction : "");
    // Cuts GCC's "[with ...]" suffix and everything from a lambda marker on, so
    // "Foo::bar()::<lambda()>" becomes "Foo::bar()".
    const int with = f.indexOf(" [with ");
    if (with >= 0) f.truncate(with);
    const int lambda = f.indexOf("::<lambda");
    if (lambda >= 0) f.truncate(lambda);
    // The parameter list starts at the first '(' outside template brackets.
    int depth = 0;
    int open = -1;
    // Angle brackets are counted so that a '(' inside template arguments is not taken for the
    // parameter list.
    for (int i = 0; i < f.size(); ++i) {
        const char c = f.at(i);
        if (c == '<') ++depth;
        else if (c == '>') --depth;
        else if (c == '(' && depth == 0) {
            // In "Foo::operator()(int)" the first '(' belongs to the name, so the search goes on
            // to the next one.
            if (f.mid(0, i).endsWith("operator")) continue; // operator()(...)
            open = i;
            break;
        }
    }
    if (open >= 0) f.truncate(open);
    // The text after the last space drops the return type, and leading '*' or '&' from a "Foo
    // *Bar::baz" spelling are stripped next. With WARN, "static void Ns::Class::method(int) const"
    // gives "WARN Ns::Class::method():".
    const int space = f.lastIndexOf(' ');
    QByteArray name = f.mid(space + 1);
    while (name.startsWith('*') || name.startsWith('&')) name.remove(0, 1);
    name.replace("{anonymous}::", "");
    return QByteArray(levelName(level)) + ' ' + name + "():";
}

int Logger::logMessage(const char* tag, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = logMessageV(tag, format, args);
    va_end(args);
    return n;
}

int Logger::logMessageV(const char* tag, const char* format, va_list args)
{
    // This first test runs without the lock, only to skip formatting. It is repeated under the
    // lock because setFileName may change it meanwhile.
    if (!m_enabled || !format) return -1;

    // Format outside the lock; other threads keep writing meanwhile.
    std::vector<char> buffer;
    int length = 0;
    try {
        // Starts with 100 bytes and grows once to the size vsnprintf reports. A 250-character
        // message returns 250, the buffer becomes 251 bytes and the second pass fits.
        buffer.resize(100);
        for (;;) {
            // vsnprintf consumes the argument list, so each pass works on a fresh copy.
            va_list copy;
            va_copy(copy, args);
            const int needed = std::vsnprintf(buffer.data(), buffer.size(), format, copy);
            va_end(copy);
            if (needed < 0) return -1; // the formatter rejected the format or arguments
            if (static_cast<size_t>(needed) < buffer.size()) {
                length = needed;
                break;
            }
            buffer.resize(static_cast<size_t>(needed) + 1);
        }
    } catch (const std::bad_alloc&) {
        // An allocation failure is reported as -1 instead of reaching the caller as an exception.
        return -1;
    }

    std::lock_guard<std::mutex> guard(m_lock);
    if (!m_enabled) return -1;

    // The file is opened lazily in append mode; if fopen fails nothing is written and 0 is
    // returned.
    if (!m_file) {
        if (m_currentName.isEmpty()) computeCurrentFileName();
        m_file = std::fopen(QFile::encodeName(m_currentName).constData(), "a+");
    }

    int written = 0;
    if (m_file) {
        if (m_timePrefix) {
            const QDateTime t = now();
            const QDate d = t.date();
            const QTime tm = t.time();
            const int n = std::fprintf(m_file, "%04d-%02d-%02d %02d:%02d:%02d.%03d ", d.year(), d.month(), d.day(),
                                       tm.hour(), tm.minute(), tm.second(), tm.msec());
            if (n > 0) written += n;
        }
        if (m_levelPrefix) {
            const int n = std::fprintf(m_file, "%-5s ", tag ? tag : "");
            if (n > 0) written += n;
        }
        const QByteArray line = oneLine(buffer.data(), length, m_autoNewline);
        written += static_cast<int>(std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), m_file));
        // Each line is flushed, so it reaches the file even if the process dies right after.
        std::fflush(m_file);
    }

    // Once the file is closed, the size below is taken from the file system instead of the stream.
    if (m_closeImmediately) closeFileLocked();

    // Size check: a file that cannot be examined counts as not full.
    qint64 size = -1;
    if (m_file) {
        if (std::fseek(m_file, 0, SEEK_END) == 0) size = std::ftell(m_file);
    } else {
        const QFileInfo info(m_currentName);
        if (info.exists()) size = info.size();
    }
    // With a limit of 0 every readable size reaches it, so the file is closed after each message.
    // The next message then opens the name computed here.
    if (size >= 0 && size >= m_maxSize) {
        rollOver();
        computeCurrentFileName();
    }
    return written;
}
