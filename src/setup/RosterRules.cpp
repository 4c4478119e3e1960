/*
 * Implements the roster rules: the fixed role keys and the choice lists built from them, a
 * ChoicePool that tracks which numbers or roles the rows already hold, a reader that turns a role
 * file's gRoleFixNum table into at most kRows usable members, and a check that turns roster rows
 * into a player table keyed by number. As each row's box changes, the pool is updated through
 * move, and offerFor tells each box what it may show. readRoleFile only reads, and it reports
 * every member it skips in ignored. checkRosterRows stops at the first problem and keeps the
 * players accepted before it.
 */
#include "setup/RosterRules.h"

#include "base/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <cmath>

namespace Roster {

const QStringList& roleKeys()
{
    // Built once on first use. The position of each key is its role index (Kicker 0 to Goalie 5),
    // and roleCodes lists are matched by the same positions.
    static const QStringList keys = {"Kicker", "Middle", "Receiver", "Defender", "Tier", "Goalie"};
    return keys;
}

// "---" is not in the list, so it gets -1, just as an unknown key does.
int roleIndex(const QString& key) { return roleKeys().indexOf(key); }

QStringList numberChoices(bool realField)
{
    QStringList c{none()};
    // With realField true this gives "---" then "1" to "12", 13 entries in all; with false it
    // gives "---" then "1" to "6", 7 entries.
    for (int n = 1; n <= maxNumber(realField); ++n) c << QString::number(n);
    return c;
}

QStringList roleChoices() { return QStringList{none()} + roleKeys(); }

} // namespace Roster

ChoicePool::ChoicePool(QStringList all) : m_all(std::move(all)) {}

bool ChoicePool::move(const QString& oldValue, const QString& newValue)
{
    // False tells the caller that nothing needs updating.
    if (oldValue == newValue) return false;
    // "---" is never put into m_held, so any number of rows can hold it at once; moving to it only
    // frees the old value.
    if (newValue != Roster::none()) {
        // A value held by another row, or not among the choices, is refused, and oldValue then
        // stays held. Example: one row moves "3" to "5" and gets true; another row then tries "1"
        // to "5" and gets false.
        if (m_held.contains(newValue) || !m_all.contains(newValue)) return false;
        m_held.insert(newValue);
    }
    // Removing "---" does nothing, because it is never held.
    m_held.remove(oldValue);
    return true;
}

// "---" is never held, so it counts as free whenever m_all contains it.
bool ChoicePool::isFree(const QString& value) const { return m_all.contains(value) && !m_held.contains(value); }

QStringList ChoicePool::offerFor(const QString& own) const
{
    QStringList offer;
    for (const QString& v : m_all)
        if (v == Roster::none() || v == own || !m_held.contains(v)) offer << v;
    return offer;
}

namespace {

// The role key a gRoleFixNum member stands for: its configured code first,
// then the key itself.
QString roleKeyOf(const QString& member, const QStringList& roleCodes, bool* known)
{
    // The position in roleCodes is the role index. A code found past the six keys falls through to
    // the key lookup. Example: with roleCodes {"K","M",...}, member "M" gives index 1, which is
    // "Middle", with known true.
    const int byCode = roleCodes.indexOf(member);
    if (byCode >= 0 && byCode < Roster::roleKeys().size()) {
        *known = true;
        return Roster::roleKeys().at(byCode);
    }
    *known = Roster::roleIndex(member) >= 0;
    return member;
}

} // namespace

