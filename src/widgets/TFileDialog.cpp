/*
 * Implements a file-open dialog with a directory tree, a file table, back, forward and parent
 * buttons and a name filter. The directory combo's current text is the current directory:
 * navigation changes it through goToDirectory, and its currentTextChanged signal relists the table
 * and updates the buttons. m_history holds visited directories in order, recordMove trims it like
 * a browser history, and back and forward move by index in it. getOpenFileName keeps each dialog
 * in a static until the next call deletes it.
 */
#include "widgets/TFileDialog.h"

#include "widgets/CustomPushButton.h"

#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// The dialog of the last getOpenFileName call, kept after exec() so lastDialog() can read it; the
// next call or resetForTests deletes it.
TFileDialog* s_lastDialog = nullptr;
// The last directory listDirectory found existing; later dialogs start here instead of at the
// caller's directory.
QString s_rememberedDir;

const char* kBackwardPic = ":/Pitchwright/images/SysButtons/backward";
const char* kForwardPic = ":/Pitchwright/images/SysButtons/forward";
const char* kParentPic = ":/Pitchwright/images/SysButtons/parent";
const char* kOpenPic = ":/Pitchwright/images/SysButtons/open";
} // namespace

TFileDialog::TFileDialog(const QString& caption, const QString& directory, const QString& filter, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    buildLayout();

    m_history.clear();
    const QString start = QDir(directory).absolutePath();
    m_dirCombo->addItem(start);
    // The history starts with the start directory, so updateButtons finds it at index 0 and leaves
    // back and forward disabled.
    m_history.append(start);
    m_filterCombo->addItem(filter);

    setupTree(directory);
    listDirectory();
    updateButtons();

    // Connected only after the first item was added, so that addition does not relist; the direct
    // calls above do it once.
    connect(m_dirCombo, &QComboBox::currentTextChanged, this, &TFileDialog::onDirIndexChanged);
}

void TFileDialog::buildLayout()
{
    setObjectName("TFileDialog");
    setStyleSheet("TFileDialog * { border:none; font:normal 14px; }");
    resize(960, 560);

    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    m_backwardBtn = new CustomPushButton(kBackwardPic, QString(), this);
    m_forwardBtn = new CustomPushButton(kForwardPic, QString(), this);
    m_parentBtn = new CustomPushButton(kParentPic, QString(), this);
    m_backwardBtn->setEnabled(false);
    m_forwardBtn->setEnabled(false);
    m_dirCombo = new QComboBox(this);
    m_dirCombo->setFixedHeight(20);
    top->addWidget(m_backwardBtn);
    top->addWidget(m_forwardBtn);
    top->addWidget(m_parentBtn);
    top->addWidget(m_dirCombo, 1);
    main->addLayout(top);

    auto* middle = new QHBoxLayout;
    m_tree = new QTreeView(this);
    m_tree->setFixedWidth(260);
    m_table = new QTableWidget(0, 4, this);
    m_table->setObjectName("TWFileDialog");
    m_table->setStyleSheet("QTableWidget#TWFileDialog { border:none; font:normal 12px; }");
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(20);
    m_table->setHorizontalHeaderLabels({tr("File Name"), tr("Modified Time"), tr("File Type"), tr("File Size")});
    m_table->setColumnWidth(0, 300);
    m_table->setColumnWidth(1, 150);
    m_table->setColumnWidth(2, 120);
    m_table->setColumnWidth(3, 100);
    middle->addWidget(m_tree);
    middle->addWidget(m_table, 1);
    main->addLayout(middle, 1);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("filename: "), this));
    m_fileNameEdit = new QLineEdit(this);
    m_fileNameEdit->setFixedHeight(20);
    nameRow->addWidget(m_fileNameEdit, 1);
    m_filterCombo = new QComboBox(this);
    m_filterCombo->setFixedHeight(20);
    nameRow->addWidget(m_filterCombo);
    main->addLayout(nameRow);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_openBtn = new CustomPushButton(kOpenPic, tr("open"), this);
    m_cancelBtn = new CustomPushButton(kOpenPic, tr("cancel"), this);
    bottom->addWidget(m_openBtn);
    bottom->addWidget(m_cancelBtn);
    main->addLayout(bottom);

    connect(m_backwardBtn, &QPushButton::clicked, this, &TFileDialog::onBackwardBtnClicked);
    connect(m_forwardBtn, &QPushButton::clicked, this, &TFileDialog::onForwardBtnClicked);
    connect(m_parentBtn, &QPushButton::clicked, this, &TFileDialog::onParentBtnClicked);
    connect(m_openBtn, &QPushButton::clicked, this, &TFileDialog::onOpenBtnClicked);
    connect(m_cancelBtn, &QPushButton::clicked, this, &TFileDialog::onCancelBtnClicked);
    connect(m_tree, &QTreeView::clicked, this, &TFileDialog::onBrowseTreeClicked);
    connect(m_table, &QTableWidget::cellClicked, this, &TFileDialog::onTableCellClicked);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, &TFileDialog::onTableCellDoubleClicked);
}

