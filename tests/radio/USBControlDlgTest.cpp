/*
 * Exercises BoardDialog against a RadioSimProcess on port 3 whose --reply arguments script the
 * board's answer to each request byte, such as 04=... for request 0x04, and checks the dialog's
 * widgets found by object name. CHECK and OK run their exchange on a worker and signal
 * exchangeFinished, so tests go through press, which waits for that signal; a port rescan likewise
 * ends with portsScanned. The reading and picture rules are static functions of BoardDialog and
 * are tested directly with Voltages. The simulator's "board" log shows which requests were
 * actually sent.
 */
#include "radio/BluetoothCredentials.h"
#include "radio/ui/BoardDialog.h"

#include "RadioSimProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextEdit>

namespace {

// Resource prefix of the battery pictures, which are named by charge level, such as 93.png.
const QString kPictures = ":/Pitchwright3/Resources/";

// Finds a widget by object name; a missing one is recorded as a test failure naming it, and the
// null pointer is still returned.
template <typename T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QLatin1String(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

// Lines of the module status area with whether each is shown in red.
QList<QPair<QString, bool>> statusLines(QTextEdit* edit)
{
    QList<QPair<QString, bool>> lines;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            for (const QString& part : f.text().split(QChar::LineSeparator, Qt::SkipEmptyParts))
                lines << qMakePair(part, f.charFormat().foreground().color() == QColor(Qt::red));
        }
    }
    return lines;
}

// CHECK and OK talk to the board on a worker: a press returns at once and
// the dialog says when the board has answered.
void press(BoardDialog& d, void (BoardDialog::*slot)())
{
    // The spy exists before the slot runs, so a signal sent during the call is not missed; when
    // the slot started no exchange, as with refused input, there is nothing to wait for.
    QSignalSpy done(&d, &BoardDialog::exchangeFinished);
    (d.*slot)();
    if (d.exchangeRunning()) {
        EXPECT_TRUE(done.wait(10000));
    }
}

struct BoardFixture {
    explicit BoardFixture(const QStringList& simArgs = {}) : sim(dir.path(), 3, simArgs)
    {
        // Started before the dialog is built so its port list already holds the simulated device;
        // a failed start is kept for the test to assert.
        started = sim.start();
        dialog.reset(new BoardDialog(sim.devicePattern(), Voltages()));
    }
    // Declared before sim so that dir.path() is valid when sim is built in the initializer list,
    // since members are initialised in declaration order.
    QTemporaryDir dir;
    RadioSimProcess sim;
    std::unique_ptr<BoardDialog> dialog;
    bool started = false;
};

} // namespace

TEST(BoardDialog, CheckShowsVersionModulesAndVoltages)
{
    BoardFixture f({"--reply", "04=010205", "--reply", "07=1027E806"});
    ASSERT_TRUE(f.started);
    BoardDialog& d = *f.dialog;
    ASSERT_EQ(child<QComboBox>(d, "portCC")->count(), 1);
    EXPECT_EQ(child<QComboBox>(d, "portCC")->currentText(), f.sim.devicePattern().arg(3));
    // OK stays disabled until a check has read the board; it is enabled after the press below.
    EXPECT_FALSE(child<QPushButton>(d, "okBtn")->isEnabled());

    press(d, &BoardDialog::onCheckPress);
    EXPECT_EQ(child<QLineEdit>(d, "versionLE")->text(), "HEX: 01.02(DEC: 1.2)");
    const QList<QPair<QString, bool>> expected = {
        {"The status of gyroscope(mpu6050) is abnormal.", true},
        {"The status of bluetooth module(hm13) is OK.", false},
        {"The status of wireless module(nrf24lc01) is abnormal.", true},
        {"The status of storage module is OK.", false},
    };
    EXPECT_EQ(statusLines(child<QTextEdit>(d, "statusTE")), expected);
    EXPECT_TRUE(d.statusHtml().startsWith("<html><body><font color = red>The status of gyroscope"));
    EXPECT_EQ(child<QLineEdit>(d, "capVoltageLE")->text(), "normal: 100.00v");
    // 17.68 V is above the 16.8 V a full pack has.
    EXPECT_EQ(child<QLineEdit>(d, "batVoltageLE")->text(), "abnormal: 17.68v");
    EXPECT_EQ(child<QLineEdit>(d, "batVoltageLE")->styleSheet(), "color: red;");
    EXPECT_EQ(d.batteryPicture(), kPictures + "97.png");
    EXPECT_TRUE(child<QPushButton>(d, "okBtn")->isEnabled());
    EXPECT_TRUE(child<QLabel>(d, "firmwareStatusLB")->text().isEmpty());
    // The board log holds only the request bytes 0x04 and 0x07, in the order the check sends them.
    EXPECT_EQ(f.sim.received("board"), (QList<QByteArray>{"\x04", "\x07"}));
}

