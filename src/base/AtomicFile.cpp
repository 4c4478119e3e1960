#include "base/AtomicFile.h"

#include <QDomDocument>
#include <QRegularExpression>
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

bool writeXmlAtomically(const QString& path, const QDomDocument& document, QString* errorString)
{
    // QDom nodes are shared: the declaration is rewritten in the caller's document.
    const QDomDocument& doc = document;
    // The bytes are UTF-8 whatever the old declaration said.
    QDomNode first = doc.firstChild();
    if (first.isProcessingInstruction() && first.nodeName() == QLatin1String("xml")) {
        QDomProcessingInstruction declaration = first.toProcessingInstruction();
        QString data = declaration.data();
        static const QRegularExpression encoding(QStringLiteral(R"((encoding\s*=\s*)(['"])[^'"]*\2)"));
        data.replace(encoding, QStringLiteral("\\1\\2UTF-8\\2"));
        declaration.setData(data);
    }
    const QByteArray bytes = doc.toByteArray(4);

    QDomDocument check;
    QString message;
    int line = 0;
    int column = 0;
    if (!check.setContent(bytes, &message, &line, &column)) {
        if (errorString)
            *errorString = QStringLiteral("the rewritten document would not be well-formed (%1 at line %2, column %3); "
                                          "the file keeps its old content")
                               .arg(message)
                               .arg(line)
                               .arg(column);
        return false;
    }
    return writeFileAtomically(path, bytes, errorString);
}
