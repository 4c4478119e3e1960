/*
 * A checkable list where m_updating marks check changes made by code so that onItemChanged ignores
 * them. In single-choice mode a click or a new check leaves just that item checked. checkedChanged
 * is emitted once per user change and once per setCheckedNames call, but never from setNames.
 */
#include "scripts/ui/ScriptListWidget.h"

ScriptListWidget::ScriptListWidget(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    connect(this, &QListWidget::itemClicked, this, &ScriptListWidget::onItemClicked);
    connect(this, &QListWidget::itemChanged, this, &ScriptListWidget::onItemChanged);
}

void ScriptListWidget::setNames(const QStringList& names, const QStringList& checked)
{
    // Set while items are created so their initial check states are not reported.
    m_updating = true;
    clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    m_updating = false;
}

QStringList ScriptListWidget::names() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) out << item(i)->text();
    return out;
}

QStringList ScriptListWidget::checkedNames() const
{
    QStringList out;
    for (int i = 0; i < count(); ++i) {
        if (item(i)->checkState() == Qt::Checked) out << item(i)->text();
    }
    return out;
}

void ScriptListWidget::setCheckedNames(const QStringList& checked)
{
    m_updating = true;
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(checked.contains(item(i)->text()) ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
    emit checkedChanged();
}

void ScriptListWidget::onItemClicked(QListWidgetItem* clicked)
{
    if (!m_single || !clicked) return;
    m_updating = true;
    // Done under m_updating so the per-item itemChanged signals are ignored and only one
    // checkedChanged follows.
    for (int i = 0; i < count(); ++i) item(i)->setCheckState(item(i) == clicked ? Qt::Checked : Qt::Unchecked);
    m_updating = false;
    setCurrentItem(clicked);
    emit checkedChanged();
}

void ScriptListWidget::onItemChanged(QListWidgetItem* changed)
{
    if (m_updating) return;
    // Unchecking in single-choice mode falls through and just reports the change, which can leave
    // no item checked.
    if (m_single && changed->checkState() == Qt::Checked) {
        // A check-box toggle in single-choice mode behaves like a click.
        onItemClicked(changed);
        return;
    }
    emit checkedChanged();
}
