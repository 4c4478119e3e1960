/*
 * Builds one team's training page. It lists the Lua files under Team/lua_scripts/play/Test, one
 * subfolder per play, filtered by play type and name text, with one exclusive check box per row.
 * Import is asynchronous: onImportPress starts a child-process check of the chosen file, and
 * finishImport continues when that check finishes, using the source saved in m_importSource. Once
 * the file passes, it is copied into the chosen play's folder. applyTraining records the ticked
 * script in the settings and copies it into the play's Default folder.
 */
#include "scripts/ui/TrainScriptWidget.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "scripts/ScriptCatalogue.h"
#include "scripts/ScriptCheckProcess.h"
#include "scripts/ui/ScriptManageTable.h"
#include "scripts/ui/ScriptPageCommon.h"
#include "scripts/ui/ScriptUi.h"
#include "scripts/TeamScriptFiles.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {
// These indexes must match the six header labels in retranslateUi and the six columns created for
// m_table.
enum Column { CheckColumn, TitleColumn, CodeColumn, BashColumn, TimeColumn, DescriptionColumn };
}

TrainScriptWidget::TrainScriptWidget(int colour, QWidget* parent, ScriptCatalogue* catalogue)
    : QWidget(parent), m_colour(colour), m_catalogue(catalogue ? catalogue : ScriptCatalogue::current())
{
    auto* layout = new QVBoxLayout(this);
    // The header text and colour are fixed once, from the constructor's colour: 1 is blue and any
    // other value is yellow.
    auto* header = m_texts.add(new QLabel(this), colour == 1 ? QT_TR_NOOP("BLUE TEAM") : QT_TR_NOOP("YELLOW TEAM"));
    header->setStyleSheet(colour == 1 ? "color:#84C0EB;" : "color:#FFC76C;");
    header->setObjectName("teamHeaderLB");
    layout->addWidget(header);

    auto* search = new QHBoxLayout;
    search->addWidget(m_texts.add(new QLabel(this), QT_TR_NOOP("By strategy Type:")));
    m_typeBox = new QComboBox(this);
    // Empty data means all types; retranslateUi fills in every item's text.
    m_typeBox->addItem(QString(), QString()); // all types
    for (const QString& play : playNameList()) m_typeBox->addItem(QString(), play);
    search->addWidget(m_typeBox);
    m_searchEdit = new QLineEdit(this);
    search->addWidget(m_searchEdit, 1);
    m_searchBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("Search"));
    search->addWidget(m_searchBtn);
    layout->addLayout(search);

    auto* import = new QGridLayout;
    m_pathEdit = new QLineEdit(this);
    m_browseBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("Browse"));
    m_playBox = new QComboBox(this);
    const PackageCatalogue& pc = ScriptPages::defaultPackage(m_catalogue);
    // Each item shows the play title and carries the play name as data. If titles is shorter than
    // names, value(i) gives an empty title.
    for (int i = 0; i < pc.names.size(); ++i) m_playBox->addItem(pc.titles.value(i), pc.names[i]);
    m_descEdit = new QTextEdit(this);
    m_descEdit->setAcceptRichText(false);
    m_descEdit->setMaximumHeight(50);
    m_importBtn = m_texts.add(new QPushButton(this), QT_TR_NOOP("Import"));
    m_status = new QLabel(this);
    m_status->setWordWrap(true);
    import->addWidget(m_pathEdit, 0, 0, 1, 2);
    import->addWidget(m_browseBtn, 0, 2);
    import->addWidget(m_playBox, 1, 0);
    import->addWidget(m_descEdit, 1, 1);
    import->addWidget(m_importBtn, 1, 2);
    import->addWidget(m_status, 2, 0, 1, 3);
    import->setColumnStretch(1, 1);
    layout->addLayout(import);

    m_table = new ScriptManageTable(QStringList(QVector<QString>(6).toList()), this);
    layout->addWidget(m_table, 1);
    // The exclusive group keeps at most one row checked, and each button's id is its row number.
    m_group = new QButtonGroup(this);
    m_group->setExclusive(true);

    connect(m_searchBtn, &QPushButton::clicked, this, &TrainScriptWidget::onSearchPress);
    connect(m_typeBox, &QComboBox::currentTextChanged, this, &TrainScriptWidget::onSearchTypeChanged);
    connect(m_searchEdit, &QLineEdit::textChanged, this, &TrainScriptWidget::onSearchTextChanged);
    connect(m_browseBtn, &QPushButton::clicked, this, &TrainScriptWidget::onBrowersPress);
    connect(m_importBtn, &QPushButton::clicked, this, &TrainScriptWidget::onImportPress);
    m_check = new ScriptCheckProcess(this);
    // finishImport is the second half of an import and runs only when this check reports finished.
    connect(m_check, &ScriptCheckProcess::finished, this, &TrainScriptWidget::finishImport);

    retranslateUi();
    refresh();
}

