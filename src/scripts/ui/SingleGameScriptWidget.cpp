/*
 * Builds one team's game-mode script page, where a package chooser fills a table with one row per
 * play and a selection box edits the scripts chosen in the table's current row. Choosing a package
 * reads its package file, fills in bare-brace plays from each play's main script, and fills the
 * table from that package's catalogue, or the default one. A row change loads the row's names into
 * the selection box, and the box's checked names go back to that row's list. applyGame stores the
 * shown package name as the team name and writes the package file from the table's chosen rows.
 */
#include "scripts/ui/SingleGameScriptWidget.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "scripts/ui/MultiStraComboBox.h"
#include "scripts/ui/PlayChoiceTable.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ui/ScriptListWidget.h"
#include "scripts/ui/ScriptPageCommon.h"
#include "scripts/ui/ScriptUi.h"
#include "scripts/TeamScriptFiles.h"

#include <QEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// A null catalogue falls back to ScriptCatalogue::current(), so m_catalogue is set before any
// method below uses it.
SingleGameScriptWidget::SingleGameScriptWidget(int colour, QWidget* parent, ScriptCatalogue* catalogue)
    : QWidget(parent), m_colour(colour), m_catalogue(catalogue ? catalogue : ScriptCatalogue::current())
{
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_header = new QLabel(this);
    m_header->setObjectName("teamHeaderLB");
    // The colour buttons start hidden and only appear through showColourSwitch(true). They are
    // checkable so that checkColour can mark the team's colour without a click.
    m_yellowBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("YELLOW"));
    m_blueBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("BLUE"));
    m_yellowBtn->setCheckable(true);
    m_blueBtn->setCheckable(true);
    m_yellowBtn->setVisible(false);
    m_blueBtn->setVisible(false);
    top->addWidget(m_header);
    top->addWidget(m_yellowBtn);
    top->addWidget(m_blueBtn);
    top->addStretch(1);
    top->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("PACKAGE:")));
    m_packageBox = new QComboBox(this);
    m_packageBox->setMinimumWidth(160);
    top->addWidget(m_packageBox);
    layout->addLayout(top);

    // The four empty labels only fix the column count; retranslateUi puts the real header texts
    // in.
    m_table = new PlayChoiceTable(QStringList(QVector<QString>(4).toList()), this);
    layout->addWidget(m_table, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("Selection:")));
    m_multi = new MultiStraComboBox(this);
    m_multi->setMinimumWidth(200);
    bottom->addWidget(m_multi);
    bottom->addStretch(1);
    layout->addLayout(bottom);

    connect(m_yellowBtn, &QPushButton::clicked, this, &SingleGameScriptWidget::onYellowBtnPress);
    connect(m_blueBtn, &QPushButton::clicked, this, &SingleGameScriptWidget::onBlueBtnPress);
    connect(m_packageBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SingleGameScriptWidget::onInitIndexChanged);
    connect(m_table, &PlayChoiceTable::rowListChanged, this, &SingleGameScriptWidget::onTableRowChanged);
    connect(m_multi, &MultiStraComboBox::textChanged, this, &SingleGameScriptWidget::onMEditTextChanged);
    // A single-choice list keeps only the most recently checked name. For example, checked
    // {"Attack1","Attack2"} becomes {"Attack2"}. If listAt gives null, nothing is written back.
    connect(m_multi, &MultiStraComboBox::selectionChanged, this, [this](const QStringList& checked) {
        if (ScriptListWidget* list = m_table->listAt(m_table->currentRow()))
            list->setCheckedNames(list->singleChoice() && !checked.isEmpty() ? QStringList{checked.last()} : checked);
    });

    // setColour must run before retranslateUi, because updateHeader reads m_colour.
    // initDefaultGroup fills the chooser so that retranslateUi can find the "Default" item.
    setColour(colour);
    initDefaultGroup();
    retranslateUi();
}

void SingleGameScriptWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void SingleGameScriptWidget::retranslateUi()
{
    m_texts.apply();
    m_table->setHorizontalHeaderLabels(
        {tr("Strategy Class"), tr("Strategy Code"), tr("Bash Name"), tr("Bash Description")});
    updateHeader();
    // Each item keeps the untranslated file name as its data, so the Default entry is found by
    // data and only its shown text is retranslated.
    const int defaultIndex = m_packageBox->findData(QStringLiteral("Default"));
    if (defaultIndex >= 0) m_packageBox->setItemText(defaultIndex, tr("Default"));
}

void SingleGameScriptWidget::setColour(int colour)
{
    m_colour = colour;
    updateHeader();
    checkColour(colour);
}

void SingleGameScriptWidget::updateHeader()
{
    // Any colour other than 1 gets the yellow header and colour.
    m_header->setText(m_colour == 1 ? tr("BLUE TEAM") : tr("YELLOW TEAM"));
    m_header->setStyleSheet(m_colour == 1 ? "color:#84C0EB;" : "color:#FFC76C;");
}

QString SingleGameScriptWidget::fileNameOf(const QString& shown) const
{
    // The chooser shows the Default package under its translated name; that shown text maps back
    // to the file name "Default", and any other name is only trimmed.
    const QString name = shown.trimmed();
    return name == tr("Default") ? QStringLiteral("Default") : name;
}

