/*
 * Fills one row per play of a package catalogue: title, code, a ScriptListWidget of bash names in
 * the Bash column and a description cell. m_items mirrors the rows by index, holding each play's
 * bash names, descriptions and compressed chosen text. Signals from each row's list are turned
 * into rowListChanged(row), and chosenRows reads the lists back in row order.
 */
#include "scripts/ui/PlayChoiceTable.h"

#include "scripts/ui/ScriptPageCommon.h"

#include "scripts/ScriptCatalogue.h"
#include "scripts/ui/ScriptListWidget.h"
#include "scripts/ui/TStraDialog.h"

#include <QHeaderView>

namespace {
enum Column { TitleColumn, CodeColumn, BashColumn, DescriptionColumn };
}

PlayChoiceTable::PlayChoiceTable(const QStringList& headers, QWidget* parent) : ScriptManageTable(headers, parent)
{
    horizontalHeader()->setSectionResizeMode(TitleColumn, QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(CodeColumn, QHeaderView::Fixed);
    setColumnWidth(TitleColumn, 140);
    setColumnWidth(CodeColumn, 140);
    horizontalHeader()->setSectionResizeMode(BashColumn, QHeaderView::Interactive);
    setColumnWidth(BashColumn, 200);
    verticalHeader()->setDefaultSectionSize(60);
}

void PlayChoiceTable::fill(const PackageCatalogue& pc, const PackageSelection& selection)
{
    clearContents();
    m_items.clear();
    setRowCount(pc.names.size());
    for (int r = 0; r < pc.names.size(); ++r) {
        StrategyItem item;
        item.name = pc.names[r];
        item.title = pc.titles.value(r, item.name);
        const PlayScripts scripts = pc.plays.value(item.name);
        item.bashNames = scripts.bashNames;
        item.descriptions = scripts.descriptions;
        const QStringList chosen = selection.value(item.name);

        setItem(r, TitleColumn, new QTableWidgetItem(item.title));
        setItem(r, CodeColumn, new QTableWidgetItem(item.name));
        auto* list = new ScriptListWidget(this);
        // NormalPlay rows allow only one checked script.
        list->setSingleChoice(item.name == "NormalPlay");
        QStringList checked;
        for (const QString& name : chosen) {
            if (!item.bashNames.contains(name)) continue;
            checked << name;
            // In single-choice mode only the first chosen name that exists is kept: chosen {X, A,
            // B} with bashNames {A, B} checks only A.
            if (list->singleChoice()) break;
        }
        list->setNames(item.bashNames, checked);
        item.chosenText = TStraDialog::compressedText(list->checkedNames());
        setCellWidget(r, BashColumn, list);
        setItem(r, DescriptionColumn, new QTableWidgetItem);
        setRowHeight(r, 60);
        m_items << item;

        // r is captured by value, so the signal names the row index from this fill.
        connect(list, &QListWidget::currentRowChanged, this, [this, r](int) { emit rowListChanged(r); });
        connect(list, &ScriptListWidget::checkedChanged, this, [this, r, list]() {
            // The size check keeps a stale row index from writing past m_items.
            if (r < m_items.size()) m_items[r].chosenText = TStraDialog::compressedText(list->checkedNames());
            emit rowListChanged(r);
        });
    }
}

ScriptListWidget* PlayChoiceTable::listAt(int row) const
{
    return qobject_cast<ScriptListWidget*>(cellWidget(row, BashColumn));
}

QVector<PackageRow> PlayChoiceTable::chosenRows() const
{
    QVector<PackageRow> rows;
    for (int r = 0; r < m_items.size(); ++r) {
        const ScriptListWidget* list = listAt(r);
        // A row without a list cell gives an empty name list.
        rows << PackageRow{m_items[r].name, list ? list->checkedNames() : QStringList()};
    }
    return rows;
}

void PlayChoiceTable::setDescription(int row, const QString& text)
{
    QTableWidgetItem* cell = item(row, DescriptionColumn);
    if (!cell) return;
    cell->setText(text);
    // Tool tip only for text longer than 10 characters; shorter text clears it.
    cell->setToolTip(text.size() > 10 ? text : QString());
}

QString PlayChoiceTable::description(int row) const
{
    const QTableWidgetItem* cell = item(row, DescriptionColumn);
    return cell ? cell->text() : QString();
}

QString PlayChoiceTable::descriptionOf(int row, const QString& bash) const
{
    if (row < 0 || row >= m_items.size()) return QString();
    const int i = m_items[row].bashNames.indexOf(bash);
    // An unknown bash or a missing description gives an empty string.
    return i >= 0 ? m_items[row].descriptions.value(i) : QString();
}

void PlayChoiceTable::describeCurrentSelection(const QString& text)
{
    const int row = currentRow();
    if (row < 0 || row >= m_items.size()) return;
    // A selection text such as "Attack{1,2}" is not a bash name but has both braces, so it gets
    // the multi-strategy note.
    if (m_items[row].bashNames.contains(text))
        setDescription(row, ScriptPages::flatDescription(descriptionOf(row, text)));
    else if (text.contains('{') && text.contains('}')) setDescription(row, tr("Select multi-strategy."));
    else setDescription(row, QString());
}
