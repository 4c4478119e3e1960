#pragma once

#include <QJsonValue>
#include <QString>

// Shared JSON conversions: numbers may come as decimal strings, texts as numbers.
namespace ConfigValue {
int toInt(const QJsonValue& v, int def);
qint64 toInt64(const QJsonValue& v, qint64 def);
float toFloat(const QJsonValue& v, float def);
bool toBool(const QJsonValue& v, bool def);
QString toText(const QJsonValue& v, const QString& def);
} // namespace ConfigValue
