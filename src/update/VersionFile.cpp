/*
 * Reads the version record into a kept QJsonObject plus the fields an update run needs, and writes
 * it back with a new_ver per component. read() checks in order that the file opens, is not empty,
 * parses and holds a non-empty object, logging each failure and keeping the reason in m_problem.
 * Only after that does it fill the general version, the software records and the root URL.
 * withNewVersions starts from the kept object so unknown keys survive, and writeBack hands its
 * bytes to writeFileAtomically.
 */
#include "update/VersionFile.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "base/TextEncoding.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace {

// Texts may come as numbers in hand-edited files; anything else reads empty.
QString text(const QJsonValue& v)
{
    // Numbers use 15 significant digits: 3.4 gives "3.4", 30400 gives "30400".
    if (v.isString()) return v.toString();
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 15);
    return QString();
}

} // namespace

// Every member is reset first, so a failed read leaves nothing from an earlier one.
VersionFile::Status VersionFile::read(const QString& path, const char* tag)
{
    *this = VersionFile();
    const char* name = fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: cannot open for read.", name);
        m_problem = file.errorString();
        return CannotOpen;
    }
    const QByteArray bytes = file.readAll();
    // An empty file is reported as ReadFailed, apart from syntax errors.
    if (bytes.isEmpty()) {
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: read failed.", name);
        m_problem = QStringLiteral("the file is empty");
        return ReadFailed;
    }
    QJsonParseError error;
    // The bytes pass through decodeText and back to UTF-8 before parsing.
    const QJsonDocument doc = QJsonDocument::fromJson(decodeText(bytes).toUtf8(), &error);
    if (error.error != QJsonParseError::NoError) {
        m_problem = QStringLiteral("%1 at offset %2").arg(error.errorString()).arg(error.offset);
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: %s.", name, m_problem.toUtf8().constData());
        return SyntaxError;
    }
    // An empty object {} also counts as NotObject.
    if (doc.isNull() || !doc.isObject() || doc.object().isEmpty()) {
        PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: parse json failed.", name);
        m_problem = QStringLiteral("the file does not hold a JSON object");
        return NotObject;
    }
    m_object = doc.object();
    m_generalVersion = text(m_object.value(QLatin1String("general_ver")));
    // Non-object and empty elements are skipped, so a record's index can differ from its position
    // in the file; writing back matches by name for that reason.
    for (const QJsonValue v : m_object.value(QLatin1String("software")).toArray()) {
        const QJsonObject o = v.toObject();
        if (o.isEmpty()) continue;
        SoftwareRecord r;
        r.name = text(o.value(QLatin1String("name")));
        r.type = text(o.value(QLatin1String("type")));
        r.currentVersion = text(o.value(QLatin1String("curr_ver")));
        m_software << r;
    }
    // The general version and records are already filled, so NoRootUrl still leaves them readable.
    const QJsonValue root = m_object.value(QLatin1String("root_url"));
    if (!root.isString()) {
        m_problem = QStringLiteral("root_url is missing or not a text");
        return NoRootUrl;
    }
    m_rootUrl = root.toString().trimmed();
    if (!m_rootUrl.isEmpty() && !m_rootUrl.endsWith(QLatin1Char('/'))) m_rootUrl += QLatin1Char('/');
    return Ok;
}

QByteArray VersionFile::withNewVersions(const QList<SoftwareRecord>& records) const
{
    QJsonObject object = m_object;
    const QJsonValue software = object.value(QLatin1String("software"));
    // Without a software array the object is written back unchanged.
    if (software.isArray()) {
        QJsonArray list = software.toArray();
        for (int i = 0; i < list.size(); ++i) {
            if (!list.at(i).isObject()) continue;
            QJsonObject element = list.at(i).toObject();
            const QString name = text(element.value(QLatin1String("name")));
            // The first record with the same name wins; elements with no matching record, and
            // non-object elements, keep what they had.
            for (const SoftwareRecord& r : records) {
                if (r.name != name) continue;
                if (r.newVersion.isEmpty()) element.remove(QLatin1String("new_ver"));
                else element[QLatin1String("new_ver")] = r.newVersion;
                break;
            }
            list[i] = element;
        }
        object[QLatin1String("software")] = list;
    }
    // Written indented, so the file's original layout is not kept.
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

bool VersionFile::writeBack(const QString& path, const QList<SoftwareRecord>& records, QString* error) const
{
    return writeFileAtomically(path, withNewVersions(records), error);
}
