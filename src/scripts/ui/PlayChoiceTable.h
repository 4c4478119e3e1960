#pragma once

#include "scripts/ui/ScriptManageTable.h"
#include "scripts/ScriptStore.h"

#include <QVector>

struct PackageCatalogue;
class ScriptListWidget;

// One row per play with a check-box list of its bash scripts: the table of
// the package editor and of the per-team game choice.
class PlayChoiceTable : public ScriptManageTable
{
    Q_OBJECT
public:
    struct StrategyItem {
        QString title;
        QString name;
        QStringList bashNames;
        QStringList descriptions;
        QString chosenText;
    };

    PlayChoiceTable(const QStringList& headers, QWidget* parent = nullptr);

    // Fills one row per play of pc; names chosen in selection (exact match) are checked.
    void fill(const PackageCatalogue& pc, const PackageSelection& selection);
    const QVector<StrategyItem>& items() const { return m_items; }
    ScriptListWidget* listAt(int row) const;
    // Play rows with their checked names, in table order.
    QVector<PackageRow> chosenRows() const;
    // Description cell: shown text, tool tip when longer than 10 characters.
    void setDescription(int row, const QString& text);
    QString description(int row) const;
    QString descriptionOf(int row, const QString& bash) const;
    // The current row's description for the selection text: the script's own
    // for a single name, a note for a multi-selection, else nothing.
    void describeCurrentSelection(const QString& text);

signals:
    // A row's list changed its current item or its checked items.
    void rowListChanged(int row);

private:
    QVector<StrategyItem> m_items;
};
