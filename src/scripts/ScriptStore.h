#pragma once

// The script tree under "Team": directories, file listings, script headers
// and the package file format. Everything here resolves paths against the
// current directory (the application directory in the console).

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

// The sixteen plays in their fixed order.
const QStringList& playNameList();

// Directory of a play's scripts: "Root" is the tree root, an empty type the
// test tree, anything else the formal tree.
QString scriptDir(const QString& type, const QString& name);

// Paths of the regular files of dir (no links), sorted by name ignoring case.
QStringList listRegularFiles(const QString& dir);

// "Package/" + play + "/" + bash, the engine's reference to a formal script.
QString scriptReference(const QString& play, const QString& bash);

// Selection of one package: play name (as written in the file) -> chosen bash names.
using PackageSelection = QMap<QString, QStringList>;

struct PackageParse {
    bool opened = false;     // the file could be read
    bool hasTable = false;   // a "gOppoConfig = {" was seen
    bool understood = false; // nothing in it was beyond the reader (it may be rewritten)
    QStringList issues;      // why not, one text per problem
    PackageSelection selection;
    QStringList bareKeys; // plays with an empty list
};

// Reads a package file (any layout the Lua syntax allows for the table);
// names whose script file no longer exists under the formal tree are dropped.
PackageParse parsePackageFile(const QString& path);

// What a package rewrite did with one file.
struct PackageRewrite {
    enum Outcome { Unchanged, Rewritten, LeftAlone, Failed };
    Outcome outcome = Unchanged;
    QString path;
    QStringList dropped; // "Play: name" of every name taken out (or that would have been)
    QString reason;      // LeftAlone / Failed: why, for the operator
};

// Takes the names whose script file no longer exists out of a package file,
// leaving everything else (layout, comments, description) as it was. A file
// the reader does not fully understand is never written (LeftAlone).
PackageRewrite dropMissingScripts(const QString& path);

// The engine-side fallback for a play line with bare braces: the names listed
// in the first "getOpponentScript" call of the play's main script.
QStringList readOpponentScriptNames(const QString& mainScriptPath, const QString& play);

bool isPackageFile(const QString& path);
// Base names of the valid package files (regular "*.lua" files that pass
// isPackageFile), sorted by name ignoring case.
QStringList listPackageNames();
int readPackageDescription(const QString& path, QStringList& lines);

struct ScriptHeader {
    QString description;       // "--desc:" lines joined with "\n"
    QStringList declaredNames; // from 'name = "..."' lines after the header
    quint32 modified = 0;      // seconds since 1970
};
ScriptHeader readScriptHeader(const QString& path);

// One play row of a package: play name and chosen bash names in order.
struct PackageRow {
    QString play;
    QStringList names;
};

// "\tPlay\t\t\t= {\"a\",\"b\"}," (comma unless last).
QByteArray packagePlayLine(const QString& play, const QStringList& names, bool last);
// A whole package file: description lines (when withDescription), the table,
// the optional separator comment of the game-mode writer, the closing brace.
QByteArray packageFileText(const QVector<PackageRow>& rows, bool withDescription, const QStringList& description,
                           bool withSeparator);

// A package name keeps letters and digits only (it becomes a file name);
// removed gets the characters that were taken out, each once.
QString cleanPackageName(const QString& typed, QString* removed = nullptr);

// Packages that came with the console (listed in the opponent folder's
// ".shipped" file; "Default" when there is no such file).
bool isShippedPackage(const QString& name);

enum class PackageSaveResult { Saved, EmptyName, BadName, Incomplete, WriteFailed };

// The package editor's save: refuses an empty or unsafe name and a row with no
// chosen bash before anything touches the disk; writes the file atomically.
// The translated title of "Default" must be mapped back by the caller.
PackageSaveResult savePackageFile(const QString& name, const QStringList& description, const QVector<PackageRow>& rows);

QString packageFilePath(const QString& package);

// The leading "--" description lines of a package file, as they are on disk
// (each ending with a line end); empty when the file is absent.
QByteArray packageDescriptionBytes(const QString& path);

// Removes a script reference (as a whole quoted name) from the gRefPlayTable
// block of both templates; false, with the reason in error, when a template
// could not be rewritten or the reference is empty.
bool removeFromTemplates(const QString& reference, QString* error = nullptr);

// Copies file into dir (created with its parents when missing). The plain
// variant fails when the target exists; both write the target atomically.
bool copyFileToDir(const QString& file, const QString& dir);
bool copyFileToDirReplacing(const QString& file, const QString& dir);
bool copyFileToDir(const QByteArray& file, const QByteArray& dir);
bool copyFileToDirReplacing(const QByteArray& file, const QByteArray& dir);
// Paths that arrive as bytes: UTF-8 when they score as UTF-8, else GBK.
QString pathFromBytes(const QByteArray& bytes);

// Training import: writes target with a fresh "--desc:" header followed by the
// source's lines without its own header; GBK lines become UTF-8.
bool writeImportedScript(const QString& source, const QString& target, const QStringList& description,
                         QString* error = nullptr);