void TFileDialog::setupTree(const QString& startDirectory)
{
    for (const QFileInfo& drive : QDir::drives()) qDebug() << "driver: " << drive.absoluteFilePath();
    m_model = new QFileSystemModel(this);
    // Directories only: the tree is for navigation, files show in the table.
    m_model->setFilter(QDir::AllDirs | QDir::Readable | QDir::NoDotAndDotDot);
    // An empty root path and the index of an empty path make the drives the top level of the tree.
    m_model->setRootPath(QString());
    m_tree->setModel(m_model);
    for (int c = 1; c < m_model->columnCount(); ++c) m_tree->hideColumn(c);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIndex(m_model->index(QString()));
    const QString absolute = QDir(startDirectory).absolutePath();
    qDebug() << startDirectory << absolute << m_model->rootPath();
    const QModelIndex start = m_model->index(absolute);
    if (start.isValid()) {
        m_tree->setCurrentIndex(start);
        m_tree->scrollTo(start);
    }
}

QString TFileDialog::currentDirectory() const { return m_dirCombo->currentText(); }

QString TFileDialog::fileName() const { return m_fileNameEdit->text(); }

// Splits on any round or square bracket and takes the text after the first one: "Images
// (*.png;*.jpg)" gives ["Images ", "*.png;*.jpg", ""], so ["*.png", "*.jpg"]. Text without
// brackets is split whole; only ';' separates patterns.
QStringList TFileDialog::nameFilters(const QString& filterText)
{
    static const QRegularExpression brackets("[\\(\\)\\[\\]]");
    const QStringList parts = filterText.split(brackets);
    if (parts.size() < 2) return parts.value(0).split(';');
    return parts.at(1).split(';');
}

// Integer division truncates and sizes under 1024 carry no unit: 1023 gives "1023", 1536 gives "1
// KB", 5242880 gives "5 MB".
QString TFileDialog::sizeText(qint64 bytes)
{
    const qint64 k = 1024;
    if (bytes < k) return QString::number(bytes);
    if (bytes < k * k) return QString::number(bytes / k) + " KB";
    if (bytes < k * k * k) return QString::number(bytes / (k * k)) + " MB";
    return QString::number(bytes / (k * k * k)) + " GB";
}

void TFileDialog::listDirectory()
{
    // The table is emptied first, so a directory that does not exist shows no rows and leaves
    // s_rememberedDir as it was.
    m_table->setRowCount(0);
    const QString current = currentDirectory();
    QDir dir(current);
    if (!dir.exists()) return;
    s_rememberedDir = current;

    // With AllDirs the name filters apply to files only, so every directory stays listed.
    dir.setNameFilters(nameFilters(m_filterCombo->currentText()));
    // NoDot drops "." but keeps "..", whose row lets a double click go up; symbolic links are not
    // listed.
    dir.setFilter(QDir::AllDirs | QDir::Files | QDir::NoSymLinks | QDir::NoDot);
    dir.setSorting(QDir::DirsFirst | QDir::IgnoreCase | QDir::Name);
    const QFileInfoList entries = dir.entryInfoList();

    m_table->setRowCount(entries.size());
    int row = 0;
    for (const QFileInfo& fi : entries) {
        const QString cells[4] = {
            fi.fileName(),
            fi.lastModified().toString("yyyy/MM/dd hh:mm"),
            fi.isDir() ? tr("folder") : fi.suffix() + tr(" file"),
            fi.isDir() ? QString() : sizeText(fi.size()),
        };
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            m_table->setItem(row, c, item);
        }
        ++row;
    }
}

void TFileDialog::recordMove(const QString& from, const QString& to)
{
    // A directory already in the history is not recorded again, so returning to it keeps the
    // history and its forward entries.
    if (m_history.contains(to)) return;
    const int at = m_history.indexOf(from);
    // Entries after the directory being left are dropped before appending: [A, B, C] with B
    // current and a move to D gives [A, B, D], forward off, back on. If from is absent, to is only
    // appended.
    if (at >= 0) m_history.erase(m_history.begin() + at + 1, m_history.end());
    m_history.append(to);
    m_forwardBtn->setEnabled(false);
    m_backwardBtn->setEnabled(m_history.size() >= 2);
}

