/*
 * Tests the file-open dialog and the picture button it uses. The fixture builds a work tree with
 * vdata files, a text file, a symbolic link and folders. It resets the dialog's shared static
 * state before and after each test, so a remembered directory or last-dialog pointer does not
 * carry over from one test to the next. The tests call the dialog's slots and click its buttons,
 * then read back the table columns, the history, the buttons' enabled state and the chosen file
 * name. The modal getOpenFileName is driven by a zero-delay timer that acts on the dialog from
 * inside its event loop.
 */
#include "widgets/CustomPushButton.h"
#include "widgets/TFileDialog.h"

#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// root/
//   data/  a.vdata (1536 B), b.vdata (1023 B), c.txt, link.vdata -> a.vdata,
//          Other/, sub/
//   other/
class FileDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clearing the static state first means the start directory passed to each dialog below is
        // the one shown, not a directory remembered from an earlier test.
        TFileDialog::resetForTests();
        dir.write("data/a.vdata", QByteArray(1536, 'a'));
        dir.write("data/b.vdata", QByteArray(1023, 'b'));
        dir.write("data/c.txt", "text");
        // The link's name matches *.vdata, yet the expected listing below leaves it out, so
        // symbolic links are not listed as files.
        QFile::link(dir.filePath("data/a.vdata"), dir.filePath("data/link.vdata"));
        QDir(dir.path()).mkpath("data/sub");
        QDir(dir.path()).mkpath("data/Other");
        QDir(dir.path()).mkpath("other");
        // The dialog reports resolved paths, so every expected path is built from the canonical
        // root. Otherwise a temporary folder reached through a link would not compare equal.
        root = QDir(dir.path()).canonicalPath();
    }
    void TearDown() override { TFileDialog::resetForTests(); }

    static QStringList column(const TFileDialog& d, int c)
    {
        QStringList out;
        // Collects the text of every row in column c. Each cell must hold an item, or item()
        // returns null here.
        for (int r = 0; r < d.fileTable()->rowCount(); ++r) out << d.fileTable()->item(r, c)->text();
        return out;
    }
    // Returns -1 when no row has that name, and the slots would then receive -1 as the row.
    static int rowOf(const TFileDialog& d, const QString& name) { return column(d, 0).indexOf(name); }
    void clickTree(TFileDialog& d, const QString& path)
    {
        // The directory model gives an invalid index for a path it does not hold, and the
        // assertion reports which path that was.
        const QModelIndex index = d.directoryModel()->index(path);
        ASSERT_TRUE(index.isValid()) << path.toStdString();
        // Calls the slot directly, as a click in the folder tree would.
        d.onBrowseTreeClicked(index);
    }

    ScopedWorkDir dir;
    QString root;
};

} // namespace