void TrainScriptWidget::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) retranslateUi();
    QWidget::changeEvent(event);
}

void TrainScriptWidget::retranslateUi()
{
    m_texts.apply();
    {
        // Renaming the current item would fire currentTextChanged and start a refresh, so signals
        // are blocked while items are renamed.
        const QSignalBlocker block(m_typeBox);
        for (int i = 0; i < m_typeBox->count(); ++i) {
            const QString play = m_typeBox->itemData(i).toString();
            m_typeBox->setItemText(
                i, play.isEmpty() ? tr("ALL") : QCoreApplication::translate("Config", play.toUtf8().constData()));
        }
    }
    m_pathEdit->setPlaceholderText(tr("Lua file to import"));
    m_descEdit->setPlaceholderText(tr("Description of the imported script"));
    m_table->setHorizontalHeaderLabels({QString(), tr("Strategy Type"), tr("Strategy Code"), tr("Bash Name"),
                                        tr("Modified Time"), tr("Bash Description")});
}

void TrainScriptWidget::refresh(const QString& selectPlay, const QString& selectBash)
{
    const QString type = m_typeBox->currentData().toString();
    const QString text = m_searchEdit->text();
    m_rows.clear();
    // The relative path is resolved against the process's current directory.
    const QDir testRoot("Team/lua_scripts/play/Test");
    const QStringList plays = testRoot.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& play : plays) {
        // An empty type means every play folder is listed.
        if (!type.isEmpty() && play != type) continue;
        const QFileInfoList files =
            QDir(testRoot.filePath(play))
                .entryInfoList(QStringList() << "*.lua", QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fi : files) {
            const QString bash = fi.completeBaseName();
            // This is a case-insensitive substring match: "att" matches "Attack2".
            if (!text.isEmpty() && !bash.contains(text, Qt::CaseInsensitive)) continue;
            auto row = std::make_shared<BashTabStrategyItem>();
            row->package = play;
            row->title = QCoreApplication::translate("Config", play.toUtf8().constData());
            row->code = play;
            row->bash = bash;
            row->time = fi.lastModified().toString("hh:mm:ss yyyy.MM.dd");
            row->description = ScriptPages::flatDescription(readScriptHeader(fi.filePath()).description);
            m_rows << row;
        }
    }

    // The group is emptied before the rows are rebuilt, so the new buttons' ids start again at row
    // 0.
    for (QAbstractButton* b : m_group->buttons()) m_group->removeButton(b);
    m_table->clearContents();
    m_table->setRowCount(m_rows.size());
    for (int r = 0; r < m_rows.size(); ++r) {
        const BashTabStrategyItem& row = *m_rows[r];
        auto* box = new QCheckBox(m_table);
        m_group->addButton(box, r);
        m_table->setCellWidget(r, CheckColumn, box);
        m_table->setItem(r, TitleColumn, new QTableWidgetItem(row.title));
        m_table->setItem(r, CodeColumn, new QTableWidgetItem(row.code));
        m_table->setItem(r, BashColumn, new QTableWidgetItem(row.bash));
        m_table->setItem(r, TimeColumn, new QTableWidgetItem(row.time));
        auto* desc = new QTableWidgetItem(row.description);
        // A tooltip is added only when the description is longer than 10 characters.
        if (row.description.size() > 10) desc->setToolTip(row.description);
        m_table->setItem(r, DescriptionColumn, desc);
        // Only an import passes a play and bash name, to tick and highlight the new row. With an
        // empty selectBash, no row is preselected, so any previous tick is lost.
        if (!selectBash.isEmpty() && row.code == selectPlay && row.bash == selectBash) {
            box->setChecked(true);
            m_table->selectRow(r);
        }
    }
    m_table->resizeColumnsToContents();
}

int TrainScriptWidget::checkedRow() const
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        // Because the group is exclusive, the first checked box found is the only one.
        auto* box = qobject_cast<QCheckBox*>(m_table->cellWidget(r, CheckColumn));
        if (box && box->isChecked()) return r;
    }
    return -1;
}

void TrainScriptWidget::setRowChecked(int row)
{
    if (auto* box = qobject_cast<QCheckBox*>(m_table->cellWidget(row, CheckColumn))) box->setChecked(true);
}

void TrainScriptWidget::onSearchPress() { refresh(); }
void TrainScriptWidget::onSearchTypeChanged(const QString&) { refresh(); }
void TrainScriptWidget::onSearchTextChanged(const QString&) { refresh(); }

