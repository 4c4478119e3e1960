/*
 * Checks a source tree's #include lines against a layer table read from a Markdown document. parse
 * fills m_uses, a map from each folder to the folders it may use, and must run before check or
 * refusal, which read only that map. check walks src/, tools/ and bench/, maps each quoted include
 * to a unit (a src folder, or its ui/ part) and asks refusal whether the including unit may use
 * it. Angle-bracket includes are tested only for QtWidgets headers in widget-free units. Each
 * broken rule becomes one text line in the returned list.
 */
#include "LayerRules.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>

namespace {

// Folders with special standing: app may use every folder and no other folder may use it, widgets
// counts as widget code, and ui pages may always use resources.
const QString kApp = QStringLiteral("app");
const QString kWidgets = QStringLiteral("widgets");
const QString kResources = QStringLiteral("resources");

// "match/ui" is a ui part; "match" is not.
bool isUi(const QString& unit) { return unit.endsWith(QLatin1String("/ui")); }
// The first path segment: "match/ui" gives "match", and "match" gives itself.
QString folderOf(const QString& unit) { return unit.section(QLatin1Char('/'), 0, 0); }

// Headers generated into the build tree, and whose folder owns them.
QString generatedOwner(const QString& name)
{
    // Any name that is not a ".pb.h" header gives an empty string, which check reads as not
    // generated.
    if (name.endsWith(QLatin1String(".pb.h"))) return QStringLiteral("protocol");
    return QString();
}

} // namespace

bool LayerRules::parse(const QString& markdown, QString* error)
{
    // Cleared first so a second parse keeps no rows of the first; a parse that fails part way may
    // leave some rows behind.
    m_uses.clear();
    bool inLayers = false;
    bool sawHeader = false;
    const QRegularExpression tick(QStringLiteral("`([a-z]+)`"));
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        // Only the section titled exactly "## Layers" is read. The next level-two heading after it
        // ends the scan, and tables under other headings are ignored.
        if (line.startsWith(QLatin1String("## "))) {
            if (inLayers) break;
            inLayers = line == QLatin1String("## Layers");
            continue;
        }
        if (!inLayers || !line.startsWith(QLatin1Char('|'))) continue;
        // "| `match` | the rules | `settings`, `base` |" splits into an empty cell before the
        // first pipe, three cells, and an empty cell after the last pipe; dropping both empties
        // leaves three cells.
        QStringList cells = line.split(QLatin1Char('|'));
        cells.removeFirst();
        if (!cells.isEmpty() && cells.last().trimmed().isEmpty()) cells.removeLast();
        if (!sawHeader) {
            sawHeader = true; // the header row
            continue;
        }
        // Separator rows are skipped wherever they appear, with or without a space after the pipe.
        if (line.startsWith(QLatin1String("|---")) || line.startsWith(QLatin1String("| ---"))) continue;
        // Row errors give 1-based line numbers of the Markdown text.
        if (cells.size() < 2) {
            *error = QStringLiteral("line %1: a row needs a folder and what it may use").arg(i + 1);
            return false;
        }
        // Only the first backticked lowercase name in the first cell counts. A later row for the
        // same folder replaces the earlier one.
        const auto folder = tick.match(cells.first());
        if (!folder.hasMatch()) {
            *error = QStringLiteral("line %1: the first cell names no folder in backticks").arg(i + 1);
            return false;
        }
        QStringList uses;
        // Every backticked lowercase name in the last cell is a folder it may use. "—", or any
        // cell without backticks, means it may use none.
        auto it = tick.globalMatch(cells.last());
        while (it.hasNext()) uses << it.next().captured(1);
        m_uses.insert(folder.captured(1), uses);
    }
    if (m_uses.isEmpty()) {
        *error = QStringLiteral("no table under \"## Layers\"");
        return false;
    }
    // Every allowed folder must have its own row, so each name in the map's lists is also one of
    // its keys.
    for (auto it = m_uses.cbegin(); it != m_uses.cend(); ++it) {
        for (const QString& used : it.value()) {
            if (!m_uses.contains(used)) {
                *error = QStringLiteral("`%1` may use `%2`, which has no row of its own").arg(it.key(), used);
                return false;
            }
        }
    }
    return true;
}

bool LayerRules::mayUseFolder(const QString& folder, const QString& target) const
{
    // This is not transitive. With match → settings and settings → base, match may use base only
    // if its own row lists base.
    return folder == target || m_uses.value(folder).contains(target);
}

