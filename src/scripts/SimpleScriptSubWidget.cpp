/*
 * Shows the default package's formal scripts as one table row per bash script, filtered by play
 * title, with syntax check, delete and a switch to the package editor. refresh rebuilds the filter
 * box and then calls refreshTable, which rebuilds m_rows from the catalogue and then the table
 * from m_rows. Table row r and m_rows[r] describe the same script, and rowPath, delete and syntax
 * check all rely on that match. Check boxes live in the table cells, so every table rebuild clears
 * them.
 */
#include "scripts/SimpleScriptSubWidget.h"

#include "app/Logger.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptCheck.h"
#include "scripts/ScriptManageTable.h"
#include "scripts/ScriptPageCommon.h"
#include "scripts/ScriptUi.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// Must follow the order of the header list given to the table in the constructor.
enum Column { CheckColumn, CodeColumn, BashColumn, TimeColumn, DescriptionColumn };

// Formats seconds since the epoch in local time as yyyy-MM-dd hh:mm:ss; a missing time (0) gives
// the epoch in local time.
QString timeText(quint32 seconds)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(seconds).toLocalTime();
    const QDate d = t.date();
    const QTime c = t.time();
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", d.year(), d.month(), d.day(), c.hour(), c.minute(),
                             c.second());
}
} // namespace

SimpleScriptSubWidget::SimpleScriptSubWidget(ScriptCatalogue* catalogue, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue)
{
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* title = new QLabel(tr("Formal Scripts"), this);
    title->setObjectName("scriptPageTitleLB");
    title->setStyleSheet("color: #5eb0e9; font: bold 18px;");
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(new QLabel(tr("Strategy Type:"), this));
    m_filter = new QComboBox(this);
    m_filter->setObjectName("scriptFilterCB");
    m_filter->setMinimumWidth(160);
    top->addWidget(m_filter);
    layout->addLayout(top);

    // The empty first header is the check-box column.
    m_table = new ScriptManageTable({QString(), tr("Stategy Code"), tr("Bash Name"), tr("Modified Time"),
                                     tr("Bash Description")},
                                    this);
    m_table->setObjectName("formalScriptTable");
    layout->addWidget(m_table, 1);

    auto* buttons = new QHBoxLayout;
    m_checkBtn = new QPushButton(tr("Syntax Check"), this);
    m_checkBtn->setObjectName("syntaxCheckBtn");
    m_deleteBtn = new QPushButton(tr("Delete"), this);
    m_deleteBtn->setObjectName("deleteScriptBtn");
    m_packageBtn = new QPushButton(tr("Package"), this);
    m_packageBtn->setObjectName("packageBtn");
    buttons->addWidget(m_checkBtn);
    buttons->addWidget(m_deleteBtn);
    buttons->addStretch(1);
    buttons->addWidget(m_packageBtn);
    layout->addLayout(buttons);

    m_result = new QTextEdit(this);
    m_result->setObjectName("scriptResultTE");
    m_result->setReadOnly(true);
    m_result->setMaximumHeight(110);
    layout->addWidget(m_result);

    connect(m_filter, &QComboBox::currentTextChanged, this, &SimpleScriptSubWidget::onTextChanged);
    connect(m_checkBtn, &QPushButton::clicked, this, &SimpleScriptSubWidget::onSyntaxCheck);
    connect(m_deleteBtn, &QPushButton::clicked, this, &SimpleScriptSubWidget::deleteFormalScript);
    connect(m_packageBtn, &QPushButton::clicked, this, &SimpleScriptSubWidget::onPackageBtnPress);
    // Only check-box toggles select the row; edits in other columns are ignored.
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column == CheckColumn) onStateChanged(row);
    });

    refresh();
}

void SimpleScriptSubWidget::refresh()
{
    // Kept across the rebuild so the filter stays on the same title if it still exists, else falls
    // back to ALL (index 0).
    const QString current = m_filter->currentText();
    {
        // Blocked so clearing and refilling the box don't call onTextChanged repeatedly;
        // refreshTable runs once below instead.
        QSignalBlocker block(m_filter);
        m_filter->clear();
        m_filter->addItem(tr("ALL"));
        m_filter->addItems(ScriptPages::defaultPackage(m_catalogue).titles);
        const int index = m_filter->findText(current);
        m_filter->setCurrentIndex(index >= 0 ? index : 0);
    }
    refreshTable();
}

