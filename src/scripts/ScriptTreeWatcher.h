#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

// Watches the part of the script tree the script pages show (the formal play
// folders, their scripts and the package folder) and reports a change once
// the tree has been quiet for a moment, so a copy of many files is one change.
class ScriptTreeWatcher : public QObject
{
    Q_OBJECT
public:
    // root: the folder holding "Team".
    explicit ScriptTreeWatcher(const QString& root, QObject* parent = nullptr);

    void setQuietPeriod(int ms) { m_quiet.setInterval(ms); }
    QStringList watchedPaths() const;

signals:
    void changed();

private:
    void onChange();
    // Watches what exists now (folders created since are picked up here).
    void rearm();

    QString m_root;
    QFileSystemWatcher m_watcher;
    QTimer m_quiet;
};
