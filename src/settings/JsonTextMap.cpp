/*
 * Scans a JSON text byte by byte and records a node for every value, with its byte span and first
 * line. For object members it also records the decoded key, the key's byte span and its line, so a
 * save can replace exactly the bytes of the values it changed. Scanner::run begins at the root
 * object, and value sends each value to object, array, string or a scalar run. Each call to value
 * reserves its node in the map's flat list before it recurses, so the root is node 0 and every
 * parent comes before its children. Keys repeated within one object are recorded as duplicates
 * with both lines.
 */
#include "settings/JsonTextMap.h"

#include "base/TextEncoding.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace {

// As deep as the JSON parser nests; deeper text is refused before the stack is.
constexpr int kMaxDepth = 1024;

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// A quoted key as the parser reads it: decoded the way the file was, escapes
// resolved by the JSON parser itself.
QString decodeKey(const QByteArray& quoted, bool gbk)
{
    const QString text = gbk ? decodeGbk(quoted) : decodeUtf8KeepingStrayBytes(quoted);
    const QJsonDocument doc = QJsonDocument::fromJson("[" + text.toUtf8() + "]");
    return doc.array().at(0).toString();
}

} // namespace

class JsonTextMap::Scanner
{
public:
    Scanner(const QByteArray& bytes, bool gbk, JsonTextMap* map) : m_bytes(bytes), m_gbk(gbk), m_map(map) {}

    bool run()
    {
        // The byte-order mark is skipped rather than removed, so every offset still indexes the
        // bytes on disk.
        if (m_bytes.startsWith("\xEF\xBB\xBF")) m_pos = 3;
        skipSpace();
        // Only an object is accepted at the top level; a text holding an array or scalar fails.
        if (m_pos >= m_bytes.size() || m_bytes.at(m_pos) != '{') return false;
        if (value(QString(), 0) < 0) return false;
        skipSpace();
        // Anything but spaces after the root object makes the scan fail.
        return m_pos == m_bytes.size();
    }

private:
    char at() const { return m_pos < m_bytes.size() ? m_bytes.at(m_pos) : '\0'; }

    void skipSpace()
    {
        while (m_pos < m_bytes.size() && isSpace(m_bytes.at(m_pos))) {
            if (m_bytes.at(m_pos) == '\n') ++m_line;
            ++m_pos;
        }
    }

    // A GBK character of two bytes starts at m_pos (its second byte may be a
    // backslash). A lead byte without a valid second one stands alone, as
    // the decoder reads it.
    bool gbkPair(unsigned char c) const
    {
        // The second byte may be 0x5C, the backslash, so without pairing a GBK character could be
        // read as an escape that swallows the closing quote.
        if (!m_gbk || c < 0x81 || c > 0xFE || m_pos + 1 >= m_bytes.size()) return false;
        const auto next = static_cast<unsigned char>(m_bytes.at(m_pos + 1));
        return (next >= 0x40 && next <= 0x7E) || (next >= 0x80 && next <= 0xFE);
    }

    // Past the closing quote of the string at m_pos; false when it never closes.
    bool string()
    {
        ++m_pos;
        const int n = m_bytes.size();
        while (m_pos < n) {
            const auto c = static_cast<unsigned char>(m_bytes.at(m_pos));
            if (c == '"') {
                ++m_pos;
                return true;
            }
            // A backslash skips the escaped byte too, so \" does not end the string; GBK pairs are
            // skipped whole.
            if (c == '\\' || gbkPair(c)) {
                m_pos += 2;
                continue;
            }
            if (c == '\n') ++m_line;
            ++m_pos;
        }
        return false;
    }

