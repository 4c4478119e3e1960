/*
 * Exercises the single-robot control page, its robot list entries and the transmitter monitor
 * thread. Key presses and slider changes are checked against the page's vx, vy, rotation and
 * dribbler values and its labels, with no radio involved. Tests that need a transmitter use
 * PageFixture, which starts a simulator and points the yellow team's transmitter options at it.
 * Asynchronous steps, such as opening the transmitter, searching and sending, are awaited with
 * waitUntil on page state or on frames the simulator recorded. Debug output is captured through a
 * process-wide message handler behind a mutex, because worker threads also log.
 */
#include "settings/TeamConfig.h"
#include "radio/ui/CarStatusWidget.h"
#include "radio/ui/SingleControlPage.h"
#include "radio/TransmitterThread.h"

#include "RadioSimProcess.h"
#include "RadioTestSupport.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutex>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>

// The hook QtTest uses to make a synthetic event look like one from the
// window system (only those move the keyboard focus on a click).
class QSpontaneKeyEvent
{
public:
    // Gives access to QEvent::setSpontaneous, which plain code cannot call; the class name is what
    // grants that access.
    static void setSpontaneous(QEvent* event) { event->setSpontaneous(); }
};

namespace {

// Marks the event spontaneous and hands it straight to QApplication::notify, so it takes the same
// path as real input, including the focus change on a mouse press.
void deliverFromWindowSystem(QWidget* receiver, QEvent* event)
{
    QSpontaneKeyEvent::setSpontaneous(event);
    qApp->notify(receiver, event);
}

// Debug output written while a test runs (worker threads write too).
QMutex g_debugLock;
// Filled by captureDebug and emptied by DebugCapture::take, both only under g_debugLock.
QStringList g_debugLines;

// Keeps only QtDebugMsg text. Other levels are dropped and not passed on to the previous handler.
void captureDebug(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    QMutexLocker lock(&g_debugLock);
    if (type == QtDebugMsg) g_debugLines << text;
}

// Scoped capture. Construction clears earlier lines and installs captureDebug; destruction puts
// back the handler that was active before.
struct DebugCapture {
    DebugCapture()
    {
        QMutexLocker lock(&g_debugLock);
        g_debugLines.clear();
        previous = qInstallMessageHandler(captureDebug);
    }
    ~DebugCapture() { qInstallMessageHandler(previous); }
    // Returns the lines written since the last take and clears them, so each key press in a loop
    // is compared with only its own output.
    QStringList take()
    {
        QMutexLocker lock(&g_debugLock);
        const QStringList lines = g_debugLines;
        g_debugLines.clear();
        return lines;
    }
    QtMessageHandler previous;
};

// Sends the press straight to the widget, bypassing focus, so the page receives it whether or not
// it has focus. No release follows.
void key(QWidget& w, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

// Looks up a child by object name and records a test failure when it is missing, returning nullptr
// in that case.
template <typename T>
T* child(QWidget& page, const char* name)
{
    T* w = page.findChild<T*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// A page on the yellow team's transmitter, wired to a simulator on port 1.
struct PageFixture {
    // Members are initialised in declaration order, so dir exists before sim uses its path. They
    // are destroyed in reverse, so the page goes before the team it reads.
    // setSearchDurationMs(1200) makes each search end well inside the 10 s waits used below.
    explicit PageFixture(const QStringList& simArgs = {}) : sim(dir.path(), 1, simArgs), team("yellow", 0)
    {
        started = sim.start();
        team.setTransmitterOptions(simOptions(sim.devicePattern(), 2016));
        page.reset(new SingleControlPage(&team, Velocities()));
        page->setSearchDurationMs(1200);
    }
    // Presses CONNECT TRANSMITTER and waits for the open to end.
    bool connectTransmitter()
    {
        child<QPushButton>(*page, "connectTransmitterBtn")->click();
        // The wait ends once the link leaves Connecting, whether it succeeded or failed. The
        // return value then reports which, taken from the team.
        waitUntil([&] { return page->link() != SingleControlPage::Link::Connecting; }, 10000);
        return team.transmitterConnected();
    }
    // Presses SEARCH ROBOT and returns whether the search ended within 10 seconds.
    bool search()
    {
        child<QPushButton>(*page, "searchRobotBtn")->click();
        return waitUntil([&] { return !page->searching(); }, 10000);
    }

    QTemporaryDir dir;
    RadioSimProcess sim;
    TeamConfig team;
    std::unique_ptr<SingleControlPage> page;
    bool started = false;
};

} // namespace

// With speed 100, Up and Down set vx to ±100 and Right and Left set vy to ±100, with the other
// axis 0. The axis labels must show the same numbers.
TEST(SingleControlPage, DirectionTurnsSpeedIntoVxVy)
{
    TeamConfig team("yellow", 0);
    SingleControlPage page(&team, Velocities());
    child<QSlider>(page, "speedSlider")->setValue(100);
    struct Case {
        int key;
        int vx, vy;
    };
    const Case cases[] = {
        {Qt::Key_Down, -100, 0}, {Qt::Key_Left, 0, -100}, {Qt::Key_Right, 0, 100}, {Qt::Key_Up, 100, 0}};
    for (const Case& c : cases) {
        key(page, c.key);
        EXPECT_EQ(page.vx(), c.vx) << c.key;
        EXPECT_EQ(page.vy(), c.vy) << c.key;
        EXPECT_EQ(child<QLabel>(page, "xAxisValueLB")->text(), QString::number(c.vx));
        EXPECT_EQ(child<QLabel>(page, "yAxisValueLB")->text(), QString::number(c.vy));
    }
    // Speed changes keep the direction.
    key(page, Qt::Key_Left);
    child<QSlider>(page, "speedSlider")->setValue(40);
    EXPECT_EQ(page.vx(), 0);
    EXPECT_EQ(page.vy(), -40);
}

// One sequence of keys runs on one page, so each case starts from the state the previous one left.
// A takes rotation from 0 to -10 and D brings it back to 0, a step of 10. Speed 50 stays until
// Shift zeroes it. Right and Left steer without a debug line. Control switches the dribbler on,
// and W and S leave it on.
TEST(SingleControlPage, KeyboardTable)
{
    TeamConfig team("yellow", 0);
    SingleControlPage page(&team, Velocities());
    child<QSlider>(page, "speedSlider")->setValue(50);
    struct Case {
        int key;
        const char* debug; // nullptr: nothing written
        int vx, vy, rotation;
        bool dribbler;
    };
    const Case cases[] = {
        {Qt::Key_A, "Turn Left", 50, 0, -10, false},
        {Qt::Key_D, "Turn Right", 50, 0, 0, false},
        {Qt::Key_Right, nullptr, 0, 50, 0, false},
        {Qt::Key_Down, "Move Backward", -50, 0, 0, false},
        {Qt::Key_Left, nullptr, 0, -50, 0, false},
        {Qt::Key_Up, "Move Forward", 50, 0, 0, false},
        {Qt::Key_Control, "Suck Ball", 50, 0, 0, true},
        {Qt::Key_W, "Flat Shot", 50, 0, 0, true},
        {Qt::Key_S, "Chip Shot", 50, 0, 0, true},
        {Qt::Key_Q, nullptr, 50, 0, 0, true}, // not in the table: ignored
        {Qt::Key_Shift, "Move Stop", 0, 0, 0, false},
    };
    // Capture starts after the slider was set, so only lines from the key presses are compared.
    DebugCapture capture;
    for (const Case& c : cases) {
        key(page, c.key);
        const QStringList expected = c.debug ? QStringList{c.debug} : QStringList{};
        EXPECT_EQ(capture.take(), expected) << c.key;
        EXPECT_EQ(page.vx(), c.vx) << c.key;
        EXPECT_EQ(page.vy(), c.vy) << c.key;
        EXPECT_EQ(page.rotation(), c.rotation) << c.key;
        EXPECT_EQ(page.dribbler(), c.dribbler) << c.key;
    }
}

// For each named control, focus is put on another widget and the control is clicked the way the
// window system would deliver it. Any popup the press opened is closed, then Down and Up are typed
// to whatever holds focus. vx must follow to -60 and 60 while both combo boxes keep 1 and no robot
// gets connected, which shows the arrows steered the page instead of acting on the control.
TEST(SingleControlPage, ArrowKeysSteerAfterTheOperatorClickedAControl)
{
    // The page inside a window where another widget holds the focus, as in the
    // console. The team outlives the window, whose page reads it to the end.
    TeamConfig team("yellow", 0);
    QWidget window;
    auto* elsewhere = new QLineEdit(&window);
    auto* pagePtr = new SingleControlPage(&team, Velocities(), &window);
    SingleControlPage& page = *pagePtr;
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(elsewhere);
    layout->addWidget(pagePtr);
    child<QSlider>(page, "speedSlider")->setValue(60);
    window.show();
    QApplication::setActiveWindow(&window);
    for (const char* name :
         {"connectRobotBtn", "searchRobotBtn", "connectTransmitterBtn", "portCB", "frequencyCB", "robotListSA"}) {
        elsewhere->setFocus();
        // Press on the control as the operator's mouse does (focus follows
        // the click) and release away from it so nothing is triggered.
        QWidget* control = child<QWidget>(page, name);
        const QPoint on(5, 5), away(-20, -20);
        QMouseEvent press(QEvent::MouseButtonPress, on, control->mapToGlobal(on), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        deliverFromWindowSystem(control, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, away, control->mapToGlobal(away), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        deliverFromWindowSystem(control, &release);
        // A combo box press can open its list as a popup, which would take the keys that follow.
        // Closing it and reactivating the window restore normal key delivery.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QApplication::setActiveWindow(&window);

        for (const auto& step : {std::make_pair(Qt::Key_Down, -60), std::make_pair(Qt::Key_Up, 60)}) {
            QKeyEvent typed(QEvent::KeyPress, step.first, Qt::NoModifier);
            // Keys go to the window's focus widget and up from there.
            deliverFromWindowSystem(window.focusWidget() ? window.focusWidget() : &window, &typed);
            EXPECT_EQ(page.vx(), step.second) << name;
        }
        EXPECT_EQ(child<QComboBox>(page, "portCB")->currentText(), "1") << name;
        EXPECT_EQ(child<QComboBox>(page, "frequencyCB")->currentText(), "1") << name;
        EXPECT_FALSE(page.robotConnected()) << name;
    }
}

// D adds 10 per press: 40 presses give 400 and the 41st stays at 400. Then 85 presses of A would
// reach 400 - 850 = -450, but rotation stops at -400.
TEST(SingleControlPage, RotationStopsAtItsLimits)
{
    TeamConfig team("yellow", 0);
    SingleControlPage page(&team, Velocities());
    for (int i = 0; i < 40; ++i) key(page, Qt::Key_D);
    EXPECT_EQ(page.rotation(), 400);
    key(page, Qt::Key_D);
    EXPECT_EQ(page.rotation(), 400);
    EXPECT_EQ(child<QLabel>(page, "rotationalValueLB")->text(), "400");
    for (int i = 0; i < 85; ++i) key(page, Qt::Key_A);
    EXPECT_EQ(page.rotation(), -400);
}

// Shift must zero speed, both axes, rotation and dribbler. It must also move the speed slider back
// to 0 and the suck label back to NO.
TEST(SingleControlPage, ShiftStopsEverything)
{
    TeamConfig team("yellow", 0);
    SingleControlPage page(&team, Velocities());
    child<QSlider>(page, "speedSlider")->setValue(120);
    key(page, Qt::Key_D);
    key(page, Qt::Key_Control);
    EXPECT_TRUE(page.dribbler());
    EXPECT_EQ(child<QLabel>(page, "suckValueLB")->text(), "YES");
    key(page, Qt::Key_Shift);
    EXPECT_EQ(page.speed(), 0);
    EXPECT_EQ(page.vx(), 0);
    EXPECT_EQ(page.vy(), 0);
    EXPECT_EQ(page.rotation(), 0);
    EXPECT_FALSE(page.dribbler());
    EXPECT_EQ(child<QLabel>(page, "suckValueLB")->text(), "NO");
    EXPECT_EQ(child<QSlider>(page, "speedSlider")->value(), 0);
}

// Slider maxima come from the Velocities passed in, limited to 1..255 as these three values show:
// moveVel 300 becomes 255, flatShotVel 90 is kept, and jumpShotVel 0 becomes 1.
TEST(SingleControlPage, SlidersTakeTheirMaximaFromTheSettings)
{
    TeamConfig team("yellow", 0);
    Velocities v;
    v.moveVel = 300; // above the allowed range
    v.flatShotVel = 90;
    v.jumpShotVel = 0; // below it
    SingleControlPage page(&team, v);
    EXPECT_EQ(child<QSlider>(page, "speedSlider")->maximum(), 255);
    EXPECT_EQ(child<QSlider>(page, "shootPowerSlider")->maximum(), 90);
    EXPECT_EQ(child<QSlider>(page, "chipPowerSlider")->maximum(), 1);
}

// Covers a flat shot (W, power 90) and a chip (S, power 80) with robot 3 as target. Two commands
// are awaited so sending is under way, the key is pressed, and eight more commands are awaited.
// Across all frames exactly one may have a nonzero byte 8, which must equal the slider power, with
// bit 0x40 of byte 3 set only for the chip. Every frame must address robot 3.
TEST(SingleControlPage, KickRequestIsSentExactlyOnce)
{
    struct Case {
        int key;
        bool chip;
        int power;
    };
    const Case cases[] = {{Qt::Key_W, false, 90}, {Qt::Key_S, true, 80}};
    for (const Case& c : cases) {
        PageFixture f;
        ASSERT_TRUE(f.started);
        child<QSlider>(*f.page, "shootPowerSlider")->setValue(90);
        child<QSlider>(*f.page, "chipPowerSlider")->setValue(80);
        ASSERT_TRUE(f.connectTransmitter());
        // Selecting robot 3 is enough for commands to start; connect is not pressed in this test.
        f.page->onSelectRobot(3);
        ASSERT_TRUE(waitUntil([&] { return f.sim.received("command").size() >= 2; }));
        key(*f.page, c.key);
        const int before = f.sim.received("command").size();
        ASSERT_TRUE(waitUntil([&] { return f.sim.received("command").size() >= before + 8; }));

        int kicks = 0;
        for (const QByteArray& p : f.sim.received("command")) {
            EXPECT_EQ(static_cast<quint8>(p[2]), 0x04); // robot 3
            if (p[8] == 0) continue;
            ++kicks;
            EXPECT_EQ(static_cast<int>(p[8]), c.power);
            EXPECT_EQ((p[3] & 0x40) != 0, c.chip);
        }
        EXPECT_EQ(kicks, 1) << c.key;
    }
}

// With a transmitter but no target robot, 300 ms pass and the simulator must have recorded no
// command.
TEST(SingleControlPage, NothingIsSentWithoutATargetRobot)
{
    PageFixture f;
    ASSERT_TRUE(f.started);
    ASSERT_TRUE(f.connectTransmitter());
    // The predicate never holds, so this call only lets 300 ms pass.
    waitUntil([] { return false; }, 300);
    EXPECT_TRUE(f.sim.received("command").isEmpty());
}

// Robots answer as 7, 2, 3 with --noise added, and the list must show 2, 3, 7. Robot 3, at index
// 1, is chosen and connected. A second search must drop that connection, rebuild three enabled
// entries and clear the target.
TEST(SingleControlPage, SearchListsRobotsInIdOrder)
{
    PageFixture f({"--robots", "7:170:0,2:160:0,3:150:0", "--noise"});
    ASSERT_TRUE(f.started);
    ASSERT_TRUE(f.connectTransmitter());
    ASSERT_TRUE(f.search());

    std::vector<int> ids;
    for (CarStatusWidget* e : f.page->robotEntries()) ids.push_back(e->id());
    EXPECT_EQ(ids, (std::vector<int>{2, 3, 7}));
    EXPECT_TRUE(child<QLabel>(*f.page, "findNoRobotLB")->isHidden());
    EXPECT_EQ(child<QPushButton>(*f.page, "searchRobotBtn")->text(), "SEARCH ROBOT");
    EXPECT_FALSE(child<QPushButton>(*f.page, "connectRobotBtn")->isEnabled()); // none chosen yet

    // Choosing an entry makes it the target; connecting the robot freezes the list.
    f.page->robotEntries().at(1)->radioButton()->click();
    EXPECT_EQ(f.page->targetRobot(), 3);
    EXPECT_TRUE(child<QPushButton>(*f.page, "connectRobotBtn")->isEnabled());
    child<QPushButton>(*f.page, "connectRobotBtn")->click();
    EXPECT_TRUE(f.page->robotConnected());
    EXPECT_FALSE(f.page->robotEntries().at(0)->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return !f.sim.received("command").isEmpty(); }));

    // A new search switches robot control off and rebuilds the list.
    ASSERT_TRUE(f.search());
    EXPECT_FALSE(f.page->robotConnected());
    EXPECT_EQ(f.page->robotEntries().size(), 3);
    EXPECT_TRUE(f.page->robotEntries().at(0)->isEnabled());

    // No entry is chosen in the new list, so no robot is driven until the
    // operator picks one: robot 3 gets nothing more.
    EXPECT_EQ(f.page->targetRobot(), 0);
    const int before = f.sim.received("command").size();
    auto* connectRobot = child<QPushButton>(*f.page, "connectRobotBtn");
    EXPECT_FALSE(connectRobot->isEnabled());
    connectRobot->click();
    // onSendTimeout is called by hand to force a send tick at once. The connect button was
    // disabled, so the click above had no effect and the page must still not be connected.
    f.page->onSendTimeout();
    EXPECT_FALSE(f.page->robotConnected());
    f.page->robotEntries().at(0)->radioButton()->click();
    connectRobot->click();
    f.page->onSendTimeout();
    ASSERT_TRUE(waitUntil([&] { return f.sim.received("command").size() > before; }));
    // Only frames recorded after robot 2 was chosen are checked, and each must carry 0x02 in byte
    // 2, where robot 3's frames carried 0x04.
    for (const QByteArray& p : f.sim.received("command").mid(before))
        EXPECT_EQ(static_cast<quint8>(p[2]), 0x02) << "robot 2 only";
}

// Stopping the simulator after the first query frame makes the transmitter vanish during the
// search, not before it. The search must end, and the team must report no transmitter. The
// transmitter button must be unchecked but enabled, so the operator can reconnect.
TEST(SingleControlPage, TransmitterVanishingMidSearch)
{
    PageFixture f({"--robots", "2:160:0"});
    ASSERT_TRUE(f.started);
    ASSERT_TRUE(f.connectTransmitter());
    auto* search = child<QPushButton>(*f.page, "searchRobotBtn");
    search->click();
    ASSERT_TRUE(waitUntil([&] { return !f.sim.received("query").isEmpty(); }));
    f.sim.stop();
    ASSERT_TRUE(waitUntil([&] { return !f.page->searching(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return !f.team.transmitterConnected(); }));
    // The search ends with the transmitter; nothing that needs one stays pressable.
    EXPECT_EQ(search->text(), "SEARCH ROBOT");
    EXPECT_FALSE(search->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*f.page, "connectRobotBtn")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(*f.page, "connectTransmitterBtn")->isChecked());
    EXPECT_TRUE(child<QPushButton>(*f.page, "connectTransmitterBtn")->isEnabled());
}

// A simulator with no robots gives an empty list and makes the findNoRobotLB label visible.
TEST(SingleControlPage, SearchWithoutAnswersShowsFindNoRobot)
{
    PageFixture f;
    ASSERT_TRUE(f.started);
    ASSERT_TRUE(f.connectTransmitter());
    ASSERT_TRUE(f.search());
    EXPECT_TRUE(f.page->robotEntries().isEmpty());
    EXPECT_FALSE(child<QLabel>(*f.page, "findNoRobotLB")->isHidden());
}

// Goes through three stages: no transmitter, a transmitter with no robot chosen, and during and
// after a search. At each stage it checks the enabled state and tooltip of search and connect.
// Direct calls to searchRobot, onSelectRobot and onConnectRobotPress must be refused the same way
// as the buttons.
TEST(SingleControlPage, ActionsNeedingATransmitterOrARobotAreDisabledAndSayWhy)
{
    PageFixture f({"--robots", "2:160:0"});
    ASSERT_TRUE(f.started);
    SingleControlPage& page = *f.page;
    auto* search = child<QPushButton>(page, "searchRobotBtn");
    auto* connectRobot = child<QPushButton>(page, "connectRobotBtn");
    const QString noTransmitter = "Connect the transmitter first.";
    const QString noRobot = "Search for robots and choose one from the list first.";

    // No transmitter: no search, no robot; a call from elsewhere is refused too.
    EXPECT_FALSE(search->isEnabled());
    EXPECT_EQ(search->toolTip(), noTransmitter);
    EXPECT_FALSE(connectRobot->isEnabled());
    EXPECT_EQ(connectRobot->toolTip(), noTransmitter);
    page.searchRobot();
    EXPECT_FALSE(page.searching());
    page.onSelectRobot(2);
    page.onConnectRobotPress(true);
    EXPECT_FALSE(page.robotConnected());
    EXPECT_FALSE(connectRobot->isChecked());
    EXPECT_FALSE(connectRobot->isEnabled());
    // Clears the target chosen above, so the next stage starts with no robot chosen.
    page.onSelectRobot(0);

    // A transmitter but no robot chosen: search yes, connect not yet.
    ASSERT_TRUE(f.connectTransmitter());
    EXPECT_TRUE(search->isEnabled());
    EXPECT_TRUE(search->toolTip().isEmpty());
    EXPECT_FALSE(connectRobot->isEnabled());
    EXPECT_EQ(connectRobot->toolTip(), noRobot);
    page.onConnectRobotPress(true);
    EXPECT_FALSE(page.robotConnected());

    // While searching, neither; afterwards a chosen robot can be connected.
    search->click();
    EXPECT_FALSE(search->isEnabled());
    EXPECT_FALSE(connectRobot->isEnabled());
    EXPECT_EQ(connectRobot->toolTip(), "Wait until the search has ended.");
    ASSERT_TRUE(waitUntil([&] { return !page.searching(); }, 10000));
    ASSERT_EQ(page.robotEntries().size(), 1);
    EXPECT_FALSE(connectRobot->isEnabled());
    page.robotEntries().first()->radioButton()->click();
    EXPECT_TRUE(connectRobot->isEnabled());
    EXPECT_TRUE(connectRobot->toolTip().isEmpty());
    connectRobot->click();
    EXPECT_TRUE(page.robotConnected());
    EXPECT_EQ(connectRobot->text(), "DISCONNECT");
}

// A 1500 ms settle pause keeps the open in progress long enough to show the page is not blocked. A
// 50 ms timer must tick five times (about 250 ms) while link() is still Connecting, and D must
// still set rotation to 10. After the open, the port box stays locked, with a tooltip saying why.
TEST(SingleControlPage, ConnectingKeepsTheWindowResponsive)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 1);
    ASSERT_TRUE(sim.start());
    TeamConfig team("yellow", 0);
    TeamConfig::TransmitterOptions o = simOptions(sim.devicePattern(), 2016);
    o.settleMs = 1500; // the transmitter's tuning pause
    team.setTransmitterOptions(o);
    SingleControlPage page(&team, Velocities());
    auto* button = child<QPushButton>(page, "connectTransmitterBtn");
    auto* state = child<QLabel>(page, "transmitterStateLB");

