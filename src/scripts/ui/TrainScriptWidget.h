#pragma once

#include "widgets/TranslatedTexts.h"

#include <QString>
#include <QVector>
#include <QWidget>
#include <memory>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class ScriptCatalogue;
class ScriptCheckProcess;
class ScriptManageTable;
struct ScriptCheckResult;

// Training scripts of one team: search, import through the file browser
// (checked and given a fresh header), the list, and the training apply.
class TrainScriptWidget : public QWidget
{
    Q_OBJECT
public:
    struct BashTabStrategyItem {
        QString package; // source: the test folder's play
        QString title;
        QString code;
        QString bash;
        QString time;
        QString description;
    };

    // colour: 0 yellow, 1 blue.
    explicit TrainScriptWidget(int colour, QWidget* parent = nullptr, ScriptCatalogue* catalogue = nullptr);

    int colour() const { return m_colour; }
    // Rebuilds the rows; checks and selects the row of play/bash when given.
    void refresh(const QString& play = QString(), const QString& bash = QString());
    // Training-mode apply: fills the test-script slot, copies the script into
    // the formal tree and writes the team's settings. False with a message on failure.
    bool applyTraining();

    const QVector<std::shared_ptr<BashTabStrategyItem>>& rows() const { return m_rows; }
    int checkedRow() const;
    void setRowChecked(int row);
    QLineEdit* pathEdit() const { return m_pathEdit; }
    QComboBox* playBox() const { return m_playBox; }
    QComboBox* typeBox() const { return m_typeBox; }
    QLineEdit* searchEdit() const { return m_searchEdit; }
    QTextEdit* descriptionEdit() const { return m_descEdit; }
    QLabel* statusLabel() const { return m_status; }
    ScriptManageTable* table() const { return m_table; }
    // An import's check is running (in a child process; the page stays usable).
    bool importRunning() const;

public slots:
    void onBrowersPress();
    void onImportPress();
    void onSearchPress();
    void onSearchTypeChanged(const QString& text);
    void onSearchTextChanged(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    void finishImport(const ScriptCheckResult& result);

    int m_colour;
    ScriptCatalogue* m_catalogue;
    QComboBox* m_typeBox = nullptr;
    QLineEdit* m_searchEdit = nullptr;
    QPushButton* m_searchBtn = nullptr;
    QLineEdit* m_pathEdit = nullptr;
    QPushButton* m_browseBtn = nullptr;
    QComboBox* m_playBox = nullptr;
    QTextEdit* m_descEdit = nullptr;
    QPushButton* m_importBtn = nullptr;
    QLabel* m_status = nullptr;
    TranslatedTexts m_texts{staticMetaObject.className()};
    ScriptManageTable* m_table = nullptr;
    QButtonGroup* m_group = nullptr;
    QVector<std::shared_ptr<BashTabStrategyItem>> m_rows;
    ScriptCheckProcess* m_check = nullptr;
    QString m_importSource;
};
