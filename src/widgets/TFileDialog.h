#pragma once

#include <QDialog>
#include <QModelIndex>
#include <QString>
#include <QStringList>

class CustomPushButton;
class QComboBox;
class QFileSystemModel;
class QLineEdit;
class QTableWidget;
class QTreeView;

// The console's own "open file" dialog: directory tree, a file table filtered
// by one name pattern, back / forward / parent with a history, a file-name
// field and open / cancel. Used through getOpenFileName.
class TFileDialog : public QDialog
{
    Q_OBJECT
public:
    TFileDialog(const QString& caption, const QString& directory, const QString& filter, QWidget* parent = nullptr);

    // Runs the dialog modally; returns the chosen path or empty text when
    // cancelled. A later use starts in the folder the previous use listed
    // last, whatever directory is passed.
    static QString getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                   const QString& filter);

    // The dialog of the most recent use (kept until the next use).
    static TFileDialog* lastDialog();
    // The folder the file table of any dialog showed last.
    static QString rememberedDirectory();
    // Tests only: forgets the last dialog and the remembered folder.
    static void resetForTests();

    // "Data Files(*.vdata)" -> {"*.vdata"}; "*.a;*.b" -> {"*.a", "*.b"}.
    static QStringList nameFilters(const QString& filterText);
    // 1023 -> "1023", 1536 -> "1 KB", then MB and GB.
    static QString sizeText(qint64 bytes);

    QString currentDirectory() const;
    QStringList history() const { return m_history; }
    QString fileName() const;

    QTableWidget* fileTable() const { return m_table; }
    QTreeView* directoryTree() const { return m_tree; }
    QFileSystemModel* directoryModel() const { return m_model; }
    QComboBox* directoryBox() const { return m_dirCombo; }
    QLineEdit* fileNameEdit() const { return m_fileNameEdit; }
    CustomPushButton* backwardButton() const { return m_backwardBtn; }
    CustomPushButton* forwardButton() const { return m_forwardBtn; }
    CustomPushButton* parentButton() const { return m_parentBtn; }
    CustomPushButton* openButton() const { return m_openBtn; }
    CustomPushButton* cancelButton() const { return m_cancelBtn; }

signals:
    void saveDirectory(QString d);

public slots:
    void onBrowseTreeClicked(const QModelIndex& index);
    void onDirIndexChanged(const QString& text);
    void onTableCellClicked(int row, int column);
    void onTableCellDoubleClicked(int row, int column);
    void onOpenBtnClicked();
    void onCancelBtnClicked();
    void onBackwardBtnClicked();
    void onForwardBtnClicked();
    void onParentBtnClicked();

private:
    void buildLayout();
    void setupTree(const QString& startDirectory);
    void listDirectory();
    void recordMove(const QString& from, const QString& to);
    void goToDirectory(const QString& dir);
    void updateButtons();
    QString rowPath(int row) const;

    QStringList m_history;
    QComboBox* m_dirCombo = nullptr;
    QTreeView* m_tree = nullptr;
    QFileSystemModel* m_model = nullptr;
    QTableWidget* m_table = nullptr;
    QLineEdit* m_fileNameEdit = nullptr;
    QComboBox* m_filterCombo = nullptr;
    CustomPushButton* m_backwardBtn = nullptr;
    CustomPushButton* m_forwardBtn = nullptr;
    CustomPushButton* m_parentBtn = nullptr;
    CustomPushButton* m_openBtn = nullptr;
    CustomPushButton* m_cancelBtn = nullptr;
};
