#include "scripts/ScriptStore.h"

#include "app/AtomicFile.h"
#include "app/Logger.h"
#include "app/TextEncoding.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QByteArray kBom("\xEF\xBB\xBF");

// Blanks, tabs, form feeds, vertical tabs, CR and LF.
QString trimSpace(const QString& s)
{
    int b = 0;
    int e = s.size();
    auto space = [](QChar c) {
        return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\r' || c == '\n';
    };
    while (b < e && space(s[b])) ++b;
    while (e > b && space(s[e - 1])) --e;
    return s.mid(b, e - b);
}

QString decodeAs(const QByteArray& bytes, bool gbk)
{
    return gbk ? decodeGbk(bytes) : QString::fromUtf8(bytes);
}

QString readDecoded(const QString& path, bool* ok)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *ok = false;
        return QString();
    }
    *ok = true;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith(kBom)) bytes.remove(0, kBom.size());
    return detectFileEncoding(path) == TextEncoding::Gbk ? decodeGbk(bytes) : QString::fromUtf8(bytes);
}

QStringList existingNames(const QString& play, const QStringList& parts)
{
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
        QT_TRANSLATE_NOOP("Config", "BackDef"),
        QT_TRANSLATE_NOOP("Config", "BackKick"),
        QT_TRANSLATE_NOOP("Config", "CornerDef"),
        QT_TRANSLATE_NOOP("Config", "CornerKick"),
        QT_TRANSLATE_NOOP("Config", "FrontDef"),
        QT_TRANSLATE_NOOP("Config", "FrontKick"),
        QT_TRANSLATE_NOOP("Config", "KickOff"),
        QT_TRANSLATE_NOOP("Config", "KickOffDef"),
        QT_TRANSLATE_NOOP("Config", "MiddleDef"),
        QT_TRANSLATE_NOOP("Config", "MiddleKick"),
        QT_TRANSLATE_NOOP("Config", "NormalPlay"),
        QT_TRANSLATE_NOOP("Config", "PenaltyDef"),
        QT_TRANSLATE_NOOP("Config", "PenaltyKick"),
        QT_TRANSLATE_NOOP("Config", "GameStop"),
        QT_TRANSLATE_NOOP("Config", "PlaceBall"),
        QT_TRANSLATE_NOOP("Config", "PlaceBallDef"),
    };
    return names;
}

QString scriptDir(const QString& type, const QString& name)
{
    if (name == "Root") return "Team/lua_scripts/";
    if (type.isEmpty()) return "Team/lua_scripts/play/Test/" + name + "/";
    return "Team/lua_scripts/play/Package/" + name + "/";
}

QStringList listRegularFiles(const QString& dir)
{
    QDir d(dir);
    if (!d.exists()) return {};
    QStringList out;
    const QFileInfoList entries = d.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot,
                                                  QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : entries) {
        if (fi.isFile() && !fi.isSymLink()) out << fi.filePath();
    }
    return out;
}

QString scriptReference(const QString& play, const QString& bash)
{
    return "Package/" + play + "/" + bash;
}

QString packageFilePath(const QString& package)
{
    return "Team/lua_scripts/opponent/" + package + ".lua";
}

QByteArray packageDescriptionBytes(const QString& path)
{
    QByteArray out;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return out;
    bool first = true;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        QByteArray probe = line;
        if (first && probe.startsWith(kBom)) probe.remove(0, kBom.size());
        first = false;
        if (!probe.startsWith("--")) break;
        if (!line.endsWith('\n')) line += '\n';
        out += line;
    }
    return out;
}