TEST(BoardDialog, BoardAnsweringTooLittleOrTooMuch)
{
    struct Case {
        const char* what;
        QStringList replies;
        QString version;
        QString firmwareStatus;
        QString battery;
        QString batteryStatus;
    };
    // The same text goes to the firmware and battery status labels when an answer is short or
    // empty, and the fields that depend on that answer stay empty.
    const QString none = "No data received from com.";
    const Case cases[] = {
        {"too little", {"--reply", "04=0102", "--reply", "07=1027E8"}, "", none, "", none},
        {"nothing", {"--reply", "04=", "--reply", "07="}, "", none, "", none},
        // The surplus of the first reply must not be taken for the second one.
        {"too much",
         {"--reply", "04=0102059999", "--reply", "07=1027E806AA"},
         "HEX: 01.02(DEC: 1.2)",
         "",
         "abnormal: 17.68v",
         ""},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, so no reply or field value carries over between cases.
        BoardFixture f(c.replies);
        ASSERT_TRUE(f.started);
        press(*f.dialog, &BoardDialog::onCheckPress);
        EXPECT_EQ(child<QLineEdit>(*f.dialog, "versionLE")->text(), c.version) << c.what;
        EXPECT_EQ(child<QLabel>(*f.dialog, "firmwareStatusLB")->text(), c.firmwareStatus) << c.what;
        EXPECT_EQ(child<QLineEdit>(*f.dialog, "batVoltageLE")->text(), c.battery) << c.what;
        EXPECT_EQ(child<QLabel>(*f.dialog, "batteryStatusLB")->text(), c.batteryStatus) << c.what;
    }
}

TEST(BoardDialog, VoltageColourRules)
{
    const Voltages v; // 13.2..16.8 V battery, warn 13.92 V; capacitor 20..1000 V
    // An empty colour means the reading is shown without one.
    const QString blue = "dodgerblue", normal;
    struct Case {
        int capacitor, battery;
        QString capText, capColour, batText, batColour;
    };
    // Readings are in hundredths of a volt: 1768 is 17.68 V. The battery bounds are inclusive, so
    // 1680 is normal and 1681 abnormal, and 1350 is under the 13.92 V warning but above 13.2 V.
    // capacitorReading also gets the battery: 15.00 V beside a 16.00 V battery reads unopen, while
    // 19.00 V beside 13.00 V reads abnormal; 20.00 V is the lowest normal capacitor reading.
    const Case cases[] = {
        {10000, 1768, "normal: 100.00v", normal, "abnormal: 17.68v", "red"},
        {10000, 1680, "normal: 100.00v", normal, "normal: 16.80v", normal},
        {10000, 1681, "normal: 100.00v", normal, "abnormal: 16.81v", "red"},
        {1500, 1600, "unopen: 15.00v", blue, "normal: 16.00v", normal},
        {1900, 1300, "abnormal: 19.00v", "red", "abnormal: 13.00v", "red"},
        {100001, 1350, "abnormal: 1000.01v", "red", "warn: 13.50v", blue},
        {2000, 1400, "normal: 20.00v", normal, "normal: 14.00v", normal},
    };
    for (const Case& c : cases) {
        const auto cap = BoardDialog::capacitorReading(c.capacitor, c.battery, v);
        const auto bat = BoardDialog::batteryReading(c.battery, v);
        EXPECT_EQ(cap.text, c.capText);
        EXPECT_EQ(cap.colour, c.capColour) << c.capText.toStdString();
        EXPECT_EQ(bat.text, c.batText);
        EXPECT_EQ(bat.colour, c.batColour) << c.batText.toStdString();
    }
}