RoleFileRead readRoleFile(const QString& path, int maxNumber, const QStringList& roleCodes)
{
    RoleFileRead r;
    // A missing file is told apart from one that exists but cannot be opened.
    if (!QFileInfo::exists(path)) {
        r.status = RoleFileRead::Missing;
        return r;
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        r.status = RoleFileRead::Unreadable;
        return r;
    }
    const QByteArray bytes = f.readAll();
    QJsonParseError error;
    // The bytes go through decodeText first and are then encoded again as UTF-8 for the JSON
    // parser.
    const QJsonDocument doc = QJsonDocument::fromJson(decodeText(bytes).toUtf8(), &error);
    // Valid JSON whose top level is not an object, such as an array, also counts as Malformed.
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        r.status = RoleFileRead::Malformed;
        r.ignored << QStringLiteral("not a JSON object: %1").arg(error.errorString());
        return r;
    }
    const QJsonValue table = doc.object().value(QStringLiteral("gRoleFixNum"));
    // No gRoleFixNum at all leaves status Read with no members: an empty result, not an error.
    if (table.isUndefined()) return r;
    if (!table.isObject()) {
        r.status = RoleFileRead::Malformed;
        r.ignored << QStringLiteral("gRoleFixNum is not an object");
        return r;
    }

    // QJsonObject iterates its members in key order, as the roster wants them.
    const QJsonObject members = table.toObject();
    QSet<int> taken;
    for (auto it = members.begin(); it != members.end(); ++it) {
        const QJsonValue v = it.value();
        // A non-number turns into -1 here, which also fails the range test below.
        const double d = v.toDouble(-1);
        // Example with maxNumber 6: 3 is accepted, while 2.5 (not whole), 0, 7 and the string "3"
        // (not a JSON number) are all skipped.
        if (!v.isDouble() || d != std::floor(d) || d < 1 || d > maxNumber) {
            r.ignored << QStringLiteral("%1: number %2 is not a robot number 1..%3")
                             .arg(it.key(),
                                  QString::fromUtf8(QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact)))
                             .arg(maxNumber);
            continue;
        }
        const int number = int(d);
        // Members come in key order, so the first member with a number keeps it and later members
        // with the same number are skipped.
        if (taken.contains(number)) {
            r.ignored << QStringLiteral("%1: number %2 is given to another role").arg(it.key()).arg(number);
            continue;
        }
        // overflow is set only by members that passed both number checks. Once kRows members are
        // accepted, every later member is skipped and logged.
        if (r.members.size() == Roster::kRows) {
            r.overflow = true;
            r.ignored << QStringLiteral("%1: more roles than rows").arg(it.key());
            continue;
        }
        // The number is reserved only once the member is accepted, so a member that is skipped
        // holds no number.
        taken.insert(number);
        RoleFileMember m;
        m.role = roleKeyOf(it.key(), roleCodes, &m.knownRole);
        m.number = number;
        r.members << m;
    }
    return r;
}

RosterCheck checkRosterRows(const QVector<RosterRow>& rows, const QStringList& roleCodes)
{
    RosterCheck c;
    // Unchecked rows are skipped, whatever role or number they hold.
    bool anyChecked = false;
    for (const RosterRow& row : rows) {
        if (!row.checked) continue;
        anyChecked = true;
        const int role = Roster::roleIndex(row.role);
        // The checks run in order: role, then number, then duplicate. A checked row with neither a
        // role nor a number therefore reports NoRole.
        if (role < 0) {
            c.problem = RosterCheck::NoRole;
            return c;
        }
        if (row.number <= 0) {
            c.problem = RosterCheck::NoNumber;
            return c;
        }
        // A number accepted from an earlier checked row makes this row a duplicate, and that
        // number is handed back in c.number.
        if (c.players.count(row.number)) {
            c.problem = RosterCheck::DuplicateNumber;
            c.number = row.number;
            return c;
        }
        MemberConfig m;
        m.number = row.number;
        m.roleIndex = role;
        // Without a configured code the key itself is written, so the role
        // file never gets an empty member name.
        m.roleCode = roleCodes.value(role);
        // value() gives an empty string for an index past the end of roleCodes.
        if (m.roleCode.isEmpty()) m.roleCode = row.role;
        c.players[row.number] = m;
    }
    // This is reached only when no checked row failed. NobodyChosen therefore means no row was
    // checked at all, and players is then empty.
    if (!anyChecked) c.problem = RosterCheck::NobodyChosen;
    return c;
}
