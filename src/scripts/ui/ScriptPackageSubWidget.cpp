/*
 * Edits one package at a time: the chooser lists the package files, and picking one loads its
 * name, description and per-play script choices into the line edit, text box and PlayChoiceTable.
 * After each load or save the editor stores a Snapshot in m_loaded. Unsaved edits are found by
 * comparing that snapshot with a fresh one. m_shownIndex records which chooser entry the snapshot
 * belongs to, so a change of choice can be refused and undone. The selection box mirrors the ticks
 * of the table's current row and writes changes back to that row's list; saving and deleting use
 * the store's package file helpers and then re-list the packages.
 */
#include "scripts/ui/ScriptPackageSubWidget.h"

#include "scripts/ui/MultiStraComboBox.h"
#include "scripts/ui/PlayChoiceTable.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ui/ScriptListWidget.h"
#include "scripts/ui/ScriptPageCommon.h"
#include "scripts/ui/ScriptUi.h"
#include "scripts/ui/TStraDialog.h"

#include <QEvent>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QScrollBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <functional>

namespace {

// Letters and digits only (the name becomes a file name); other characters
// are taken out as they arrive, and the editor says which and why.
class PackageNameValidator : public QValidator
{
public:
    // removed receives the characters taken out of an edit; the editor passes a callback that
    // reports them in the status label.
    PackageNameValidator(std::function<void(const QString&)> removed, QObject* parent)
        : QValidator(parent), m_removed(std::move(removed))
    {
    }
    // Cleans the input in place instead of rejecting it, so pasted text keeps its allowed
    // characters. The cursor moves to the cleaned length of the text before it: if two of the
    // three characters before the cursor are removed, pos drops from 3 to 1.
    State validate(QString& input, int& pos) const override
    {
        QString removed;
        const QString clean = cleanPackageName(input, &removed);
        if (!removed.isEmpty()) {
            pos = cleanPackageName(input.left(pos)).size();
            input = clean;
            m_removed(removed);
        }
        // An empty name is Intermediate rather than Invalid so the field can be cleared and
        // retyped; onSaveBtnClicked refuses to save an empty name.
        return input.isEmpty() ? Intermediate : Acceptable;
    }

private:
    std::function<void(const QString&)> m_removed;
};

// Rows match only in the same order, and only play and names are compared.
bool sameRows(const QVector<PackageRow>& a, const QVector<PackageRow>& b)
{
    if (a.size() != b.size()) return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].play != b[i].play || a[i].names != b[i].names) return false;
    return true;
}

} // namespace

// Texts are compared exactly, so even an added trailing blank in the name or description counts as
// an unsaved change.
bool ScriptPackageSubWidget::Snapshot::operator==(const Snapshot& other) const
{
    return name == other.name && description == other.description && sameRows(rows, other.rows);
}

