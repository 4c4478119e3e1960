#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

// Where every value of a JSON text sits, as byte offsets into the text as it
// is on disk (UTF-8 with or without a byte-order mark, stray bytes, or GBK).
// A save replaces only the spans of the values it changed, so every other
// byte (number literals, key order, spacing, characters) stays as the
// operator wrote it. It follows the structure only: whether the text is
// valid JSON is the JSON parser's business, which has accepted the text
// before a map is made of it.
class JsonTextMap
{
public:
    struct Node {
        enum Kind { Scalar, Object, Array };
        Kind kind = Scalar;
        int start = 0; // first byte of the value
        int end = 0;   // one past its last byte
        int line = 1;  // line of its first byte (1-based)
        // Object members and array elements, in text order (node indexes).
        QVector<int> children;
        // Objects: each member's key (decoded as the JSON parser does), the
        // byte span of the quoted key and its line.
        QStringList keys;
        QVector<int> keyStarts;
        QVector<int> keyEnds;
        QVector<int> keyLines;
    };

    // A key written more than once in one object: where first and where again.
    struct Duplicate {
        QString path; // "competition.half_time", "fields[1].label"
        int firstLine = 0;
        int line = 0;
    };

    // False when the text is not a JSON object the map can follow.
    bool parse(const QByteArray& bytes, bool gbk);

    const QVector<Node>& nodes() const { return m_nodes; }
    const Node& root() const { return m_nodes.first(); }
    const QList<Duplicate>& duplicates() const { return m_duplicates; }

    // The spaces and tabs that start the line holding byte offset.
    static QByteArray indentAt(const QByteArray& bytes, int offset);

private:
    class Scanner;

    QVector<Node> m_nodes;
    QList<Duplicate> m_duplicates;
};
