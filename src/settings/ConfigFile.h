#pragma once

#include "base/TextEncoding.h"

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
};

// pitchwright_conf.json of the current folder as a document: read once,
// changed in place by the store and written back whole. The file keeps the
// encoding and the stray bytes it was read with, and a file that could not
// be loaded is copied aside before the first write replaces it.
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
    // written, or the unreadable file could not be copied aside first.
    bool write();

private:
    void keepBrokenFile();

    ConfigFileRead m_read;
    QJsonObject m_document;
    bool m_keepBrokenFile = false;
};
