/*
 * Builds one colour's roster as Roster::kRows ItemWidget rows and keeps two ChoicePool objects,
 * one for numbers and one for roles, so that every pick a row makes goes through a pool. When the
 * pool accepts a move, the picking row takes the value, the other rows' boxes are offered again,
 * and their numbers go out through numberChange. When it refuses, only the picking row's box is
 * reset. Rows are filled from the colour's role file or from a stored player table, and
 * checkRoster turns the rows into the colour's player table.
 */
#include "setup/ui/MemberSubWidget.h"

#include "settings/Config.h"
#include "base/Logger.h"
#include "widgets/ShadowDialog.h"
#include "settings/TeamConfig.h"
#include "setup/ui/ItemWidget.h"
#include "setup/ProgramNames.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QVBoxLayout>

MemberSubWidget::MemberSubWidget(TeamColor colour, bool realField, QWidget* parent)
    : QWidget(parent), m_colour(colour), m_realField(realField), m_numbers(Roster::numberChoices(realField)),
      m_roles(Roster::roleChoices())
{
    setObjectName(colour == YELLOW ? "yellowRoster" : "blueRoster");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (int i = 0; i < Roster::kRows; ++i) {
        auto* row = new ItemWidget(colour, i, this);
        row->refreshNumbers(m_numbers.freeValues());
        row->refreshRoles(m_roles.freeValues());
        layout->addWidget(row);
        m_rows << row;
        // Row signals are routed here so each pick passes through the pools; numberChange is
        // passed straight on as this widget's own signal.
        connect(row, &ItemWidget::changeSelect, this, &MemberSubWidget::onItemSelect);
        connect(row, &ItemWidget::numChose, this, &MemberSubWidget::onNumSelected);
        connect(row, &ItemWidget::roleChose, this, &MemberSubWidget::onRoleSelected);
        connect(row, &ItemWidget::numberChange, this, &MemberSubWidget::numberChange);
    }
    layout->addStretch(1);
}

QString MemberSubWidget::colourWord(TeamColor colour) { return colour == YELLOW ? tr("yellow") : tr("blue"); }

QString MemberSubWidget::roleFilePath() const { return QStringLiteral("Team/") + ProgramNames::roleFile(m_colour); }

void MemberSubWidget::onItemSelect(TeamColor colour, bool on)
{
    // The row index is taken from the sending row, so a direct call with no ItemWidget sender does
    // nothing.
    if (auto* row = qobject_cast<ItemWidget*>(sender())) emit playerSelect(colour, row->index(), on);
}

void MemberSubWidget::onCheckAll()
{
    for (ItemWidget* row : m_rows) row->setChecked(true);
}

void MemberSubWidget::onClearAll()
{
    for (ItemWidget* row : m_rows) row->setChecked(false);
}

void MemberSubWidget::onNumSelected(const QString& number)
{
    auto* row = qobject_cast<ItemWidget*>(sender());
    if (!row || number == row->numberText()) return;
    // A false result leaves the row on its old number; e.g. with row 0 on 1 and row 1 on 2, row 0
    // picking 2 is refused and row 0 keeps 1.
    if (!m_numbers.move(row->numberText(), number)) {
        // Held by another row: the box goes back to what the row has.
        row->refreshNumbers(m_numbers.offerFor(row->numberText()));
        return;
    }
    row->setNumberText(number);
    refreshNumberBoxes(row);
}

void MemberSubWidget::onRoleSelected(const QString& role)
{
    auto* row = qobject_cast<ItemWidget*>(sender());
    if (!row || role == row->roleText()) return;
    if (!m_roles.move(row->roleText(), role)) {
        row->refreshRoles(m_roles.offerFor(row->roleText()));
        return;
    }
    row->setRoleText(role);
    refreshRoleBoxes(row);
}

