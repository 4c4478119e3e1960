/*
 * Sends configuration messages to the operator and builds their texts from a ConfigFileRead and a
 * list of ignored settings. Critical and warning messages go through handlers that can be replaced
 * at any time. Without a handler, critical prints one line to stderr, and warning falls back to
 * critical. The text builders return empty strings when there is nothing to report, so callers can
 * skip the box. They join paragraphs with blank lines and turn every file name into an absolute
 * path, so the operator sees where the file is.
 */
#include "settings/ConfigMessages.h"

#include "base/Logger.h"

#include <QFileInfo>
#include <QStringList>
#include <cstdio>

namespace {

// A function-local static is built on first use, so a handler can be set or read from any point in
// start-up; it stays empty until a setter fills it.
ConfigMessages::Handler& criticalHandler()
{
    static ConfigMessages::Handler handler;
    return handler;
}

ConfigMessages::Handler& warningHandler()
{
    static ConfigMessages::Handler handler;
    return handler;
}

// QFileInfo resolves a relative name against the current working directory, so the shown path
// depends on where the console was started.
QString absolutePath(const QString& name) { return QFileInfo(name).absoluteFilePath(); }

} // namespace

void ConfigMessages::setCriticalHandler(Handler handler) { criticalHandler() = std::move(handler); }

void ConfigMessages::critical(const QString& title, const QString& text)
{
    // An empty std::function tests false; calling it would throw, so the fallback below is needed.
    if (criticalHandler()) {
        criticalHandler()(title, text);
        return;
    }
    // toLocal8Bit gives the console's local encoding, so non-ASCII titles print as the terminal
    // expects.
    std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
}

void ConfigMessages::setWarningHandler(Handler handler) { warningHandler() = std::move(handler); }

void ConfigMessages::warning(const QString& title, const QString& text)
{
    if (warningHandler()) {
        warningHandler()(title, text);
        return;
    }
    // With no warning handler, a warning takes whatever critical does: the critical handler if one
    // is set, otherwise stderr.
    critical(title, text);
}

QString ConfigMessages::fileProblem(const ConfigFileRead& read, const QString& file)
{
    QString what;
    switch (read.problem) {
    case ConfigFileRead::None: break;
    case ConfigFileRead::Missing: what = tr("The settings file %1 was not found.").arg(file); break;
    case ConfigFileRead::Unreadable:
        what = tr("The settings file %1 cannot be read: %2.").arg(file, read.detail);
        break;
    case ConfigFileRead::Empty: what = tr("The settings file %1 is empty.").arg(file); break;
    case ConfigFileRead::Syntax:
        what = tr("The settings file %1 is not valid JSON: %2 at line %3, column %4.")
                   .arg(file, read.detail)
                   .arg(read.line)
                   .arg(read.column);
        break;
    case ConfigFileRead::NotAnObject:
        what = tr("The settings file %1 holds no settings: it must be a JSON object with sections such as "
                  "\"competition\".")
                   .arg(file);
        break;
    }
    return what;
}

QString ConfigMessages::loadFailure(const ConfigFileRead& read, bool keptAside)
{
    // A file that loaded gives no box at all.
    if (read.problem == ConfigFileRead::None) return QString();
    // The file is always named by ConfigFile::name() made absolute, not by any name the caller
    // used.
    const QString what = fileProblem(read, absolutePath(QString::fromLatin1(ConfigFile::name())));
    // There is nothing to fix in a file that is not there: say where one comes from.
    QStringList parts{what, read.problem == ConfigFileRead::Missing
                                ? tr("The console uses the default settings for now. Copy a settings file there "
                                     "(./run.sh FOLDER makes a working folder with one) and restart the console to "
                                     "use your own settings.")
                                : tr("The console uses the default settings for now. Fix the file and restart the "
                                     "console to use your own settings.")};
    // keptAside adds a third paragraph that names the absolute path of
    // ConfigFile::brokenCopyName().
    if (keptAside)
        parts << tr("Your file is left as it is; should the console save settings before then, it first keeps a "
                    "copy as %1.")
                     .arg(absolutePath(QString::fromLatin1(ConfigFile::brokenCopyName())));
    const Logger* log = Logger::instance();
    // The log is pointed to only when logging is on at LOG_ERROR or above; the current log file is
    // preferred, and fileName() is used when no current name is set.
    if (log->enabled() && log->level() >= LOG_ERROR) {
        const QString current = log->currentFileName();
        parts << tr("Details are in the log: %1").arg(absolutePath(current.isEmpty() ? log->fileName() : current));
    }
    return parts.join(QStringLiteral("\n\n"));
}