TEST(BoardDialog, BatteryPictureFollowsTheChargeLevel)
{
    const Voltages v;
    struct Case {
        int battery;
        const char* picture;
    };
    // level = (V - 13.2) * 100 / 3.6, truncated
    const Case cases[] = {{1200, "93.png"}, {1330, "93.png"}, {1345, "94.png"}, {1420, "95.png"},
                          {1510, "96.png"}, {1600, "97.png"}, {1768, "97.png"}};
    // For example 1345 gives (13.45 - 13.2) * 100 / 3.6 = 6.9, truncated to 6, and 94.png; 1200,
    // below the minimum, gets the lowest picture, 93.png, and 1600 (level 77) and 1768 (level 124)
    // both get 97.png.
    for (const Case& c : cases)
        EXPECT_EQ(BoardDialog::batteryPictureFor(c.battery, v), kPictures + c.picture) << c.battery;
    // Equal minimum and maximum leave the level formula a zero span; the picture must still come
    // out as the lowest one, 93.png.
    Voltages broken;
    broken.minBattery = broken.maxBattery = 14.0f;
    EXPECT_EQ(BoardDialog::batteryPictureFor(1300, broken), kPictures + "93.png");
}

TEST(BoardDialog, BluetoothSettingsAreCheckedBeforeSending)
{
    BoardFixture f({"--reply", "01=01", "--reply", "02=00"});
    ASSERT_TRUE(f.started);
    BoardDialog& d = *f.dialog;
    auto* name = child<QLineEdit>(d, "bluetoothNameLE");
    auto* pwd = child<QLineEdit>(d, "bluetoothPwdLE");
    auto* result = child<QLabel>(d, "bluetoothResLB");
    struct Case {
        QString name, password, expected;
    };
    // A name of only spaces counts as missing, so the name is checked after trimming; none of
    // these refused inputs sends a request, which leaves the board log empty.
    const Case refused[] = {
        {"  ", "123456", "Enter a Bluetooth name."},
        {"ab", "123456", "The name is too short: 2 characters, at least 4 are needed."},
        {"1abc", "123456", "The name must start with a letter."},
        {"Robot_1234567", "123456", "The name is too long: 13 characters, at most 12 are allowed."},
        {"Robot 1", "123456", "The name may hold only letters, digits, _ and - (not \" \")."},
        {"Robot_123456", "", "Enter a Bluetooth password."}, // 12 characters is fine
        {"Robot", "12345", "The password has 5 characters; it needs 6 to 12."},
        {"Robot", "1234567890123", "The password has 13 characters; it needs 6 to 12."},
    };
    for (const Case& c : refused) {
        name->setText(c.name);
        pwd->setText(c.password);
        press(d, &BoardDialog::onOkBtn);
        EXPECT_EQ(result->text(), c.expected);
    }
    EXPECT_TRUE(f.sim.received("board").isEmpty());

    // The spaces around the name are trimmed before it is sent, as the Robot_1 in the log and in
    // the result shows; the scripted replies 01 and 00 come back as success for the name and
    // failed for the password.
    name->setText(" Robot_1 ");
    pwd->setText("654321");
    press(d, &BoardDialog::onOkBtn);
    EXPECT_EQ(result->text(), "SET_BLUETOOTH_NAME:Robot_1success\nSET_BLUETOOTH_CODE:failed");
    // The literal is split after \x02 because a \x escape takes every hex digit that follows, and
    // it would swallow the 6 of 654321.
    EXPECT_EQ(f.sim.received("board"), (QList<QByteArray>{"\x01Robot_1", "\x02"
                                                                         "654321"}));
}

