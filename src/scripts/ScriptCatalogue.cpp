/*
 * Builds and keeps the in-memory catalogue of plays, their bash scripts and the opponent packages.
 * loadPlayCatalogue() fills the play lists from playNameList() and the Default script folders,
 * then gives each package file its own copy of that play tree through addPackage().
 * readTeamStrategy() and rewritePackageFiles() both read each package file's selection; the second
 * does so after dropping missing scripts. Package paths are relative, so the startup directory is
 * entered first, and buildCatalogue() reads strategies before the play tree. current() hands out
 * the catalogue Config holds, or else a fallback built once.
 */
#include "scripts/ScriptCatalogue.h"

#include "settings/Config.h"
#include "base/Logger.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <memory>

// The lists are parallel, so an entry is taken out at the same index in each; a shorter list is
// trimmed only if it reaches that index.
void PlayScripts::remove(const QString& bash)
{
    const int i = bashNames.indexOf(bash);
    if (i < 0) return;
    bashNames.removeAt(i);
    if (i < descriptions.size()) descriptions.removeAt(i);
    if (i < declaredNames.size()) declaredNames.removeAt(i);
    if (i < modified.size()) modified.remove(i);
}

void PlayScripts::add(const QString& bash, const ScriptHeader& header)
{
    // Removing first keeps each bash name listed once. The entry is then appended at the end of
    // every list.
    remove(bash);
    bashNames << bash;
    descriptions << header.description;
    // The last declared name in the header wins; a header with no declared names falls back to the
    // bash name.
    declaredNames << (header.declaredNames.isEmpty() ? bash : header.declaredNames.last());
    modified << header.modified;
}

void PackageCatalogue::removeBash(const QString& play, const QString& bash)
{
    auto it = plays.find(play);
    if (it != plays.end()) it->remove(bash);
}

void PackageCatalogue::addBash(const QString& play, const QString& bash, const ScriptHeader& header)
{
    auto it = plays.find(play);
    if (it == plays.end()) {
        PlayScripts fresh;
        fresh.name = play;
        // A play unknown to this package gets a record with a translated title. It joins names and
        // titles unless it is already listed there.
        fresh.title = QCoreApplication::translate("Config", play.toUtf8().constData());
        it = plays.insert(play, fresh);
        if (!names.contains(play)) {
            names << play;
            titles << fresh.title;
        }
    }
    it->add(bash, header);
}

ScriptCatalogue::ScriptCatalogue(const QString& startupDirectory) : m_startupDirectory(startupDirectory) {}

void ScriptCatalogue::enterStartupDirectory() const
{
    if (!m_startupDirectory.isEmpty()) QDir::setCurrent(m_startupDirectory);
}

QStringList ScriptCatalogue::opponentFiles() const
{
    QDir dir("Team/lua_scripts/opponent");
    return dir.entryList(QStringList() << "*.lua", QDir::Files, QDir::Name);
}

void ScriptCatalogue::readTeamStrategy()
{
    // Selections are rebuilt from scratch. A package is named after its file without the last
    // suffix, so "x.v2.lua" is package "x.v2".
    m_selections.clear();
    enterStartupDirectory();
    for (const QString& file : opponentFiles()) {
        const QString base = QFileInfo(file).completeBaseName();
        const QString path = packageFilePath(base);
        const PackageParse parsed = parsePackageFile(path);
        if (!parsed.opened) {
            PW_LOG(LOG_WARN, "WARN Config::readTeamStrategy():",
                   "SingleTeamStrategyWidget::readTeamStrategy(): open strategy file(%s) failed!", qPrintable(path));
            // The first file that cannot be opened stops the loop, leaving only the selections of
            // earlier files.
            return;
        }
        m_selections[base] = parsed.selection;
    }
}

void ScriptCatalogue::loadPlayCatalogue()
{
    // Unlike readTeamStrategy(), this method does not enter the startup directory, so the package
    // listing depends on the current directory.
    const QStringList packages = opponentFiles();
    m_titles.clear();
    m_names.clear();
    m_plays.clear();
    m_packageNames.clear();
    m_packages.clear();
    for (const QString& play : playNameList()) {
        m_names << play;
        m_titles << QCoreApplication::translate("Config", play.toUtf8().constData());
    }
    for (int i = 0; i < m_names.size(); ++i) {
        const QString& play = m_names[i];
        PlayScripts record;
        record.title = m_titles[i];
        record.name = play;
        for (const QString& path : listRegularFiles(scriptDir("Default", play))) {
            const QFileInfo fi(path);
            // Only Lua files can be referenced by the engine (every reference adds ".lua").
            if (fi.suffix().compare("lua", Qt::CaseInsensitive) != 0) continue;
            // Only a main script with the exact lower-case suffix is skipped. For play Kick,
            // "Kick.lua" is skipped, but "Kick.LUA" is listed as bash Kick.
            if (fi.completeBaseName() == play && fi.suffix() == "lua") continue; // the play's main script
            // The bash name is the text before the first dot, so "Pass.v2.lua" is listed as Pass,
            // and ".x.lua" gives an empty name and is skipped.
            const QString bash = fi.fileName().section('.', 0, 0);
            if (bash.isEmpty()) continue;
            // The header gives the description the pages show; the declared name
            // stays the file's name (that is what references use).
            const ScriptHeader header = readScriptHeader(path);
            record.bashNames << bash;
            record.descriptions << header.description;
            record.declaredNames << bash;
            record.modified << header.modified;
        }
        m_plays.insert(play, record);
    }
    // Each package gets its own copy of the tree just built.
    for (const QString& file : packages) addPackage(QFileInfo(file).completeBaseName());
}