void MemberSubWidget::refreshNumberBoxes(ItemWidget* except)
{
    for (ItemWidget* row : m_rows) {
        // Each other row gets an offer built around its own current number, and its number is
        // emitted even if unchanged; playerItem::setNumber ignores an equal number.
        if (row == except) continue;
        row->refreshNumbers(m_numbers.offerFor(row->numberText()));
        emit numberChange(m_colour, row->index(), row->number());
    }
}

void MemberSubWidget::refreshRoleBoxes(ItemWidget* except)
{
    for (ItemWidget* row : m_rows)
        if (row != except) row->refreshRoles(m_roles.offerFor(row->roleText()));
}

void MemberSubWidget::readChosenMember()
{
    const QString path = roleFilePath();
    // The highest number depends on realField, and the role codes come from Config. A missing or
    // unreadable file stops here and leaves the rows as they were, while a malformed one still
    // applies whatever members were read.
    const RoleFileRead read = readRoleFile(path, Roster::maxNumber(m_realField), Config::instance()->roleCodes());
    switch (read.status) {
    case RoleFileRead::Missing:
        QMessageBox::information(window(), QStringLiteral("Tacticor"), tr("Missed Json file."));
        return;
    case RoleFileRead::Unreadable:
        QMessageBox::information(window(), QStringLiteral("Tacticor"), tr("Open Json file failed."));
        return;
    case RoleFileRead::Malformed:
    case RoleFileRead::Read: break;
    }
    if (read.overflow) PW_LOG_HERE(LOG_ERROR, "READ ROLE ERROR:array bound\n");
    for (const QString& line : read.ignored) PW_LOG_HERE(LOG_WARN, "%s: %s\n", qPrintable(path), qPrintable(line));

    // Member i goes to row i and ticks it; a member whose role is not known keeps the row's
    // current role and only gets its number.
    for (int i = 0; i < read.members.size(); ++i) {
        ItemWidget* row = m_rows.at(i);
        const RoleFileMember& m = read.members.at(i);
        row->setChecked(true);
        if (m.knownRole) row->chooseRole(m.role);
        row->chooseNumber(QString::number(m.number));
    }
}

void MemberSubWidget::showPlayers(const std::map<int, MemberConfig>& players)
{
    int i = 0;
    // std::map iterates in ascending key order, so the lowest key fills row 0; entries past the
    // last row are dropped.
    for (const auto& entry : players) {
        if (i >= m_rows.size()) break;
        ItemWidget* row = m_rows.at(i++);
        const MemberConfig& m = entry.second;
        row->setChecked(true);
        row->chooseRole(Roster::roleKeys().value(m.roleIndex, Roster::none()));
        row->chooseNumber(QString::number(m.number));
    }
}

void MemberSubWidget::showMessage(const QString& text) { ShadowDialog(text, window(), 0).exec(); }

bool MemberSubWidget::checkRoster()
{
    QVector<RosterRow> rows;
    for (ItemWidget* item : m_rows) {
        RosterRow r;
        r.checked = item->isChecked();
        r.role = item->roleText();
        r.number = item->number();
        rows << r;
    }
    const RosterCheck check = checkRosterRows(rows, Config::instance()->roleCodes());
    // The table is replaced before the problem is looked at, so it holds check.players even when
    // the check fails; nothing is written when Config has no table for this colour.
    if (TeamConfig* team = Config::instance()->teamConfig(m_colour)) team->players() = check.players;

    const QString word = colourWord(m_colour);
    switch (check.problem) {
    case RosterCheck::Ok: return true;
    case RosterCheck::NoRole: showMessage(tr("some players have not get role in %1 team.").arg(word)); break;
    case RosterCheck::NoNumber: showMessage(tr("Some players has no number.")); break;
    case RosterCheck::DuplicateNumber:
        showMessage(tr("There are more than one player with No.%1 at %2 team.").arg(check.number).arg(word));
        break;
    case RosterCheck::NobodyChosen: showMessage(tr("No player has been chosen in %1 team").arg(word)); break;
    }
    return false;
}