// Loads "Default" while m_shownIndex is still -1, so nothing is asked; retranslateUi runs after
// the chooser is filled because it renames the Default entry.
ScriptPackageSubWidget::ScriptPackageSubWidget(ScriptCatalogue* catalogue, QWidget* parent)
    : QWidget(parent), m_catalogue(catalogue)
{
    auto* layout = new QVBoxLayout(this);

    auto* title = m_texts.add(new QLabel(this), QT_TR_NOOP("Package Editor"));
    title->setStyleSheet("color: #5eb0e9; font: bold 18px;");
    layout->addWidget(title);

    auto* form = new QGridLayout;
    form->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("PACKAGE:")), 0, 0);
    m_packageBox = new QComboBox(this);
    m_packageBox->setObjectName("packageChooserCB");
    m_packageBox->setMinimumWidth(160);
    form->addWidget(m_packageBox, 0, 1);
    form->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("Name:")), 0, 2);
    m_nameEdit = new QLineEdit("Default", this);
    m_nameEdit->setObjectName("packageNameLE");
    m_nameEdit->setValidator(
        new PackageNameValidator([this](const QString& removed) { noteRemovedCharacters(removed); }, m_nameEdit));
    form->addWidget(m_nameEdit, 0, 3);
    form->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("Description:")), 1, 0, Qt::AlignTop);
    m_descEdit = new QTextEdit(this);
    m_descEdit->setObjectName("packageDescTE");
    m_descEdit->setAcceptRichText(false);
    m_descEdit->setMaximumHeight(56);
    form->addWidget(m_descEdit, 1, 1, 1, 3);
    form->setColumnStretch(3, 1);
    layout->addLayout(form);

    // Four empty labels only set the column count; retranslateUi supplies the header texts.
    m_table = new PlayChoiceTable(QStringList(QVector<QString>(4).toList()), this);
    m_table->setObjectName("packageTable");
    layout->addWidget(m_table, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("Selection:")));
    m_multi = new MultiStraComboBox(this);
    m_multi->setObjectName("multiStraCB");
    m_multi->setMinimumWidth(200);
    bottom->addWidget(m_multi);
    m_status = new QLabel(this);
    m_status->setObjectName("packageStatusLB");
    bottom->addWidget(m_status, 1);
    m_scriptBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("SCRIPTS"));
    m_saveBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("SAVE"));
    m_saveBtn->setObjectName("packageSaveBtn");
    m_delBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("DELETE"));
    m_delBtn->setObjectName("packageDelBtn");
    bottom->addWidget(m_scriptBtn);
    bottom->addWidget(m_saveBtn);
    bottom->addWidget(m_delBtn);
    layout->addLayout(bottom);

    // Every chooser change goes through onInitIndexChanged, which may refuse it and put the
    // previous entry back.
    connect(m_packageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &ScriptPackageSubWidget::onInitIndexChanged);
    connect(m_nameEdit, &QLineEdit::textChanged, this, &ScriptPackageSubWidget::onTextChanged);
    connect(m_table, &PlayChoiceTable::rowListChanged, this, &ScriptPackageSubWidget::onTableRowChanged);
    connect(m_multi, &MultiStraComboBox::textChanged, this, &ScriptPackageSubWidget::onMEditTextChanged);
    // A single-choice list keeps only the last checked name, so the newest tick replaces the
    // earlier one; an empty list clears the row's choices.
    connect(m_multi, &MultiStraComboBox::selectionChanged, this, [this](const QStringList& checked) {
        const int row = m_table->currentRow();
        if (ScriptListWidget* list = m_table->listAt(row)) {
            list->setCheckedNames(list->singleChoice() && !checked.isEmpty() ? QStringList{checked.last()} : checked);
        }
    });
    // Any vertical scroll of the table closes the selection popup.
    connect(m_table->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &ScriptPackageSubWidget::onScrollBarValueChanged);
    connect(m_scriptBtn, &QPushButton::clicked, this, &ScriptPackageSubWidget::onScriptBtnPress);
    connect(m_saveBtn, &QPushButton::clicked, this, &ScriptPackageSubWidget::onSaveBtnClicked);
    connect(m_delBtn, &QPushButton::clicked, this, &ScriptPackageSubWidget::onDelBtnClicked);

    refreshPackages("Default");
    retranslateUi();
}

