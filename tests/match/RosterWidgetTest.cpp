// The roster widgets: exclusive numbers and roles in the real boxes,
// pre-filling from role files, validation messages and the player table.
#include "setup/ui/ItemWidget.h"
#include "setup/ui/MemberSubWidget.h"

#include "settings/TeamConfig.h"

#include "SetupFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QTest>

namespace {

// Tests on the real widgets; the fixture's `dir` holds the role files and `answers` records the
// messages the widgets show.
class RosterTest : public SetupFixture
{
protected:
    // The operator picks key in the box.
    static void choose(QComboBox* box, const QString& key)
    {
        const int i = box->findData(key);
        ASSERT_GE(i, 0) << qPrintable(key) << " is not offered";
        box->setCurrentIndex(i);
        emit box->activated(i);
    }
    // Lists item data, the keys, not the shown text.
    static QStringList offered(QComboBox* box)
    {
        QStringList keys;
        for (int i = 0; i < box->count(); ++i) keys << box->itemData(i).toString();
        return keys;
    }
    // Wraps a gRoleFixNum table in a whole role file at the path the roster reads for that colour.
    void writeRoles(TeamColor colour, const QByteArray& table)
    {
        dir.write(colour == YELLOW ? "Team/lua_scripts/config_yellow.json" : "Team/lua_scripts/config_blue.json",
                  "{\"gNormalPlay\": \"NormalPlayDefend\", \"gRoleFixNum\": " + table + "}");
    }
};

TEST_F(RosterTest, ANumberOrRoleTakenInOneRowLeavesEveryOtherRow)
{
    struct Case {
        bool number;
        QString value;
    };
    // Numbers and roles must behave alike, so one body runs for both.
    for (const Case& c : {Case{true, "3"}, Case{false, "Goalie"}}) {
        MemberSubWidget roster(YELLOW, false);
        // Boxes stay disabled until their row is checked, so every row is checked first.
        roster.onCheckAll();
        auto box = [&](int row) { return c.number ? roster.rows()[row]->numberBox() : roster.rows()[row]->roleBox(); };

        choose(box(0), c.value);
        EXPECT_EQ(box(0)->currentData().toString(), c.value);
        // Rows 1 to 5 are every other row of the six.
        for (int row = 1; row < 6; ++row) EXPECT_FALSE(offered(box(row)).contains(c.value)) << row;

        // A second row takes another value; the first keeps its own.
        const QString other = c.number ? "5" : "Tier";
        choose(box(1), other);
        EXPECT_TRUE(offered(box(0)).contains(c.value));
        EXPECT_FALSE(offered(box(0)).contains(other));

        // "---" gives the value back to every row.
        choose(box(0), Roster::none());
        for (int row = 1; row < 6; ++row) EXPECT_TRUE(offered(box(row)).contains(c.value)) << row;
        // Refreshing the other rows' offers must not reset their current selection.
        EXPECT_EQ(box(1)->currentData().toString(), other) << "refreshing keeps each row's own choice";
    }
}

TEST_F(RosterTest, NumbersFollowTheEnvironment)
{
    // The environment flag picks the range: 6 numbers in simulation, 12 on the real field.
    for (bool real : {false, true}) {
        MemberSubWidget roster(BLUE, real);
        const QStringList numbers = offered(roster.rows()[0]->numberBox());
        EXPECT_EQ(numbers.first(), Roster::none());
        EXPECT_EQ(numbers.last(), real ? QString("12") : QString("6"));
        EXPECT_EQ(offered(roster.rows()[0]->roleBox()),
                  (QStringList{"---", "Kicker", "Middle", "Receiver", "Defender", "Tier", "Goalie"}));
        EXPECT_FALSE(roster.rows()[0]->numberBox()->isEnabled()) << "boxes wait for the row's check";
    }
}

TEST_F(RosterTest, PreFillsFromTheRoleFileInMemberNameOrder)
{
    // Keys are read in sorted order, so Goalie fills row 0 and Kicker row 1.
    writeRoles(YELLOW, R"({"Kicker": 2, "Goalie": 1})");
    MemberSubWidget roster(YELLOW, false);
    QStringList markers;
    // Records the field-marker signals as "kind colour/row/value"; yellow shows as 0 in the
    // expected strings.
    QObject::connect(&roster, &MemberSubWidget::playerSelect, [&](TeamColor c, int row, bool on) {
        markers << QStringLiteral("show %1/%2/%3").arg(c).arg(row).arg(on);
    });
    QObject::connect(&roster, &MemberSubWidget::numberChange, [&](TeamColor c, int row, int n) {
        markers << QStringLiteral("number %1/%2/%3").arg(c).arg(row).arg(n);
    });
    roster.readChosenMember();

    const auto& rows = roster.rows();
    EXPECT_TRUE(rows[0]->isChecked());
    EXPECT_EQ(rows[0]->roleText(), QString("Goalie"));
    EXPECT_EQ(rows[0]->numberText(), QString("1"));
    EXPECT_TRUE(rows[1]->isChecked());
    EXPECT_EQ(rows[1]->roleText(), QString("Kicker"));
    EXPECT_EQ(rows[1]->numberText(), QString("2"));
    for (int r = 2; r < 6; ++r) EXPECT_FALSE(rows[r]->isChecked()) << r;
    // Taken numbers and roles are offered to no other row.
    EXPECT_FALSE(offered(rows[2]->numberBox()).contains("1"));
    EXPECT_FALSE(offered(rows[2]->roleBox()).contains("Kicker"));
    // The field markers follow.
    EXPECT_TRUE(markers.contains("show 0/0/1"));
    EXPECT_TRUE(markers.contains("number 0/0/1"));
    EXPECT_TRUE(markers.contains("show 0/1/1"));
    EXPECT_TRUE(markers.contains("number 0/1/2"));
    EXPECT_FALSE(markers.contains("show 0/2/1"));
    // A usable file shows no message.
    EXPECT_TRUE(answers.seen().isEmpty());
}

TEST_F(RosterTest, BadRoleFilesNeverCrashOrGetRewritten)
{
    struct Case {
        const char* name;
        QByteArray text; // empty: no file
        QString message;
        int checkedRows;
    };
    // Only a missing file shows a message; malformed files quietly check no row. In "partly
    // valid", Kicker 9 is out of range and Tier "x" is no number, while Goalie 1 and the unknown
    // Striker 3 fill two rows.
    const Case cases[] = {
        {"missing", QByteArray(), "Tacticor: Missed Json file.", 0},
        {"not JSON", "{\"gRoleFixNum\": {\"Goalie\": 1", QString(), 0},
        {"table not an object", "{\"gRoleFixNum\": \"Goalie\"}", QString(), 0},
        {"partly valid", "{\"gRoleFixNum\": {\"Goalie\": 1, \"Kicker\": 9, \"Tier\": \"x\", \"Striker\": 3}}",
         QString(), 2},
    };
    const QString path = "Team/lua_scripts/config_blue.json";
    for (const Case& c : cases) {
        // The directory is shared by all cases, so a previous case's file is removed first.
        QFile::remove(dir.filePath(path));
        if (!c.text.isEmpty()) dir.write(path, c.text);
        answers.clear();
        MemberSubWidget roster(BLUE, false);
        roster.readChosenMember();
        int checked = 0;
        for (ItemWidget* row : roster.rows()) checked += row->isChecked() ? 1 : 0;
        EXPECT_EQ(checked, c.checkedRows) << c.name;
        EXPECT_EQ(answers.seen(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.name;
        EXPECT_EQ(dir.read(path), c.text) << c.name;
        // A missing file must stay missing rather than be created.
        EXPECT_EQ(QFileInfo::exists(dir.filePath(path)), !c.text.isEmpty()) << c.name;
    }
}

TEST_F(RosterTest, UnknownRoleKeepsTheRowsRoleButTakesTheNumber)
{
    writeRoles(BLUE, R"({"Striker": 3})");
    MemberSubWidget roster(BLUE, false);
    roster.readChosenMember();
    EXPECT_TRUE(roster.rows()[0]->isChecked());
    // The number is taken even though the role is unknown; the role box stays on none.
    EXPECT_EQ(roster.rows()[0]->roleText(), Roster::none());
    EXPECT_EQ(roster.rows()[0]->numberText(), QString("3"));
}

// The messages are compared verbatim, wording and case included, so they must match what the
// widget shows character for character.
TEST_F(RosterTest, EachValidationMessage)
{
    struct Row {
        QString number;
        QString role;
    };
    struct Case {
        TeamColor colour;
        QList<Row> rows; // checked rows, in row order
        QString message;
    };
    const Case cases[] = {
        {YELLOW, {}, "No player has been chosen in yellow team"},
        {BLUE, {}, "No player has been chosen in blue team"},
        {YELLOW, {{"1", "Goalie"}, {"2", "---"}}, "some players have not get role in yellow team."},
        {BLUE, {{"---", "Goalie"}}, "Some players has no number."},
    };
    for (const Case& c : cases) {
        MemberSubWidget roster(c.colour, false);
        for (int r = 0; r < c.rows.size(); ++r) {
            ItemWidget* row = roster.rows()[r];
            // A click on the box checks the row as an operator would, which also enables its
            // boxes.
            QTest::mouseClick(row->checkBox(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
            // Rows start on none, so none is left as it is rather than chosen.
            if (c.rows[r].number != Roster::none()) choose(row->numberBox(), c.rows[r].number);
            if (c.rows[r].role != Roster::none()) choose(row->roleBox(), c.rows[r].role);
        }
        answers.clear();
        EXPECT_FALSE(roster.checkRoster()) << qPrintable(c.message);
        EXPECT_EQ(answers.seen(), QStringList{c.message});
    }
}

TEST_F(RosterTest, CheckWritesThePlayerTableOrderedByNumber)
{
    // The real field is used so that number 11 is on offer.
    MemberSubWidget roster(BLUE, true);
    const struct {
        int row;
        const char* number;
        const char* role;
    } picks[] = {{0, "11", "Goalie"}, {2, "2", "Kicker"}, {3, "7", "Tier"}};
    for (const auto& p : picks) {
        ItemWidget* row = roster.rows()[p.row];
        row->setChecked(true);
        choose(row->numberBox(), p.number);
        choose(row->roleBox(), p.role);
    }
    ASSERT_TRUE(roster.checkRoster()) << qPrintable(answers.seen().join(" | "));
    // checkRoster() writes the validated players into the team's config, which iterates them by
    // number: 2, 7, then 11.
    const auto& players = Config::instance()->teamConfig(BLUE)->players();
    QStringList got;
    for (const auto& p : players)
        got << QStringLiteral("%1:%2:%3").arg(p.first).arg(p.second.roleIndex).arg(p.second.roleCode);
    EXPECT_EQ(got, (QStringList{"2:0:Kicker", "7:4:Tier", "11:5:Goalie"}));
}

TEST_F(RosterTest, AllAndCustomCheckAndClearEveryRow)
{
    MemberSubWidget roster(YELLOW, false);
    int shown = 0;
    // +1 for each row shown and -1 for each hidden, so the count returns to 0 only if each row
    // signals once each way.
    QObject::connect(&roster, &MemberSubWidget::playerSelect, [&](TeamColor, int, bool on) { shown += on ? 1 : -1; });
    roster.onCheckAll();
    for (ItemWidget* row : roster.rows()) EXPECT_TRUE(row->isChecked() && row->numberBox()->isEnabled());
    EXPECT_EQ(shown, 6);
    roster.onClearAll();
    // Clearing unchecks every row and disables its boxes again.
    for (ItemWidget* row : roster.rows()) EXPECT_FALSE(row->isChecked() || row->roleBox()->isEnabled());
    EXPECT_EQ(shown, 0);
}

} // namespace
