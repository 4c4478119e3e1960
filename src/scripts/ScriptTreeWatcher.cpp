/*
 * Watches the Team script folders below a root folder and turns bursts of file-system
 * notifications into a single changed() signal. Both watcher signals go to onChange, which
 * restarts a single-shot quiet timer. When the timer fires, rearm first adds the folders and
 * scripts that exist now, then changed() is emitted, so listeners that reload already find new
 * folders watched.
 */
#include "scripts/ScriptTreeWatcher.h"

#include <QDir>
#include <QFileInfo>

ScriptTreeWatcher::ScriptTreeWatcher(const QString& root, QObject* parent)
    : QObject(parent), m_root(QFileInfo(root).absoluteFilePath())
{
    // Single-shot and restarted on every notification: with 300 ms, changes at 0, 100 and 200 ms
    // give one changed() at 500 ms.
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(300);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        rearm();
        emit changed();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &ScriptTreeWatcher::onChange);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ScriptTreeWatcher::onChange);
    // Paths that do not exist yet are skipped here and added by a later rearm.
    rearm();
}

QStringList ScriptTreeWatcher::watchedPaths() const { return m_watcher.directories() + m_watcher.files(); }

// start() on a running timer restarts it, which is what folds a burst into one timeout.
void ScriptTreeWatcher::onChange() { m_quiet.start(); }

void ScriptTreeWatcher::rearm()
{
    const QDir root(m_root);
    // The parents too, so a tree that appears later is noticed.
    QStringList wanted = {root.filePath("Team"), root.filePath("Team/lua_scripts"),
                          root.filePath("Team/lua_scripts/play"), root.filePath("Team/lua_scripts/play/Package"),
                          root.filePath("Team/lua_scripts/opponent")};
    const QDir formal(root.filePath("Team/lua_scripts/play/Package"));
    // Each play folder directly under Package and its *.lua files; files in deeper folders are not
    // listed.
    for (const QFileInfo& play : formal.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        wanted << play.absoluteFilePath();
        for (const QFileInfo& f : QDir(play.absoluteFilePath()).entryInfoList({"*.lua"}, QDir::Files))
            wanted << f.absoluteFilePath();
    }
    for (const QFileInfo& f : QDir(root.filePath("Team/lua_scripts/opponent")).entryInfoList({"*.lua"}, QDir::Files))
        wanted << f.absoluteFilePath();

    // The working folder itself only until its "Team" appears.
    if (!QFileInfo(root.filePath("Team")).isDir()) wanted << m_root;
    else if (m_watcher.directories().contains(m_root)) m_watcher.removePath(m_root);

    const QStringList watched = watchedPaths();
    QStringList add;
    // Only paths that exist and are not yet watched are added, so repeated calls don't add the
    // same path twice.
    for (const QString& path : wanted)
        if (!watched.contains(path) && QFileInfo::exists(path)) add << path;
    if (!add.isEmpty()) m_watcher.addPaths(add);
}