PackageParse parsePackageFile(const QString& path)
{
    PackageParse result;
    bool ok = false;
    const QString text = readDecoded(path, &ok);
    if (!ok) return result;
    result.opened = true;

    bool inTable = false;
    for (QString line : text.split('\n')) {
        QString comment;
        const int dash = line.indexOf("--");
        if (dash >= 0) {
            comment = line.mid(dash);
            line.truncate(dash);
        }
        if (!inTable) {
            if (line.startsWith("gOppoConfig")) {
                inTable = true;
                result.hasTable = true;
            }
            continue;
        }
        if (line.startsWith('}')) break;
        const int eq = line.indexOf('=');
        if (eq < 0) continue;
        const QString key = trimSpace(line.left(eq));
        const int q1 = line.indexOf('"');
        const int q2 = line.lastIndexOf('"');
        if (q1 >= 0 && q2 != q1) {
            result.selection[key] = existingNames(key, line.mid(q1 + 1, q2 - q1 - 1).split("\",\""));
            continue;
        }
        const int b1 = line.indexOf('{');
        const int b2 = line.lastIndexOf('}');
        if (b1 >= 0 && b2 > b1) {
            if (!comment.isEmpty())
                result.selection[key] = existingNames(key, (comment + line.mid(b1, b2 - b1 + 1)).split("\",\""));
            else
                result.bareKeys << key;
        }
    }
    return result;
}

QStringList readOpponentScriptNames(const QString& mainScriptPath, const QString& play)
{
    QFile f(mainScriptPath);
    if (!f.open(QIODevice::ReadOnly)) return {};
    while (!f.atEnd()) {
        QString line = decodeText(f.readLine());
        const int dash = line.indexOf("--");
        if (dash >= 0) line.truncate(dash);
        const int at = line.indexOf("getOpponentScript");
        if (at < 0) continue;
        const int q1 = line.indexOf('"', at);
        const int q2 = line.lastIndexOf('"');
        if (q1 < 0 || q2 <= q1) continue;
        return existingNames(play, line.mid(q1 + 1, q2 - q1 - 1).split("\",\""));
    }
    return {};
}

bool isPackageFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QByteArray bytes = f.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    if (!bytes.contains("gOppoConfig")) return false;
    static const char* const required[] = {"BackDef", "BackKick", "CornerDef", "CornerKick", "FrontDef",
                                           "FrontKick", "KickOff", "KickOffDef", "MiddleDef", "MiddleKick",
                                           "NormalPlay", "PenaltyDef", "PenaltyKick"};
    for (const char* play : required) {
        if (!bytes.contains(play)) return false;
    }
    return true;
}

QStringList listPackageNames()
{
    QStringList names;
    const QFileInfoList files = QDir("Team/lua_scripts/opponent")
                                    .entryInfoList(QStringList() << "*.lua", QDir::Files | QDir::NoSymLinks,
                                                   QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : files) {
        if (fi.isFile() && isPackageFile(fi.filePath())) names << fi.completeBaseName();
    }
    return names;
}

int readPackageDescription(const QString& path, QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return 0;
    int count = 0;
    while (!f.atEnd()) {
        QByteArray line = f.readLine(4096); // at most 4095 bytes, as a C line buffer
        if (line.startsWith(kBom)) {
            line.remove(0, kBom.size());
        } else if (!line.isEmpty() && static_cast<unsigned char>(line[0]) == 0xEF) {
            break;
        }
        if (!line.startsWith("--")) break;
        const QByteArray body = line.mid(2);
        lines << decodeText(body).trimmed();
        ++count;
    }
    return count;
}

ScriptHeader readScriptHeader(const QString& path)
{
    ScriptHeader header;
    QFileInfo info(path);
    header.modified = static_cast<quint32>(info.lastModified().toSecsSinceEpoch());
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
        if (inHeader && line.startsWith("--desc:")) {
            QByteArray body = line.mid(7);
            while (body.endsWith('\n') || body.endsWith('\r')) body.chop(1);
            int b = 0;
            int e = body.size();
            while (b < e && (body[b] == ' ' || body[b] == '\t')) ++b;
            while (e > b && (body[e - 1] == ' ' || body[e - 1] == '\t')) --e;
            desc << decodeAs(body.mid(b, e - b), gbk);
            continue;
        }
        inHeader = false;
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
    if (!last) line += ',';
    line += '\n';
    return line;
}

