#pragma once

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

// The layer table of docs/architecture.md and the include rules it implies.
// A unit is a folder under src/ ("match") or its widget part ("match/ui").
class LayerRules
{
public:
    // Reads the table under "## Layers": one row per folder, the last column
    // lists the folders it may use in backticks ("—" for none).
    // Returns false and sets error when the table is missing or malformed.
    bool parse(const QString& markdown, QString* error);

    // Every violation in the files under root's src/, tools/ and bench/, one
    // line each: "path:line: includes "x": reason".
    // widgetHeaders: the header names of QtWidgets (QWidget, QLabel, ...).
    QStringList check(const QString& root, const QSet<QString>& widgetHeaders) const;

    QStringList folders() const { return m_uses.keys(); }

private:
    QString unitOfSrcFile(const QString& relPath) const;
    // Why `from` may not include `to`; empty when it may.
    QString refusal(const QString& from, const QString& to) const;
    bool mayUseFolder(const QString& folder, const QString& target) const;

    QMap<QString, QStringList> m_uses; // folder -> the folders it may use
};
