/*
 * Reads and writes the script tree under Team/lua_scripts: play directories, package files in the
 * opponent folder, script headers and the two config templates, all relative to the current
 * directory. A chosen name counts only if its play has a matching Package/<play>/<name>.lua file
 * in the formal tree. Every write goes through writeFileAtomically. The rewriters leave a file
 * untouched when nothing changes, and for packages also when the result would not parse back to
 * the intended selection. Text is decoded as UTF-8 or GBK per file or per line, and a NUL byte
 * ends the text in the package readers.
 */
#include "scripts/ScriptStore.h"

#include "base/AtomicFile.h"
#include "base/Logger.h"
#include "base/TextEncoding.h"
#include "scripts/PackageFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// The byte order mark; readers skip it before testing a line's start, so the "--" checks still
// hold on the first line.
const QByteArray kBom("\xEF\xBB\xBF");

// Text ends at a NUL byte on both paths (the GBK codec alone would go on).
QString decodeAs(QByteArray bytes, bool gbk)
{
    // bytes is a copy, so truncating does not touch the caller's data.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    return gbk ? decodeGbk(bytes) : QString::fromUtf8(bytes);
}

QStringList existingNames(const QString& play, const QStringList& parts)
{
    // Keeps the order and any repeats of parts. A name survives only if its script is a regular
    // file: play KickOff and part a need Team/lua_scripts/play/Package/KickOff/a.lua.
    QStringList kept;
    for (const QString& part : parts) {
        if (QFileInfo(scriptDir("Default", play) + part + ".lua").isFile()) kept << part;
    }
    return kept;
}

} // namespace

const QStringList& playNameList()
{
    // Marked for translation: the pages show each play under its translated
    // title ("Config" context) while paths and files keep the name.
    static const QStringList names = {
        QT_TRANSLATE_NOOP("Config", "BackDef"),     QT_TRANSLATE_NOOP("Config", "BackKick"),
        QT_TRANSLATE_NOOP("Config", "CornerDef"),   QT_TRANSLATE_NOOP("Config", "CornerKick"),
        QT_TRANSLATE_NOOP("Config", "FrontDef"),    QT_TRANSLATE_NOOP("Config", "FrontKick"),
        QT_TRANSLATE_NOOP("Config", "KickOff"),     QT_TRANSLATE_NOOP("Config", "KickOffDef"),
        QT_TRANSLATE_NOOP("Config", "MiddleDef"),   QT_TRANSLATE_NOOP("Config", "MiddleKick"),
        QT_TRANSLATE_NOOP("Config", "NormalPlay"),  QT_TRANSLATE_NOOP("Config", "PenaltyDef"),
        QT_TRANSLATE_NOOP("Config", "PenaltyKick"), QT_TRANSLATE_NOOP("Config", "GameStop"),
        QT_TRANSLATE_NOOP("Config", "PlaceBall"),   QT_TRANSLATE_NOOP("Config", "PlaceBallDef"),
    };
    // A function-local static, built once and returned by reference for the program's lifetime.
    return names;
}

QString scriptDir(const QString& type, const QString& name)
{
    // Root is tested first, so it wins whatever the type; otherwise type is only tested for
    // emptiness.
    if (name == "Root") return "Team/lua_scripts/";
    if (type.isEmpty()) return "Team/lua_scripts/play/Test/" + name + "/";
    // Each result ends with a slash, so callers append a file name directly.
    return "Team/lua_scripts/play/Package/" + name + "/";
}

QStringList listRegularFiles(const QString& dir)
{
    QDir d(dir);
    // A missing directory gives an empty list rather than an error.
    if (!d.exists()) return {};
    QStringList out;
    const QFileInfoList entries = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entries) {
        // The NoSymLinks filter is checked again for each entry.
        if (fi.isFile() && !fi.isSymLink()) out << fi.filePath();
    }
    return out;
}

QString scriptReference(const QString& play, const QString& bash) { return "Package/" + play + "/" + bash; }

// The name is used as given; savePackageFile is where it is restricted to letters and digits.
QString packageFilePath(const QString& package) { return "Team/lua_scripts/opponent/" + package + ".lua"; }

QByteArray packageDescriptionBytes(const QString& path)
{
    QByteArray out;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return out;
    bool first = true;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        QByteArray probe = line;
        // The mark is stripped only from the probe, so the returned bytes keep it as on disk.
        if (first && probe.startsWith(kBom)) probe.remove(0, kBom.size());
        first = false;
        // The first line that does not start with "--" ends the description; an unreadable file
        // gives empty bytes.
        if (!probe.startsWith("--")) break;
        // A last description line without a line end gets one, so more text can follow the bytes
        // directly.
        if (!line.endsWith('\n')) line += '\n';
        out += line;
    }
    return out;
}

