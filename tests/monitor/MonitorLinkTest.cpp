// The referee page's sockets and status receivers without the page: what
// arrives on each port, decoded, and when frames and drawings are handed on
// to be shown.
#include "monitor/MonitorLink.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <QUdpSocket>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The link gets the info and log ports when it is built, and gets the monitor and drawings ports
// only when a test opens them. Tests that open them need all four ports free on localhost.
const quint16 kMonitorPort = 31000;
const quint16 kDrawingsPort = 31001;
const quint16 kInfoPort = 31002;
const quint16 kLogPort = 31003;

// Each call uses a new socket that is never bound, so the datagram leaves from a port the system
// picks.
void sendTo(quint16 port, const QByteArray& bytes)
{
    QUdpSocket s;
    s.writeDatagram(bytes, QHostAddress::LocalHost, port);
}

// Only the cycle is read back by the tests. The ball fields just make the message non-empty.
VisionMessage frame(int cycle)
{
    VisionMessage m;
    m.cycle = cycle;
    m.ballFound = 1;
    m.ballX = 100;
    return m;
}

// Nothing is expected: give it a moment to arrive anyway.
void settle()
{
    // The predicate never holds, so this always waits the full 200 ms timeout.
    waitUntil([] { return false; }, 200);
}

// A link on the test's ports and everything it reported.
class MonitorLinkTest : public ::testing::Test
{
protected:
    // The connections are made before any socket opens, so every signal the link emits lands in
    // one of the vectors below, in the order it was emitted.
    MonitorLinkTest()
    {
        QObject::connect(&link, &MonitorLink::frameReceived, [this](const VisionMessage& m, const QByteArray& b) {
            received.push_back(b);
            receivedCycles.push_back(m.cycle);
        });
        QObject::connect(&link, &MonitorLink::showFrame,
                         [this](const VisionMessage& m) { shownFrames.push_back(m.cycle); });
        QObject::connect(&link, &MonitorLink::showDrawing, [this](const QByteArray& d) { shownDrawings.push_back(d); });
        QObject::connect(&link, &MonitorLink::robotInfo,
                         [this](const QVector<StatusReports::RobotInfoRow>& rows) { infos.push_back(rows); });
        QObject::connect(&link, &MonitorLink::logLine, [this](const StatusReports::LogRow& r) { logs.push_back(r); });
        QObject::connect(&link, &MonitorLink::statusBindError, [this] { ++bindErrors; });
    }

    // Both sockets bind on localhost. The drawings socket is also the one the strategy switch is
    // sent from.
    void open()
    {
        ASSERT_TRUE(link.openMonitor(QHostAddress::LocalHost, kMonitorPort));
        ASSERT_TRUE(link.openDrawings(QHostAddress::LocalHost, kDrawingsPort));
    }

    // The status receivers for kInfoPort and kLogPort stay idle until startStatus is called.
    MonitorLink link{nullptr, kInfoPort, kLogPort};
    std::vector<QByteArray> received;
    std::vector<int> receivedCycles, shownFrames;
    std::vector<QByteArray> shownDrawings;
    std::vector<QVector<StatusReports::RobotInfoRow>> infos;
    std::vector<StatusReports::LogRow> logs;
    int bindErrors = 0;
};

// Every datagram is reported as the one record a recording keeps of it,
// whether anyone watches or not.
TEST_F(MonitorLinkTest, EveryDatagramOnTheMonitorPortIsOneRecord)
{
    open();
    const QByteArray good = frame(7).toBytes();
    // The short case shows a record is 196 bytes. Ten bytes sent plus 186 zero bytes are kept, and
    // a longer datagram is cut back to the length of a whole frame.
    const struct {
        const char* name;
        QByteArray sent;
        QByteArray kept;
    } cases[] = {
        {"whole", good, good},
        {"short: the rest is zero", QByteArray(10, '\x01'), QByteArray(10, '\x01') + QByteArray(186, '\0')},
        {"long: cut", good + QByteArray(300, '\x02'), good},
    };
    // All three are sent back to back. The check by index expects them reported in sending order.
    for (const auto& c : cases) sendTo(kMonitorPort, c.sent);
    ASSERT_TRUE(waitUntil([&] { return received.size() == 3; }, 5000));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(received[i], cases[i].kept) << cases[i].name;
    // Only the whole frame carries a real cycle, so only its cycle is checked.
    EXPECT_EQ(receivedCycles[0], 7);
    EXPECT_TRUE(shownFrames.empty()) << "no match and no playback: nothing to show";
}

// Frames are shown during a match or a playback, the engine's drawings only
// during a match.
TEST_F(MonitorLinkTest, FramesAndDrawingsAreShownOnlyToSomeoneWatching)
{
    open();
    // Live shows both frame and drawing. Replaying shows the frame only. Neither shows nothing.
    const struct {
        bool live, replaying;
        bool frameShown, drawingShown;
    } cases[] = {
        {false, false, false, false},
        {false, true, true, false},
        {true, false, true, true},
    };
    int cycle = 0;
    for (const auto& c : cases) {
        link.setLive(c.live);
        link.setReplaying(c.replaying);
        // Calling this before each case means each case starts without a drawing left over from
        // the one before.
        link.clearPairing();
        received.clear();
        shownFrames.clear();
        shownDrawings.clear();
        // The drawing is sent and given time to arrive before the frame, so the frame can be
        // paired with it.
        sendTo(kDrawingsPort, "drawing");
        settle();
        sendTo(kMonitorPort, frame(++cycle).toBytes());
        ASSERT_TRUE(waitUntil([&] { return received.size() == 1; }, 5000));
        settle(); // a frame may be held for its drawing a few milliseconds
        EXPECT_EQ(shownFrames, c.frameShown ? std::vector<int>{cycle} : std::vector<int>{}) << c.live << c.replaying;
        EXPECT_EQ(shownDrawings, c.drawingShown ? std::vector<QByteArray>{"drawing"} : std::vector<QByteArray>{})
            << c.live << c.replaying;
    }
}

