/*
 * Turns raw JSON values into typed settings. Each getter looks up its key in a section and returns
 * the default silently when the key is missing or null. Otherwise it converts a number, decimal
 * string, boolean or text as that getter allows. An unusable value keeps the default and is
 * recorded as an IgnoredSetting with the key path, the shortened value, the reason, any limit and
 * the value used instead. Notes go to the list given at construction and are dropped when that
 * list is null; word builds on text, and the numeric getters share numberOf.
 */
#include "settings/SettingsReader.h"

#include "settings/Config.h"
#include "base/TextEncoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>
#include <cmath>

namespace {

bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

QString keyPath(const SettingsReader::Section& s, const char* key)
{
    // Section "competition" and key "half_time" give "competition.half_time"; an empty section
    // name gives the key alone.
    return s.name.isEmpty() ? QLatin1String(key) : s.name + QLatin1Char('.') + QLatin1String(key);
}

// A number or a decimal string as a real; false for anything else.
bool numberOf(const QJsonValue& v, double* out)
{
    if (v.isDouble()) {
        *out = v.toDouble();
        // NaN and infinity are rejected; a string such as " 12.5 " is accepted after trimming.
        return std::isfinite(*out);
    }
    if (v.isString()) {
        bool ok = false;
        *out = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(*out);
    }
    return false;
}

QString realText(double d) { return QString::number(d, 'g', 6); }

} // namespace

QString SettingsReader::shown(const QJsonValue& value)
{
    // Wrapping the value in an array lets QJsonDocument serialize a scalar; the brackets are then
    // cut off.
    QString text = QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
    text = withoutStrayMarks(text.mid(1, text.size() - 2));
    // Longer texts become 37 characters plus "...", so a shown value never exceeds 40.
    if (text.size() > 40) text = text.left(37) + QStringLiteral("...");
    return text;
}

void SettingsReader::note(const QString& key, const QJsonValue& value, IgnoredSetting::Reason reason,
                          const QString& limit, const QString& used)
{
    if (m_ignored) m_ignored->append({m_file, key, shown(value), reason, limit, used});
}

SettingsReader::Section SettingsReader::section(const QJsonObject& root, const QString& name)
{
    const QJsonValue v = root.value(name);
    if (v.isObject()) return {name, v.toObject()};
    // The returned section is empty, so every key read from it takes its default.
    if (!isAbsent(v)) note(name, v, IgnoredSetting::NotASection, QString(), QStringLiteral("defaults"));
    return {name, QJsonObject()};
}

qint64 SettingsReader::integer(const Section& s, const char* key, qint64 def, qint64 lo, qint64 hi)
{
    const QJsonValue v = s.values.value(QLatin1String(key));
    if (isAbsent(v)) return def;
    qint64 n = 0;
    bool ok = false;
    // Parsing the string as an integer first keeps "9007199254740993" exact, which a double would
    // round.
    if (v.isString()) n = v.toString().trimmed().toLongLong(&ok); // every digit of large values
    if (!ok) {
        double d = 0;
        if (!numberOf(v, &d)) {
            note(keyPath(s, key), v, IgnoredSetting::NotANumber, QString(), QString::number(def));
            return def;
        }
        // Whole seconds, ports and counts: a fraction is dropped as before.
        if (d < -9.2e18 || d > 9.2e18) {
            note(keyPath(s, key), v, d < 0 ? IgnoredSetting::BelowMinimum : IgnoredSetting::AboveMaximum,
                 QString::number(d < 0 ? lo : hi), QString::number(def));
            return def;
        }
        // The cast truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        n = static_cast<qint64>(d);
    }
    // An out-of-range value yields the default, not the nearest limit.
    if (n < lo) {
        note(keyPath(s, key), v, IgnoredSetting::BelowMinimum, QString::number(lo), QString::number(def));
        return def;
    }
    if (n > hi) {
        note(keyPath(s, key), v, IgnoredSetting::AboveMaximum, QString::number(hi), QString::number(def));
        return def;
    }
    return n;
}

float SettingsReader::real(const Section& s, const char* key, float def)
{
    const QJsonValue v = s.values.value(QLatin1String(key));
    if (isAbsent(v)) return def;
    double d = 0;
    // Beyond 3.0e38 the value would not fit a float, whose maximum is about 3.4e38, so it is noted
    // like a non-number.
    if (!numberOf(v, &d) || std::fabs(d) > 3.0e38) {
        note(keyPath(s, key), v, IgnoredSetting::NotANumber, QString(), realText(def));
        return def;
    }
    return static_cast<float>(d);
}

float SettingsReader::clamped(const Section& s, const char* key, float def, float lo, float hi)
{
    const QJsonValue v = s.values.value(QLatin1String(key));
    if (isAbsent(v)) return def;
    double d = 0;
    if (!numberOf(v, &d)) {
        note(keyPath(s, key), v, IgnoredSetting::NotANumber, QString(), realText(def));
        return def;
    }
    // With lo 0 and hi 1, a value of 1.7 gives 1 without a note; only non-numbers are noted.
    return static_cast<float>(qBound<double>(lo, d, hi));
}

bool SettingsReader::boolean(const Section& s, const char* key, bool def)
{
    const QJsonValue v = s.values.value(QLatin1String(key));
    if (isAbsent(v)) return def;
    if (v.isBool()) return v.toBool();
    double d = 0;
    // Any nonzero number is true, so 0.5 reads as true.
    if (v.isDouble() && numberOf(v, &d)) return d != 0.0;
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        // "TRUE" and " false " are accepted, and numeric strings follow the number rule, so "0"
        // reads as false.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) return false;
        if (numberOf(v, &d)) return d != 0.0;
    }
    note(keyPath(s, key), v, IgnoredSetting::NotTrueOrFalse, QString(),
         def ? QStringLiteral("true") : QStringLiteral("false"));
    return def;
}

QString SettingsReader::text(const Section& s, const char* key, const QString& def)
{
    const QJsonValue v = s.values.value(QLatin1String(key));
    if (isAbsent(v)) return def;
    if (v.isString() || v.isDouble() || v.isBool()) return ConfigValue::toText(v, def);
    note(keyPath(s, key), v, IgnoredSetting::NotAText, QString(), QLatin1Char('"') + def + QLatin1Char('"'));
    return def;
}

QString SettingsReader::word(const Section& s, const char* key, const QString& def, const QStringList& words)
{
    const QJsonValue v = s.values.value(QLatin1String(key));
    // text already notes values of the wrong type, and a match returns the spelling in words:
    // "LEFT" against {"left", "right"} gives "left".
    const QString t = text(s, key, def).trimmed();
    for (const QString& w : words)
        if (t.compare(w, Qt::CaseInsensitive) == 0) return w;
    // The type check keeps a value that text has already noted from being noted a second time.
    if (!isAbsent(v) && (v.isString() || v.isDouble() || v.isBool()))
        note(keyPath(s, key), v, IgnoredSetting::UnknownWord, words.join(QStringLiteral(", ")),
             QLatin1Char('"') + def + QLatin1Char('"'));
    return def;
}