void TFileDialog::goToDirectory(const QString& dir)
{
    // A combo that is not editable only selects an existing item by text, so the directory is
    // added first; a new text fires currentTextChanged, which relists.
    if (m_dirCombo->findText(dir, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) m_dirCombo->addItem(dir);
    m_dirCombo->setCurrentText(dir);
    // Called directly as well, because an unchanged text fires no signal.
    updateButtons();
}

void TFileDialog::updateButtons()
{
    const QString current = currentDirectory();
    const int i = m_history.indexOf(current);
    // A current directory missing from the history, such as a combo item that recordMove trimmed
    // away, is appended as the newest entry.
    if (i < 0) {
        m_history.append(current);
        m_forwardBtn->setEnabled(false);
        m_backwardBtn->setEnabled(m_history.size() > 1);
    } else {
        m_backwardBtn->setEnabled(i > 0);
        m_forwardBtn->setEnabled(i != m_history.size() - 1);
    }
    m_parentBtn->setEnabled(!QDir(current).isRoot());
}

QString TFileDialog::rowPath(int row) const
{
    const QTableWidgetItem* item = m_table->item(row, 0);
    if (!item) return QString();
    // The path joins the current directory and the row's name, so the ".." row gives "dir/..".
    return QDir(currentDirectory()).filePath(item->text());
}

void TFileDialog::onDirIndexChanged(const QString& text)
{
    qDebug() << "indexChanged: " << text;
    listDirectory();
    updateButtons();
}

void TFileDialog::onBrowseTreeClicked(const QModelIndex& index)
{
    const QString path = m_model->filePath(index);
    qDebug() << index.row() << index.column() << m_model->fileName(index) << path;
    if (path.isEmpty()) return;
    recordMove(currentDirectory(), path);
    goToDirectory(path);
}

void TFileDialog::onBackwardBtnClicked()
{
    qDebug() << "backward btn clicked";
    const int i = m_history.indexOf(currentDirectory());
    // Moving back only changes the current directory, not the history, so forward becomes
    // available.
    if (i > 0) goToDirectory(m_history.at(i - 1));
}

void TFileDialog::onForwardBtnClicked()
{
    qDebug() << "forward btn clicked";
    const int i = m_history.indexOf(currentDirectory());
    if (i >= 0 && i < m_history.size() - 1) goToDirectory(m_history.at(i + 1));
}

void TFileDialog::onParentBtnClicked()
{
    qDebug() << "parent btn clicked";
    const QString current = currentDirectory();
    if (QDir(current).isRoot()) return;
    // The parent is cut at the last slash: "/home/u" gives "/home".
    QString parentDir = current.left(current.lastIndexOf('/'));
    // A root keeps its slash ("C:" -> "C:/", "" -> "/").
    if (!parentDir.contains('/')) parentDir += '/';
    recordMove(current, parentDir);
    goToDirectory(parentDir);
}

void TFileDialog::onTableCellClicked(int row, int column)
{
    qDebug() << "cell clicked on: " << row << column;
    const QString path = rowPath(row);
    // A single click on a file puts its full path into the name field; directories are ignored.
    if (!path.isEmpty() && !QFileInfo(path).isDir()) m_fileNameEdit->setText(path);
}

void TFileDialog::onTableCellDoubleClicked(int row, int column)
{
    qDebug() << "cell double clicked on: " << row << column;
    const QString relative = rowPath(row);
    if (relative.isEmpty()) return;
    // ".." resolves to the real parent, so the history never holds "x/..".
    const QString path = QDir::cleanPath(QFileInfo(relative).absoluteFilePath());
    if (QFileInfo(path).isDir()) {
        recordMove(currentDirectory(), path);
        goToDirectory(path);
    } else {
        m_fileNameEdit->setText(path);
        accept();
    }
}

void TFileDialog::onOpenBtnClicked()
{
    qDebug() << "open btn clicked";
    // Accepts whatever the name field holds, which may be empty or typed by hand.
    accept();
}

void TFileDialog::onCancelBtnClicked()
{
    qDebug() << "cancel btn clicked";
    reject();
}

QString TFileDialog::getOpenFileName(QWidget* parent, const QString& caption, const QString& directory,
                                     const QString& filter)
{
    Q_UNUSED(parent); // the dialog has no parent, as the console's other windows
    QString start = directory;
    // Each call after the first deletes the previous dialog and starts from the remembered
    // directory, ignoring the directory argument.
    if (s_lastDialog) {
        delete s_lastDialog;
        s_lastDialog = nullptr;
        start = s_rememberedDir;
    }
    s_lastDialog = new TFileDialog(caption, start, filter);
    // Only an accepted dialog returns its name field; rejecting gives an empty string.
    if (s_lastDialog->exec() == QDialog::Accepted) return s_lastDialog->fileName();
    return QString();
}

TFileDialog* TFileDialog::lastDialog() { return s_lastDialog; }

QString TFileDialog::rememberedDirectory() { return s_rememberedDir; }

// Clears both statics so each test starts like the first call.
void TFileDialog::resetForTests()
{
    delete s_lastDialog;
    s_lastDialog = nullptr;
    s_rememberedDir.clear();
}