TEST(BoardDialog, TypedNameIsKeptAsTypedAndTheRuleIsShown)
{
    BoardDialog d(QStringLiteral("/nonexistent/tty%1"), Voltages());
    auto* name = child<QLineEdit>(d, "bluetoothNameLE");
    // Real key presses go through the line edit's own input handling, so a leading digit that
    // breaks the rule is still kept and is reported only on OK.
    for (const char* typed : {"1", "a", "b"}) {
        // This local press shadows the helper only inside the loop; the call after the loop uses
        // the helper again.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(typed));
        QCoreApplication::sendEvent(name, &press);
    }
    EXPECT_EQ(name->text(), "1ab"); // nothing dropped without a word
    press(d, &BoardDialog::onOkBtn);
    EXPECT_EQ(child<QLabel>(d, "bluetoothResLB")->text(), "The name must start with a letter.");
    EXPECT_EQ(child<QLabel>(d, "bluetoothRuleLB")->text(), BluetoothCredentials::ruleText());
}

TEST(BoardDialog, PasswordIsMaskedUntilShown)
{
    BoardDialog d(QStringLiteral("/nonexistent/tty%1"), Voltages());
    auto* pwd = child<QLineEdit>(d, "bluetoothPwdLE");
    auto* show = child<QCheckBox>(d, "showPwdCB");
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
    EXPECT_FALSE(show->isChecked());
    // Each click toggles the checkbox and with it the echo mode, so a second click masks the
    // password again.
    show->click();
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Normal);
    show->click();
    EXPECT_EQ(pwd->echoMode(), QLineEdit::Password);
}

TEST(BoardDialog, BluetoothWithoutAnswer)
{
    // An empty answer to request 0x01 leaves the name without a result, and the password request
    // is then never sent.
    BoardFixture f({"--reply", "01="});
    ASSERT_TRUE(f.started);
    child<QLineEdit>(*f.dialog, "bluetoothNameLE")->setText("Robot");
    child<QLineEdit>(*f.dialog, "bluetoothPwdLE")->setText("123456");
    press(*f.dialog, &BoardDialog::onOkBtn);
    EXPECT_EQ(child<QLabel>(*f.dialog, "bluetoothResLB")->text(), "SET_BLUETOOTH_NAME:Robotnot receive result");
    EXPECT_EQ(f.sim.received("board").size(), 1); // the password is not sent
}

TEST(BoardDialog, UnpluggingTheOnlyPortDisablesTheDialog)
{
    BoardFixture f;
    ASSERT_TRUE(f.started);
    BoardDialog& d = *f.dialog;
    press(d, &BoardDialog::onCheckPress);
    ASSERT_FALSE(child<QLineEdit>(d, "versionLE")->text().isEmpty());
    // Stopping the simulator removes the only port before the rescan.
    f.sim.stop();
    QSignalSpy scanned(&d, &BoardDialog::portsScanned);
    d.onComTimeout(); // the scan runs on a worker
    ASSERT_TRUE(scanned.wait(10000));
    EXPECT_EQ(child<QComboBox>(d, "portCC")->count(), 0);
    EXPECT_FALSE(child<QPushButton>(d, "checkBtn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(d, "okBtn")->isEnabled());
    EXPECT_TRUE(child<QLineEdit>(d, "versionLE")->text().isEmpty());
    EXPECT_TRUE(child<QLineEdit>(d, "batVoltageLE")->text().isEmpty());
    EXPECT_TRUE(child<QTextEdit>(d, "statusTE")->toPlainText().isEmpty());
    // The cleared dialog falls back to the lowest battery picture.
    EXPECT_EQ(d.batteryPicture(), kPictures + "93.png");
}
