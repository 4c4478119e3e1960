#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

// Command-line and configuration helpers shared by the pwctl commands.
namespace pwctl {

// Takes "--name VALUE" out of args. Returns false (with a message) when the
// option is there without a value; *present (when asked) tells whether it
// was given.
bool takeValue(QStringList& args, const QString& name, QString* value, bool* present = nullptr);

// Takes "--name" out of args; true when it was there.
bool takeFlag(QStringList& args, const QString& name);

// Loads the console's configuration from path into the store
// (Config::instance()). Returns PWCTL_OK, or PWCTL_CONFIG with a message
// when the file is unreadable or holds no settings.
int loadConfig(const QString& path);

// Creates the store from the built-in defaults when there is no configuration
// file to read, without the console's "fix the config file" complaint: the
// caller says in its own words that defaults are in use.
void useDefaultSettings();

// From this call on, SIGINT and SIGTERM clear the returned flag (set until
// then) instead of ending pwctl, so a command can end its loop and report.
const std::atomic<bool>& runUntilInterrupted();

} // namespace pwctl