PackageParse parsePackageFile(const QString& path)
{
    PackageParse result;
    const PackageFile file = PackageFile::read(path);
    // The parse flags and issues pass through unchanged; only the selection is filtered.
    result.opened = file.opened();
    result.hasTable = file.hasTable();
    result.understood = file.understood();
    result.issues = file.issues();
    const PackageSelection chosen = file.selection();
    for (auto it = chosen.begin(); it != chosen.end(); ++it)
        result.selection[it.key()] = existingNames(it.key(), it.value());
    result.bareKeys = file.emptyPlays();
    return result;
}

QStringList readOpponentScriptNames(const QString& mainScriptPath, const QString& play)
{
    QFile f(mainScriptPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
        QString line = decodeText(f.readLine());
        const int dash = line.indexOf("--");
        // Anything after "--" is dropped first, so a commented-out call is not found.
        if (dash >= 0) line.truncate(dash);
        const int at = line.indexOf("getOpponentScript");
        if (at < 0) continue;
        const int q1 = line.indexOf('"', at);
        const int q2 = line.lastIndexOf('"');
        // Lines without a call, or without a later closing quote, are skipped and the search
        // continues.
        if (q1 < 0 || q2 <= q1) continue;
        // The text between the first quote after the call and the last quote on the line is split
        // on "," including its quotes. getOpponentScript("A","B") gives A and B, and only those
        // with a script file are returned. Only the first such line is used.
        return existingNames(play, line.mid(q1 + 1, q2 - q1 - 1).split("\",\""));
    }
    return {};
}

bool isPackageFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    // Bytes after a NUL are ignored, as in the other package readers.
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    if (!bytes.contains("gOppoConfig")) return false;
    // Plain substring tests: the table name and each of these thirteen play names must occur
    // somewhere in the text. GameStop, PlaceBall and PlaceBallDef are not required.
    static const char* const required[] = {"BackDef",    "BackKick",   "CornerDef",  "CornerKick", "FrontDef",
                                           "FrontKick",  "KickOff",    "KickOffDef", "MiddleDef",  "MiddleKick",
                                           "NormalPlay", "PenaltyDef", "PenaltyKick"};
    for (const char* play : required) {
        if (!bytes.contains(play)) return false;
    }
    return true;
}

QStringList listPackageNames()
{
    QStringList names;
    const QFileInfoList files =
        QDir("Team/lua_scripts/opponent")
            .entryInfoList(QStringList() << "*.lua", QDir::Files | QDir::NoSymLinks, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files) {
        // completeBaseName drops only the last suffix, so "a.b.lua" is listed as "a.b".
        if (fi.isFile() && isPackageFile(fi.filePath())) names << fi.completeBaseName();
    }
    return names;
}

int readPackageDescription(const QString& path, QStringList& lines)
{
    QFile f(path);
    // Lines are appended to the caller's list. The return value counts only those added by this
    // call, and is 0 when the file cannot be opened.
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int count = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine(4096); // at most 4095 bytes, as a C line buffer
        // A mark is stripped from any line; a line starting with the mark's first byte but not the
        // whole mark ends the reading.
        if (line.startsWith(kBom)) {
            line.remove(0, kBom.size());
        } else if (!line.isEmpty() && static_cast<unsigned char>(line[0]) == 0xEF) {
            break;
        }
        // As for the table, a NUL byte ends the package's text.
        const int nul = line.indexOf('\0');
        if (nul >= 0) line.truncate(nul);
        // A line longer than the buffer continues as the next read, which ends the description
        // unless it happens to start with "--".
        if (!line.startsWith("--")) break;
        const QByteArray body = line.mid(2);
        // The encoding is judged per line from the text after "--", and the decoded text is
        // trimmed.
        lines << decodeAs(body, detectTextEncoding(body) == TextEncoding::Gbk).trimmed();
        ++count;
        // After a NUL, the text before it is kept and reading stops.
        if (nul >= 0) break;
    }
    return count;
}