void TrainScriptWidget::onBrowersPress()
{
    m_status->clear();
    const QString path = ScriptUi::openFile(this, tr("Select Lua File"), ".", tr("Text Files(*.lua)"));
    m_pathEdit->setText(path);
    // The description box is filled from the file's header only when a file was actually chosen.
    if (!path.isEmpty()) m_descEdit->setPlainText(readScriptHeader(path).description);
}

void TrainScriptWidget::onImportPress()
{
    // A press during a running check is ignored, on top of the button being disabled.
    if (importRunning()) return;
    m_status->clear();
    const QString source = m_pathEdit->text().trimmed();
    if (source.isEmpty()) {
        m_status->setText(tr("No script has been chosen."));
        return;
    }
    PW_LOG_HERE(LOG_INFO, "Going to detect bash %s\n", qPrintable(source));
    m_importSource = source;
    m_importBtn->setEnabled(false);
    m_status->setText(tr("Checking %1 ...").arg(QFileInfo(source).fileName()));
    // The check runs with startupDirectory()+"/Team" as its directory.
    m_check->start(source, ScriptPages::startupDirectory() + "/Team");
}

bool TrainScriptWidget::importRunning() const { return m_check->isRunning(); }

void TrainScriptWidget::finishImport(const ScriptCheckResult& result)
{
    m_importBtn->setEnabled(true);
    // The source saved at the start is used, because the path box may have been edited while the
    // check ran.
    const QString source = m_importSource;
    const bool passed = result.passed;
    m_status->setText((passed ? tr("detect success.") : tr("detect failed.")) + "\n\n" + result.output);
    if (!passed) return;

    const QFileInfo src(source);
    const ScriptHeader header = readScriptHeader(source);
    // The last declared name must equal the file's base name. For example, Attack3.lua must
    // declare Attack3 last.
    if (header.declaredNames.isEmpty() || header.declaredNames.last() != src.completeBaseName()) {
        m_status->setText(tr("Load Failed: The name in strategy is not same as the filename!"));
        return;
    }
    const QString play = m_playBox->currentData().toString();
    const QString target = scriptDir("", play) + src.fileName();
    // Importing a file that is already at the target skips the overwrite question.
    const bool same = QFileInfo(target).absoluteFilePath() == src.absoluteFilePath();
    bool ok = true;
    if (!same && QFileInfo::exists(target)) {
        ok = ScriptUi::question(this, tr("The source file doesn't exist or file with same name already exits in the "
                                         "destination directory, do you want to overwrite it?"));
    }
    QString error;
    if (ok) {
        const QString text = m_descEdit->toPlainText();
        // An empty description writes no header lines; any other text is split into one line per
        // newline.
        ok = writeImportedScript(source, target, text.isEmpty() ? QStringList() : text.split('\n'), &error);
    }
    // A declined overwrite and a failed write both show "copy failed".
    if (!ok) {
        m_status->setText(tr("Load Failed: copy failed!"));
        PW_LOG(LOG_WARN, "WARN TrainScriptWidget::onImportPress():", "Load(%s) Failed: copy failed!\n",
               qPrintable(source));
        return;
    }
    m_status->setText(tr("Load successfully: can test it!"));
    // The new row is ticked only if it passes the current type filter and search text.
    refresh(play, src.completeBaseName());
}

bool TrainScriptWidget::applyTraining()
{
    // m_rows and the table rows are built in the same order by refresh, so the row index picks the
    // matching item.
    const int r = checkedRow();
    if (r < 0) {
        ScriptUi::message(this, tr("No script has been chosen."));
        return false;
    }
    const BashTabStrategyItem& row = *m_rows[r];
    Config* config = Config::instance();
    TestScriptSlot& slot = config->testScriptSlot();
    slot.play = row.code;
    slot.bashName = row.bash;
    slot.modifyTime = row.time;
    slot.description = row.description;
    // The settings are changed before the copy, so they hold this script even if the copy below
    // fails.
    slot.formalPath = scriptDir("Default", row.code) + row.bash + ".lua";
    (m_colour == 1 ? config->matchSetup().blueName : config->matchSetup().yellowName) = row.bash;

    const QString test = scriptDir(QString(), row.code) + row.bash + ".lua";
    const QString formalDir = scriptDir("Default", row.code);
    // The copy falls back to copyFileToDirReplacing when copyFileToDir fails; only both failing
    // aborts the apply.
    if (!copyFileToDir(test, formalDir) && !copyFileToDirReplacing(test, formalDir)) {
        ScriptUi::message(this, tr("Script copy failed."));
        return false;
    }
    // The team file is written only when it exists; a failed write is a failed apply.
    const QString json = teamJsonPath(m_colour);
    // A missing team file is not an error, but a failed write returns false without any message.
    if (QFileInfo(json).isFile() &&
        !writeTeamJson(json, trainingTeamJson(row.code, row.bash, ScriptPages::roleFixNum(m_colour))))
        return false;
    return true;
}
