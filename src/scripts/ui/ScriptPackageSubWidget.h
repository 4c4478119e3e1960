#pragma once

#include "scripts/ScriptStore.h"
#include "widgets/TranslatedTexts.h"

#include <QWidget>

class MultiStraComboBox;
class PlayChoiceTable;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
class ScriptCatalogue;

// The package editor: choose a package, edit its name, description and the
// bash scripts of every play, save or delete it.
class ScriptPackageSubWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ScriptPackageSubWidget(ScriptCatalogue* catalogue, QWidget* parent = nullptr);

    // Re-lists the packages (keeping or choosing `select`) and scrolls to the
    // top. Unsaved edits of the shown package stay when nothing is selected.
    void refreshPackages(const QString& select = QString());

    // The name, description or choices differ from the package as loaded or saved.
    bool hasUnsavedChanges() const;
    // Before the editor is left: true when there is nothing unsaved or the
    // operator agreed to drop it (the editor then shows the saved package).
    bool confirmDiscard();

    QComboBox* packageBox() const { return m_packageBox; }
    QLineEdit* nameEdit() const { return m_nameEdit; }
    QTextEdit* descriptionEdit() const { return m_descEdit; }
    PlayChoiceTable* table() const { return m_table; }
    MultiStraComboBox* multiBox() const { return m_multi; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* saveButton() const { return m_saveBtn; }
    QPushButton* deleteButton() const { return m_delBtn; }

signals:
    void anotherPage(int);

public slots:
    void onScriptBtnPress();
    void onSaveBtnClicked();
    void onDelBtnClicked();
    void onInitIndexChanged(int index);
    void onBashNameIndexChanged(int index);
    void onMEditTextChanged(const QString& text);
    void onTableRowChanged(int row);
    void onTextChanged(const QString& text);
    void onScrollBarValueChanged(int value);

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslateUi();
    struct Snapshot {
        QString name;
        QString description;
        QVector<PackageRow> rows;
        bool operator==(const Snapshot& other) const;
    };
    Snapshot snapshot() const;
    bool askDiscard();
    void noteRemovedCharacters(const QString& removed);
    QString fileNameOf(const QString& shown) const;
    QString shownPackage() const;
    void syncMultiBox(int row);

    ScriptCatalogue* m_catalogue;
    QComboBox* m_packageBox = nullptr;
    QLineEdit* m_nameEdit = nullptr;
    QTextEdit* m_descEdit = nullptr;
    PlayChoiceTable* m_table = nullptr;
    MultiStraComboBox* m_multi = nullptr;
    QPushButton* m_scriptBtn = nullptr;
    QPushButton* m_saveBtn = nullptr;
    QPushButton* m_delBtn = nullptr;
    QLabel* m_status = nullptr;
    TranslatedTexts m_texts{staticMetaObject.className()};
    Snapshot m_loaded;     // the package as loaded or last saved
    int m_shownIndex = -1; // chooser index of the package shown
};
