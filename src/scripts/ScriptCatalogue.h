#pragma once

#include "scripts/ScriptStore.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

// The bash scripts of one play; the lists are parallel, in file-name order.
struct PlayScripts {
    QString title;
    QString name;
    QStringList bashNames;
    QStringList descriptions;
    QStringList declaredNames;
    QVector<quint32> modified;

    int indexOf(const QString& bash) const { return bashNames.indexOf(bash); }
    void remove(const QString& bash);
    // Replaces an existing entry of the same name.
    void add(const QString& bash, const ScriptHeader& header);
};

using PlayScriptsMap = QMap<QString, PlayScripts>;

// What a package saw of the play tree when it was registered.
struct PackageCatalogue {
    QStringList titles;
    QStringList names;
    PlayScriptsMap plays;

    void removeBash(const QString& play, const QString& bash);
    void addBash(const QString& play, const QString& bash, const ScriptHeader& header);
};

// The in-memory script catalogue: plays, their bash scripts and the packages.
// The console has one, current(), owned here.
class ScriptCatalogue
{
public:
    // startupDirectory is made current before package files are read.
    explicit ScriptCatalogue(const QString& startupDirectory = QString());

    // Rebuilds every package selection from the package files.
    void readTeamStrategy();
    // Rebuilds plays, bash lists and package names from the tree.
    void loadPlayCatalogue();
    // Takes names whose script is gone out of every package file. Returns what
    // the operator should hear of: files rewritten, and files left unchanged
    // because they could not be fully understood although they name a missing
    // script or one of `deleted` (bash names just deleted).
    QVector<PackageRewrite> rewritePackageFiles(const QStringList& deleted = QStringList());
    void addPackage(const QString& name);
    bool removeFromTemplates(const QString& reference, QString* error = nullptr) const;

    const QStringList& playTitles() const { return m_titles; }
    const QStringList& playNames() const { return m_names; }
    const PlayScriptsMap& playScripts() const { return m_plays; }
    const QStringList& packageNames() const { return m_packageNames; }
    bool hasPackage(const QString& name) const { return m_packages.contains(name); }
    // Callers pass names from packageNames(); an unknown name yields an empty record.
    PackageCatalogue& packageCatalogue(const QString& name);
    PackageSelection selection(const QString& name) const { return m_selections.value(name); }
    const QMap<QString, PackageSelection>& selections() const { return m_selections; }
    QString titleOf(const QString& play) const;
    QString playOfTitle(const QString& title) const;

    // A catalogue read from the team strategies and the play tree below
    // startupDirectory.
    static std::shared_ptr<ScriptCatalogue> load(const QString& startupDirectory);
    // The console's catalogue: the one set, else one loaded from the current
    // directory on first use.
    static ScriptCatalogue* current();
    // Makes catalogue the current one (the console sets it at start-up, once
    // the working folder is known); null drops it, so the next current()
    // loads a fresh one.
    static void setCurrent(std::shared_ptr<ScriptCatalogue> catalogue);

private:
    QStringList opponentFiles() const;
    void enterStartupDirectory() const;

    QString m_startupDirectory;
    QStringList m_titles;
    QStringList m_names;
    PlayScriptsMap m_plays;
    QStringList m_packageNames;
    QMap<QString, PackageCatalogue> m_packages;
    QMap<QString, PackageSelection> m_selections;
};
