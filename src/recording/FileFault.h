#pragma once

#include <QString>
#include <QtGlobal>

// The first thing wrong with a recording: where (byte offset, -1 when it
// concerns the whole file) and what, for operators and the log.
struct FileFault {
    qint64 offset = -1;
    QString what;
    bool isSet() const { return !what.isEmpty(); }
    // "byte 1234: record size 99999999 is above the 16 MiB limit"
    QString describe() const
    {
        if (!isSet()) return QString();
        return offset < 0 ? what : QStringLiteral("byte %1: %2").arg(offset).arg(what);
    }
};
