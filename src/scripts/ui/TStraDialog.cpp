/*
 * Shows a popup list of checkable bash names and keeps every checked name on one shared prefix. A
 * user toggle reaches onStateChanged through itemChanged. If the newly checked name's prefix
 * differs from another checked one, the new check is undone, and stateChanged is emitted either
 * way. m_filling marks changes made by code, so they do not go back through onStateChanged.
 * compressedText turns the checked names into one short text such as "Attack{1,2}".
 */
#include "scripts/ui/TStraDialog.h"

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

// Qt::Popup makes the window close when the user clicks outside it.
TStraDialog::TStraDialog(QWidget* parent)
    : QWidget(parent, Qt::Popup | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_list = new QListWidget(this);
    m_list->setObjectName("StraListDialog");
    m_hint = new QLabel(tr("Can select item with same name only when multi-selection."), this);
    m_hint->setWordWrap(true);
    layout->addWidget(m_list);
    layout->addWidget(m_hint);
    connect(m_list, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        // Changes made while m_filling is set come from code, not from the user.
        if (!m_filling) onStateChanged(m_list->row(item));
    });
}

void TStraDialog::setNames(const QStringList& names, const QStringList& checked)
{
    // Checked names that are not in names are dropped.
    m_filling = true;
    m_list->clear();
    for (const QString& name : names) {
        auto* item = new QListWidgetItem(name, m_list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(checked.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

QStringList TStraDialog::checkedNames() const
{
    QStringList out;
    for (int i = 0; i < m_list->count(); ++i) {
        if (m_list->item(i)->checkState() == Qt::Checked) out << m_list->item(i)->text();
    }
    return out;
}

void TStraDialog::splitName(const QString& name, QString* prefix, QString* number)
{
    int i = name.size() - 1;
    while (i > 0 && name[i].isDigit()) --i;
    if (i <= 0) {
        *prefix = QString();
        *number = name;
        return;
    }
    *prefix = name.left(i + 1);
    *number = name.mid(i + 1);
}

QString TStraDialog::compressedText(const QStringList& checkedNames)
{
    if (checkedNames.isEmpty()) return QString();
    QString prefix;
    QString number;
    splitName(checkedNames.first(), &prefix, &number);
    QStringList numbers;
    for (const QString& name : checkedNames) {
        QString p;
        QString n;
        splitName(name, &p, &n);
        // Names whose prefix differs from the first name's prefix are skipped.
        if (p == prefix) numbers << n;
    }
    // {"Attack1"} gives "Attack1", and {"Attack1","Attack2"} gives "Attack{1,2}".
    if (numbers.size() == 1) return prefix + numbers.first();
    return prefix + "{" + numbers.join(",") + "}";
}

void TStraDialog::onStateChanged(int row)
{
    QListWidgetItem* changed = m_list->item(row);
    // Only a newly checked item is tested; unchecking is never refused.
    if (changed && changed->checkState() == Qt::Checked) {
        QString prefix;
        QString number;
        splitName(changed->text(), &prefix, &number);
        for (int i = 0; i < m_list->count(); ++i) {
            QListWidgetItem* other = m_list->item(i);
            if (other == changed || other->checkState() != Qt::Checked) continue;
            QString p;
            QString n;
            splitName(other->text(), &p, &n);
            if (p != prefix) {
                // Undoing the check fires itemChanged again, so m_filling suppresses that nested
                // call. stateChanged is still emitted for the refused row.
                m_filling = true;
                changed->setCheckState(Qt::Unchecked);
                m_filling = false;
                break;
            }
        }
    }
    emit stateChanged(row);
}
