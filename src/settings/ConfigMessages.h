#pragma once

#include "base/IgnoredSetting.h"
#include "settings/ConfigFile.h"

#include <QCoreApplication>
#include <QString>
#include <functional>

// What the operator is told about the configuration file: the two start-up
// boxes (the file could not be loaded; settings were ignored) and the
// channel they go out on. The console installs message boxes; headless users
// get a line on stderr.
class ConfigMessages
{
    Q_DECLARE_TR_FUNCTIONS(Config)

public:
    using Handler = std::function<void(const QString& title, const QString& text)>;

    static void setCriticalHandler(Handler handler);
    static void critical(const QString& title, const QString& text);
    // Notes that do not stop anything; the critical channel when none is set.
    static void setWarningHandler(Handler handler);
    static void warning(const QString& title, const QString& text);

    // What is wrong with the file (named as given), with line and column for
    // a syntax error; empty when nothing is.
    static QString fileProblem(const ConfigFileRead& read, const QString& file);
    // Why the file could not be loaded and what happens now; empty when it
    // was. keptAside: the file is to be copied aside before the first write.
    static QString loadFailure(const ConfigFileRead& read, bool keptAside);
    // One line of the ignored-settings box, in the operator's language.
    static QString describeIgnored(const IgnoredSetting& ignored);
    // Why the file is not saved into (a key written twice); empty when it can be.
    static QString saveRefused(const ConfigFileRead& read);
    // One line for a key written twice: "competition.half_time (lines 2 and 5)".
    static QString describeDuplicate(const JsonTextMap::Duplicate& d);
    // The ignored-settings box (with the stray bytes and the keys written
    // twice of a loaded file); empty when there is nothing to say.
    static QString ignoredSettings(const IgnoredSettings& ignored, const ConfigFileRead& read, bool loaded);
};
