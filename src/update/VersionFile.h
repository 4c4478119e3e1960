#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

// One installed component of "version.json".
struct SoftwareRecord {
    QString name;
    QString type;
    QString currentVersion;
    // Set by an update run: the version downloaded for the component, "0"
    // when the server had none, empty when the server was not asked about it.
    QString newVersion;
};

// The installation's version record "version.json": read whole, kept as an
// object so every key survives, written back atomically.
class VersionFile
{
public:
    enum Status {
        Ok,
        CannotOpen,
        ReadFailed,
        SyntaxError,
        NotObject,
        NoRootUrl // the object has no usable root_url; the rest is read
    };

    static const char* fileName() { return "version.json"; }

    // Reads path; failures are logged at ERROR under tag with the messages
    // "Read config file(version.json) error: ...". Every field stays empty
    // unless the document is an object.
    Status read(const QString& path, const char* tag);

    // The object with each software element's new_ver set from the record
    // of the same name (removed when that is empty), as indented JSON.
    QByteArray withNewVersions(const QList<SoftwareRecord>& records) const;
    // Writes withNewVersions(records) to path atomically.
    bool writeBack(const QString& path, const QList<SoftwareRecord>& records, QString* error) const;

    const QJsonObject& object() const { return m_object; }
    // Ends in "/" when not empty.
    const QString& rootUrl() const { return m_rootUrl; }
    const QString& generalVersion() const { return m_generalVersion; }
    const QList<SoftwareRecord>& software() const { return m_software; }
    // Why the last read failed, for the log and the operator (empty when Ok).
    const QString& problem() const { return m_problem; }

private:
    QJsonObject m_object;
    QString m_rootUrl;
    QString m_generalVersion;
    QList<SoftwareRecord> m_software;
    QString m_problem;
};