    // The value at m_pos (after spaces) as a new node; its index, -1 on failure.
    int value(const QString& path, int depth)
    {
        skipSpace();
        // Each nested object or array adds one to depth, so nesting deeper than kMaxDepth fails
        // before recursion can exhaust the stack.
        if (m_pos >= m_bytes.size() || depth > kMaxDepth) return -1;
        // The slot is reserved before any children are scanned and is filled in once the end
        // offset is known.
        const int index = m_map->m_nodes.size();
        m_map->m_nodes.append(Node());
        Node node;
        node.start = m_pos;
        node.line = m_line;
        const char c = at();
        bool ok = true;
        if (c == '{') {
            node.kind = Node::Object;
            ok = object(&node, path, depth);
        } else if (c == '[') {
            node.kind = Node::Array;
            ok = array(&node, path, depth);
        } else if (c == '"') {
            ok = string();
        } else {
            // Numbers and literals: whatever runs up to the next delimiter.
            const int from = m_pos;
            // In "1.5e3," the run is 1.5e3; whether it is a valid number or literal is left to the
            // JSON parser.
            while (m_pos < m_bytes.size() && !isSpace(at()) && at() != ',' && at() != ']' && at() != '}' &&
                   at() != ':' && at() != '{' && at() != '[' && at() != '"')
                ++m_pos;
            // An empty run, as when a value starts with ',' or ':', fails the scan.
            ok = m_pos > from;
        }
        if (!ok) return -1;
        node.end = m_pos;
        m_map->m_nodes[index] = node;
        return index;
    }

    bool object(Node* node, const QString& path, int depth)
    {
        ++m_pos;
        skipSpace();
        if (at() == '}') {
            ++m_pos;
            return true;
        }
        QHash<QString, int> seen; // key -> line of its first appearance
        for (;;) {
            skipSpace();
            if (at() != '"') return false;
            const int keyStart = m_pos;
            const int keyLine = m_line;
            if (!string()) return false;
            const QString key = decodeKey(m_bytes.mid(keyStart, m_pos - keyStart), m_gbk);
            const QString keyPath = path.isEmpty() ? key : path + QLatin1Char('.') + key;
            const auto first = seen.constFind(key);
            // A repeated key is still added as a member; the duplicate list only reports it.
            if (first != seen.constEnd()) m_map->m_duplicates.append({keyPath, first.value(), keyLine});
            else seen.insert(key, keyLine);
            node->keys << key;
            node->keyStarts << keyStart;
            node->keyEnds << m_pos;
            node->keyLines << keyLine;
            skipSpace();
            if (at() != ':') return false;
            ++m_pos;
            const int child = value(keyPath, depth + 1);
            if (child < 0) return false;
            node->children << child;
            skipSpace();
            if (at() == ',') {
                ++m_pos;
                continue;
            }
            if (at() != '}') return false;
            ++m_pos;
            return true;
        }
    }

    bool array(Node* node, const QString& path, int depth)
    {
        ++m_pos;
        skipSpace();
        if (at() == ']') {
            ++m_pos;
            return true;
        }
        for (;;) {
            // Element paths read like "fields[2]", the index being the element's position.
            const int child = value(QStringLiteral("%1[%2]").arg(path).arg(node->children.size()), depth + 1);
            if (child < 0) return false;
            node->children << child;
            skipSpace();
            if (at() == ',') {
                ++m_pos;
                continue;
            }
            if (at() != ']') return false;
            ++m_pos;
            return true;
        }
    }

    const QByteArray& m_bytes;
    bool m_gbk;
    JsonTextMap* m_map;
    int m_pos = 0;
    int m_line = 1;
};

bool JsonTextMap::parse(const QByteArray& bytes, bool gbk)
{
    m_nodes.clear();
    m_duplicates.clear();
    Scanner scanner(bytes, gbk, this);
    if (scanner.run()) return true;
    // A failed scan leaves no partial nodes, so root() must not be called after parse returns
    // false.
    m_nodes.clear();
    m_duplicates.clear();
    return false;
}

QByteArray JsonTextMap::indentAt(const QByteArray& bytes, int offset)
{
    // When no newline precedes the offset, lastIndexOf gives -1 and lineStart becomes 0; for "{\n
    // \"a\"" and offset 6 it gives 2, returning four spaces.
    const int lineStart = offset > 0 ? bytes.lastIndexOf('\n', offset - 1) + 1 : 0;
    int end = lineStart;
    while (end < bytes.size() && (bytes.at(end) == ' ' || bytes.at(end) == '\t')) ++end;
    return bytes.mid(lineStart, end - lineStart);
}