    button->click();
    EXPECT_EQ(state->text(), "Connecting...");
    EXPECT_EQ(page.link(), SingleControlPage::Link::Connecting);
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(child<QComboBox>(page, "portCB")->isEnabled());
    EXPECT_FALSE(child<QPushButton>(page, "searchRobotBtn")->isEnabled());
    // The event loop keeps running meanwhile: timers fire, keys steer.
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    ASSERT_TRUE(waitUntil([&] { return ticks >= 5; }, 5000));
    EXPECT_EQ(page.link(), SingleControlPage::Link::Connecting);
    key(page, Qt::Key_D);
    EXPECT_EQ(page.rotation(), 10);

    ASSERT_TRUE(waitUntil([&] { return page.link() != SingleControlPage::Link::Connecting; }, 10000));
    EXPECT_EQ(state->text(), "Connected!");
    EXPECT_EQ(button->text(), "DISCONNECT");
    EXPECT_TRUE(button->isChecked());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(child<QPushButton>(page, "searchRobotBtn")->isEnabled());
    EXPECT_FALSE(child<QComboBox>(page, "portCB")->isEnabled());
    EXPECT_EQ(child<QComboBox>(page, "portCB")->toolTip(), "Disconnect the transmitter to change it.");
}

// Port 3 fills the %1 of the pattern, so the state label must name none3 with the system's reason.
// The button and port box must return to their unconnected state.
TEST(SingleControlPage, FailedTransmitterConnectionSaysWhy)
{
    QTemporaryDir dir;
    TeamConfig team("yellow", 0);
    team.setTransmitterOptions(simOptions(dir.path() + "/none%1"));
    SingleControlPage page(&team, Velocities());
    child<QComboBox>(page, "portCB")->setCurrentText("3");
    auto* button = child<QPushButton>(page, "connectTransmitterBtn");
    button->click();
    ASSERT_TRUE(waitUntil([&] { return page.link() == SingleControlPage::Link::Disconnected; }));
    EXPECT_EQ(child<QLabel>(page, "transmitterStateLB")->text(),
              "Connect Failed!\n" + dir.path() + "/none3: No such file or directory");
    EXPECT_FALSE(button->isChecked());
    EXPECT_TRUE(button->isEnabled());
    EXPECT_TRUE(child<QComboBox>(page, "portCB")->isEnabled());
}

