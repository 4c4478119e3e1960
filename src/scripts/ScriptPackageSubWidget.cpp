/*
 * Builds the package editor page and keeps its parts in step. The package chooser loads a package
 * file's name, description and chosen scripts into the table, and the table's current row drives
 * the multi-choice box below it. Chooser entries show "Default" translated but carry the file name
 * as item data, and fileNameOf maps shown or typed text back, so paths are built from the
 * untranslated name. refreshPackages rebuilds the chooser under a signal blocker and then calls
 * onInitIndexChanged itself. Save and delete call it before writing their status, because loading
 * a package clears the status label.
 */
#include "scripts/ScriptPackageSubWidget.h"

#include "scripts/MultiStraComboBox.h"
#include "scripts/PlayChoiceTable.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptListWidget.h"
#include "scripts/ScriptPageCommon.h"
#include "scripts/ScriptUi.h"
#include "scripts/TStraDialog.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTextEdit>
#include <QVBoxLayout>

ScriptPackageSubWidget::ScriptPackageSubWidget(ScriptCatalogue* catalogue, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue)
{
    auto* layout = new QVBoxLayout(this);

    auto* title = new QLabel(tr("Package Editor"), this);
    title->setStyleSheet("color: #5eb0e9; font: bold 18px;");
    layout->addWidget(title);

    auto* form = new QGridLayout;
    form->addWidget(new QLabel(tr("PACKAGE:"), this), 0, 0);
    m_packageBox = new QComboBox(this);
    m_packageBox->setObjectName("packageChooserCB");
    m_packageBox->setMinimumWidth(160);
    form->addWidget(m_packageBox, 0, 1);
    form->addWidget(new QLabel(tr("Name:"), this), 0, 2);
    m_nameEdit = new QLineEdit("Default", this);
    m_nameEdit->setObjectName("packageNameLE");
    // The validator limits the name to ASCII letters and digits, the same rule savePackageFile
    // applies, so a non-empty name typed here is not refused as BadName.
    m_nameEdit->setValidator(new QRegularExpressionValidator(QRegularExpression("[A-Za-z0-9]+"), m_nameEdit));
    form->addWidget(m_nameEdit, 0, 3);
    form->addWidget(new QLabel(tr("Description:"), this), 1, 0, Qt::AlignTop);
    m_descEdit = new QTextEdit(this);
    m_descEdit->setObjectName("packageDescTE");
    m_descEdit->setAcceptRichText(false);
    m_descEdit->setMaximumHeight(56);
    form->addWidget(m_descEdit, 1, 1, 1, 3);
    form->setColumnStretch(3, 1);
    layout->addLayout(form);

    m_table = new PlayChoiceTable({tr("Strategy Type"), tr("Strategy Code"), tr("Bash Name"), tr("Bash Description")},
                                  this);
    m_table->setObjectName("packageTable");
    layout->addWidget(m_table, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(tr("Selection:"), this));
    m_multi = new MultiStraComboBox(this);
    m_multi->setObjectName("multiStraCB");
    m_multi->setMinimumWidth(200);
    bottom->addWidget(m_multi);
    m_status = new QLabel(this);
    m_status->setObjectName("packageStatusLB");
    bottom->addWidget(m_status, 1);
    m_scriptBtn = new QPushButton(tr("SCRIPTS"), this);
    m_saveBtn = new QPushButton(tr("SAVE"), this);
    m_saveBtn->setObjectName("packageSaveBtn");
    m_delBtn = new QPushButton(tr("DELETE"), this);
    m_delBtn->setObjectName("packageDelBtn");
    bottom->addWidget(m_scriptBtn);
    bottom->addWidget(m_saveBtn);
    bottom->addWidget(m_delBtn);
    layout->addLayout(bottom);

    // Both user choices and programmatic index changes load the package; refreshPackages blocks
    // this signal while rebuilding and calls the slot once itself.
    connect(m_packageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ScriptPackageSubWidget::onInitIndexChanged);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &ScriptPackageSubWidget::onTextChanged);
    connect(m_table, &PlayChoiceTable::rowListChanged, this, &ScriptPackageSubWidget::onTableRowChanged);
    connect(m_multi, &MultiStraComboBox::textChanged, this, &ScriptPackageSubWidget::onMEditTextChanged);
    connect(m_multi, &MultiStraComboBox::selectionChanged, this, [this](const QStringList& checked) {
        const int row = m_table->currentRow();
        if (ScriptListWidget* list = m_table->listAt(row)) {
            // For a single-choice list only the most recently checked name is kept: checked {a, b}
            // becomes {b}. With no list at the current row, the selection goes nowhere.
            list->setCheckedNames(list->singleChoice() && !checked.isEmpty() ? QStringList{checked.last()} : checked);
        }
    });
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ScriptPackageSubWidget::onScrollBarValueChanged);
    connect(m_scriptBtn, &QPushButton::clicked, this, &ScriptPackageSubWidget::onScriptBtnPress);
    connect(m_saveBtn, &QPushButton::clicked, this, &ScriptPackageSubWidget::onSaveBtnClicked);
    connect(m_delBtn, &QPushButton::clicked, this, &ScriptPackageSubWidget::onDelBtnClicked);

    // Starts on the Default package, or on the first listed package when Default is not among
    // them.
    refreshPackages("Default");
}