ScriptHeader readScriptHeader(const QString& path)
{
    ScriptHeader header;
    QFileInfo info(path);
    // Set before the file is opened, so it is filled even when opening fails.
    header.modified = static_cast<quint32>(info.lastModified().toSecsSinceEpoch());
    // One encoding is chosen for the whole file and used for every decoded piece.
    const bool gbk = detectFileEncoding(path) == TextEncoding::Gbk;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return header;

    QStringList desc;
    bool inHeader = true;
    bool first = true;
    while (!f.atEnd()) {
        QByteArray line = f.readLine(4096);
        if (first && line.startsWith(kBom)) line.remove(0, kBom.size());
        first = false;
        // Only "--desc:" lines at the very top form the description; the first other line ends the
        // header for good.
        if (inHeader && line.startsWith("--desc:")) {
            QByteArray body = line.mid(7);
            while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
            int b = 0;
            int e = body.size();
            while (b < e && (body[b] == ' ' || body[b] == '\t')) ++b;
            while (e > b && (body[e - 1] == ' ' || body[e - 1] == '\t')) --e;
            // Line ends are cut, then surrounding blanks, so "--desc:  fast \r\n" gives "fast".
            desc << decodeAs(body.mid(b, e - b), gbk);
            continue;
        }
        inHeader = false;
        // Any later line that begins exactly with "name" and holds '=' contributes the text
        // between its first and last quote: name = "Foo" gives Foo. An indented line does not
        // count.
        if (line.startsWith("name") && line.contains('=')) {
            const int q1 = line.indexOf('"');
            const int q2 = line.lastIndexOf('"');
            if (q1 >= 0 && q2 > q1) header.declaredNames << decodeAs(line.mid(q1 + 1, q2 - q1 - 1), gbk);
        }
    }
    header.description = desc.join("\n");
    return header;
}

QByteArray packagePlayLine(const QString& play, const QStringList& names, bool last)
{
    QByteArray line = "\t" + play.toUtf8();
    if (names.isEmpty()) {
        line += "\t\t\t= {}";
    } else {
        line += "\t\t\t= {\"" + names.join("\",\"").toUtf8() + "\"}";
    }
    // Names are joined without escaping; the last row gets no comma, so the table closes after it.
    if (!last) line += ',';
    line += '\n';
    return line;
}

QByteArray packageFileText(const QVector<PackageRow>& rows, bool withDescription, const QStringList& description,
                           bool withSeparator)
{
    QByteArray out;
    if (withDescription) {
        // An empty description still yields one bare "--" line; {"a","b"} gives "--a\n--b\n".
        if (description.isEmpty()) out += "--\n";
        for (const QString& line : description) out += "--" + line.toUtf8() + "\n";
    }
    out += "gOppoConfig = {\n";
    if (withSeparator) out += "  ----------------------play-----------------------\n";
    for (int i = 0; i < rows.size(); ++i) out += packagePlayLine(rows[i].play, rows[i].names, i + 1 == rows.size());
    // No line end follows the closing brace.
    out += "}";
    return out;
}

PackageSaveResult savePackageFile(const QString& rawName, const QStringList& description,
                                  const QVector<PackageRow>& rows)
{
    const QString name = rawName.trimmed();
    // The checks run in this order, all before the disk is touched: empty name, then the
    // letters-and-digits rule, then any row without names.
    if (name.isEmpty()) return PackageSaveResult::EmptyName;
    // The name becomes a file name: letters and digits only, as the editor's field allows.
    static const QRegularExpression safe("^[A-Za-z0-9]+$");
    if (!safe.match(name).hasMatch()) return PackageSaveResult::BadName;
    for (const PackageRow& row : rows) {
        if (row.names.isEmpty()) return PackageSaveResult::Incomplete;
    }
    // The result of mkpath is not checked; a missing folder surfaces as WriteFailed.
    QDir().mkpath("Team/lua_scripts/opponent");
    QString error;
    // Written with the description and without the separator comment.
    if (!writeFileAtomically(packageFilePath(name), packageFileText(rows, true, description, false), &error)) {
        PW_LOG_HERE(LOG_WARN, "write %s failed: %s\n", qPrintable(packageFilePath(name)), qPrintable(error));
        return PackageSaveResult::WriteFailed;
    }
    return PackageSaveResult::Saved;
}