// Robot 3 is selected and connected before the simulator stops. Both the transmitter button and
// the robot button must then fall back to CONNECT, with search and robot connect disabled and the
// no-transmitter tooltip shown.
TEST(SingleControlPage, LosingTheTransmitterDisconnectsThePage)
{
    PageFixture f;
    ASSERT_TRUE(f.started);
    ASSERT_TRUE(f.connectTransmitter());
    auto* button = child<QPushButton>(*f.page, "connectTransmitterBtn");
    EXPECT_EQ(button->text(), "DISCONNECT");
    EXPECT_EQ(child<QLabel>(*f.page, "transmitterStateLB")->text(), "Connected!");
    // Driving robot 3 when the cable comes out.
    f.page->onSelectRobot(3);
    auto* connectRobot = child<QPushButton>(*f.page, "connectRobotBtn");
    connectRobot->click();
    ASSERT_TRUE(f.page->robotConnected());
    f.sim.stop();
    ASSERT_TRUE(waitUntil([&] { return !button->isChecked(); }, 5000));
    EXPECT_EQ(button->text(), "CONNECT");
    EXPECT_EQ(child<QLabel>(*f.page, "transmitterStateLB")->text(),
              "Transmitter lost! Check its cable, then connect again.");
    EXPECT_FALSE(f.team.transmitterConnected());
    // The robot box no longer looks connected and cannot be pressed.
    EXPECT_FALSE(f.page->robotConnected());
    EXPECT_FALSE(connectRobot->isChecked());
    EXPECT_EQ(connectRobot->text(), "CONNECT");
    EXPECT_FALSE(connectRobot->isEnabled());
    EXPECT_EQ(connectRobot->toolTip(), "Connect the transmitter first.");
    EXPECT_FALSE(child<QPushButton>(*f.page, "searchRobotBtn")->isEnabled());
}

