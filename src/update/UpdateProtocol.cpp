/*
 * Builds the update server's query and download URLs and reads its version answer, without any
 * networking. Versions travel as packed integers (major*10000 + minor*100 + patch); versionText
 * and versionNumber convert between those and "x.y.z". parseAnswer checks the answer in a fixed
 * order (JSON object, general version equal to the installed one, non-empty software list, every
 * element an object) and only then matches elements to records by position, producing offers, one
 * newVersions entry per record and a clamped total size. isSafeNamePart must accept type and
 * version before packageBaseName turns them into a file name.
 */
#include "update/UpdateProtocol.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QVariantMap>
#include <limits>

namespace UpdateProtocol {

namespace {

// Members read as strings; numbers and anything else read empty.
QString member(const QJsonObject& o, const char* key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isString() ? v.toString() : QString();
}

} // namespace

// No zero padding: 30400 gives "3.4.0", 30412 gives "3.4.12", 123456 gives "12.34.56".
QString versionText(qint64 v) { return QStringLiteral("%1.%2.%3").arg(v / 10000).arg((v % 10000) / 100).arg(v % 100); }

qint64 versionNumber(const QString& text)
{
    // Anchored on both ends and applied to the trimmed text; minor and patch allow two digits
    // each, so "3.100.0" gives -1, while " 3.4.0 " gives 3*10000 + 4*100 + 0 = 30400.
    static const QRegularExpression form(QStringLiteral("^(\\d{1,6})\\.(\\d{1,2})\\.(\\d{1,2})$"));
    const auto m = form.match(text.trimmed());
    if (!m.hasMatch()) return -1;
    return m.captured(1).toLongLong() * 10000 + m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
}

QUrl versionQueryUrl(const QString& rootUrl, const QList<SoftwareRecord>& records, int from)
{
    QJsonArray list;
    // A negative from starts at the first record; a from at or past the end sends an empty array.
    for (int i = qMax(0, from); i < records.size(); ++i) {
        QJsonObject o;
        o[QLatin1String("name")] = records.at(i).name;
        o[QLatin1String("type")] = records.at(i).type;
        o[QLatin1String("version")] = records.at(i).currentVersion;
        list.append(o);
    }
    const QString jdata = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    // Tolerant mode percent-encodes what needs it; the JSON text is encoded
    // as a whole so a '&' or '#' in a name cannot split the query.
    QUrl url(rootUrl + QLatin1String("server.php"), QUrl::TolerantMode);
    // The query text is already percent-encoded, so strict mode takes it as it stands instead of
    // decoding or re-encoding it.
    url.setQuery(QStringLiteral("jdata=") + QString::fromLatin1(QUrl::toPercentEncoding(jdata)), QUrl::StrictMode);
    return url;
}

QUrl downloadUrl(const QString& rootUrl, const QString& version, const QString& type)
{
    QUrl url(rootUrl + QLatin1String("server.php"), QUrl::TolerantMode);
    url.setQuery(QStringLiteral("download=%1&type=%2")
                     .arg(QString::fromLatin1(QUrl::toPercentEncoding(version)),
                          QString::fromLatin1(QUrl::toPercentEncoding(type))),
                 QUrl::StrictMode);
    return url;
}

Answer parseAnswer(const QByteArray& body, const QString& installedGeneralVersion, int recordCount)
{
    Answer a;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject()) return a;
    const QJsonObject root = doc.object();

    // Through the variant map a number becomes its decimal text.
    a.generalVersion = root.toVariantMap().value(QStringLiteral("general_version")).toString();
    bool isNumber = false;
    const qint64 n = a.generalVersion.toLongLong(&isNumber);
    // Integer text is unpacked ("30400" gives "3.4.0"), "x.y.z" text is kept trimmed, and anything
    // else, a missing key included, shows as "0.0.0".
    a.generalVersionText = isNumber
                               ? versionText(n)
                               : (versionNumber(a.generalVersion) >= 0 ? a.generalVersion.trimmed() : versionText(0));
    // The comparison is on the raw text, not the numeric value, so "30400" and "3.4.0" count as
    // different versions.
    if (a.generalVersion == installedGeneralVersion) {
        a.kind = Answer::SameVersion;
        return a;
    }

    // A missing key or a value that is not an array reads as an empty array and ends as
    // EmptySoftware.
    const QJsonArray software = root.value(QLatin1String("software")).toArray();
    if (software.isEmpty()) {
        qDebug() << "Json data empty";
        a.kind = Answer::EmptySoftware;
        return a;
    }
    // The whole list is checked before any offer is built, so one bad element anywhere yields
    // FormatError with no offers at all.
    for (const QJsonValue& v : software) {
        if (!v.isObject()) {
            qDebug() << "Json Format Error";
            a.kind = Answer::FormatError;
            return a;
        }
    }

    // Pre-filled with empty texts so records past the end of the server's list stay marked as not
    // covered.
    for (int i = 0; i < recordCount; ++i) a.newVersions << QString();
    for (int k = 0; k < software.size(); ++k) {
        if (k >= recordCount) {
            ++a.ignoredElements;
            continue;
        }
        const QJsonObject o = software.at(k).toObject();
        // member() reads a numeric sub_version as empty, so only a string sub_version can produce
        // an offer; a number, a missing key or non-positive text yields "0".
        const qint64 v = member(o, "sub_version").toLongLong();
        if (v <= 0) {
            a.newVersions[k] = QStringLiteral("0");
            continue;
        }
        Offer offer;
        offer.record = k;
        offer.version = versionText(v);
        offer.type = member(o, "type");
        bool sizeOk = false;
        offer.size = member(o, "size").toLongLong(&sizeOk);
        // A missing, non-numeric or negative size counts as 0 but the offer is still kept.
        if (!sizeOk || offer.size < 0) offer.size = 0;
        a.newVersions[k] = offer.version;
        // Saturating sum: once the total would pass the qint64 maximum it stays at that maximum
        // instead of overflowing.
        a.totalSize = (offer.size > std::numeric_limits<qint64>::max() - a.totalSize)
                          ? std::numeric_limits<qint64>::max()
                          : a.totalSize + offer.size;
        a.offers << offer;
    }
    a.kind = a.offers.isEmpty() ? Answer::NoUpdate : Answer::Offered;
    return a;
}

bool isSafeNamePart(const QString& text)
{
    // The pattern alone would allow "." and "..", so any ".." is rejected separately (also inside
    // "a..b"); an empty text fails the "+".
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9._-]+$"));
    return allowed.match(text).hasMatch() && !text.contains(QLatin1String(".."));
}

QString packageBaseName(const QString& type, const QString& version)
{
    // For example type "core" and version "3.4.0" give "product_core_3.4.0", with no extension.
    return QStringLiteral("product_%1_%2").arg(type, version);
}

} // namespace UpdateProtocol