PackageRewrite dropMissingScripts(const QString& path)
{
    PackageRewrite result;
    result.path = path;
    const PackageFile file = PackageFile::read(path);
    if (!file.opened()) {
        // An unreadable file is reported, not changed.
        result.outcome = PackageRewrite::LeftAlone;
        result.reason = QCoreApplication::translate("PackageFile", "it cannot be read");
        return result;
    }
    // A file without the table keeps the default Unchanged outcome and an empty dropped list.
    if (!file.hasTable()) return result; // not a package
    auto exists = [](const QString& play, const QString& name) {
        return QFileInfo(scriptDir("Default", play) + name + ".lua").isFile();
    };
    PackageSelection expected;
    for (const PackageFile::Entry& e : file.entries()) {
        QStringList kept;
        for (const PackageFile::Name& n : e.names) {
            if (exists(e.play, n.value)) kept << n.value;
            else result.dropped << e.play + ": " + n.value;
        }
        // For a play listed twice, the later entry replaces the earlier, and a play left with no
        // names is absent from expected.
        expected.remove(e.play);
        if (!kept.isEmpty()) expected.insert(e.play, kept);
    }
    // dropped is already filled here, so a file left alone still reports what would have been
    // taken out.
    if (!file.understood()) {
        result.outcome = PackageRewrite::LeftAlone;
        result.reason = file.issues().join("; ");
        return result;
    }
    // Nothing missing means nothing to write, and the outcome stays Unchanged.
    if (result.dropped.isEmpty()) return result;

    // Uses the same existence test as the loop above.
    const QByteArray out = file.without(exists);
    // The new text must read back as exactly the names that are kept.
    const PackageFile check = PackageFile::parse(out);
    // A result that does not parse, or reads back as a different selection, is logged and the file
    // stays as it was.
    if (!check.understood() || check.selection() != expected) {
        result.outcome = PackageRewrite::LeftAlone;
        result.reason =
            QCoreApplication::translate("PackageFile", "the shortened table would not read back as intended");
        PW_LOG(LOG_WARN, "WARN dropMissingScripts():", "%s: rewrite does not read back; left unchanged\n",
               qPrintable(path));
        return result;
    }
    QString error;
    // This write is the only change made to the file; its failure reason goes to the operator.
    if (!writeFileAtomically(path, out, &error)) {
        result.outcome = PackageRewrite::Failed;
        result.reason = error;
        PW_LOG(LOG_WARN, "WARN dropMissingScripts():", "rewrite %s failed: %s\n", qPrintable(path), qPrintable(error));
        return result;
    }
    result.outcome = PackageRewrite::Rewritten;
    return result;
}

namespace {

// A template line without the quoted reference (and the separator after it);
// empty when nothing but blanks, separators or a comment would be left.
QByteArray withoutReference(const QByteArray& line, const QByteArray& ref, bool* found)
{
    *found = false;
    QByteArray out = line;
    // Both quote styles are tried and every occurrence is removed. With ref Package/A/x, the line
    // `  "Package/A/x", "Package/A/y",` becomes `  "Package/A/y",`.
    for (const char quote : {'"', '\''}) {
        const QByteArray literal = quote + ref + quote;
        int at;
        while ((at = out.indexOf(literal)) >= 0) {
            *found = true;
            int end = at + literal.size();
            while (end < out.size() && (out[end] == ' ' || out[end] == '\t')) ++end;
            if (end < out.size() && (out[end] == ',' || out[end] == ';')) ++end;
            while (end < out.size() && (out[end] == ' ' || out[end] == '\t')) ++end;
            out.remove(at, end - at);
        }
    }
    // A line without the reference is returned as it was, even when blank.
    if (!*found) return line;
    QByteArray code = out;
    const int comment = code.indexOf("--");
    // Whether anything is left is judged on the code before "--", so a line left with only a
    // comment is dropped along with it.
    if (comment >= 0) code.truncate(comment);
    if (code.trimmed().isEmpty()) return QByteArray();
    return out;
}

} // namespace

bool removeFromTemplates(const QString& reference, QString* error)
{
    if (reference.isEmpty()) {
        if (error) *error = QCoreApplication::translate("PackageFile", "no script was named");
        return false;
    }
    const QByteArray ref = reference.toUtf8();
    QStringList failures;
    // Each template is handled on its own; a failure on one does not stop the other.
    for (const char* path : {"Template/Config_yellow.lua", "Template/Config_blue.lua"}) {
        if (!QFileInfo::exists(path)) continue; // an absent template stays absent
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            failures << QString("%1: %2").arg(path, f.errorString());
            continue;
        }
        const QByteArray original = f.readAll();
        f.close();
        // Splitting on '\n' and rejoining with no line end after the last piece gives back the
        // same bytes when nothing is removed, including a final line end.
        const QList<QByteArray> parts = original.split('\n');
        QByteArray out;
        bool removing = false;
        for (int i = 0; i < parts.size(); ++i) {
            QByteArray line = parts[i];
            const bool last = i + 1 == parts.size();
            // The flag is raised before the test below, so the gRefPlayTable line itself is edited
            // too. The gBayesPlayTable line ends the block and is kept as it is. If that line
            // never comes, the block runs to the end of the file.
            if (line.contains("gRefPlayTable")) removing = true;
            if (line.contains("gBayesPlayTable")) {
                removing = false;
            } else if (removing) {
                bool found = false;
                line = withoutReference(line, ref, &found);
                // Only lines emptied by the removal are dropped; lines that were already blank are
                // kept.
                if (found && line.isEmpty()) continue;
            }
            out += line;
            if (!last) out += '\n';
        }
        // A template without the reference is not rewritten.
        if (out == original) continue;
        QString why;
        if (!writeFileAtomically(path, out, &why)) {
            PW_LOG_HERE(LOG_WARN, "rewrite %s failed: %s\n", path, qPrintable(why));
            failures << QString("%1: %2").arg(path, why);
        }
    }
    // error receives an empty string on success.
    if (error) *error = failures.join("\n");
    return failures.isEmpty();
}