TEST(FileDialogHelpers, NameFiltersFromFilterText)
{
    struct Case {
        const char* filter;
        QStringList patterns;
    };
    // The patterns are taken from the text inside () or [] and split on ';', so a trailing ';'
    // adds an empty pattern. Text without brackets is split whole, and an empty filter gives one
    // empty pattern.
    const Case cases[] = {
        {"Data Files(*.vdata)", {"*.vdata"}},
        {"Text Files(*.lua)", {"*.lua"}},
        {"Scripts(*.lua;*.txt)", {"*.lua", "*.txt"}},
        {"*.lua;*.txt", {"*.lua", "*.txt"}},
        {"Data [*.vdata]", {"*.vdata"}},
        {"Data Files(*.vdata;)", {"*.vdata", ""}},
        {"", {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(TFileDialog::nameFilters(c.filter), c.patterns) << c.filter;
}

TEST(FileDialogHelpers, SizeTexts)
{
    const qint64 K = 1024;
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // Below 1024 the plain byte count is shown. Above that the value is divided by 1024 per unit
    // and truncated: 1536 gives "1 KB", and K*K-1 gives "1023 KB", not "1 MB".
    const Case cases[] = {
        {0, "0"},
        {1023, "1023"},
        {1024, "1 KB"},
        {1536, "1 KB"},
        {K * K - 1, "1023 KB"},
        {K * K, "1 MB"},
        {5 * K * K + 7, "5 MB"},
        {K * K * K - 1, "1023 MB"},
        {K * K * K, "1 GB"},
        {5 * K * K * K + K, "5 GB"},
    };
    for (const Case& c : cases) EXPECT_EQ(TFileDialog::sizeText(c.bytes), QString(c.text)) << c.bytes;
}

TEST_F(FileDialogTest, ListsMatchingFilesAndAllDirectories)
{
    TFileDialog d("Browser Data File", dir.filePath("data"), "Data Files(*.vdata)");

    EXPECT_EQ(d.currentDirectory(), root + "/data");
    // ".." comes first, then folders, then files matching the filter. c.txt is filtered out, and
    // so is link.vdata.
    EXPECT_EQ(column(d, 0), QStringList({"..", "Other", "sub", "a.vdata", "b.vdata"}));
    EXPECT_EQ(column(d, 2), QStringList({"folder", "folder", "folder", "vdata file", "vdata file"}));
    // Folders have no size. 1536 bytes reaches the KB unit, while 1023 bytes stays in plain bytes.
    EXPECT_EQ(column(d, 3), QStringList({"", "", "", "1 KB", "1023"}));
    const QString stamp = column(d, 1).at(3);
    EXPECT_TRUE(QRegExp("\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}").exactMatch(stamp)) << stamp.toStdString();
    // Listing the start directory both remembers it for later dialogs and starts the history with
    // it.
    EXPECT_EQ(TFileDialog::rememberedDirectory(), root + "/data");
    EXPECT_EQ(d.history(), QStringList({root + "/data"}));
    EXPECT_EQ(d.fileTable()->objectName(), QString("TWFileDialog"));
}

TEST_F(FileDialogTest, MissingStartDirectoryLeavesTableEmpty)
{
    // A start directory that does not exist gives no rows at all, not even "..", and nothing is
    // remembered.
    TFileDialog d("x", dir.filePath("nowhere"), "Data Files(*.vdata)");
    EXPECT_EQ(d.fileTable()->rowCount(), 0);
    EXPECT_TRUE(TFileDialog::rememberedDirectory().isEmpty());
}

TEST_F(FileDialogTest, BackThenNewDirectoryDropsTheForwardEntry)
{
    TFileDialog d("x", root, "Data Files(*.vdata)");
    // With a one-entry history, both back and forward are disabled.
    EXPECT_FALSE(d.backwardButton()->isEnabled());
    EXPECT_FALSE(d.forwardButton()->isEnabled());

    clickTree(d, root + "/data");
    EXPECT_EQ(d.currentDirectory(), root + "/data");
    EXPECT_EQ(d.history(), QStringList({root, root + "/data"}));
    EXPECT_TRUE(d.backwardButton()->isEnabled());
    EXPECT_FALSE(d.forwardButton()->isEnabled());

    // Going back keeps the later entry, which is why forward becomes enabled.
    d.backwardButton()->click();
    EXPECT_EQ(d.currentDirectory(), root);
    EXPECT_FALSE(d.backwardButton()->isEnabled());
    EXPECT_TRUE(d.forwardButton()->isEnabled());

    // Visiting a new directory after going back replaces the forward entry instead of appending
    // after it.
    clickTree(d, root + "/other");
    EXPECT_EQ(d.history(), QStringList({root, root + "/other"}));
    EXPECT_TRUE(d.backwardButton()->isEnabled());
    EXPECT_FALSE(d.forwardButton()->isEnabled());

    d.backwardButton()->click();
    d.forwardButton()->click();
    EXPECT_EQ(d.currentDirectory(), root + "/other");
}

TEST_F(FileDialogTest, ParentGoesUpAndIsDisabledAtTheRoot)
{
    TFileDialog d("x", dir.filePath("data"), "Data Files(*.vdata)");
    EXPECT_TRUE(d.parentButton()->isEnabled());
    d.parentButton()->click();
    EXPECT_EQ(d.currentDirectory(), root);
    EXPECT_EQ(d.history(), QStringList({root + "/data", root}));

    // /tmp is one level below "/". At "/" the parent button is disabled, while back stays enabled
    // because the history now holds two entries.
    TFileDialog top("x", "/tmp", "Data Files(*.vdata)");
    top.parentButton()->click();
    EXPECT_EQ(top.currentDirectory(), QString("/"));
    EXPECT_FALSE(top.parentButton()->isEnabled());
    EXPECT_TRUE(top.backwardButton()->isEnabled());
}

TEST_F(FileDialogTest, TableClicksChooseFilesAndEnterDirectories)
{
    TFileDialog d("x", dir.filePath("data"), "Data Files(*.vdata)");

    // A single click on a folder chooses no file. A click in any column of a file row, here the
    // type column, chooses its full path.
    d.onTableCellClicked(rowOf(d, "sub"), 0);
    EXPECT_TRUE(d.fileName().isEmpty()) << "a folder is not a file name";
    d.onTableCellClicked(rowOf(d, "b.vdata"), 2);
    EXPECT_EQ(d.fileName(), root + "/data/b.vdata");

    d.onTableCellDoubleClicked(rowOf(d, "sub"), 0);
    EXPECT_EQ(d.currentDirectory(), root + "/data/sub");
    // Going up through ".." here leaves the history at two entries rather than adding a third.
    d.onTableCellDoubleClicked(rowOf(d, ".."), 0);
    EXPECT_EQ(d.currentDirectory(), root + "/data");
    EXPECT_EQ(d.history(), QStringList({root + "/data", root + "/data/sub"}));

    d.onTableCellDoubleClicked(rowOf(d, "a.vdata"), 0);
    // A double click on a file accepts the dialog and chooses that file.
    EXPECT_EQ(d.result(), int(QDialog::Accepted));
    EXPECT_EQ(d.fileName(), root + "/data/a.vdata");
}

namespace {
// Runs the static open and acts on the dialog from inside its modal loop.
QString openWith(const QString& start, const std::function<void(TFileDialog&)>& act, QString* shownDir = nullptr)
{
    // The timer fires only once getOpenFileName has entered the modal loop. By then lastDialog()
    // returns the open dialog, and if there is none the callback does nothing.
    QTimer::singleShot(0, [act, shownDir] {
        TFileDialog* d = TFileDialog::lastDialog();
        if (!d) return;
        if (shownDir) *shownDir = d->currentDirectory();
        act(*d);
    });
    // Blocks until the dialog closes, then returns the chosen path, or empty text if none was
    // chosen.
    return TFileDialog::getOpenFileName(nullptr, "Browser Data File", start, "Data Files(*.vdata)");
}
} // namespace

TEST_F(FileDialogTest, StaticOpenReturnsChoiceOrEmptyText)
{
    struct Case {
        const char* what;
        std::function<void(TFileDialog&)> act;
        QString expected;
    };
    const QString data = dir.filePath("data");
    // Cancel, Open with nothing chosen and closing the window all return empty text. Only a chosen
    // or double-clicked file comes back.
    const Case cases[] = {
        {"cancel", [](TFileDialog& d) { d.cancelButton()->click(); }, QString()},
        {"open with empty name", [](TFileDialog& d) { d.openButton()->click(); }, QString()},
        {"open after choosing",
         [](TFileDialog& d) {
             d.onTableCellClicked(d.fileTable()->findItems("b.vdata", Qt::MatchExactly).at(0)->row(), 0);
             d.openButton()->click();
         },
         root + "/data/b.vdata"},
        {"double click on a file",
         [](TFileDialog& d) {
             d.onTableCellDoubleClicked(d.fileTable()->findItems("a.vdata", Qt::MatchExactly).at(0)->row(), 0);
         },
         root + "/data/a.vdata"},
        {"window closed", [](TFileDialog& d) { d.close(); }, QString()},
    };
    for (const Case& c : cases) {
        // Each case starts fresh, so a directory remembered by the previous case cannot change
        // where this one opens.
        TFileDialog::resetForTests();
        EXPECT_EQ(openWith(data, c.act), c.expected) << c.what;
    }
}

TEST_F(FileDialogTest, LaterUseStartsWhereTheLastListingWas)
{
    QString shown;
    openWith(
        dir.filePath("data"),
        [](TFileDialog& d) {
            d.onTableCellDoubleClicked(d.fileTable()->findItems("sub", Qt::MatchExactly).at(0)->row(), 0);
            d.cancelButton()->click();
        },
        &shown);
    // The first dialog is shown in its start directory.
    EXPECT_EQ(shown, root + "/data");

    openWith(
        ".", [](TFileDialog& d) { d.cancelButton()->click(); }, &shown);
    // The second dialog was asked to start in "." but shows data/sub, the last directory listed.
    // The remembered directory wins over the start argument.
    EXPECT_EQ(shown, root + "/data/sub");
}

TEST(CustomPushButton, SizeStatesAndClicks)
{
    CustomPushButton b(":/Pitchwright/images/SysButtons/backward");
    EXPECT_FALSE(b.size().isEmpty()) << "the picture exists in the resources";
    // The button takes the size of its normal picture.
    EXPECT_EQ(b.size(), QPixmap(":/Pitchwright/images/SysButtons/backward").size());
    for (auto s : {CustomPushButton::Pressed, CustomPushButton::Hovered, CustomPushButton::Disabled})
        EXPECT_FALSE(QPixmap(b.pictureFor(s)).isNull()) << b.pictureFor(s).toStdString();
    // The picture for each state is the normal picture's name with a suffix, as the hover case
    // shows.
    EXPECT_EQ(b.pictureFor(CustomPushButton::Hovered), QString(":/Pitchwright/images/SysButtons/backward_hover"));

    int clicks = 0;
    // The button is not checkable here, so clicked always carries false, and the lambda counts the
    // clicks.
    QObject::connect(&b, &QPushButton::clicked, [&clicks](bool checked) {
        EXPECT_FALSE(checked);
        ++clicks;
    });
    auto mouse = [&b](QEvent::Type t, Qt::MouseButton button) {
        // A release reports no buttons held, while a press reports the pressed button as held, as
        // a real mouse does.
        QMouseEvent ev(t, QPointF(3, 3), button,
                       t == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
        QCoreApplication::sendEvent(&b, &ev);
    };

    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.state(), CustomPushButton::Hovered);
    mouse(QEvent::MouseButtonPress, Qt::LeftButton);
    EXPECT_EQ(b.state(), CustomPushButton::Pressed);
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
    EXPECT_EQ(b.state(), CustomPushButton::Normal);
    EXPECT_EQ(clicks, 1);

    // A right-button press and release does not emit clicked.
    mouse(QEvent::MouseButtonPress, Qt::RightButton);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton);
    EXPECT_EQ(clicks, 1);

    b.setEnabled(false);
    EXPECT_EQ(b.state(), CustomPushButton::Disabled);
    // While disabled, Enter does not switch to Hovered.
    QCoreApplication::sendEvent(&b, &enter);
    EXPECT_EQ(b.state(), CustomPushButton::Disabled);
    b.setEnabled(true);
    // Enabling again returns the button to Normal.
    EXPECT_EQ(b.state(), CustomPushButton::Normal);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&b, &enter);
    // Enter followed by Leave ends in Normal again.
    QCoreApplication::sendEvent(&b, &leave);
    EXPECT_EQ(b.state(), CustomPushButton::Normal);
}
