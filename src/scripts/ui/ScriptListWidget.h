#pragma once

#include <QListWidget>
#include <QStringList>

// The check-box list of bash names in a "Bash Name" cell. In single-choice
// mode (NormalPlay) a click checks the clicked item and unchecks all others.
class ScriptListWidget : public QListWidget
{
    Q_OBJECT
public:
    explicit ScriptListWidget(QWidget* parent = nullptr);

    void setSingleChoice(bool on) { m_single = on; }
    bool singleChoice() const { return m_single; }
    // Fills the list; names in checked (exact text) start checked.
    void setNames(const QStringList& names, const QStringList& checked);
    QStringList names() const;
    // Checked items in list order.
    QStringList checkedNames() const;
    void setCheckedNames(const QStringList& checked);

signals:
    void checkedChanged();

private slots:
    void onItemClicked(QListWidgetItem* item);
    void onItemChanged(QListWidgetItem* item);

private:
    bool m_single = false;
    bool m_updating = false;
};