QString cleanPackageName(const QString& typed, QString* removed)
{
    QString clean;
    QString gone;
    for (const QChar c : typed) {
        // Only ASCII letters and digits are kept, and each other character is reported once in
        // first-seen order: "my pkg!!" gives "mypkg" with removed " !".
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) clean += c;
        else if (!gone.contains(c)) gone += c;
    }
    if (removed) *removed = gone;
    return clean;
}

bool isShippedPackage(const QString& name)
{
    QFile f("Team/lua_scripts/opponent/.shipped");
    // Without a readable list, only Default counts as shipped.
    if (!f.open(QIODevice::ReadOnly)) return name == "Default";
    for (const QByteArray& raw : f.readAll().split('\n')) {
        const QByteArray line = raw.trimmed();
        // Each entry is a whole trimmed line. Blank lines and lines starting with '#' are skipped,
        // and matching is exact and case-sensitive.
        if (!line.isEmpty() && !line.startsWith('#') && QString::fromUtf8(line) == name) return true;
    }
    return false;
}

QString pathFromBytes(const QByteArray& bytes)
{
    // A positive UTF-8 score selects UTF-8; any other score, 0 included, means GBK.
    return utf8Score(bytes) > 0 ? QString::fromUtf8(bytes) : decodeGbk(bytes);
}

static bool copyInto(const QString& file, const QString& dir, bool replace)
{
    const QFileInfo src(file);
    if (!src.exists() || !src.isFile()) return false;
    const QFileInfo dirInfo(dir);
    if (dirInfo.exists()) {
        if (!dirInfo.isDir()) return false;
    } else if (!QDir().mkpath(dir)) {
        return false;
    }
    const QString target = QDir(dir).filePath(src.fileName());
    if (!replace && QFileInfo::exists(target)) return false;
    // A file copied onto itself reaches this test only when replacing, and then succeeds without
    // writing.
    if (QFileInfo(target).absoluteFilePath() == src.absoluteFilePath()) return replace;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return false;
    // Written atomically: a failed replacement keeps the old target.
    return writeFileAtomically(target, in.readAll());
}

bool copyFileToDir(const QString& file, const QString& dir) { return copyInto(file, dir, false); }
bool copyFileToDirReplacing(const QString& file, const QString& dir) { return copyInto(file, dir, true); }
bool copyFileToDir(const QByteArray& file, const QByteArray& dir)
{
    return copyInto(pathFromBytes(file), pathFromBytes(dir), false);
}
bool copyFileToDirReplacing(const QByteArray& file, const QByteArray& dir)
{
    return copyInto(pathFromBytes(file), pathFromBytes(dir), true);
}

bool writeImportedScript(const QString& source, const QString& target, const QStringList& description, QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QByteArray out;
    // The new description comes first, one "--desc: " line each; readScriptHeader strips the space
    // again.
    for (const QString& line : description) out += "--desc: " + line.toUtf8() + "\n";
    bool inHeader = true;
    bool first = true;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        if (first && line.startsWith(kBom)) line.remove(0, kBom.size());
        first = false;
        // The source's own leading "--desc:" lines are dropped; later ones are kept as code.
        if (inHeader && line.startsWith("--desc:")) continue;
        inHeader = false;
        // Encoding is judged per line, so a file mixing UTF-8 and GBK lines comes out all UTF-8.
        if (detectTextEncoding(line) == TextEncoding::Gbk) line = decodeGbk(line).toUtf8();
        out += line;
    }
    // The whole source is read and closed before the target's directory is created or anything is
    // written.
    in.close();
    const QFileInfo t(target);
    if (!QDir().mkpath(t.absolutePath())) {
        if (error) *error = "cannot create " + t.absolutePath();
        return false;
    }
    return writeFileAtomically(target, out, error);
}
