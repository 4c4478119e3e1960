#pragma once

#include "base/IgnoredSetting.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <limits>

// Reads settings from a parsed JSON document, checking each value's type
// and range. A value that cannot be used leaves the key's default in place
// and is noted, so the operator learns which keys were ignored and why.
// Numbers may be written as decimal strings and texts as numbers; a missing
// key or null takes the default silently.
class SettingsReader
{
public:
    struct Section {
        QString name;
        QJsonObject values;
    };

    SettingsReader(const QString& file, IgnoredSettings* ignored) : m_file(file), m_ignored(ignored) {}

    // A missing section is empty; one that is not an object is noted and empty.
    Section section(const QJsonObject& root, const QString& name);

    qint64 integer(const Section& s, const char* key, qint64 def, qint64 lo = std::numeric_limits<int>::min(),
                   qint64 hi = std::numeric_limits<int>::max());
    float real(const Section& s, const char* key, float def);
    // Out-of-range numbers are brought into lo..hi without a note.
    float clamped(const Section& s, const char* key, float def, float lo, float hi);
    bool boolean(const Section& s, const char* key, bool def);
    QString text(const Section& s, const char* key, const QString& def);
    // A text that must be one of words (compared without case).
    QString word(const Section& s, const char* key, const QString& def, const QStringList& words);

    void note(const QString& key, const QJsonValue& value, IgnoredSetting::Reason reason, const QString& limit,
              const QString& used);

    // The value as the operator wrote it, shortened for a message.
    static QString shown(const QJsonValue& value);

private:
    QString m_file;
    IgnoredSettings* m_ignored;
};
