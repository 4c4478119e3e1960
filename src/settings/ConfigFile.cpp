/*
 * Reads the configuration file into a ConfigFileRead and writes the store's document back. read
 * opens the file, decodes it (noting the encoding and stray bytes), parses it, and for an object
 * locates value positions in the raw text and finds duplicate keys. load builds on read, also
 * rejecting a null, non-object or empty document; on success m_document and m_written both start
 * as the loaded object. write replaces a file that failed to load (after copying it aside), or,
 * for a loaded file, edits only the changed values into the original bytes.
 */
#include "settings/ConfigFile.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "settings/JsonTextEdit.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonParseError>

namespace {

const char* kLoadTag = "ERROR Config::loadConfig():";
const char* kWarnTag = "WARN Config::loadConfig():";

// Line and column (1-based, in characters) of the JSON parser's error offset
// in UTF-8 text; the parser's offset points just past the offending character.
void lineAndColumn(const QByteArray& utf8, int offset, int* line, int* column)
{
    // The clamp keeps left, mid and lastIndexOf within the text for any parser offset.
    offset = qBound(0, offset, utf8.size());
    // The search starts at offset - 1 because the offset points past the offending character; a
    // return of -1 (no newline) gives lineStart 0.
    const int lineStart = utf8.lastIndexOf('\n', offset - 1) + 1;
    *line = utf8.left(offset).count('\n') + 1;
    *column = qMax(1, QString::fromUtf8(utf8.mid(lineStart, offset - lineStart)).size());
}

} // namespace

ConfigFileRead ConfigFile::read(const char* tag)
{
    ConfigFileRead r;
    const QByteArray fileName = name();
    QFile file(QString::fromLatin1(fileName));
    if (!file.open(QIODevice::ReadOnly)) {
        // exists() separates a file that is there but cannot be opened (Unreadable) from no file
        // at all (Missing).
        r.problem = file.exists() ? ConfigFileRead::Unreadable : ConfigFileRead::Missing;
        r.detail = file.errorString();
        if (tag) PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: cannot open for read.", fileName.constData());
        return r;
    }
    const QByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) {
        r.problem = ConfigFileRead::Empty;
        if (tag) PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: read failed.", fileName.constData());
        return r;
    }
    // The decoded text is handed to the parser as UTF-8 whatever the file's encoding, so line and
    // column are counted in that UTF-8 text.
    DecodedText decoded = decodeKeepingStrayBytes(bytes);
    r.encoding = decoded.encoding;
    r.strayBytes = decoded.strayBytes;
    const QByteArray utf8 = decoded.text.toUtf8();
    QJsonParseError error;
    r.document = QJsonDocument::fromJson(utf8, &error);
    // On a syntax error the document stays null, the bytes are not kept and mapped stays false.
    if (error.error != QJsonParseError::NoError) {
        r.problem = ConfigFileRead::Syntax;
        r.detail = error.errorString();
        lineAndColumn(utf8, error.offset, &r.line, &r.column);
        if (tag)
            PW_LOG(LOG_ERROR, tag, "Read config file(%s) error: %s at line %d, column %d.", fileName.constData(),
                   r.detail.toUtf8().constData(), r.line, r.column);
        return r;
    }
    r.bytes = bytes;
    if (r.document.isObject()) {
        JsonTextMap map;
        // The map works on the original bytes, hence the GBK flag. A false result leaves mapped
        // false, and every later in-place write is then refused.
        r.mapped = map.parse(bytes, r.encoding == TextEncoding::Gbk);
        r.duplicates = map.duplicates();
    }
    return r;
}