QString LayerRules::unitOfSrcFile(const QString& relPath) const
{
    // relPath: "match/ui/RefereePage.cpp"
    const QStringList parts = relPath.split(QLatin1Char('/'));
    // A path needs at least three parts to count as a ui part. "match/ui/Page.h" gives "match/ui",
    // a file named "match/ui" gives "match", and a path without a slash gives itself.
    if (parts.size() >= 3 && parts[1] == QLatin1String("ui")) return parts[0] + QStringLiteral("/ui");
    return parts[0];
}

QString LayerRules::refusal(const QString& from, const QString& to) const
{
    const QString fromFolder = folderOf(from);
    const QString toFolder = folderOf(to);
    // Order matters. An unknown target is refused first, then any use of app from outside it. Only
    // after that are app and a unit using itself let through, so app may use every known unit, ui
    // and widgets ones included.
    if (!m_uses.contains(toFolder)) return QStringLiteral("`%1` is not a folder of the layer table").arg(toFolder);
    if (toFolder == kApp && fromFolder != kApp) return QStringLiteral("nothing includes app/, the composition root");
    if (fromFolder == kApp || from == to) return QString();
    if (!m_uses.contains(fromFolder)) return QStringLiteral("`%1` is not a folder of the layer table").arg(fromFolder);

    const bool fromUi = isUi(from);
    // Widget code is a ui part or the widgets folder, and nothing else may include either. So
    // "match" including "match/ui" is refused here, although both are in the same folder.
    const bool fromWidgetSide = fromUi || fromFolder == kWidgets;
    if (!fromWidgetSide && (isUi(to) || toFolder == kWidgets))
        return QStringLiteral("`%1` is widget-free and may not use `%2`").arg(from, to);
    if (fromUi) {
        // A page uses its own core, what that core may use (and their pages),
        // and the shared widgets and pictures.
        if (toFolder == fromFolder || toFolder == kWidgets || toFolder == kResources) return QString();
        // mayUseFolder compares folders, so this also lets a page reach the ui parts of those
        // cores. For example, match/ui may use settings/ui when match lists settings.
        if (mayUseFolder(fromFolder, toFolder)) return QString();
        return QStringLiteral("`%1` may use only `%2`, what `%2` may use, widgets and resources").arg(from, fromFolder);
    }
    // Non-ui code, widgets included, follows only its folder's row. For settings with row base,
    // including match gives "`settings` may use only `base`"; an empty row gives "may use only
    // itself".
    if (mayUseFolder(fromFolder, toFolder)) return QString();
    return QStringLiteral("`%1` may use only %2")
        .arg(fromFolder,
             m_uses.value(fromFolder).isEmpty()
                 ? QStringLiteral("itself")
                 : QLatin1Char('`') + m_uses.value(fromFolder).join(QStringLiteral("`, `")) + QLatin1Char('`'));
}

