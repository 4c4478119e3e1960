/*
 * Converts JSON values into config types leniently: numbers may arrive as decimal strings, and
 * texts as numbers or booleans. A missing or null value gives the caller's default, but a value of
 * the wrong kind gives 0, false or an empty string instead. Integer conversion saturates at the
 * 64-bit limits instead of overflowing, and toInt then clamps the result to int.
 */
#include "settings/ConfigValue.h"

#include "base/TextEncoding.h"

#include <cmath>
#include <limits>

namespace {

bool isAbsent(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// Decimal text to a number; integers first so large 64-bit values keep
// every digit, then reals (truncated). ok is false for anything else.
qint64 parseInteger(const QString& text, bool* ok)
{
    // Integer parsing comes first, so "9007199254740993" keeps every digit; "3.9" fails that step
    // and becomes 3, and "-3.9" becomes -3.
    const QString t = text.trimmed();
    qint64 n = t.toLongLong(ok, 10);
    if (*ok) return n;
    const double d = t.toDouble(ok);
    if (!*ok || !std::isfinite(d)) {
        *ok = false;
        return 0;
    }
    // Doubles beyond about ±9.2e18 saturate at the qint64 limits instead of overflowing the cast.
    if (d >= 9.2e18 || d <= -9.2e18)
        return d > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

qint64 realToInt64(double d)
{
    // NaN and infinities become 0.
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

int narrow(qint64 v)
{
    return static_cast<int>(qBound<qint64>(std::numeric_limits<int>::min(), v, std::numeric_limits<int>::max()));
}

} // namespace

namespace ConfigValue {

qint64 toInt64(const QJsonValue& v, qint64 def)
{
    if (isAbsent(v)) return def;
    if (v.isDouble()) return realToInt64(v.toDouble());
    if (v.isBool()) return v.toBool() ? 1 : 0;
    if (v.isString()) {
        bool ok = false;
        const qint64 n = parseInteger(v.toString(), &ok);
        // Unparsable text gives 0, not def.
        return ok ? n : 0;
    }
    return 0;
}

int toInt(const QJsonValue& v, int def)
{
    // An absent value returns def directly, so it is never narrowed.
    if (isAbsent(v)) return def;
    return narrow(toInt64(v, def));
}

float toFloat(const QJsonValue& v, float def)
{
    if (isAbsent(v)) return def;
    if (v.isDouble()) return static_cast<float>(v.toDouble());
    if (v.isBool()) return v.toBool() ? 1.0f : 0.0f;
    if (v.isString()) {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok && std::isfinite(d) ? static_cast<float>(d) : 0.0f;
    }
    return 0.0f;
}

bool toBool(const QJsonValue& v, bool def)
{
    if (isAbsent(v)) return def;
    if (v.isBool()) return v.toBool();
    if (v.isDouble()) return v.toDouble() != 0.0;
    if (v.isString()) {
        const QString t = v.toString().trimmed();
        // Only "true" in any case, or a non-zero number such as "2", counts as true; "yes" is
        // false.
        if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) return true;
        bool ok = false;
        const double d = t.toDouble(&ok);
        return ok && d != 0.0;
    }
    return false;
}

QString toText(const QJsonValue& v, const QString& def)
{
    if (isAbsent(v)) return def;
    if (v.isString()) return withoutStrayMarks(v.toString());
    if (v.isDouble()) {
        const double d = v.toDouble();
        // Whole numbers below 9e15 print without an exponent, e.g. 10002 becomes "10002". Others
        // use 15 significant digits, e.g. 0.1 becomes "0.1".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 9e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Arrays and objects give an empty string, not def.
    return QString();
}

} // namespace ConfigValue
