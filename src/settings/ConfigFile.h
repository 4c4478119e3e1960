#pragma once

#include "base/TextEncoding.h"
#include "settings/JsonTextMap.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QString>

// What reading the configuration file found.
struct ConfigFileRead {
    enum Problem { None, Missing, Unreadable, Empty, Syntax, NotAnObject };
    Problem problem = None;
    QJsonDocument document;
    QString detail; // the system's or the JSON parser's message
    int line = 0;   // where a syntax error was found (1-based)
    int column = 0;
    TextEncoding encoding = TextEncoding::Utf8;
    QList<int> strayBytes; // offsets of bytes that are not UTF-8
    QByteArray bytes;      // the file as it was read
    // Keys written twice in one object (the parser keeps the last value).
    QList<JsonTextMap::Duplicate> duplicates;
    bool mapped = false; // the text's values were located for in-place saves
};

// pitchwright_conf.json of the current folder as a document: read once and
// changed in place by the store. A write edits the file's text where the
// document changed and nowhere else, so unchanged values, key order, spacing,
// a byte-order mark, the encoding and stray bytes all stay as they were. A
// file with a key written twice is not written at all: which of the two the
// operator meant is theirs to say. A file that could not be loaded is copied
// aside before the first write replaces it with a new document.
class ConfigFile
{
public:
    static const char* name() { return "pitchwright_conf.json"; }
    static const char* brokenCopyName() { return "pitchwright_conf.json.broken"; }

    // Reads and parses the file with everything that was found; logs under
    // tag unless tag is null.
    static ConfigFileRead read(const char* tag);

    // Reads the file into document(); false (logged) when it cannot be used:
    // the document stays empty then.
    bool load();
    const ConfigFileRead& lastRead() const { return m_read; }
    QJsonObject& document() { return m_document; }
    const QJsonObject& document() const { return m_document; }
    // The file existed but could not be loaded, and is not yet copied aside.
    bool keepsBrokenCopy() const { return m_keepBrokenFile; }

    // Writes the document atomically; false when the file could not be
    // written, holds a key twice, or the unreadable file could not be copied
    // aside first.
    bool write();

private:
    void keepBrokenFile();
    bool writeBytes(const QByteArray& bytes);

    ConfigFileRead m_read;
    QJsonObject m_document;
    QJsonObject m_written; // what the file's text holds
    bool m_loaded = false;
    bool m_keepBrokenFile = false;
};