QStringList LayerRules::check(const QString& root, const QSet<QString>& widgetHeaders) const
{
    QStringList problems;
    const QDir rootDir(root);
    // Captures the delimiter and the name. "#  include <QtWidgets/QLabel>" gives "<" and
    // "QtWidgets/QLabel", and only blanks may come before the "#".
    const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*([<\"])([^>\"]+)[>\"]"));

    // Bare header names a src folder exports (scriptlib's own headers).
    QMap<QString, QString> srcHeaderOwner;
    {
        // If two src units hold a header of the same file name, the one the iterator reaches last
        // wins.
        QDirIterator it(rootDir.filePath(QStringLiteral("src")), {QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString rel = QDir(rootDir.filePath(QStringLiteral("src"))).relativeFilePath(it.next());
            srcHeaderOwner.insert(QFileInfo(rel).fileName(), unitOfSrcFile(rel));
        }
    }

    for (const QString& top : {QStringLiteral("src"), QStringLiteral("tools"), QStringLiteral("bench")}) {
        QDirIterator it(rootDir.filePath(top), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = rootDir.relativeFilePath(path);
            // inTop is the path below the top folder. "tools/ctl/Main.cpp" gives "ctl/Main.cpp",
            // so the unit becomes "tools/ctl".
            const QString inTop = rel.mid(top.size() + 1);
            const QString dirOfFile = QFileInfo(path).absolutePath();
            // src files belong to a unit; a tool or benchmark is its own folder.
            const bool isSrc = top == QLatin1String("src");
            const QString unit =
                isSrc ? unitOfSrcFile(inTop) : top + QLatin1Char('/') + inTop.section(QLatin1Char('/'), 0, 0);
            // Only src folders other than ui parts, widgets and app are widget-free; tools and
            // benchmarks may use QtWidgets.
            const bool widgetFree = isSrc && !isUi(unit) && folderOf(unit) != kWidgets && folderOf(unit) != kApp;

            QFile file(path);
            // An unreadable file counts as one problem, and its includes go unchecked.
            if (!file.open(QIODevice::ReadOnly)) {
                problems << QStringLiteral("%1: cannot be read").arg(rel);
                continue;
            }
            QTextStream in(&file);
            int lineNo = 0;
            while (!in.atEnd()) {
                const QString line = in.readLine();
                ++lineNo;
                const auto m = include.match(line);
                if (!m.hasMatch()) continue;
                const QString name = m.captured(2);
                // Each report repeats the include with its own delimiters and a 1-based line
                // number, as in src/a.cpp:3: includes "b.h": reason.
                const auto report = [&](const QString& why) {
                    problems << QStringLiteral("%1:%2: includes %3: %4")
                                    .arg(rel)
                                    .arg(lineNo)
                                    .arg(m.captured(1) == QLatin1String("<")
                                             ? QLatin1Char('<') + name + QLatin1Char('>')
                                             : QLatin1Char('"') + name + QLatin1Char('"'),
                                         why);
                };
                if (m.captured(1) == QLatin1String("<")) {
                    // Both <QLabel> and <QtWidgets/QLabel> are matched against the header set. No
                    // angle-bracket include, Qt or system, is ever checked against the layer
                    // table.
                    const QString header = name.startsWith(QLatin1String("QtWidgets/")) ? name.mid(10) : name;
                    if (widgetFree && (name.startsWith(QLatin1String("QtWidgets/")) || widgetHeaders.contains(header)))
                        report(QStringLiteral("`%1` is widget-free: QtWidgets belongs in a ui/ folder").arg(unit));
                    continue;
                }
                // Which unit the quoted include belongs to.
                QString target;
                const QString first = name.section(QLatin1Char('/'), 0, 0);
                // A path whose first segment has a row names its unit directly, whether or not the
                // file exists. "match/ui/Page.h" gives "match/ui", and "match/Rules.h" gives
                // "match".
                if (name.contains(QLatin1Char('/')) && m_uses.contains(first)) {
                    target =
                        name.section(QLatin1Char('/'), 1, 1) == QLatin1String("ui") && name.count(QLatin1Char('/')) >= 2
                            ? first + QStringLiteral("/ui")
                            : first;
                } else if (QFileInfo::exists(QDir(dirOfFile).filePath(name))) {
                    // Otherwise the name is tried relative to the including file. A hit under src/
                    // is charged to that unit, so "../settings/Store.h" from src/match gives
                    // "settings".
                    const QString resolved = QDir::cleanPath(QDir(dirOfFile).filePath(name));
                    const QString resolvedRel = rootDir.relativeFilePath(resolved);
                    if (resolvedRel.startsWith(QLatin1String("src/"))) {
                        target = unitOfSrcFile(resolvedRel.mid(4));
                    } else if (!isSrc && !resolvedRel.startsWith(unit + QLatin1Char('/'))) {
                        // From tools/ctl, "../peer/Peer.h" resolves to tools/peer/Peer.h, which
                        // lies outside "tools/ctl/", so it is reported. A src file that resolves
                        // outside src/ is passed over, as a file of its own folder is.
                        report(QStringLiteral("tools and benchmarks use the libraries, never each other"));
                        continue;
                    } else {
                        continue; // the file's own folder
                    }
                } else if (!generatedOwner(name).isEmpty()) {
                    target = generatedOwner(name);
                } else if (srcHeaderOwner.contains(QFileInfo(name).fileName()) && !name.contains(QLatin1Char('/'))) {
                    // Only bare names are looked up here; a name with a slash that did not match
                    // the table never reaches this lookup.
                    target = srcHeaderOwner.value(name);
                } else {
                    // Another tool's or benchmark's header reached through an include path.
                    bool foreign = false;
                    // A file of this name anywhere under tools/ or bench/ is reported. Any other
                    // unresolved name, such as a system header, is passed over.
                    for (const QString& other : {QStringLiteral("tools"), QStringLiteral("bench")}) {
                        QDirIterator o(rootDir.filePath(other), {QFileInfo(name).fileName()}, QDir::Files,
                                       QDirIterator::Subdirectories);
                        if (o.hasNext()) foreign = true;
                    }
                    if (foreign) report(QStringLiteral("tools and benchmarks use the libraries, never each other"));
                    continue;
                }
                // Tools and benchmarks may use any library unit, so app is the only target refused
                // to them.
                if (!isSrc) {
                    if (folderOf(target) == kApp) report(QStringLiteral("nothing includes app/, the composition root"));
                    continue;
                }
                // src files are judged by refusal, and an empty answer means the include is
                // allowed.
                const QString why = refusal(unit, target);
                if (!why.isEmpty()) report(why);
            }
        }
    }
    return problems;
}
