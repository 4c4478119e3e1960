#pragma once

#include <QByteArray>
#include <QString>

// Every file the console writes goes through here: the data lands in a
// temporary file next to the target and is renamed over it only when fully
// written, so a crash or a full disk leaves the old file intact.
// Returns false (and leaves the target untouched) on any failure; errorString
// receives the reason when given.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* errorString = nullptr);