TEST_F(MonitorLinkTest, TakenPortsAreReported)
{
    // Binding the ports first with the test's own sockets makes both opens in the link fail and
    // return false.
    QUdpSocket monitor, drawings;
    ASSERT_TRUE(monitor.bind(QHostAddress::LocalHost, kMonitorPort));
    ASSERT_TRUE(drawings.bind(QHostAddress::LocalHost, kDrawingsPort));
    EXPECT_FALSE(link.openMonitor(QHostAddress::LocalHost, kMonitorPort));
    EXPECT_FALSE(link.openDrawings(QHostAddress::LocalHost, kDrawingsPort));

    QUdpSocket info;
    ASSERT_TRUE(info.bind(QHostAddress::LocalHost, kInfoPort));
    link.startStatus();
    // The status bind failure is reported through a signal, not a return value, so the test waits
    // for it.
    EXPECT_TRUE(waitUntil([&] { return bindErrors == 1; }, 5000));
    link.stopStatus();
}

// The receivers run from the start of a match to its end, and again for the
// next one; what they hand over is decoded, malformed log lines are dropped.
TEST_F(MonitorLinkTest, StatusReportsArriveDecodedWhileTheReceiversRun)
{
    // The second round checks that the receivers bind and report again after being stopped.
    for (int match = 0; match < 2; ++match) {
        infos.clear();
        logs.clear();
        link.startStatus();
        // The datagram is sent again on every poll, because the receiver may not be listening yet
        // right after startStatus.
        ASSERT_TRUE(waitUntil(
            [&] {
                sendTo(kInfoPort, R"([{"ID":"Y1","Number":1,"Battery":150,"Capacity":300}])");
                return !infos.empty();
            },
            5000))
            << match;
        ASSERT_EQ(infos[0].size(), 1) << match;
        EXPECT_EQ(infos[0][0].cells[0], "Y1");
        EXPECT_EQ(infos[0][0].cells[2], "14.8275V");

        ASSERT_TRUE(waitUntil(
            [&] {
                // The malformed line goes out on every poll too. Any row decoded from it would
                // fail the loop below, which checks every reported row.
                sendTo(kLogPort, "not json");
                sendTo(kLogPort, R"({"team":"b","command":"gameStop","play":"p"})");
                return !logs.empty();
            },
            5000))
            << match;
        settle();
        for (const StatusReports::LogRow& r : logs) {
            // A team of "b" decodes as a team that is present and blue.
            EXPECT_TRUE(r.hasTeam && r.blue) << match;
            EXPECT_EQ(r.commandKey, "gameStop") << match;
            EXPECT_EQ(r.play, "p") << match;
        }

        link.stopStatus();
        infos.clear();
        // Once the receivers are stopped, even a valid empty list must produce no report.
        sendTo(kInfoPort, "[]");
        settle();
        EXPECT_TRUE(infos.empty()) << "stopped receivers report nothing";
    }
    // Both rounds bound their ports without error.
    EXPECT_EQ(bindErrors, 0);
}

TEST_F(MonitorLinkTest, TheStrategySwitchGoesOutFromTheDrawingsPort)
{
    open();
    QUdpSocket engine;
    // Port 0 lets the system choose a free port for the engine.
    ASSERT_TRUE(engine.bind(QHostAddress(QHostAddress::LocalHost), 0));
    for (bool on : {true, false}) {
        link.setStrategyData(on);
        // The return value is the datagram length: 13 bytes when on, 14 when off.
        EXPECT_EQ(link.sendStrategySwitch(QHostAddress::LocalHost, engine.localPort()), on ? 13 : 14);
        ASSERT_TRUE(engine.waitForReadyRead(2000));
        QByteArray d(int(engine.pendingDatagramSize()), '\0');
        QHostAddress from;
        quint16 fromPort = 0;
        engine.readDatagram(d.data(), d.size(), &from, &fromPort);
        EXPECT_EQ(d, MonitorLink::strategySwitchDatagram(on));
        // The sender's port shows the switch goes out through the drawings socket itself.
        EXPECT_EQ(fromPort, kDrawingsPort);
    }
}

TEST(StrategySwitch, DatagramsAreFramedWithFAndAZeroByte)
{
    // Giving the length keeps the trailing zero byte, which the plain const char* constructor
    // would stop at.
    EXPECT_EQ(MonitorLink::strategySwitchDatagram(true), QByteArray("fstrategy_on\0", 13));
    EXPECT_EQ(MonitorLink::strategySwitchDatagram(false), QByteArray("fstrategy_off\0", 14));
}

// Opening and closing the sockets is routine: nothing at WARN or ERROR.
TEST(MonitorLinkLog, RoutineSocketEventsAreNoWarnings)
{
    // The inner scope destroys the link, closing its sockets, before the captured text is checked.
    LogCapture log(LOG_WARN);
    {
        MonitorLink link{nullptr, kInfoPort, kLogPort};
        ASSERT_TRUE(link.openMonitor(QHostAddress::LocalHost, kMonitorPort));
        ASSERT_TRUE(link.openDrawings(QHostAddress::LocalHost, kDrawingsPort));
        settle();
    }
    EXPECT_EQ(log.text(), QString());
}

} // namespace
