/*
 * Pairs a read-only line edit with a drop button that opens a TStraDialog popup of check boxes.
 * m_names and m_checked hold the state; the popup is created on first use and reloaded from them
 * on every open. Each check change in the popup copies its checked names back, rewrites the
 * compressed text and emits selectionChanged.
 */
#include "scripts/ui/MultiStraComboBox.h"

#include "scripts/ui/TStraDialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>

MultiStraComboBox::MultiStraComboBox(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_edit = new QLineEdit(this);
    m_edit->setReadOnly(true);
    m_drop = new QToolButton(this);
    m_drop->setArrowType(Qt::DownArrow);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_drop);
    connect(m_drop, &QToolButton::clicked, this, &MultiStraComboBox::onDropPress);
    connect(m_edit, &QLineEdit::textChanged, this, &MultiStraComboBox::textChanged);
}

void MultiStraComboBox::setNames(const QStringList& names, const QStringList& checked)
{
    m_names = names;
    m_checked.clear();
    for (const QString& n : names) {
        // Keeps only checked names that occur in names, in names order.
        if (checked.contains(n)) m_checked << n;
    }
    if (m_popup) m_popup->setNames(m_names, m_checked);
    updateText();
}

QString MultiStraComboBox::text() const { return m_edit->text(); }

void MultiStraComboBox::onDropPress()
{
    if (!m_popup) {
        m_popup = new TStraDialog(this);
        m_popup->hide();
        connect(m_popup, &TStraDialog::stateChanged, this, &MultiStraComboBox::onStateChanged);
    }
    // A second press on the drop button closes the popup.
    if (m_popup->isVisible()) {
        m_popup->hide();
        return;
    }
    m_popup->setNames(m_names, m_checked);
    // Placed right under the widget in global coordinates, one pixel wider than it and 200 pixels
    // tall.
    m_popup->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width() + 1, 200)));
    m_popup->show();
    m_popup->setFocus();
}

void MultiStraComboBox::onStateChanged(int)
{
    if (!m_popup) return;
    m_checked = m_popup->checkedNames();
    updateText();
    emit selectionChanged(m_checked);
}

void MultiStraComboBox::updateText()
{
    const QString text = TStraDialog::compressedText(m_checked);
    m_edit->setToolTip(text);
    // setText emits the edit's textChanged, which this widget forwards as its own textChanged.
    m_edit->setText(text);
}
