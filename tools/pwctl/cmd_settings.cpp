// pwctl settings: the console's settings check and language choice, headless.
#include "PwctlCommand.h"
#include "PwctlOptions.h"

#include "settings/Config.h"

#include <QFileInfo>
#include <QTextStream>

namespace {

// Loads the settings with the start-up boxes caught; box texts go to *boxes.
int loadQuietly(const QString& path, QStringList* boxes)
{
    // The texts the console would show as start-up boxes are collected here instead of being
    // displayed. Both the message and the warning handler append to the caller's list.
    auto keep = [boxes](const QString&, const QString& text) { *boxes << text; };
    Config::setMessageHandler(keep);
    Config::setWarningHandler(keep);
    return pwctl::loadConfig(path);
}

// Returns PWCTL_OK when no setting is ignored and no key is written twice, PWCTL_FAILED when some
// are, and passes on loadConfig's code when the file cannot be used at all.
int check(const QString& path)
{
    QTextStream out(stdout);
    QStringList boxes;
    const int rc = loadQuietly(path, &boxes);
    if (rc != PWCTL_OK) return rc; // loadConfig said why, with line and column
    Config* c = Config::instance();
    const IgnoredSettings ignored = c->ignoredSettings();
    const ConfigFileRead& read = c->fileRead();
    for (const IgnoredSetting& i : ignored) out << "ignored " << Config::describeIgnored(i) << "\n";
    for (const JsonTextMap::Duplicate& d : read.duplicates)
        out << "duplicate " << ConfigMessages::describeDuplicate(d)
            << ": the last value is used; the console saves nothing into this file until the key appears once\n";
    // Stray bytes are reported but do not make the file unusable. Their positions are byte offsets
    // into the file.
    if (!read.strayBytes.isEmpty())
        out << "stray bytes " << read.strayBytes.size() << ", the first at byte " << read.strayBytes.first()
            << " (not UTF-8; shown as U+FFFD, saved back unchanged)\n";
    // Example: a file with stray bytes only prints the stray line and no "ok", yet still returns
    // PWCTL_OK.
    const bool usable = ignored.isEmpty() && read.duplicates.isEmpty();
    if (usable && read.strayBytes.isEmpty()) out << "ok " << path << "\n";
    return usable ? PWCTL_OK : PWCTL_FAILED;
}

// An empty code prints the current language. Any other code is validated before the file is
// loaded, so an unknown code never reaches setLanguage.
int language(const QString& path, const QString& code)
{
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (!code.isEmpty() && !Config::languages().contains(code)) {
        err << "settings language: " << code << " is not one of " << Config::languages().join(", ") << "\n";
        return PWCTL_USAGE;
    }
    // Only the file name is compared, not the folder, so a path such as
    // other/dir/<Config::fileName()> passes. Reading the language (empty code) accepts any file.
    if (!code.isEmpty() && QFileInfo(path).fileName() != QLatin1String(Config::fileName())) {
        err << "settings language: the console reads " << Config::fileName() << "; --config must name that file\n";
        return PWCTL_USAGE;
    }
    QStringList boxes;
    const int rc = loadQuietly(path, &boxes);
    if (rc != PWCTL_OK) return rc; // a broken file is not overwritten
    Config* c = Config::instance();
    if (code.isEmpty()) {
        out << c->interfaceSettings().language << "\n";
        return PWCTL_OK;
    }
    // A false result from setLanguage means nothing was stored. saveRefusedMessage gives the
    // reason when there is one; otherwise the write itself is reported as failed.
    if (!c->setLanguage(code)) {
        const QString refused = c->saveRefusedMessage();
        if (!refused.isEmpty()) err << "settings language: " << refused << "\n";
        else err << "settings language: cannot write " << QFileInfo(path).absoluteFilePath() << "\n";
        return PWCTL_FAILED;
    }
    out << "language " << code << " from the console's next start\n";
    return PWCTL_OK;
}

// --config may appear anywhere. The first remaining word picks the subcommand, and any extra words
// fall through to the usage message.
int runSettings(const QStringList& arguments)
{
    QStringList args = arguments;
    QString path = Config::fileName();
    if (!pwctl::takeValue(args, "--config", &path)) return PWCTL_USAGE;
    const QString what = args.isEmpty() ? QString() : args.takeFirst();
    if (what == QLatin1String("check") && args.isEmpty()) return check(path);
    // args.value(0) yields an empty string when no code was given, which makes language() print
    // the current setting.
    if (what == QLatin1String("language") && args.size() <= 1) return language(path, args.value(0));
    QTextStream(stderr) << "settings: expected 'check' or 'language [zh|en]' (see pwctl settings --help)\n";
    return PWCTL_USAGE;
}

} // namespace

// Registers "settings"; the help text documents the exit codes that check() returns.
PWCTL_COMMAND(settings, "settings",
              "settings check [--config FILE]\n"
              "    reads the settings file as the console does and prints every value it\n"
              "    cannot use with the value used instead, and every key written twice with\n"
              "    its lines; exit 0 when all are used, 1 when some are ignored or written\n"
              "    twice, 3 when the file cannot be used at all (one line with the file, the\n"
              "    reason and, for a syntax error, line and column)\n"
              "settings language [zh|en] [--config FILE]\n"
              "    prints the interface language, or stores zh (Chinese) or en (English)\n"
              "    for the console's next start",
              runSettings);