void ScriptPackageSubWidget::changeEvent(QEvent* event)
{
    // Texts are re-applied on a language change before the base class handles the event.
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void ScriptPackageSubWidget::retranslateUi()
{
    m_texts.apply();
    m_table->setHorizontalHeaderLabels(
        {tr("Strategy Type"), tr("Strategy Code"), tr("Bash Name"), tr("Bash Description")});
    // Only the Default entry's visible text is translated; its item data stays "Default", the file
    // name, so lookups by data work in any language.
    const int defaultIndex = m_packageBox->findData(QStringLiteral("Default"));
    if (defaultIndex >= 0) m_packageBox->setItemText(defaultIndex, tr("Default"));
}

// Maps the translated Default label back to the file name and trims anything else; a name typed
// equal to the translated label therefore saves as Default.
QString ScriptPackageSubWidget::fileNameOf(const QString& shown) const
{
    const QString name = shown.trimmed();
    return name == tr("Default") ? QStringLiteral("Default") : name;
}

// Prefers the entry's item data, which is the file name; an entry without data falls back to its
// visible text.
QString ScriptPackageSubWidget::shownPackage() const
{
    const QString stored = m_packageBox->currentData().toString();
    return stored.isEmpty() ? fileNameOf(m_packageBox->currentText()) : stored;
}

// With an empty select, the shown package is kept; if it has unsaved edits and is still listed,
// nothing reloads and the edits survive. Otherwise the chosen package is loaded afresh without
// asking.
void ScriptPackageSubWidget::refreshPackages(const QString& select)
{
    const bool keepEdits = select.isEmpty() && hasUnsavedChanges();
    const QString keep = select.isEmpty() ? shownPackage() : select;
    {
        // Signals are blocked while the list is rebuilt so clear and addItem do not call
        // onInitIndexChanged with passing indexes.
        QSignalBlocker block(m_packageBox);
        m_packageBox->clear();
        for (const QString& name : listPackageNames())
            m_packageBox->addItem(name == "Default" ? tr("Default") : name, name);
        const int index = m_packageBox->findData(keep);
        // A package no longer listed falls back to the first entry.
        m_packageBox->setCurrentIndex(index >= 0 ? index : 0);
    }
    // Only the index is updated, since the same package may sit at another position in the rebuilt
    // list.
    if (keepEdits && m_packageBox->currentData().toString() == keep) {
        m_shownIndex = m_packageBox->currentIndex();
        return;
    }
    m_shownIndex = -1; // load without asking: the edits are saved or were let go
    onInitIndexChanged(m_packageBox->currentIndex());
    // A fresh load starts at the table's first row.
    m_table->scrollToTop();
}

ScriptPackageSubWidget::Snapshot ScriptPackageSubWidget::snapshot() const
{
    return Snapshot{m_nameEdit->text(), m_descEdit->toPlainText(), m_table->chosenRows()};
}

bool ScriptPackageSubWidget::hasUnsavedChanges() const { return !(snapshot() == m_loaded); }

bool ScriptPackageSubWidget::askDiscard()
{
    // Falls back to the edit's text when the loaded snapshot has no name, as after loading with an
    // empty chooser.
    const QString name = m_loaded.name.isEmpty() ? m_nameEdit->text() : m_loaded.name;
    return ScriptUi::question(this, tr("The package \"%1\" has changes that are not saved.").arg(name) + "\n\n" +
                                        tr("Leave it and drop the changes?"));
}

// After agreement the current entry is reloaded with m_shownIndex reset, so onInitIndexChanged
// does not ask a second time.
bool ScriptPackageSubWidget::confirmDiscard()
{
    if (!hasUnsavedChanges()) return true;
    if (!askDiscard()) return false;
    m_shownIndex = -1;
    onInitIndexChanged(m_packageBox->currentIndex());
    return true;
}

void ScriptPackageSubWidget::noteRemovedCharacters(const QString& removed)
{
    QStringList shown;
    // Blanks are named in words because a quoted space is hard to see.
    for (const QChar c : removed) shown << (c.isSpace() ? tr("blank") : "\"" + QString(c) + "\"");
    const QString note = tr("A package name takes letters and digits only (it becomes the file name): %1 removed.")
                             .arg(shown.join(", "));
    // After the edit's own status clearing.
    QTimer::singleShot(0, this, [this, note] { m_status->setText(note); });
}

void ScriptPackageSubWidget::onInitIndexChanged(int index)
{
    // Asks only when a package is shown, the choice really changed and there are edits; a refusal
    // restores the old entry with signals blocked, so this slot is not re-entered.
    if (m_shownIndex >= 0 && index != m_shownIndex && hasUnsavedChanges() && !askDiscard()) {
        QSignalBlocker block(m_packageBox);
        m_packageBox->setCurrentIndex(m_shownIndex);
        return;
    }
    m_shownIndex = index;
    // With no entry (index -1 or an empty list) the edits are cleared and the table shows the
    // default plays with nothing chosen.
    if (index < 0 || m_packageBox->count() == 0) {
        m_nameEdit->clear();
        m_descEdit->clear();
        m_table->fill(ScriptPages::defaultPackage(m_catalogue), {});
        m_loaded = snapshot();
        return;
    }
    const QString name = m_packageBox->itemData(index).toString();
    m_nameEdit->setText(name);
    QStringList lines;
    readPackageDescription(packageFilePath(name), lines);
    m_descEdit->setPlainText(lines.join("\n"));
    // A package the catalogue does not know is shown against the default plays; its choices still
    // come from its file.
    const PackageCatalogue& pc =
        m_catalogue->hasPackage(name) ? m_catalogue->packageCatalogue(name) : ScriptPages::defaultPackage(m_catalogue);
    m_table->fill(pc, parsePackageFile(packageFilePath(name)).selection);
    // The selection box is emptied because it described a row of the previous package.
    m_multi->setNames({}, {});
    m_status->clear();
    // The baseline is taken after all widgets are filled, so loading never counts as an edit.
    m_loaded = snapshot();
}

void ScriptPackageSubWidget::syncMultiBox(int row)
{
    const ScriptListWidget* list = m_table->listAt(row);
    // Blocked so filling the box does not send selectionChanged, which would write the same ticks
    // back to the row.
    QSignalBlocker block(m_multi);
    m_multi->setNames(list ? list->names() : QStringList(), list ? list->checkedNames() : QStringList());
}

void ScriptPackageSubWidget::onTableRowChanged(int row)
{
    // Out-of-range rows are ignored; selecting the row makes it current so the box follows it.
    if (row < 0 || row >= m_table->rowCount()) return;
    if (m_table->currentRow() != row) m_table->selectRow(row);
    onBashNameIndexChanged(row);
}

// The index argument is unused; the table's current row decides what the box shows.
void ScriptPackageSubWidget::onBashNameIndexChanged(int)
{
    const int row = m_table->currentRow();
    syncMultiBox(row);
    onMEditTextChanged(m_multi->text());
}

void ScriptPackageSubWidget::onMEditTextChanged(const QString& text)
{
    m_status->clear();
    // The status is cleared on any change, then the table describes the selection text.
    m_table->describeCurrentSelection(text);
}

void ScriptPackageSubWidget::onTextChanged(const QString&) { m_status->clear(); }

void ScriptPackageSubWidget::onScrollBarValueChanged(int)
{
    // The popup belongs to the row it was opened for; scrolling moves that row away.
    if (TStraDialog* popup = m_multi->popup()) popup->hide();
}

void ScriptPackageSubWidget::onScriptBtnPress()
{
    // Leaves for the script list (page 0) only once unsaved edits are saved or let go.
    if (!confirmDiscard()) return;
    emit anotherPage(0);
}

void ScriptPackageSubWidget::onSaveBtnClicked()
{
    // The name comes from the edit, not the chooser, so a renamed package is saved under the new
    // name.
    const QString name = fileNameOf(m_nameEdit->text());
    if (name.isEmpty()) {
        ScriptUi::message(this, tr("Package name should not empty."));
        m_status->setText(tr("Save is failed or canceled"));
        return;
    }
    QStringList description;
    const QString text = m_descEdit->toPlainText();
    // An empty description is passed as no lines, since splitting empty text would give one empty
    // line.
    if (!text.isEmpty()) description = text.split('\n');
    const PackageSaveResult result = savePackageFile(name, description, m_table->chosenRows());
    // Only Incomplete gets a dialog; any other result than Saved only sets the status.
    if (result == PackageSaveResult::Incomplete) ScriptUi::message(this, tr("Package is not complete"));
    if (result != PackageSaveResult::Saved) {
        m_status->setText(tr("Save is failed or canceled"));
        return;
    }
    // The catalogue learns the package before the re-list; refreshPackages(name) then selects and
    // reloads it, making the saved state the new baseline.
    m_catalogue->addPackage(name);
    refreshPackages(name);
    m_status->setText(tr("Save is successed"));
}

void ScriptPackageSubWidget::onDelBtnClicked()
{
    // Deletes the chooser's entry, not the name typed in the edit.
    const QString name = shownPackage();
    const QString path = packageFilePath(name);
    bool ok = false;
    // Only an existing file is offered; a missing file, a refusal or a failed removal all end in
    // the failure status.
    if (!name.isEmpty() && QFileInfo(path).isFile()) {
        const QString shown = name == "Default" ? tr("Default") : name;
        QString question = tr("The package \"%1\" will be deleted.").arg(shown);
        // The packages that came with the console get a word of warning.
        if (isShippedPackage(name)) {
            question += "\n" + tr("It is one of the packages that came with the console.");
            if (name == "Default") question += "\n" + tr("Training runs tell the engine to use this package.");
        }
        question += "\n\n" + tr("Do you really want to delete it?");
        if (ScriptUi::question(this, question)) ok = QFile::remove(path);
    }
    if (ok) {
        // The deleted name is no longer listed, so the first entry is loaded; edits made to the
        // deleted package are dropped without asking.
        refreshPackages();
        m_status->setText(tr("Delete is successed"));
    } else {
        m_status->setText(tr("Delete is failed or canceled"));
    }
}
