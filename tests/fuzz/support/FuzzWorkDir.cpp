/*
 * Keeps one temporary folder per process as the harnesses' working directory. enter creates it on
 * its first call, changes into it and registers its deletion at exit. write stores bytes under a
 * name there by way of enter, so callers need not call enter first.
 */
#include "FuzzWorkDir.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace FuzzWorkDir {

QString enter()
{
    static QTemporaryDir* dir = nullptr;
    if (!dir) {
        dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/pw-fuzz-XXXXXX"));
        if (!dir->isValid() || !QDir::setCurrent(dir->path())) {
            std::fprintf(stderr, "cannot make a temporary work folder\n");
            std::abort();
        }
        // Removed when the harness exits normally.
        std::atexit([] { delete dir; });
    }
    return dir->path();
}

QString write(const QString& name, const QByteArray& bytes)
{
    const QString path = enter() + QLatin1Char('/') + name;
    QFile file(path);
    // A short write also aborts, so no harness reads a partial input.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

} // namespace FuzzWorkDir
