/*
 * Lists every bash script of the plays as table rows, optionally filtered by strategy type, and
 * acts on the ticked rows by deleting their files or checking each one's syntax. refreshTable
 * rebuilds m_rows from the default package and the table from m_rows, so a table row indexes the
 * same m_rows entry until the next rebuild. Checks run one at a time: onSyntaxCheck fills a queue,
 * checkNext starts the next file, and onCheckFinished records the outcome and calls checkNext
 * until the queue is empty. The result pane below the table grows to fit what a check or delete
 * reports.
 */
#include "scripts/ui/SimpleScriptSubWidget.h"

#include "base/Logger.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptCheckProcess.h"
#include "scripts/ui/ScriptManageTable.h"
#include "scripts/ui/ScriptPageCommon.h"
#include "scripts/ui/ScriptUi.h"

#include <QEvent>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QFileInfo>
#include <QPushButton>
#include <QSet>
#include <QSplitter>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// The order must match the header labels set in retranslateUi.
enum Column { CheckColumn, CodeColumn, BashColumn, TimeColumn, DescriptionColumn };

// Formats seconds since the epoch as local yyyy-MM-dd hh:mm:ss; a missing time (0) shows the epoch
// start in local time, for example 1970-01-01 01:00:00 in a zone one hour ahead.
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
    auto* title = m_texts.add(new QLabel(this), QT_TR_NOOP("Formal Scripts"));
    title->setObjectName("scriptPageTitleLB");
    title->setStyleSheet("color: #5eb0e9; font: bold 18px;");
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("Strategy Type:")));
    m_filter = new QComboBox(this);
    m_filter->setObjectName("scriptFilterCB");
    m_filter->setMinimumWidth(160);
    top->addWidget(m_filter);
    layout->addLayout(top);

    // Five empty labels only set the column count; retranslateUi supplies the header texts.
    m_table = new ScriptManageTable(QStringList(QVector<QString>(5).toList()), this);
    m_table->setObjectName("formalScriptTable");

    // The result area shares the page with the table: it grows to what a
    // check reports, and the operator can drag the divider.
    auto* bottom = new QWidget(this);
    auto* bottomLayout = new QVBoxLayout(bottom);
    bottomLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout;
    m_checkBtn = m_texts.add(new QPushButton(bottom), QT_TR_NOOP("Syntax Check"));
    m_checkBtn->setObjectName("syntaxCheckBtn");
    m_deleteBtn = m_texts.add(new QPushButton(bottom), QT_TR_NOOP("Delete"));
    m_deleteBtn->setObjectName("deleteScriptBtn");
    m_packageBtn = m_texts.add(new QPushButton(bottom), QT_TR_NOOP("Package"));
    m_packageBtn->setObjectName("packageBtn");
    buttons->addWidget(m_checkBtn);
    buttons->addWidget(m_deleteBtn);
    buttons->addStretch(1);
    buttons->addWidget(m_packageBtn);
    bottomLayout->addLayout(buttons);
    m_result = new QTextEdit(bottom);
    m_result->setObjectName("scriptResultTE");
    m_result->setReadOnly(true);
    m_result->setMinimumHeight(60);
    m_result->setLineWrapMode(QTextEdit::WidgetWidth);
    bottomLayout->addWidget(m_result, 1);

    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName("scriptPageSplitter");
    // Neither part can be dragged shut, and on resize the table takes three shares of extra space
    // to the pane's one.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_table);
    m_splitter->addWidget(bottom);
    m_splitter->setStretchFactor(0, 3);
    m_splitter->setStretchFactor(1, 1);
    layout->addWidget(m_splitter, 1);

    m_check = new ScriptCheckProcess(this);
    // The process reports each file's outcome asynchronously, and that report drives the next
    // check.
    connect(m_check, &ScriptCheckProcess::finished, this, &SimpleScriptSubWidget::onCheckFinished);

    connect(m_filter, &QComboBox::currentTextChanged, this, &SimpleScriptSubWidget::onTextChanged);
    connect(m_checkBtn, &QPushButton::clicked, this, &SimpleScriptSubWidget::onSyntaxCheck);
    connect(m_deleteBtn, &QPushButton::clicked, this, &SimpleScriptSubWidget::deleteFormalScript);
    connect(m_packageBtn, &QPushButton::clicked, this, &SimpleScriptSubWidget::onPackageBtnPress);
    // Only the check column reacts: ticking a box also selects its row.
    connect(m_table, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (column == CheckColumn) onStateChanged(row);
    });

    refresh();
    retranslateUi();
}

void SimpleScriptSubWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void SimpleScriptSubWidget::retranslateUi()
{
    m_texts.apply();
    m_table->setHorizontalHeaderLabels(
        {QString(), tr("Strategy Code"), tr("Bash Name"), tr("Modified Time"), tr("Bash Description")});
    const QSignalBlocker block(m_filter);
    // Only the first entry, ALL, is translated; the rest are play titles. Signals are blocked so
    // renaming it does not rebuild the table.
    if (m_filter->count() > 0) m_filter->setItemText(0, tr("ALL"));
}

void SimpleScriptSubWidget::refresh()
{
    // The filter is kept by its text; if that type is gone, the filter returns to ALL.
    const QString current = m_filter->currentText();
    {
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
    // A refresh (the folder changed, the page was shown) keeps the operator's ticks.
    QSet<QString> ticked;
    for (int r : checkedRows()) ticked << rowLabel(r);
    // The highlighted row is remembered by its label (code and bash name), since row numbers
    // change in the rebuild.
    const QString current = rowLabel(m_table->currentRow());

    const PackageCatalogue& pc = ScriptPages::defaultPackage(m_catalogue);
    const QString filter = m_filter->currentText();
    // Index 0 is ALL; -1, an empty box, also shows everything.
    const bool all = m_filter->currentIndex() <= 0;
    m_rows.clear();
    for (int i = 0; i < pc.names.size(); ++i) {
        const QString& play = pc.names[i];
        // A play without a title uses its code, and the filter then compares against that code.
        const QString title = pc.titles.value(i, play);
        if (!all && title != filter) continue;
        const PlayScripts scripts = pc.plays.value(play);
        for (int b = 0; b < scripts.bashNames.size(); ++b) {
            auto item = std::make_shared<BashTabStrategyItem>();
            // Every listed script belongs to the Default package, which rowPath also assumes.
            item->package = "Default";
            item->title = title;
            item->code = play;
            item->bash = scripts.bashNames[b];
            item->time = timeText(scripts.modified.value(b));
            item->description = ScriptPages::flatDescription(scripts.descriptions.value(b));
            m_rows << item;
        }
    }

    // Blocked so setting check states during the rebuild does not reach onStateChanged and select
    // rows.
    QSignalBlocker block(m_table);
    m_table->clearContents();
    m_table->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const BashTabStrategyItem& row = *m_rows[r];
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        check->setCheckState(ticked.contains(rowLabel(r)) ? Qt::Checked : Qt::Unchecked);
        m_table->setItem(r, CheckColumn, check);
        m_table->setItem(r, CodeColumn, new QTableWidgetItem(row.code));
        m_table->setItem(r, BashColumn, new QTableWidgetItem(row.bash));
        m_table->setItem(r, TimeColumn, new QTableWidgetItem(row.time));
        auto* desc = new QTableWidgetItem(row.description);
        desc->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Only descriptions longer than 15 characters get a tooltip.
        if (row.description.size() > 15) desc->setToolTip(row.description);
        m_table->setItem(r, DescriptionColumn, desc);
    }
    // The other columns fit their contents; the code column is fixed at 140 pixels.
    m_table->resizeColumnsToContents();
    m_table->horizontalHeader()->setSectionResizeMode(CodeColumn, QHeaderView::Fixed);
    m_table->setColumnWidth(CodeColumn, 140);
    for (int r = 0; r < m_rows.size(); ++r) {
        // Restores the highlight on the row with the remembered label, if it is still listed.
        if (!current.isEmpty() && rowLabel(r) == current) m_table->selectRow(r);
    }
}

QString SimpleScriptSubWidget::rowLabel(int row) const
{
    // An out-of-range row, such as -1 from currentRow, gives an empty label, which never equals a
    // real label because those contain ": ".
    if (row < 0 || row >= m_rows.size()) return QString();
    return m_rows[row]->code + ": " + m_rows[row]->bash;
}

QString SimpleScriptSubWidget::rowPath(int row) const
{
    if (row < 0 || row >= m_rows.size()) return QString();
    // The path is relative; onSyntaxCheck puts the start-up folder in front of it.
    return scriptDir("Default", m_rows[row]->code) + m_rows[row]->bash + ".lua";
}