void SingleGameScriptWidget::initDefaultGroup()
{
    {
        // Signals stay blocked while the chooser is cleared and refilled, so currentIndexChanged
        // does not reload the table for every item. One explicit reload follows once the block
        // ends.
        QSignalBlocker block(m_packageBox);
        m_packageBox->clear();
        for (const QString& name : listPackageNames())
            m_packageBox->addItem(name == "Default" ? tr("Default") : name, name);
        const int index = m_packageBox->findData(m_selectedPackageName);
        // If the remembered package is no longer listed, this is only logged, and the chooser
        // keeps whatever index filling left it at.
        if (index >= 0) {
            m_packageBox->setCurrentIndex(index);
        } else {
            PW_LOG_HERE(LOG_INFO, "m_selectedPackageName not in stragety list\n");
        }
    }
    // This runs even though signals were blocked. An empty chooser gives index -1, which shows the
    // default package.
    onInitIndexChanged(m_packageBox->currentIndex());
}

void SingleGameScriptWidget::onInitIndexChanged(int index)
{
    // With index -1, the default package's plays are shown with no selection, and
    // m_selectedPackageName is left unchanged.
    if (index < 0) {
        m_table->fill(ScriptPages::defaultPackage(m_catalogue), {});
        return;
    }
    const QString name = m_packageBox->itemData(index).toString();
    m_selectedPackageName = name;
    const QString path = packageFilePath(name);
    PackageParse parsed = parsePackageFile(path);
    // A package file that cannot be opened is only logged; the table still fills, from whatever
    // selection the parse returned.
    if (!parsed.opened) {
        PW_LOG(LOG_WARN, "WARN SingleGameScriptWidget::readTeamStrategy():",
               "SingleTeamStrategyWidget::readTeamStrategy(): open strategy file(%s) failed!", qPrintable(path));
    }
    // Bare braces: the play's main script names the scripts to use.
    for (const QString& play : parsed.bareKeys)
        parsed.selection[play] = readOpponentScriptNames(scriptDir("Default", play) + play + ".lua", play);
    // A package name the catalogue does not know uses the default package's play list.
    const PackageCatalogue& pc =
        m_catalogue->hasPackage(name) ? m_catalogue->packageCatalogue(name) : ScriptPages::defaultPackage(m_catalogue);
    m_table->fill(pc, parsed.selection);
    // The selection box is emptied because no row's names have been loaded into it yet.
    m_multi->setNames({}, {});
}

void SingleGameScriptWidget::onTableRowChanged(int row)
{
    // Out-of-range rows, including -1, are ignored.
    if (row < 0 || row >= m_table->rowCount()) return;
    if (m_table->currentRow() != row) m_table->selectRow(row);
    ScriptListWidget* list = m_table->listAt(row);
    onBashNameIndexChanged(list ? list->currentItem() : nullptr);
}

void SingleGameScriptWidget::onBashNameIndexChanged(QListWidgetItem*)
{
    // The argument is ignored; the names always come from the current row's list.
    const ScriptListWidget* list = m_table->listAt(m_table->currentRow());
    {
        // Signals are blocked so that loading the names does not fire selectionChanged and write
        // them back into the row. The description is then updated explicitly.
        QSignalBlocker block(m_multi);
        m_multi->setNames(list ? list->names() : QStringList(), list ? list->checkedNames() : QStringList());
    }
    onMEditTextChanged(m_multi->text());
}

void SingleGameScriptWidget::onMEditTextChanged(const QString& text) { m_table->describeCurrentSelection(text); }

void SingleGameScriptWidget::onYellowBtnPress()
{
    // By the time clicked fires, the clicked button has already toggled, so only the other
    // button's state tells whether yellow was already the colour. A click while yellow is current
    // leaves blue unchecked, which sets wasChecked to true and emits nothing.
    const bool wasChecked = !m_blueBtn->isChecked();
    m_yellowBtn->setChecked(true);
    m_blueBtn->setChecked(false);
    // This emits only on a real switch from blue to yellow; m_colour is not changed here.
    if (!wasChecked) emit anotherChecked(0);
}

void SingleGameScriptWidget::onBlueBtnPress()
{
    // This mirrors onYellowBtnPress. The yellow button's state tells whether blue was already
    // current.
    const bool wasChecked = !m_yellowBtn->isChecked();
    m_blueBtn->setChecked(true);
    m_yellowBtn->setChecked(false);
    if (!wasChecked) emit anotherChecked(1);
}

void SingleGameScriptWidget::showColourSwitch(bool on)
{
    m_yellowBtn->setVisible(on);
    m_blueBtn->setVisible(on);
    // The header and the colour buttons are never shown together.
    m_header->setVisible(!on);
}

void SingleGameScriptWidget::checkColour(int colour)
{
    m_yellowBtn->setChecked(colour == 0);
    m_blueBtn->setChecked(colour == 1);
}

bool SingleGameScriptWidget::applyGame()
{
    const QString shown = m_packageBox->currentText();
    Config* config = Config::instance();
    (m_colour == 1 ? config->matchSetup().blueName : config->matchSetup().yellowName) = shown;
    const GamePackageResult result =
        writeGamePackage(m_colour, fileNameOf(shown), shown, m_table->chosenRows(), ScriptPages::roleFixNum(m_colour));
    // Only Incomplete gets a message; any other result except Written returns false without one.
    if (result == GamePackageResult::Incomplete) ScriptUi::message(this, tr("Package is not complete"));
    return result == GamePackageResult::Written;
}
