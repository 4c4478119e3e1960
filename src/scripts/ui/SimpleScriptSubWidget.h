#pragma once

#include "widgets/TranslatedTexts.h"

#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

class QComboBox;
class QPushButton;
class QSplitter;
class QTextEdit;
class ScriptCatalogue;
class ScriptCheckProcess;
class ScriptManageTable;
struct ScriptCheckResult;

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

    // Rebuilds the filter box and the table from the catalogue; ticked boxes
    // and the highlighted row stay on the scripts they were on.
    void refresh();
    void refreshTable();

    QComboBox* filterBox() const { return m_filter; }
    ScriptManageTable* table() const { return m_table; }
    QTextEdit* resultText() const { return m_result; }
    QSplitter* splitter() const { return m_splitter; }
    QPushButton* checkButton() const { return m_checkBtn; }
    QPushButton* deleteButton() const { return m_deleteBtn; }
    // A syntax check is running (it runs in a child process; the page stays usable).
    bool checkRunning() const;
    // The wall-clock limit of one script's check, in seconds.
    void setCheckTimeLimit(int seconds);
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
    void onTextChanged(const QString&);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    QVector<int> checkedRows() const;
    QString rowLabel(int row) const;
    void checkNext();
    void onCheckFinished(const ScriptCheckResult& result);
    // Gives the result area the height its text needs (within the page).
    void fitResult();

    ScriptCatalogue* m_catalogue;
    QComboBox* m_filter = nullptr;
    ScriptManageTable* m_table = nullptr;
    QTextEdit* m_result = nullptr;
    TranslatedTexts m_texts{staticMetaObject.className()};
    QSplitter* m_splitter = nullptr;
    ScriptCheckProcess* m_check = nullptr;
    QStringList m_checkQueue;  // paths still to check
    QStringList m_checkLabels; // and how the operator knows them
    int m_checkTotal = 0;
    bool m_checkPassed = true;
    QString m_checkReport;
    QPushButton* m_checkBtn = nullptr;
    QPushButton* m_deleteBtn = nullptr;
    QPushButton* m_packageBtn = nullptr;
    QVector<std::shared_ptr<BashTabStrategyItem>> m_rows;
};