void SimpleScriptSubWidget::setRowChecked(int row, bool on)
{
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
    // Deletes in row order and stops at the first file that cannot be removed. The catalogue and
    // package files are rebuilt even if the operator declines; then nothing counts as deleted.
    const QVector<int> rows = checkedRows();
    if (rows.isEmpty()) {
        ScriptUi::message(this, tr("Please choose scripts first"));
        return;
    }
    // Name what goes: the ticked scripts, which need not be the highlighted row.
    QStringList names;
    for (int r : rows) names << rowLabel(r);
    // With 15 ticked, the first 12 labels are listed and then "... and 3 more".
    constexpr int kShown = 12;
    QString list = QStringList(names.mid(0, kShown)).join("\n");
    if (names.size() > kShown) list += "\n" + tr("... and %1 more").arg(names.size() - kShown);
    const QString question = tr("Delete these %1 ticked script(s)?").arg(names.size()) + "\n\n" + list + "\n\n" +
                             tr("Only ticked scripts are deleted, not the highlighted row. Deleted files cannot be "
                                "restored.");
    QString report;
    QStringList deleted;
    QStringList templateProblems;
    if (ScriptUi::question(this, question)) {
        for (int r : rows) {
            // m_rows still matches the table rows here, because refreshTable runs only after the
            // loop.
            const BashTabStrategyItem& row = *m_rows[r];
            const QString path = rowPath(r);
            if (!QFile::remove(path)) {
                PW_LOG_HERE(LOG_WARN, "remove %s failed\n", qPrintable(path));
                ScriptUi::warning(this, "Pitchwright", tr("Remove script failed"));
                break;
            }
            QString why;
            const QString reference = scriptReference(row.code, row.bash);
            // A template that cannot be updated does not stop the loop; the reason is collected
            // for the report.
            if (!m_catalogue->removeFromTemplates(reference, &why)) {
                PW_LOG_HERE(LOG_WARN, "%s stays in the templates: %s\n", qPrintable(reference), qPrintable(why));
                // A reason spanning several lines is joined with "; " so it reads as one entry.
                templateProblems << "\"" + reference + "\" (" + why.split('\n').join("; ") + ")";
            }
            m_catalogue->packageCatalogue(row.package).removeBash(row.code, row.bash);
            report += "\n" + row.code + ": " + row.bash;
            // Only bash names are collected, and rewritePackageFiles receives just these names.
            deleted << row.bash;
        }
    }
    // Rebuilt even after a failed removal: the scripts deleted before it are gone.
    m_catalogue->loadPlayCatalogue();
    const QVector<PackageRewrite> packages = m_catalogue->rewritePackageFiles(deleted);
    refreshTable();

    QStringList notes;
    QStringList problems;
    // Rewritten packages become notes; packages left alone or failed become problems.
    for (const PackageRewrite& p : packages) {
        const QString name = QFileInfo(p.path).completeBaseName();
        if (p.outcome == PackageRewrite::Rewritten) {
            notes << tr("Package %1 no longer names %2.").arg(name, p.dropped.join(", "));
        } else if (p.outcome == PackageRewrite::LeftAlone) {
            problems << tr("Package file %1 was left unchanged because it could not be read completely (%2). "
                           "Edit it by hand if it names a deleted script.")
                            .arg(p.path, p.reason);
        } else if (p.outcome == PackageRewrite::Failed) {
            problems << tr("Package file %1 could not be rewritten (%2); it still names %3.")
                            .arg(p.path, p.reason, p.dropped.join(", "));
        }
    }
    if (!templateProblems.isEmpty()) {
        problems << tr("The engine templates still name these deleted scripts: %1. Remove those lines from the "
                       "gRefPlayTable block of Template/Config_yellow.lua and Template/Config_blue.lua by hand.")
                        .arg(templateProblems.join(", "));
    }
    QString text;
    if (!report.isEmpty()) text = tr("Delete the files below: ") + report;
    // Entries are separated by blank lines, with the list of deleted files first when there is
    // one.
    for (const QString& line : notes + problems) text += (text.isEmpty() ? "" : "\n\n") + line;
    if (!text.isEmpty()) {
        m_result->setPlainText(text);
        fitResult();
    }
    // Problems are also shown in a dialog; notes go only to the result pane.
    if (!problems.isEmpty()) ScriptUi::message(this, problems.join("\n\n"));
}