void ScriptCatalogue::addPackage(const QString& name)
{
    // A name is listed only once. Its catalogue is replaced by a fresh copy of the current play
    // tree even when it already existed.
    if (!m_packageNames.contains(name)) m_packageNames << name;
    PackageCatalogue copy;
    copy.titles = m_titles;
    copy.names = m_names;
    copy.plays = m_plays;
    m_packages[name] = copy;
}

QVector<PackageRewrite> ScriptCatalogue::rewritePackageFiles(const QStringList& deleted)
{
    QVector<PackageRewrite> report;
    enterStartupDirectory();
    for (const QString& file : opponentFiles()) {
        const QString base = QFileInfo(file).completeBaseName();
        const QString path = packageFilePath(base);
        PackageRewrite r = dropMissingScripts(path);
        // Re-read: a package saved during this run has no selection in memory yet.
        const PackageParse parsed = parsePackageFile(path);
        // A file with no table keeps its previous selection.
        if (parsed.hasTable) m_selections[base] = parsed.selection;
        // Unchanged files are never reported; any outcome other than Unchanged or LeftAlone always
        // is.
        if (r.outcome == PackageRewrite::Unchanged) continue;
        if (r.outcome == PackageRewrite::LeftAlone) {
            PW_LOG(LOG_WARN, "WARN Config::rewritePackageFiles():", "%s left unchanged: %s\n", qPrintable(path),
                   qPrintable(r.reason));
            // Worth the operator's attention only when it may name a script that is gone.
            bool concerned = !r.dropped.isEmpty();
            if (!concerned) {
                QFile in(path);
                const QByteArray text = in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
                // This is a plain byte search for each deleted name in UTF-8, so a name inside a
                // longer one, such as Kick inside KickOff, also counts.
                for (const QString& name : deleted) concerned = concerned || text.contains(name.toUtf8());
            }
            if (!concerned) continue;
        }
        report << r;
    }
    return report;
}

bool ScriptCatalogue::removeFromTemplates(const QString& reference, QString* error) const
{
    return ::removeFromTemplates(reference, error);
}
// QMap's operator[] inserts an empty record for an unknown name, after which hasPackage() reports
// that name as present.
PackageCatalogue& ScriptCatalogue::packageCatalogue(const QString& name) { return m_packages[name]; }

QString ScriptCatalogue::titleOf(const QString& play) const
{
    const int i = m_names.indexOf(play);
    // An unknown play is returned unchanged as its own title; playOfTitle() does the same in
    // reverse.
    return i >= 0 ? m_titles.value(i) : play;
}

QString ScriptCatalogue::playOfTitle(const QString& title) const
{
    const int i = m_titles.indexOf(title);
    return i >= 0 ? m_names.value(i) : title;
}

namespace {
std::shared_ptr<ScriptCatalogue> buildCatalogue(Config& config)
{
    // readTeamStrategy() runs first and enters the startup directory, and loadPlayCatalogue()'s
    // package listing then reads from that directory.
    auto catalogue = std::make_shared<ScriptCatalogue>(config.startupDirectory());
    catalogue->readTeamStrategy();
    catalogue->loadPlayCatalogue();
    return catalogue;
}
} // namespace

ScriptCatalogue* ScriptCatalogue::current()
{
    // Config's catalogue wins whenever it has one. The fallback is built from Config's settings
    // once and kept for the life of the process.
    if (ScriptCatalogue* c = Config::instance()->scriptCatalogue()) return c;
    static std::shared_ptr<ScriptCatalogue> fallback;
    if (!fallback) fallback = buildCatalogue(*Config::instance());
    return fallback.get();
}

// Hands buildCatalogue to Config as its catalogue factory.
void installScriptCatalogue() { Config::setCatalogueFactory(buildCatalogue); }
