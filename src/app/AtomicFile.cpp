#include "app/AtomicFile.h"

#include <QSaveFile>

bool writeFileAtomically(const QString& path, const QByteArray& data, QString* errorString)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (errorString) *errorString = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (errorString) *errorString = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit() does not report a failed final flush (full disk) and would
    // rename a truncated file over the good one: flush first.
    if (!file.flush()) {
        if (errorString) *errorString = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (errorString) *errorString = file.errorString();
        return false;
    }
    return true;
}
