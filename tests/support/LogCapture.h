#pragma once

#include "base/Logger.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The console's log at one level, written to a file of the test's own for
// the lifetime of this object.
class LogCapture
{
public:
    explicit LogCapture(int level) : m_path(m_dir.filePath("capture.log"))
    {
        Logger* log = Logger::instance();
        log->resetForTests();
        log->setLevel(level);
        log->setTimePrefix(false);
        log->setCloseImmediately(true);
        log->setFileName(m_path);
    }
    ~LogCapture() { Logger::instance()->resetForTests(); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    QString text() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};
