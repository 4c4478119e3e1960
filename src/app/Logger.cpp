/*
 * Gives the logger's entry points minimal bodies: one instance made on first use, message calls
 * that write nothing and return -1, a level of 0 for every name, and a file name whose setting
 * also enables the logger when it is not empty.
 */
#include "app/Logger.h"

// Placeholder until the logger lands.
Logger* Logger::instance() { static Logger* l = new Logger; return l; }
void Logger::configureLogger(const QString&) {}
int Logger::logMessage(const char*, const char*, ...) { return -1; }
int Logger::logMessageV(const char*, const char*, va_list) { return -1; }
int Logger::levelFromName(const QString&) { return 0; }
void Logger::setFileName(const QString& n) { m_baseName = n; m_enabled = !n.isEmpty(); }
QString Logger::fileName() const { return m_baseName; }
QString Logger::currentFileName() const { return m_currentName; }
void Logger::setFileCount(int c) { m_fileCount = c; }
void Logger::resetForTests() {}