// Trims the text and maps the translated title of Default back to its file name; other text comes
// back trimmed, so an empty result means nothing usable was entered.
QString ScriptPackageSubWidget::fileNameOf(const QString& shown) const
{
    const QString name = shown.trimmed();
    return name == tr("Default") ? QStringLiteral("Default") : name;
}

void ScriptPackageSubWidget::refreshPackages(const QString& select)
{
    // An empty select keeps the package now shown, read back through fileNameOf because the box
    // displays translated text.
    const QString keep = select.isEmpty() ? fileNameOf(m_packageBox->currentText()) : select;
    {
        QSignalBlocker block(m_packageBox);
        m_packageBox->clear();
        // Item text is what the user sees; item data is the file name that findData matches
        // against.
        for (const QString& name : listPackageNames()) m_packageBox->addItem(name == "Default" ? tr("Default") : name, name);
        const int index = m_packageBox->findData(keep);
        // When keep is no longer listed, for instance after a delete, the first package is chosen.
        m_packageBox->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Signals were blocked during the rebuild, so the page is loaded here explicitly, even when
    // the index did not change.
    onInitIndexChanged(m_packageBox->currentIndex());
    m_table->scrollToTop();
}

void ScriptPackageSubWidget::onInitIndexChanged(int index)
{
    // An empty chooser leaves a blank form over the default package's table with nothing chosen.
    if (index < 0 || m_packageBox->count() == 0) {
        m_nameEdit->clear();
        m_descEdit->clear();
        m_table->fill(ScriptPages::defaultPackage(m_catalogue), {});
        return;
    }
    const QString name = m_packageBox->itemData(index).toString();
    // Setting the name fires onTextChanged, which only clears the status.
    m_nameEdit->setText(name);
    QStringList lines;
    // The returned count is ignored; lines starts empty, so it holds only this file's description.
    readPackageDescription(packageFilePath(name), lines);
    m_descEdit->setPlainText(lines.join("\n"));
    // A package the catalogue does not know falls back to the default package's choices.
    const PackageCatalogue& pc =
        m_catalogue->hasPackage(name) ? m_catalogue->packageCatalogue(name) : ScriptPages::defaultPackage(m_catalogue);
    // parsePackageFile has already dropped names whose script file is gone, so the table shows no
    // selection for a missing script.
    m_table->fill(pc, parsePackageFile(packageFilePath(name)).selection);
    // The multi-choice box stays empty until a table row becomes current.
    m_multi->setNames({}, {});
    m_status->clear();
}

void ScriptPackageSubWidget::syncMultiBox(int row)
{
    const ScriptListWidget* list = m_table->listAt(row);
    // Blocked so that loading the box does not echo back through textChanged or selectionChanged
    // into the row's list.
    QSignalBlocker block(m_multi);
    m_multi->setNames(list ? list->names() : QStringList(), list ? list->checkedNames() : QStringList());
}

void ScriptPackageSubWidget::onTableRowChanged(int row)
{
    if (row < 0 || row >= m_table->rowCount()) return;
    // Selecting the row makes it current, which onBashNameIndexChanged relies on.
    if (m_table->currentRow() != row) m_table->selectRow(row);
    onBashNameIndexChanged(row);
}

void ScriptPackageSubWidget::onBashNameIndexChanged(int)
{
    // The argument is ignored; the table's current row decides which list is mirrored.
    const int row = m_table->currentRow();
    syncMultiBox(row);
    // syncMultiBox blocked the box's signals, so the description is refreshed by hand.
    onMEditTextChanged(m_multi->text());
}

void ScriptPackageSubWidget::onMEditTextChanged(QString text)
{
    m_status->clear();
    m_table->describeCurrentSelection(text);
}

void ScriptPackageSubWidget::onTextChanged(QString)
{
    m_status->clear();
}

void ScriptPackageSubWidget::onScrollBarValueChanged(int)
{
    // The popup belongs to the row it was opened for; scrolling moves that row away.
    if (TStraDialog* popup = m_multi->popup()) popup->hide();
}

void ScriptPackageSubWidget::onScriptBtnPress()
{
    emit anotherPage(0);
}

void ScriptPackageSubWidget::onSaveBtnClicked()
{
    // Mapped through fileNameOf so that saving under the translated Default title writes
    // Default.lua, as savePackageFile expects of its caller.
    const QString name = fileNameOf(m_nameEdit->text());
    if (name.isEmpty()) {
        ScriptUi::message(this, tr("Package name should not empty."));
        m_status->setText(tr("Save is failed or canceled"));
        return;
    }
    QStringList description;
    const QString text = m_descEdit->toPlainText();
    // An empty editor gives an empty list, for which packageFileText still writes one bare "--"
    // line.
    if (!text.isEmpty()) description = text.split('\n');
    const PackageSaveResult result = savePackageFile(name, description, m_table->chosenRows());
    // Only an incomplete package gets a dialog; a bad name or a failed write shows just the status
    // text.
    if (result == PackageSaveResult::Incomplete) ScriptUi::message(this, tr("Package is not complete"));
    if (result != PackageSaveResult::Saved) {
        m_status->setText(tr("Save is failed or canceled"));
        return;
    }
    // The catalogue learns the package before the reload, so onInitIndexChanged finds its choices
    // there.
    m_catalogue->addPackage(name);
    // Reloading reselects the saved package and clears the status, so the success text is set
    // after it.
    refreshPackages(name);
    m_status->setText(tr("Save is successed"));
}

void ScriptPackageSubWidget::onDelBtnClicked()
{
    // The chooser's shown text is mapped back to the file name before the path is built.
    const QString name = fileNameOf(m_packageBox->currentText());
    const QString path = packageFilePath(name);
    bool ok = false;
    // Needs a non-empty name, an existing regular file and the user's confirmation, tested in that
    // order, so no dialog appears for a missing file.
    if (!name.isEmpty() && QFileInfo(path).isFile() && ScriptUi::question(this, tr("Do you really want to delete it?")))
        ok = QFile::remove(path);
    if (ok) {
        // The deleted package is no longer listed, so the chooser falls back to its first entry;
        // the status is set after the reload because the reload clears it.
        refreshPackages();
        m_status->setText(tr("Delete is successed"));
    } else {
        m_status->setText(tr("Delete is failed or canceled"));
    }
}