void SimpleScriptSubWidget::refreshTable()
{
    const PackageCatalogue& pc = ScriptPages::defaultPackage(m_catalogue);
    const QString filter = m_filter->currentText();
    // Index 0 is ALL; -1, an empty box, also shows every play.
    const bool all = m_filter->currentIndex() <= 0;
    m_rows.clear();
    for (int i = 0; i < pc.names.size(); ++i) {
        const QString& play = pc.names[i];
        // A play without a title uses its name, and the filter compares against that.
        const QString title = pc.titles.value(i, play);
        if (!all && title != filter) continue;
        // A play missing from plays gives an empty PlayScripts and so no rows.
        const PlayScripts scripts = pc.plays.value(play);
        for (int b = 0; b < scripts.bashNames.size(); ++b) {
            auto item = std::make_shared<BashTabStrategyItem>();
            item->package = "Default";
            item->title = title;
            item->code = play;
            item->bash = scripts.bashNames[b];
            // value(b) returns 0 or an empty string when modified or descriptions are shorter than
            // bashNames.
            item->time = timeText(scripts.modified.value(b));
            item->description = ScriptPages::flatDescription(scripts.descriptions.value(b));
            m_rows << item;
        }
    }

    // Blocks cellChanged while check items are set, so onStateChanged is not called during the
    // fill.
    QSignalBlocker block(m_table);
    m_table->clearContents();
    m_table->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const BashTabStrategyItem& row = *m_rows[r];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(Qt::Unchecked);
        m_table->setItem(r, CheckColumn, check);
        m_table->setItem(r, CodeColumn, new QTableWidgetItem(row.code));
        m_table->setItem(r, BashColumn, new QTableWidgetItem(row.bash));
        m_table->setItem(r, TimeColumn, new QTableWidgetItem(row.time));
        auto* desc = new QTableWidgetItem(row.description);
        desc->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Tool tip only for descriptions longer than 15 characters.
        if (row.description.size() > 15) desc->setToolTip(row.description);
        m_table->setItem(r, DescriptionColumn, desc);
    }
    m_table->resizeColumnsToContents();
    // The code column gets a fixed 140 pixels after the other columns were sized to their
    // contents.
    m_table->horizontalHeader()->setSectionResizeMode(CodeColumn, QHeaderView::Fixed);
    m_table->setColumnWidth(CodeColumn, 140);
}

QString SimpleScriptSubWidget::rowPath(int row) const
{
    // An out-of-range row gives an empty path.
    if (row < 0 || row >= m_rows.size()) return QString();
    return scriptDir("Default", m_rows[row]->code) + m_rows[row]->bash + ".lua";
}

void SimpleScriptSubWidget::setRowChecked(int row, bool on)
{
    // Changing the check state emits cellChanged, which selects the row through onStateChanged.
    if (QTableWidgetItem* item = m_table->item(row, CheckColumn)) item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QVector<int> SimpleScriptSubWidget::checkedRows() const
{
    QVector<int> rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const QTableWidgetItem* item = m_table->item(r, CheckColumn);
        if (item && item->checkState() == Qt::Checked) rows << r;
    }
    return rows;
}

void SimpleScriptSubWidget::deleteFormalScript()
{
    // Rows come back in ascending table order.
    const QVector<int> rows = checkedRows();
    if (rows.isEmpty()) {
        ScriptUi::message(this, tr("Please chose scripts first"));
        return;
    }
    QString report;
    // If the answer is no, nothing is removed, but the catalogue is still reloaded and the table
    // rebuilt below.
    if (ScriptUi::question(this, tr("Do you really want to delete this bash(s)?"))) {
        for (int r : rows) {
            const BashTabStrategyItem& row = *m_rows[r];
            const QString path = rowPath(r);
            // The first failed removal stops the loop; scripts removed before it stay removed and
            // stay in the report.
            if (!QFile::remove(path)) {
                PW_LOG(LOG_WARN, "WARN SimpleScriptSubWidget::deleteFormalScript():", "remove %s failed\n",
                       qPrintable(path));
                ScriptUi::warning(this, "Tarnwick", tr("Remove script failed"));
                break;
            }
            // Templates and the package catalogue drop the script before the catalogue is reloaded
            // and the package files rewritten.
            m_catalogue->removeFromTemplates(scriptReference(row.code, row.bash));
            m_catalogue->packageCatalogue(row.package).removeBash(row.code, row.bash);
            report += "\n" + row.code + ": " + row.bash;
        }
    }
    // Rebuilt even after a failed removal: the scripts deleted before it are gone.
    m_catalogue->loadPlayCatalogue();
    m_catalogue->rewritePackageFiles();
    // The rebuild also clears every check box.
    refreshTable();
    if (!report.isEmpty()) m_result->setPlainText(tr("Delete the files below: ") + report);
}

void SimpleScriptSubWidget::onPackageBtnPress()
{
    // Index 1 is the package editor in ScriptManagePage's stack.
    emit anotherPage(1);
}

void SimpleScriptSubWidget::onSyntaxCheck()
{
    const QVector<int> rows = checkedRows();
    if (rows.isEmpty()) {
        ScriptUi::warning(this, "Tarnwick", tr("Please chose scripts first"));
        return;
    }
    // rowPath is relative, so each file is prefixed with the startup directory, and the Team
    // folder is passed alongside.
    const QString home = ScriptPages::startupDirectory();
    QString report;
    bool allPassed = true;
    for (int r : rows) {
        QString output;
        // One failing script marks the whole run as failed, but every checked script is still
        // checked and its output collected.
        if (!checkScript(home + "/" + rowPath(r), output, home + "/Team")) allPassed = false;
        if (!output.isEmpty()) report += output + "\n";
    }
    m_result->setPlainText((allPassed ? tr("detect success.") : tr("detect failed.")) + "\n\n" + report);
}

void SimpleScriptSubWidget::onStateChanged(int row)
{
    // Out-of-range rows are ignored.
    if (row >= 0 && row < m_table->rowCount()) m_table->selectRow(row);
}

void SimpleScriptSubWidget::onTextChanged(QString)
{
    // The text argument is not used; refreshTable reads the box itself.
    refreshTable();
}
