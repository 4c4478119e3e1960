#pragma once

#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

class QComboBox;
class QPushButton;
class QTextEdit;
class ScriptCatalogue;
class ScriptManageTable;

// The formal-script list of the script management page: filter, table,
// syntax check, delete, and the way to the package editor.
class SimpleScriptSubWidget : public QWidget
{
    Q_OBJECT
public:
    struct BashTabStrategyItem {
        QString package;
        QString title;
        QString code;
        QString bash;
        QString time;
        QString description;
    };

    explicit SimpleScriptSubWidget(ScriptCatalogue* catalogue, QWidget* parent = nullptr);

    // Rebuilds the filter box and the table from the catalogue.
    void refresh();
    void refreshTable();

    QComboBox* filterBox() const { return m_filter; }
    ScriptManageTable* table() const { return m_table; }
    QTextEdit* resultText() const { return m_result; }
    const QVector<std::shared_ptr<BashTabStrategyItem>>& rows() const { return m_rows; }
    // Formal file of a table row (relative to the application folder).
    QString rowPath(int row) const;
    void setRowChecked(int row, bool on);

signals:
    void anotherPage(int);

public slots:
    void deleteFormalScript();
    void onPackageBtnPress();
    void onSyntaxCheck();
    void onStateChanged(int);
    void onTextChanged(QString);

private:
    QVector<int> checkedRows() const;

    ScriptCatalogue* m_catalogue;
    QComboBox* m_filter = nullptr;
    ScriptManageTable* m_table = nullptr;
    QTextEdit* m_result = nullptr;
    QPushButton* m_checkBtn = nullptr;
    QPushButton* m_deleteBtn = nullptr;
    QPushButton* m_packageBtn = nullptr;
    QVector<std::shared_ptr<BashTabStrategyItem>> m_rows;
};
