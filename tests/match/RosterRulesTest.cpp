// Roster rules without widgets: free numbers and roles, reading role files,
// validating a roster into a player table.
#include "setup/RosterRules.h"

#include "TestSupport.h"

#include <QDateTime>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// The "no choice" entry that every pool lists and no row ever holds; moving a row to it gives its
// value back.
const QString kNone = Roster::none();

// A pool starts with every choice free; move(from, to) passes a row's hold from one value to
// another and fails if `to` is held, equal to `from` or not a choice. offerFor(current) lists the
// free values plus `current`, in the pool's original order.
TEST(ChoicePool, AValueHeldByOneRowIsOfferedToNoOtherUntilGivenBack)
{
    ChoicePool pool(Roster::numberChoices(false));
    ASSERT_TRUE(pool.move(kNone, "3"));
    // With "3" held, a row still on none is offered only 1, 2, 4, 5 and 6.
    EXPECT_EQ(pool.offerFor(kNone), (QStringList{kNone, "1", "2", "4", "5", "6"}));
    EXPECT_EQ(pool.offerFor("3"), (QStringList{kNone, "1", "2", "3", "4", "5", "6"})) << "the holder keeps its own";
    EXPECT_FALSE(pool.move(kNone, "3")) << "a second row cannot take it";

    // Moving to another value frees the old one, in its place in the order.
    ASSERT_TRUE(pool.move("3", "5"));
    // "3" goes back between "2" and "4", not to the end, and "5" drops out.
    EXPECT_EQ(pool.freeValues(), (QStringList{kNone, "1", "2", "3", "4", "6"}));
    ASSERT_TRUE(pool.move("5", kNone));
    EXPECT_EQ(pool.freeValues(), Roster::numberChoices(false));
    // Moving to the value a row already has fails, even for none.
    EXPECT_FALSE(pool.move(kNone, kNone));
    // The simulated range stops at 6, so "13" is not in this pool.
    EXPECT_FALSE(pool.move(kNone, "13")) << "not a choice at all";
}

TEST(ChoicePool, RolesWorkTheSameWay)
{
    // The same pool logic over role names: taking Goalie and Kicker leaves the other four in the
    // order roleChoices() gives them.
    ChoicePool pool(Roster::roleChoices());
    ASSERT_TRUE(pool.move(kNone, "Goalie"));
    ASSERT_TRUE(pool.move(kNone, "Kicker"));
    EXPECT_EQ(pool.offerFor(kNone), (QStringList{kNone, "Middle", "Receiver", "Defender", "Tier"}));
    // Kicker is held by this very row, so moving it onto itself is the same-value case and fails.
    EXPECT_FALSE(pool.move("Kicker", "Kicker"));
}

TEST(RosterChoices, NumberRangeFollowsTheEnvironment)
{
    // Seven entries are none plus 1..6; the real field's thirteen are none plus 1..12.
    EXPECT_EQ(Roster::numberChoices(false).size(), 7);
    EXPECT_EQ(Roster::numberChoices(false).last(), QString("6"));
    EXPECT_EQ(Roster::numberChoices(true).size(), 13);
    EXPECT_EQ(Roster::numberChoices(true).last(), QString("12"));
    // Role indices follow the box order Kicker, Middle, Receiver, Defender, Tier, Goalie, so
    // Kicker is 0 and Goalie 5; none has no index.
    EXPECT_EQ(Roster::roleIndex("Kicker"), 0);
    EXPECT_EQ(Roster::roleIndex("Goalie"), 5);
    EXPECT_EQ(Roster::roleIndex(kNone), -1);
}

// Flattens a read into "role=number" pairs in member order; a trailing "?" marks a role the keys
// did not know.
QString describe(const RoleFileRead& r)
{
    QStringList parts;
    for (const RoleFileMember& m : r.members)
        parts << QStringLiteral("%1=%2%3").arg(m.role).arg(m.number).arg(m.knownRole ? "" : "?");
    return parts.join(",");
}