bool ConfigFile::load()
{
    m_read = read(kLoadTag);
    const QJsonDocument& doc = m_read.document;
    // read reports None for a JSON array or an empty object too; load turns those into
    // NotAnObject.
    if (m_read.problem == ConfigFileRead::None && (doc.isNull() || !doc.isObject() || doc.object().isEmpty())) {
        PW_LOG(LOG_ERROR, kLoadTag, "Read config file(%s) error: parse json failed.", name());
        m_read.problem = ConfigFileRead::NotAnObject;
    }
    if (m_read.problem != ConfigFileRead::None) {
        const QFileInfo info(QString::fromLatin1(name()));
        // Only a non-empty regular file is worth copying aside, so a missing or empty file never
        // blocks the first write.
        m_keepBrokenFile = info.isFile() && info.size() > 0;
        return false;
    }
    // Duplicates are only warned about here; write refuses to save while they are listed. The list
    // is set only by load, so the refusal lasts for this store's life.
    for (const JsonTextMap::Duplicate& d : m_read.duplicates)
        PW_LOG(LOG_WARN, kWarnTag,
               "Config file(%s) holds %s twice, at lines %d and %d; the second is used, and settings are not "
               "saved into the file until the key appears once.",
               name(), d.path.toUtf8().constData(), d.firstLine, d.line);
    if (!m_read.strayBytes.isEmpty())
        PW_LOG(LOG_WARN, kWarnTag,
               "Config file(%s) is UTF-8 except for %d stray byte(s), the first at offset %d; "
               "they are kept as they are.",
               name(), m_read.strayBytes.size(), m_read.strayBytes.first());
    // m_written is the baseline the text edit compares against, to find what changed.
    m_document = doc.object();
    m_written = m_document;
    m_loaded = true;
    return true;
}

void ConfigFile::keepBrokenFile()
{
    // The flag clears only after a successful copy, so the copy happens once. A failed reopen or
    // copy leaves the flag set, and write then refuses.
    if (!m_keepBrokenFile) return;
    QFile old(QString::fromLatin1(name()));
    if (!old.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = old.readAll();
    old.close();
    QString error;
    if (writeFileAtomically(QString::fromLatin1(brokenCopyName()), bytes, &error)) {
        m_keepBrokenFile = false;
        PW_LOG(LOG_WARN, "WARN Config::writeConfigFile():", "Kept the unreadable config file as %s.", brokenCopyName());
    } else {
        PW_LOG(LOG_ERROR, "ERROR Config::writeConfigFile():", "Keep config file copy(%s) error: %s.", brokenCopyName(),
               error.toUtf8().constData());
    }
}

bool ConfigFile::write()
{
    const char* tag = "ERROR Config::writeConfigFile():";
    if (!m_loaded) {
        keepBrokenFile();
        if (m_keepBrokenFile) return false; // the operator's file could not be copied aside: leave it alone
        // The whole document is serialised as indented UTF-8. m_loaded stays false, so every later
        // write also rewrites the whole file this way.
        if (!writeBytes(QJsonDocument(m_document).toJson(QJsonDocument::Indented))) return false;
        m_read.encoding = TextEncoding::Utf8;
        return true;
    }
    if (!m_read.duplicates.isEmpty()) {
        const JsonTextMap::Duplicate& d = m_read.duplicates.first();
        PW_LOG(LOG_ERROR, tag, "Config file(%s) not written: it holds %s twice (lines %d and %d).", name(),
               d.path.toUtf8().constData(), d.firstLine, d.line);
        return false;
    }
    // Only what changed is written, in the encoding the file was read in.
    TextEncoding encoding = m_read.encoding;
    QByteArray text;
    // apply may switch encoding to UTF-8 when the changed text cannot be encoded in GBK; the check
    // below logs that.
    if (!m_read.mapped || !JsonTextEdit::apply(m_read.bytes, &encoding, m_written, m_document, &text)) {
        PW_LOG(LOG_ERROR, tag, "Config file(%s) not written: its values could not be located in its text.", name());
        return false;
    }
    if (encoding != m_read.encoding)
        PW_LOG(LOG_WARN,
               "WARN Config::writeConfigFile():", "Config file(%s) holds text GBK cannot encode; written as UTF-8.",
               name());
    // Unchanged bytes skip the disk write but still count as success.
    if (text != m_read.bytes && !writeBytes(text)) return false;
    m_read.bytes = text;
    m_read.encoding = encoding;
    // The baseline advances only after a successful write, so after a failure the next diff covers
    // these changes again.
    m_written = m_document;
    return true;
}

bool ConfigFile::writeBytes(const QByteArray& bytes)
{
    QString error;
    if (writeFileAtomically(QString::fromLatin1(name()), bytes, &error)) return true;
    PW_LOG(LOG_ERROR, "ERROR Config::writeConfigFile():", "Write config file(%s) error: %s.", name(),
           error.toUtf8().constData());
    return false;
}
