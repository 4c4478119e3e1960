#pragma once

#include "settings/MemberConfig.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>
#include <map>

// The rules behind the player roster of the set-up: which numbers and roles
// are still free, what a role file asks for, and when a roster is complete.

namespace Roster {

// Rows of one colour's roster.
constexpr int kRows = 6;
// Placeholder for "no number" and "no role".
inline QString none() { return QStringLiteral("---"); }

// Role keys in role-index order (Kicker 0 ... Goalie 5); the boxes show them translated.
const QStringList& roleKeys();
// Index of a role key, -1 for "---" or an unknown key.
int roleIndex(const QString& key);

// "---" followed by "1".."6" in the simulator, "1".."12" on the real field.
QStringList numberChoices(bool realField);
// "---" followed by the role keys.
QStringList roleChoices();
// Largest robot number of the environment.
inline int maxNumber(bool realField) { return realField ? 12 : 6; }

} // namespace Roster

// The values of one kind (numbers or roles) not held by any row. The list
// keeps the order of all choices, so what a box offers never gets shuffled.
class ChoicePool
{
public:
    explicit ChoicePool(QStringList all = QStringList());

    // A row changes from oldValue to newValue; false when nothing changed
    // (same value, or a value another row holds).
    bool move(const QString& oldValue, const QString& newValue);
    bool isFree(const QString& value) const;
    // What a row holding own may choose: the free values plus its own, in order.
    QStringList offerFor(const QString& own) const;
    QStringList freeValues() const { return offerFor(Roster::none()); }

private:
    QStringList m_all;
    QSet<QString> m_held;
};

// One member of the role file's gRoleFixNum, accepted for a row.
struct RoleFileMember {
    QString role; // role key ("Goalie"), or the member name when it names no role
    int number = 0;
    bool knownRole = false;
};

// gRoleFixNum of a role file, as far as it can be used.
struct RoleFileRead {
    enum Status { Read, Missing, Unreadable, Malformed };
    Status status = Read;
    QList<RoleFileMember> members; // in member-name order, at most kRows
    QStringList ignored;           // one line per member left out, for the log
    bool overflow = false;         // more usable members than rows
};

// Reads the role file without ever writing it. Members are taken in member
// name order; a number that is not an integer in 1..maxNumber or is taken
// already leaves the member out; role codes are mapped to role keys through
// roleCodes (the configured codes in role-index order) or taken as keys.
RoleFileRead readRoleFile(const QString& path, int maxNumber, const QStringList& roleCodes);

// One roster row as the check sees it.
struct RosterRow {
    bool checked = false;
    QString role;   // role key or "---"
    int number = 0; // 0 = "---"
};

struct RosterCheck {
    enum Problem { Ok, NoRole, NoNumber, DuplicateNumber, NobodyChosen };
    Problem problem = Ok;
    int number = 0; // the duplicate number
    // Players accepted before any problem, keyed by number.
    std::map<int, MemberConfig> players;
};

// Validates the rows in order and builds the player table; roleCodes gives
// each role index its configured code.
RosterCheck checkRosterRows(const QVector<RosterRow>& rows, const QStringList& roleCodes);
