#include "settings/JsonTextEdit.h"

#include "settings/JsonTextMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTextCodec>
#include <QVector>
#include <algorithm>

namespace {

using Node = JsonTextMap::Node;

struct Patch {
    int start;
    int end;
    QString text;
};

// A value as JSON text; objects and arrays over several lines, each line
// after the first starting with indent.
QString serialize(const QJsonValue& v, const QByteArray& indent)
{
    if (v.isObject() && v.toObject().isEmpty()) return QStringLiteral("{}");
    if (v.isArray() && v.toArray().isEmpty()) return QStringLiteral("[]");
    if (v.isObject() || v.isArray()) {
        const QJsonDocument doc = v.isObject() ? QJsonDocument(v.toObject()) : QJsonDocument(v.toArray());
        QString text = QString::fromUtf8(doc.toJson(QJsonDocument::Indented)).trimmed();
        return text.replace(QLatin1Char('\n'), QLatin1Char('\n') + QString::fromUtf8(indent));
    }
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact));
    return text.mid(1, text.size() - 2);
}

class Differ
{
public:
    Differ(const QByteArray& text, const JsonTextMap& map) : m_text(text), m_map(map) {}

    QVector<Patch> patches;

    void value(int index, const QJsonValue& before, const QJsonValue& after)
    {
        if (before == after) return;
        const Node& n = m_map.nodes().at(index);
        if (n.kind == Node::Object && before.isObject() && after.isObject()) {
            object(n, before.toObject(), after.toObject());
            return;
        }
        if (n.kind == Node::Array && before.isArray() && after.isArray() &&
            before.toArray().size() == after.toArray().size() && n.children.size() == before.toArray().size()) {
            const QJsonArray b = before.toArray();
            const QJsonArray a = after.toArray();
            for (int i = 0; i < n.children.size(); ++i) value(n.children.at(i), b.at(i), a.at(i));
            return;
        }
        replace(n, after);
    }

private:
    void replace(const Node& n, const QJsonValue& after)
    {
        patches.append({n.start, n.end, serialize(after, JsonTextMap::indentAt(m_text, n.start))});
    }

    int valueEnd(const Node& n, int member) const { return m_map.nodes().at(n.children.at(member)).end; }

    void object(const Node& n, const QJsonObject& before, const QJsonObject& after)
    {
        const int count = n.children.size();
        QVector<bool> removed(count);
        int kept = 0;
        for (int i = 0; i < count; ++i) {
            removed[i] = !after.contains(n.keys.at(i));
            if (!removed[i]) ++kept;
        }
        if (kept == 0) {
            replace(n, after); // nothing of the old text is left to keep
            return;
        }
        for (int i = 0; i < count; ++i)
            if (!removed[i]) value(n.children.at(i), before.value(n.keys.at(i)), after.value(n.keys.at(i)));

        // Each run of dropped members goes with the comma before it, or, at
        // the start, up to the first kept key.
        for (int a = 0; a < count;) {
            if (!removed[a]) {
                ++a;
                continue;
            }
            int b = a;
            while (b + 1 < count && removed[b + 1]) ++b;
            if (a > 0) patches.append({valueEnd(n, a - 1), valueEnd(n, b), QString()});
            else patches.append({n.keyStarts.at(0), n.keyStarts.at(b + 1), QString()});
            a = b + 1;
        }

        QString added;
        const QString separator = memberSeparator(n);
        const QString colon = QString::fromUtf8(m_text.mid(n.keyEnds.at(0), nodeStart(n, 0) - n.keyEnds.at(0)));
        const QByteArray indent = JsonTextMap::indentAt(m_text, n.keyStarts.at(0));
        for (auto it = after.constBegin(); it != after.constEnd(); ++it) {
            if (n.keys.contains(it.key())) continue;
            added += QLatin1Char(',') + separator + serialize(it.key(), QByteArray()) + colon +
                     serialize(it.value(), indent);
        }
        if (!added.isEmpty()) patches.append({valueEnd(n, count - 1), valueEnd(n, count - 1), added});
    }

    int nodeStart(const Node& n, int member) const { return m_map.nodes().at(n.children.at(member)).start; }

    // What stands between two members after the comma: a line break and the
    // indent of a laid-out object, a space on one line.
    QString memberSeparator(const Node& n) const
    {
        const int count = n.children.size();
        QByteArray between;
        if (count >= 2) {
            const int from = valueEnd(n, count - 2);
            between = m_text.mid(from, n.keyStarts.at(count - 1) - from);
            between = between.mid(between.indexOf(',') + 1);
        } else {
            between = m_text.mid(n.start + 1, n.keyStarts.at(0) - n.start - 1);
        }
        return between.isEmpty() ? QStringLiteral(" ") : QString::fromUtf8(between);
    }

    const QByteArray& m_text;
    const JsonTextMap& m_map;
};

// The patched text, or false when a new value cannot be written in GBK.
bool applyPatches(const QByteArray& text, QVector<Patch> patches, bool gbk, QByteArray* out)
{
    QTextCodec* codec = gbk ? QTextCodec::codecForName("GBK") : nullptr;
    if (gbk && !codec) return false;
    // From the back, so the offsets before each patch still hold; at one
    // offset an insertion goes before the cut that ends there.
    std::stable_sort(patches.begin(), patches.end(), [](const Patch& a, const Patch& b) {
        return a.start != b.start ? a.start > b.start : a.end > b.end;
    });
    QByteArray result = text;
    for (const Patch& p : patches) {
        QByteArray bytes;
        if (codec) {
            QTextCodec::ConverterState state(QTextCodec::ConvertInvalidToNull);
            bytes = codec->fromUnicode(p.text.constData(), p.text.size(), &state);
            if (state.invalidChars != 0) return false;
        } else {
            bytes = p.text.toUtf8();
        }
        result.replace(p.start, p.end - p.start, bytes);
    }
    *out = result;
    return true;
}

} // namespace

namespace JsonTextEdit {

bool apply(const QByteArray& text, TextEncoding* encoding, const QJsonObject& before, const QJsonObject& after,
           QByteArray* out)
{
    const bool gbk = *encoding == TextEncoding::Gbk;
    JsonTextMap map;
    if (!map.parse(text, gbk)) return false;
    Differ differ(text, map);
    differ.value(0, before, after);
    if (applyPatches(text, differ.patches, gbk, out)) return true;
    // GBK cannot hold a new value: the whole text becomes UTF-8.
    *encoding = TextEncoding::Utf8;
    return apply(decodeGbk(text).toUtf8(), encoding, before, after, out);
}

} // namespace JsonTextEdit