// Each case reads one file and then checks that its bytes and modification time are unchanged, so
// a read never rewrites it, not even a malformed one.
TEST(RoleFile, ReadsWhatIsUsableAndNeverWritesTheFile)
{
    struct Case {
        const char* name;
        QByteArray text;
        int maxNumber;
        RoleFileRead::Status status;
        QString members;
        int ignored;
        bool overflow;
    };
    // "name order" shows members come out sorted by key, not in file order. In "bad numbers" only
    // Tier=4 survives: 0 and 7 fall outside 1..6, 2.5 is not whole, "3" is a string, and -1 and
    // null are rejected, which makes six ignored. In "number given twice" the first key keeps the
    // number. In "more roles than rows" six entries are kept, the seventh is ignored and overflow
    // is set. Non-ASCII bytes in another field do not stop the table from being read.
    const Case cases[] = {
        {"name order", R"({"gRoleFixNum": {"Kicker": 2, "Goalie": 1}, "gNormalPlay": "x"})", 6, RoleFileRead::Read,
         "Goalie=1,Kicker=2", 0, false},
        {"no table", R"({"gNormalPlay": "x"})", 6, RoleFileRead::Read, "", 0, false},
        {"not JSON", "{ gRoleFixNum: ", 6, RoleFileRead::Malformed, "", 1, false},
        {"JSON array", "[1, 2]", 6, RoleFileRead::Malformed, "", 1, false},
        {"table not an object", R"({"gRoleFixNum": [1, 2]})", 6, RoleFileRead::Malformed, "", 1, false},
        {"bad numbers", R"({"gRoleFixNum": {"Defender": 0, "Goalie": 7, "Kicker": 2.5, "Middle": "3",
                                           "Receiver": -1, "Tier": 4, "Zed": null}})",
         6, RoleFileRead::Read, "Tier=4", 6, false},
        {"twelve on the real field", R"({"gRoleFixNum": {"Goalie": 12}})", 12, RoleFileRead::Read, "Goalie=12", 0,
         false},
        {"number given twice", R"({"gRoleFixNum": {"Goalie": 1, "Kicker": 1}})", 6, RoleFileRead::Read, "Goalie=1", 1,
         false},
        {"unknown role", R"({"gRoleFixNum": {"Striker": 3}})", 6, RoleFileRead::Read, "Striker=3?", 0, false},
        {"more roles than rows", R"({"gRoleFixNum": {"a": 1, "b": 2, "c": 3, "d": 4, "e": 5, "f": 6, "g": 7}})", 12,
         RoleFileRead::Read, "a=1?,b=2?,c=3?,d=4?,e=5?,f=6?", 1, true},
        {"GBK bytes elsewhere",
         QByteArray(R"({"note": ")") + QByteArray("\xb6\xd3\xce\xe9") + R"(", "gRoleFixNum": {"Goalie": 1}})", 6,
         RoleFileRead::Read, "Goalie=1", 0, false},
    };
    for (const Case& c : cases) {
        // A fresh directory per case, so no case sees another's file.
        ScopedWorkDir dir;
        dir.write("config_yellow.json", c.text);
        // Taken before the read so that a write during it would show as a changed time.
        const QDateTime before = QFileInfo(dir.filePath("config_yellow.json")).lastModified();
        const RoleFileRead r = readRoleFile(dir.filePath("config_yellow.json"), c.maxNumber, Roster::roleKeys());
        EXPECT_EQ(r.status, c.status) << c.name;
        EXPECT_EQ(describe(r), c.members) << c.name;
        EXPECT_EQ(r.ignored.size(), c.ignored) << c.name << ": " << qPrintable(r.ignored.join(" | "));
        EXPECT_EQ(r.overflow, c.overflow) << c.name;
        EXPECT_EQ(dir.read("config_yellow.json"), c.text) << c.name;
        EXPECT_EQ(QFileInfo(dir.filePath("config_yellow.json")).lastModified(), before) << c.name;
    }
}

