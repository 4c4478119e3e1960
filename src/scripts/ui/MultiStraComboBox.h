#pragma once

#include <QStringList>
#include <QWidget>

class QLineEdit;
class QToolButton;
class TStraDialog;

// A text field showing a compressed multi-selection ("Attack{1,2}") and a
// drop button opening the check-box popup.
class MultiStraComboBox : public QWidget
{
    Q_OBJECT
public:
    explicit MultiStraComboBox(QWidget* parent = nullptr);

    void setNames(const QStringList& names, const QStringList& checked);
    QStringList names() const { return m_names; }
    QStringList checkedNames() const { return m_checked; }
    QString text() const;
    // Created on the first press of the drop button.
    TStraDialog* popup() const { return m_popup; }
    QToolButton* dropButton() const { return m_drop; }

signals:
    void textChanged(const QString& text);
    void selectionChanged(const QStringList& checked);

public slots:
    void onDropPress();
    void onStateChanged(int row);

private:
    void updateText();

    QLineEdit* m_edit = nullptr;
    QToolButton* m_drop = nullptr;
    TStraDialog* m_popup = nullptr;
    QStringList m_names;
    QStringList m_checked;
};