QString ConfigMessages::describeIgnored(const IgnoredSetting& i)
{
    QString why;
    switch (i.reason) {
    case IgnoredSetting::NotANumber: why = tr("not a number"); break;
    case IgnoredSetting::NotAText: why = tr("not a text"); break;
    case IgnoredSetting::NotTrueOrFalse: why = tr("not true or false"); break;
    case IgnoredSetting::NotASection: why = tr("not a section of settings"); break;
    case IgnoredSetting::NotAList: why = tr("not a list"); break;
    case IgnoredSetting::NotAnEntry: why = tr("not an entry with settings"); break;
    case IgnoredSetting::BelowMinimum: why = tr("below the minimum %1").arg(i.limit); break;
    case IgnoredSetting::AboveMaximum: why = tr("above the maximum %1").arg(i.limit); break;
    case IgnoredSetting::UnknownWord: why = tr("not one of %1").arg(i.limit); break;
    }
    // Settings from the main file show their bare key; any other file prefixes it, e.g.
    // "teams.json: roles[0].name".
    const QString key = i.file == QLatin1String(ConfigFile::name()) ? i.key : i.file + QStringLiteral(": ") + i.key;
    // An empty used means no value replaced the bad one, e.g. "competition.half_time: 0 is below
    // the minimum 1; 600 is used." versus "…; it is skipped."
    if (i.used.isEmpty()) return tr("%1: %2 is %3; it is skipped.").arg(key, i.value, why);
    return tr("%1: %2 is %3; %4 is used.").arg(key, i.value, why, i.used);
}

QString ConfigMessages::ignoredSettings(const IgnoredSettings& ignored, const ConfigFileRead& read, bool loaded)
{
    QStringList parts;
    if (!ignored.isEmpty()) {
        QStringList lines;
        for (const IgnoredSetting& i : ignored) lines << QStringLiteral("\u2022 ") + describeIgnored(i);
        parts << tr("Some settings cannot be used; the console uses the value shown instead:") + QStringLiteral("\n") +
                     lines.join(QLatin1Char('\n'));
    }
    // Duplicate keys are reported only when the file was loaded; otherwise the load-failure box
    // covers the file.
    const bool twice = loaded && !read.duplicates.isEmpty();
    if (twice) {
        QStringList lines;
        for (const JsonTextMap::Duplicate& d : read.duplicates)
            lines << QStringLiteral("\u2022 ") + describeDuplicate(d);
        parts << tr("%1 holds keys more than once; the console uses the last value of each and saves no settings into "
                    "the file until every key appears once:")
                         .arg(absolutePath(QString::fromLatin1(ConfigFile::name()))) +
                     QStringLiteral("\n") + lines.join(QLatin1Char('\n'));
    }
    const bool stray = loaded && !read.strayBytes.isEmpty();
    if (stray) {
        // %n picks the plural form from the count of stray bytes, and %2 is the offset of the
        // first one.
        parts << tr("%1 is UTF-8 except for %n byte(s) (the first at byte %2); they are shown as \uFFFD and saved "
                    "back unchanged.",
                    "", read.strayBytes.size())
                     .arg(absolutePath(QString::fromLatin1(ConfigFile::name())))
                     .arg(read.strayBytes.first());
    }
    // Returning empty here means no ignored-settings box is shown.
    if (parts.isEmpty()) return QString();
    // Name the files to fix: the list's keys are relative to them.
    QStringList files;
    // Files are collected once each, in the order first seen, so each appears only once in the
    // closing sentence.
    for (const IgnoredSetting& i : ignored)
        if (!files.contains(i.file)) files << i.file;
    // Stray bytes and duplicate keys belong to the main file, so that file is named even when no
    // ignored setting came from it.
    if ((stray || twice) && !files.contains(QLatin1String(ConfigFile::name())))
        files << QString::fromLatin1(ConfigFile::name());
    // Paths are made absolute only after de-duplication, because the comparisons above use the
    // names as stored.
    for (QString& f : files) f = absolutePath(f);
    parts << tr("Fix %1 and restart the console to use your own values.").arg(files.join(QStringLiteral(", ")));
    return parts.join(QStringLiteral("\n\n"));
}

QString ConfigMessages::describeDuplicate(const JsonTextMap::Duplicate& d)
{
    return tr("%1 (lines %2 and %3)").arg(d.path).arg(d.firstLine).arg(d.line);
}

QString ConfigMessages::saveRefused(const ConfigFileRead& read)
{
    // Only the first duplicate is named; any duplicate blocks saving, and none means saving is
    // allowed.
    if (read.duplicates.isEmpty()) return QString();
    return tr("%1 holds %2 more than once; the console saves nothing into it until every key appears once. Remove "
              "the copy you do not want and restart the console.")
        .arg(absolutePath(QString::fromLatin1(ConfigFile::name())), describeDuplicate(read.duplicates.first()));
}