// Index 1 of the page stack is the package editor.
void SimpleScriptSubWidget::onPackageBtnPress() { emit anotherPage(1); }

void SimpleScriptSubWidget::onSyntaxCheck()
{
    // A second press while a check runs is ignored.
    if (checkRunning()) return;
    const QVector<int> rows = checkedRows();
    if (rows.isEmpty()) {
        ScriptUi::warning(this, "Pitchwright", tr("Please choose scripts first"));
        return;
    }
    const QString home = ScriptPages::startupDirectory();
    m_checkQueue.clear();
    m_checkLabels.clear();
    for (int r : rows) {
        // Paths and labels are queued in step, so each file is reported by its row label.
        m_checkQueue << home + "/" + rowPath(r);
        m_checkLabels << rowLabel(r);
    }
    m_checkTotal = rows.size();
    // Starts as passed; any failed file turns it to failed for the whole run.
    m_checkPassed = true;
    m_checkReport.clear();
    // Check and Delete stay disabled until the queue is empty, so files are not deleted mid-run.
    m_checkBtn->setEnabled(false);
    m_deleteBtn->setEnabled(false);
    checkNext();
}

// The process state covers the last file, whose path is already out of the queue; the queue covers
// the moment between two files.
bool SimpleScriptSubWidget::checkRunning() const { return m_check->isRunning() || !m_checkQueue.isEmpty(); }

void SimpleScriptSubWidget::setCheckTimeLimit(int seconds) { m_check->setTimeLimit(seconds); }

void SimpleScriptSubWidget::checkNext()
{
    if (m_checkQueue.isEmpty()) {
        // With the queue empty, the run ends: the verdict goes above all collected output and the
        // buttons come back.
        m_result->setPlainText((m_checkPassed ? tr("detect success.") : tr("detect failed.")) + "\n\n" + m_checkReport);
        m_checkBtn->setEnabled(true);
        m_deleteBtn->setEnabled(true);
        fitResult();
        return;
    }
    const QString path = m_checkQueue.takeFirst();
    const QString label = m_checkLabels.takeFirst();
    // With 3 ticked, taking the first leaves 2 queued, so index is 1 and the text reads "(1 of
    // 3)".
    const int index = m_checkTotal - m_checkQueue.size();
    m_result->setPlainText(tr("Checking %1 (%2 of %3) ...").arg(label).arg(index).arg(m_checkTotal) +
                           (m_checkReport.isEmpty() ? QString() : "\n\n" + m_checkReport));
    // The Team folder under the start-up folder is passed as the second argument for each file.
    m_check->start(path, ScriptPages::startupDirectory() + "/Team");
}

void SimpleScriptSubWidget::onCheckFinished(const ScriptCheckResult& result)
{
    if (!result.passed) m_checkPassed = false;
    // Output from each file is appended, one block after another.
    if (!result.output.isEmpty()) m_checkReport += result.output + "\n";
    checkNext();
}

void SimpleScriptSubWidget::fitResult()
{
    // Grows the pane to fit its text plus frame and the space the buttons take, and never shrinks
    // it.
    QList<int> sizes = m_splitter->sizes();
    if (sizes.size() != 2) return;
    const int total = sizes[0] + sizes[1];
    // A splitter without two parts, or not yet laid out, is left alone.
    if (total <= 0) return;
    // The document is laid out at the viewport width so its height reflects the current wrapping.
    m_result->document()->setTextWidth(m_result->viewport()->width());
    const int needed = int(m_result->document()->size().height()) + 2 * m_result->frameWidth() + 6;
    // The bottom widget's height minus the text box's height is the button row plus spacing.
    const int around = m_splitter->widget(1)->height() - m_result->height();
    // At most two thirds of the page: the table stays in sight.
    const int want = qMin(needed + around, total * 2 / 3);
    // Example: total 600 and 500 wanted is capped at 400; a pane of 150 then becomes 400, with the
    // table at 200.
    if (want > sizes[1]) m_splitter->setSizes({total - want, want});
}

void SimpleScriptSubWidget::onStateChanged(int row)
{
    // Rows outside the table are ignored.
    if (row >= 0 && row < m_table->rowCount()) m_table->selectRow(row);
}

// The text argument is unused; refreshTable reads the filter itself.
void SimpleScriptSubWidget::onTextChanged(const QString&) { refreshTable(); }
