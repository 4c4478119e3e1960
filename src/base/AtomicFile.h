#pragma once

#include <QByteArray>
#include <QString>

class QDomDocument;

// Every file the console writes goes through here: the data lands in a
// temporary file next to the target and is renamed over it only when fully
// written, so a crash or a full disk leaves the old file intact.
// Returns false (and leaves the target untouched) on any failure; errorString
// receives the reason when given.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* errorString = nullptr);

// Writes an XML document as UTF-8 with an indentation of 4 (a declaration
// naming another encoding is changed to say UTF-8), but only when the
// result parses again: a document the next reader would refuse never
// replaces the file, which then keeps its old content.
bool writeXmlAtomically(const QString& path, const QDomDocument& doc, QString* errorString = nullptr);
