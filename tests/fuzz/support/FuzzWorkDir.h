#pragma once

#include <QByteArray>
#include <QString>

// A private temporary folder made the current directory for the whole run:
// readers that take a path (or the current folder) get the input as a file,
// and nothing a harness writes lands anywhere else.
namespace FuzzWorkDir {

// Creates the folder and changes into it (once); returns its path.
QString enter();
// Writes bytes to name inside the folder (replacing it); the full path.
QString write(const QString& name, const QByteArray& bytes);

} // namespace FuzzWorkDir