QByteArray packageFileText(const QVector<PackageRow>& rows, bool withDescription,
                           const QStringList& description, bool withSeparator)
{
    QByteArray out;
    if (withDescription) {
        if (description.isEmpty()) out += "--\n";
        for (const QString& line : description) out += "--" + line.toUtf8() + "\n";
    }
    out += "gOppoConfig = {\n";
    if (withSeparator) out += "  ----------------------play-----------------------\n";
    for (int i = 0; i < rows.size(); ++i) out += packagePlayLine(rows[i].play, rows[i].names, i + 1 == rows.size());
    out += "}";
    return out;
}

PackageSaveResult savePackageFile(const QString& rawName, const QStringList& description,
                                  const QVector<PackageRow>& rows)
{
    const QString name = rawName.trimmed();
    if (name.isEmpty()) return PackageSaveResult::EmptyName;
    // The name becomes a file name: letters and digits only, as the editor's field allows.
    static const QRegularExpression safe("^[A-Za-z0-9]+$");
    if (!safe.match(name).hasMatch()) return PackageSaveResult::BadName;
    for (const PackageRow& row : rows) {
        if (row.names.isEmpty()) return PackageSaveResult::Incomplete;
    }
    QDir().mkpath("Team/lua_scripts/opponent");
    QString error;
    if (!writeFileAtomically(packageFilePath(name), packageFileText(rows, true, description, false), &error)) {
        PW_LOG(LOG_WARN, "WARN savePackageFile():", "write %s failed: %s\n",
               qPrintable(packageFilePath(name)), qPrintable(error));
        return PackageSaveResult::WriteFailed;
    }
    return PackageSaveResult::Saved;
}

bool removeFromTemplates(const QString& reference)
{
    if (reference.isEmpty()) return false;
    const QByteArray ref = reference.toUtf8();
    bool ok = true;
    for (const char* path : {"Template/Config_yellow.lua", "Template/Config_blue.lua"}) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue; // an absent template stays absent
        const QList<QByteArray> parts = f.readAll().split('\n');
        f.close();
        QByteArray out;
        bool removing = false;
        for (int i = 0; i < parts.size(); ++i) {
            const QByteArray& line = parts[i];
            if (i + 1 == parts.size()) {
                out += line;
                break;
            }
            if (line.contains("gRefPlayTable")) removing = true;
            if (line.contains("gBayesPlayTable")) removing = false;
            else if (removing && line.contains(ref)) continue;
            out += line + '\n';
        }
        QString error;
        if (!writeFileAtomically(path, out, &error)) {
            PW_LOG(LOG_WARN, "WARN removeFromTemplates():", "rewrite %s failed: %s\n", path, qPrintable(error));
            ok = false;
        }
    }
    return ok;
}

QString pathFromBytes(const QByteArray& bytes)
{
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

bool writeImportedScript(const QString& source, const QString& target, const QStringList& description,
                         QString* error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error) *error = in.errorString();
        return false;
    }
    QByteArray out;
    for (const QString& line : description) out += "--desc: " + line.toUtf8() + "\n";
    bool inHeader = true;
    bool first = true;
    while (!in.atEnd()) {
        QByteArray line = in.readLine();
        if (first && line.startsWith(kBom)) line.remove(0, kBom.size());
        first = false;
        if (inHeader && line.startsWith("--desc:")) continue;
        inHeader = false;
        if (detectTextEncoding(line) == TextEncoding::Gbk) line = decodeGbk(line).toUtf8();
        out += line;
    }
    in.close();
    const QFileInfo t(target);
    if (!QDir().mkpath(t.absolutePath())) {
        if (error) *error = "cannot create " + t.absolutePath();
        return false;
    }
    return writeFileAtomically(target, out, error);
}
