#pragma once

#include <QStringList>

// A pwctl subcommand. Each cmd_*.cpp file in this folder registers its
// commands with PWCTL_COMMAND; main() dispatches on the first argument.
struct PwctlCommand {
    const char* name;                    // first word on the command line, e.g. "vision"
    const char* usage;                   // one or more lines for --help
    int (*run)(const QStringList& args); // args after the name; returns the exit code
};

bool registerPwctlCommand(const PwctlCommand& command);

#define PWCTL_COMMAND(ident, name, usage, fn)                                                                          \
    static const bool pwctl_registered_##ident = registerPwctlCommand(PwctlCommand{name, usage, fn})

// Exit codes shared by every subcommand.
enum PwctlExit {
    PWCTL_OK = 0,
    PWCTL_FAILED = 1,  // the operation ran and failed (check failed, nothing answered, ...)
    PWCTL_USAGE = 2,   // bad arguments
    PWCTL_CONFIG = 3,  // configuration unreadable
    PWCTL_NETWORK = 4, // bind, join or send failure
    PWCTL_DEVICE = 5   // serial device could not be opened
};