TEST(RoleFile, MissingOrUnreadable)
{
    ScopedWorkDir dir;
    // No file at all is Missing, not Unreadable.
    EXPECT_EQ(readRoleFile(dir.filePath("config_blue.json"), 6, {}).status, RoleFileRead::Missing);
    // Writing a file beneath the name turns config_blue.json into a directory, which exists but
    // cannot be read as a file.
    dir.write("config_blue.json/x", "");
    EXPECT_EQ(readRoleFile(dir.filePath("config_blue.json"), 6, {}).status, RoleFileRead::Unreadable);
}

// Configured codes map to roles by position, so "K" is Kicker and "G" is Goalie, while a full key
// such as "Tier" is still known; members come out in key order G, K, Tier.
TEST(RoleFile, ConfiguredCodesNameTheirRoles)
{
    ScopedWorkDir dir;
    dir.write("r.json", R"({"gRoleFixNum": {"G": 1, "K": 2, "Tier": 3}})");
    const RoleFileRead r = readRoleFile(dir.filePath("r.json"), 6, {"K", "M", "R", "D", "T", "G"});
    EXPECT_EQ(describe(r), QString("Goalie=1,Kicker=2,Tier=3"));
}

// Flattens a check into "number:roleIndex/roleCode", iterating players by their number key.
QString describe(const RosterCheck& c)
{
    QStringList parts;
    for (const auto& p : c.players)
        parts << QStringLiteral("%1:%2/%3").arg(p.first).arg(p.second.roleIndex).arg(p.second.roleCode);
    return parts.join(",");
}

// Rows are {checked, role, number}, with number 0 meaning none. Checking stops at the first bad
// checked row and reports that problem, plus the number for a duplicate. The players collected
// before it stay in the result, as "no role" and "same number twice" show. Unchecked rows are
// skipped whatever they hold.
TEST(RosterCheck, ValidatesRowsInOrderAndOrdersPlayersByNumber)
{
    const QStringList codes = {"K", "M", "R", "D", "T", "G"};
    struct Case {
        const char* name;
        QVector<RosterRow> rows;
        RosterCheck::Problem problem;
        int number;
        QString players;
    };
    const Case cases[] = {
        {"ordered by number",
         {{true, "Goalie", 5}, {false, kNone, 0}, {true, "Kicker", 2}, {true, "Tier", 4}},
         RosterCheck::Ok,
         0,
         "2:0/K,4:4/T,5:5/G"},
        {"nobody", {{false, "Goalie", 1}, {false, kNone, 0}}, RosterCheck::NobodyChosen, 0, ""},
        {"no role", {{true, "Goalie", 1}, {true, kNone, 2}, {true, "Tier", 0}}, RosterCheck::NoRole, 0, "1:5/G"},
        {"no number", {{true, "Goalie", 1}, {true, "Tier", 0}}, RosterCheck::NoNumber, 0, "1:5/G"},
        {"same number twice", {{true, "Goalie", 3}, {true, "Kicker", 3}}, RosterCheck::DuplicateNumber, 3, "3:5/G"},
        {"unchecked rows do not count", {{false, kNone, 0}, {true, "Middle", 6}}, RosterCheck::Ok, 0, "6:1/M"},
    };
    for (const Case& c : cases) {
        const RosterCheck r = checkRosterRows(c.rows, codes);
        EXPECT_EQ(r.problem, c.problem) << c.name;
        EXPECT_EQ(r.number, c.number) << c.name;
        EXPECT_EQ(describe(r), c.players) << c.name;
    }
}

TEST(RosterCheck, WithoutConfiguredCodesTheRoleKeyIsTheCode)
{
    // With no codes, the code stored for a player is the role key itself.
    const RosterCheck r = checkRosterRows({{true, "Goalie", 1}}, {});
    ASSERT_EQ(r.players.size(), 1u);
    EXPECT_EQ(r.players.at(1).roleCode, QString("Goalie"));
}

} // namespace
