/*
 * Sets up a read-only table with one column per header, whole-row single selection, no row numbers
 * and a stretched last column.
 */
#include "scripts/ScriptManageTable.h"

#include <QHeaderView>

ScriptManageTable::ScriptManageTable(const QStringList& headers, QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(headers.size());
    setHorizontalHeaderLabels(headers);
    // A click always selects a whole row, and only one at a time.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
}