// Voltage is a times 0.09885: 170 gives 16.8045 V and 100 gives 9.885 V. Per cell, 168 gives
// 4.1517 V and 167 gives 4.1270 V, so a picture boundary lies between them. 140 is the lowest
// value in the table that still has a picture.
TEST(CarStatusWidget, VoltageAndBatteryPicture)
{
    // Voltage = a * 0.09885; a quarter of it per cell picks the picture.
    struct Case {
        int a;
        const char* picture; // empty: none
    };
    const Case cases[] = {{170, "97.png"}, {168, "97.png"}, {167, "96.png"}, {161, "96.png"},
                          {160, "95.png"}, {156, "95.png"}, {155, "94.png"}, {153, "94.png"},
                          {152, "93.png"}, {140, "93.png"}, {139, ""},       {0, ""}};
    for (const Case& c : cases) {
        const CarStatusWidget entry(4, c.a);
        // An empty picture name means batteryPicture() must return an empty QString.
        const QString expected = *c.picture ? QStringLiteral(":/Pitchwright3/Resources/") + c.picture : QString();
        EXPECT_EQ(entry.batteryPicture(), expected) << c.a;
    }

    CarStatusWidget entry(7, 170);
    EXPECT_EQ(entry.size(), QSize(256, 53));
    EXPECT_EQ(child<QLabel>(entry, "carIdLB")->text(), "No.7");
    EXPECT_EQ(child<QLabel>(entry, "carVoltageLB")->text(), "16.8045V");
    EXPECT_EQ(CarStatusWidget(1, 100).voltageText(), "9.885V");
    int chosen = 0;
    // Clicking the entry's radio button emits selected with the entry's id, 7 here.
    QObject::connect(&entry, &CarStatusWidget::selected, [&](int id) { chosen = id; });
    entry.radioButton()->click();
    EXPECT_EQ(chosen, 7);
}

// Opens the transmitter on the team directly, starts the monitor thread and stops the simulator.
// The receiver lives on the test thread, so the lambda runs there and reports is changed on that
// thread only. After the first report, 2.5 s more must bring no second one. requestStop and wait
// end the thread before the locals it uses are destroyed.
TEST(TransmitterThread, ReportsALossOnce)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 1);
    ASSERT_TRUE(sim.start());
    TeamConfig team("yellow", 0);
    team.setTransmitterOptions(simOptions(sim.devicePattern()));
    ASSERT_TRUE(team.openTransmitter(1, 1, 115200));
    TransmitterThread monitor(&team);
    int reports = 0;
    QObject receiver; // counts on this thread
    QObject::connect(&monitor, &TransmitterThread::transmitterDisconnect, &receiver, [&] { ++reports; });
    monitor.begin();
    sim.stop();
    ASSERT_TRUE(waitUntil([&] { return reports == 1; }));
    // Several more monitor periods pass without a second report.
    waitUntil([] { return false; }, 2500);
    EXPECT_EQ(reports, 1);
    monitor.requestStop();
    monitor.wait();
}
