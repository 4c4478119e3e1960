#pragma once

// Installs handlers for the fatal signals (SIGSEGV, SIGABRT, SIGBUS, SIGFPE,
// SIGILL). On such a signal the handler writes "Format.dmp" in the current
// folder (signal, time, backtrace), then lets the process end by the same
// signal. When the file cannot be created the process ends the same way.
void installCrashHandler();

// Name of the report file.
inline const char* crashReportFileName() { return "Format.dmp"; }
