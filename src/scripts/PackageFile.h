#pragma once

// A package file read with the Lua syntax of a table constructor:
//
//   --description
//   gOppoConfig = {
//       BackDef = {"a", "b"}; ["KickOff"] = {'k',}, -- any layout, comments
//   }
//
// Reading is lenient (every entry that parses is kept, so a hand-made file
// still offers its choices); anything the reader does not fully understand is
// listed in `issues`, and such a file is never rewritten.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class PackageFile
{
public:
    // One name of a play's list, with where it sits in the text.
    struct Name {
        QString value;
        int start = 0;           // first character of the string literal
        int end = 0;             // one past its last character
        int separatorStart = -1; // the "," or ";" after it, -1 when none
        int separatorEnd = -1;
    };
    struct Entry {
        QString play;
        int line = 0;
        QVector<Name> names;
    };

    // Reads path; a file that cannot be opened gives opened() == false.
    static PackageFile read(const QString& path);
    // Reads file contents (tests and the rewrite's self-check).
    static PackageFile parse(const QByteArray& bytes);

    bool opened() const { return m_opened; }
    // A "gOppoConfig = {" was found.
    bool hasTable() const { return m_hasTable; }
    // Nothing in the file was beyond the reader: it may be rewritten.
    bool understood() const { return m_opened && m_hasTable && m_issues.isEmpty(); }
    // The text was read as GBK (else as UTF-8); a rewrite is written the same way.
    bool isGbk() const { return m_gbk; }
    // Why the file is not understood, one text per problem ("line 4: ...").
    const QStringList& issues() const { return m_issues; }

    // Entries in file order (a play written twice appears twice; the later wins).
    const QVector<Entry>& entries() const { return m_entries; }
    // Play -> names, later entries replacing earlier ones; plays with an
    // empty list are left out (see emptyPlays()).
    QMap<QString, QStringList> selection() const;
    QStringList emptyPlays() const;

    // The file with every name for which keep() is false taken out of its
    // list (with its separator); everything else stays byte for byte.
    // Only for understood() files.
    template <typename Keep>
    QByteArray without(Keep keep) const
    {
        QVector<const Name*> drop;
        for (const Entry& e : m_entries)
            for (const Name& n : e.names)
                if (!keep(e.play, n.value)) drop << &n;
        return removeNames(drop);
    }

private:
    QByteArray removeNames(const QVector<const Name*>& drop) const;

    bool m_opened = false;
    bool m_hasTable = false;
    bool m_gbk = false;
    QByteArray m_bom;
    QString m_text; // decoded, without byte order mark
    QStringList m_issues;
    QVector<Entry> m_entries;

    friend class PackageParser;
};
