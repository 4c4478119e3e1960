#pragma once

#include "update/VersionFile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

// The update server's requests and answers, without any networking.
namespace UpdateProtocol {

// Version numbers travel as integers V meaning V/10000 . (V%10000)/100 . V%100.
QString versionText(qint64 v);
// "3.4.0" -> 30400; -1 when text is not of that form.
qint64 versionNumber(const QString& text);

// root + "server.php?jdata=" + compact JSON array of {name, type, version}
// for records[from..].
QUrl versionQueryUrl(const QString& rootUrl, const QList<SoftwareRecord>& records, int from = 0);
// root + "server.php?download=V&type=T".
QUrl downloadUrl(const QString& rootUrl, const QString& version, const QString& type);

// One package the server offers, in the server's order.
struct Offer {
    int record = -1; // index of the software record it updates
    QString version; // "x.y.z"
    QString type;    // as the server sent it (checked before it names a file)
    qint64 size = 0; // announced size in bytes; 0 when missing or unusable
};

struct Answer {
    enum Kind {
        NotJson,       // not a JSON object
        SameVersion,   // general_version equals the installed general version
        EmptySoftware, // no software list
        FormatError,   // an element of the software list is not an object
        NoUpdate,      // every component is current
        Offered
    };
    Kind kind = NotJson;
    QString generalVersion;     // as sent (numbers as decimal text)
    QString generalVersionText; // for the operator, "x.y.z"
    QList<Offer> offers;
    // One per software record: the offered version, "0" without an update,
    // empty when the answer did not cover the record.
    QStringList newVersions;
    qint64 totalSize = 0;
    int ignoredElements = 0; // elements past the last software record
};

// Reads the server's answer to a version query for recordCount records.
Answer parseAnswer(const QByteArray& body, const QString& installedGeneralVersion, int recordCount);

// Type and version texts name files in the download folder: only letters,
// digits, '.', '_' and '-', not empty and without "..".
bool isSafeNamePart(const QString& text);
// "product_" T "_" V; call only with safe parts.
QString packageBaseName(const QString& type, const QString& version);

} // namespace UpdateProtocol
