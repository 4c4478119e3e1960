#include "scripts/ui/ScriptManageTable.h"

#include "resources/PwResources.h"

#include <QHeaderView>

ScriptManageTable::ScriptManageTable(const QStringList& headers, QWidget* parent) : QTableWidget(parent)
{
    setColumnCount(headers.size());
    setHorizontalHeaderLabels(headers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    verticalHeader()->setVisible(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setWordWrap(false);
    // Check boxes that read on light and dark backgrounds alike (also for the
    // lists and boxes placed in the cells). A checked box carries a tick: its
    // blue alone would vanish in a highlighted row of the same blue.
    initPitchwrightResources();
    setStyleSheet("QTableWidget::indicator, QListWidget::indicator, QCheckBox::indicator {"
                  " width: 13px; height: 13px; border: 1px solid #5eb0e9; border-radius: 2px;"
                  " background-color: transparent; }"
                  "QTableWidget::indicator:checked, QListWidget::indicator:checked, QCheckBox::indicator:checked {"
                  " background-color: #1778c3; border-color: #ffffff;"
                  " image: url(:/Pitchwright3/Resources/check_tick.png); }");
}
