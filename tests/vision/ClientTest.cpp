// Runs inside a private network namespace (scripts/in-netns.sh): real UDP
// on loopback and the 224.5.23.x groups only.
#include "VisionFrames.h"
#include "base/Logger.h"
#include "vision/Client.h"
#include "vision/DatagramSocket.h"
#include "vision/RawPacketLog.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Each test has its own ports: ctest may run them side by side.
ClientSettings settings(bool onlyForReferee, int rawPort, int localPort, int monitorPort)
{
    ClientSettings s;
    s.onlyForReferee = onlyForReferee;
    s.vision.rawVisionHost = "224.5.23.2";
    s.vision.rawVisionPort = rawPort;
    s.vision.udpHost = "127.0.0.1";
    s.vision.udpPort = localPort;
    s.monitorPort = monitorPort;
    s.printOldFrames = false;
    return s;
}

// The referee page's side: reads forwarded records from the monitor port.
class Monitor
{
public:
    explicit Monitor(int port)
    {
        EXPECT_TRUE(m_socket.bind(QHostAddress::LocalHost, quint16(port)));
        m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 1 << 20);
    }
    // Collects until count records arrived or nothing came for a while.
    std::vector<VisionMessage> read(size_t count, int idleMs = 3000)
    {
        std::vector<VisionMessage> got;
        while (got.size() < count) {
            if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(idleMs)) break;
            while (m_socket.hasPendingDatagrams()) {
                QByteArray d(int(m_socket.pendingDatagramSize()), '\0');
                m_socket.readDatagram(d.data(), d.size());
                EXPECT_EQ(d.size(), VisionMessage::kSize);
                got.push_back(VisionMessage::fromBytes(d));
            }
        }
        return got;
    }

private:
    QUdpSocket m_socket;
};

void send(const QByteArray& bytes, const char* host, int port)
{
    QUdpSocket s;
    ASSERT_EQ(s.writeDatagram(bytes, QHostAddress(QString::fromLatin1(host)), quint16(port)), bytes.size());
}

QByteArray bytes(const std::string& s) { return QByteArray(s.data(), int(s.size())); }

VisionMessage record(int cycle)
{
    VisionMessage m;
    m.cycle = cycle;
    m.ballFound = 1;
    m.ballX = float(cycle);
    return m;
}

// The log goes to a file of its own, one message a line, without times.
class ScopedLog
{
public:
    explicit ScopedLog(int level) : m_path(m_dir.filePath("vision.log"))
    {
        Logger* log = Logger::instance();
        log->resetForTests();
        log->setLevel(level);
        log->setTimePrefix(false);
        log->setAutoNewline(true);
        log->setCloseImmediately(true);
        log->setFileName(m_path);
    }
    ~ScopedLog() { Logger::instance()->resetForTests(); }
    std::string text() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

private:
    QTemporaryDir m_dir;
    QString m_path;
};

} // namespace

TEST(VisionClient, LocalModeForwardsRecordsAndDropsShortOnes)
{
    Monitor monitor(41031);
    Client client(settings(false, 41001, 41100, 41031));
    ASSERT_TRUE(client.doVisionConnect(false));
    send(record(5).toBytes(), "127.0.0.1", 41100);
    send(QByteArray(10, '\x01'), "127.0.0.1", 41100);        // short: would mix with the last record
    send(record(6).toBytes() + "extra", "127.0.0.1", 41100); // long: first 196 bytes count
    send(record(6).toBytes(), "127.0.0.1", 41100);           // same cycle: not forwarded again
    send(record(7).toBytes(), "127.0.0.1", 41100);
    const auto got = monitor.read(3);
    client.doVisionDisconnect();
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], record(5));
    EXPECT_EQ(got[1], record(6));
    EXPECT_EQ(got[2], record(7));
    const VisionFigures f = client.figures();
    EXPECT_EQ(f.datagrams, 5u);
    EXPECT_EQ(f.rejected, 1u);
    EXPECT_EQ(f.oldFrames, 2u);
    EXPECT_EQ(f.forwarded, 3u);
}

TEST(VisionClient, MergesTwoCamerasFromTheMulticastGroup)
{
    Monitor monitor(41032);
    Client client(settings(true, 41002, 41100, 41032));
    ASSERT_TRUE(client.doVisionConnect(false));
    SSL_DetectionFrame cam0 = frame(0, {{1, 100, 200, 0}});
    addBall(&cam0, 5, 6, 7, 8);
    const SSL_DetectionFrame cam1 = frame(1, {{1, 999, 999, 0}, {2, 300, 400, 0}}, {{0, -1, -2, 0}});
    send(bytes(wrap(cam0)), "224.5.23.2", 41002); // first camera: completes alone
    send(bytes(wrap(cam1)), "224.5.23.2", 41002); // second camera known now
    send("not a wrapper \xff\xff", "224.5.23.2", 41002);
    send(bytes(wrap(cam0)), "224.5.23.2", 41002); // completes the two-camera batch
    const auto got = monitor.read(2);
    client.doVisionDisconnect();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].cycle, 0);
    EXPECT_EQ(got[1].cycle, 1);
    const VisionMessage& m = got[1];
    EXPECT_EQ(m.ballFound, 1);
    EXPECT_EQ(m.ballX, 5);
    EXPECT_EQ(m.index[0], 2); // camera 1 reported robot 1 first in this batch
    EXPECT_EQ(m.x[0], 999);
    EXPECT_EQ(m.index[1], 3);
    EXPECT_EQ(m.index[6], 1);
    const VisionFigures f = client.figures();
    EXPECT_EQ(f.datagrams, 4u);
    EXPECT_EQ(f.unparsable, 1u);
    EXPECT_EQ(f.cameras, 2);
}

// Datagrams are drained back to back: a burst far beyond 100 datagrams
// comes out as every merged frame, in order, none twice.
TEST(VisionClient, BurstOfFramesIsForwardedFrameByFrame)
{
    Monitor monitor(41033);
    Client client(settings(true, 41003, 41100, 41033));
    ASSERT_TRUE(client.doVisionConnect(false));
    const QByteArray datagram = bytes(wrap(frame(0, {{1, 1, 1, 0}})));
    QUdpSocket sender;
    const int burst = 250;
    for (int i = 0; i < burst; ++i)
        ASSERT_EQ(sender.writeDatagram(datagram, QHostAddress("224.5.23.2"), 41003), datagram.size());
    const auto got = monitor.read(burst);
    client.doVisionDisconnect();
    ASSERT_EQ(got.size(), size_t(burst));
    for (int i = 0; i < burst; ++i) ASSERT_EQ(got[size_t(i)].cycle, i);
}

TEST(VisionClient, MergeStateSurvivesReconnectsAndModeSwitches)
{
    Monitor monitor(41034);
    Client client(settings(true, 41004, 41101, 41034));
    ASSERT_TRUE(client.doVisionConnect(false));
    ASSERT_TRUE(client.doVisionConnect(false)); // a second connect replaces the running one
    send(bytes(wrap(frame(0, {{1, 1, 1, 0}}))), "224.5.23.2", 41004);
    ASSERT_EQ(monitor.read(1).size(), 1u);
    client.doVisionDisconnect();

    ClientSettings local = settings(false, 41004, 41101, 41034);
    client.setSettings(local);
    ASSERT_TRUE(client.doVisionConnect(false));
    send(record(50).toBytes(), "127.0.0.1", 41101);
    ASSERT_EQ(monitor.read(1).at(0).cycle, 50);
    client.doVisionDisconnect();

    client.setSettings(settings(true, 41004, 41101, 41034));
    ASSERT_TRUE(client.doVisionConnect(false));
    send(bytes(wrap(frame(0))), "224.5.23.2", 41004);
    const auto got = monitor.read(1);
    client.doVisionDisconnect();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].cycle, 1);    // the cycle counter went on
    EXPECT_EQ(got[0].index[0], 2); // robot 1 of the previous SSL batch: lost
    EXPECT_EQ(got[0].found[0], 0);
}

TEST(VisionClient, ConnectFailuresReturnFalseWithAReason)
{
    QUdpSocket occupant; // takes the local port without sharing it
    ASSERT_TRUE(occupant.bind(QHostAddress::LocalHost, 41102));

    struct Case {
        const char* name;
        ClientSettings settings;
    };
    std::vector<Case> cases;
    cases.push_back({"local port taken", settings(false, 41005, 41102, 41035)});
    ClientSettings badHost = settings(false, 41005, 41103, 41035);
    badHost.vision.udpHost = "not-an-address";
    cases.push_back({"local host not an address", badHost});
    ClientSettings notGroup = settings(true, 41005, 41103, 41035);
    notGroup.vision.rawVisionHost = "127.0.0.1";
    cases.push_back({"vision host not a group", notGroup});
    ClientSettings noCard = settings(true, 41005, 41103, 41035);
    noCard.vision.multicastInterface = "224.5.23.250"; // no local card has it
    cases.push_back({"multicast interface absent", noCard});
    ClientSettings badPort = settings(true, 70000, 41103, 41035);
    cases.push_back({"port out of range", badPort});

    for (const Case& c : cases) {
        Client client(c.settings);
        EXPECT_FALSE(client.doVisionConnect(false)) << c.name;
        EXPECT_FALSE(client.isRunning()) << c.name;
        EXPECT_FALSE(client.lastError().isEmpty()) << c.name;
    }
}

TEST(VisionClient, LoopbackInterfaceSettingJoinsTheGroup)
{
    Monitor monitor(41036);
    ClientSettings s = settings(true, 41006, 41100, 41036);
    s.vision.multicastInterface = "127.0.0.1";
    Client client(s);
    ASSERT_TRUE(client.doVisionConnect(false)) << client.lastError().toStdString();
    send(bytes(wrap(frame(0))), "224.5.23.2", 41006);
    EXPECT_EQ(monitor.read(1).size(), 1u);
    client.doVisionDisconnect();
}

// The log keeps every entry on one line: the raw packet dump's lines are
// joined with " | ".
static std::string asOneLogLine(std::string text)
{
    while (!text.empty() && text.back() == '\n') text.pop_back();
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) text.replace(at, 1, " | ");
    return text + "\n";
}

// A connect, one SSL-Vision frame and a disconnect, as the log shows them;
// the raw packet log and the datagram size only at level ALL.
TEST(VisionClient, LogLinesOfOneFrame)
{
    SSL_DetectionFrame f = frame(2, {{3, 10, 20, 0}});
    addBall(&f, 1, 2, 3, 4);
    const std::string datagram = wrap(f);
    const std::string start = "DEBUG Client::doVisionConnect(): Connected to Vision for referee only\n"
                              "DEBUG Client::doVisionConnect(): Start Receiver Thread...\n"
                              "TRACE ReceiverThread::run(): Begin ReceiverThread\n";
    const std::string end = "TRACE ReceiverThread::run(): End ReceiverThread\n"
                            "DEBUG Client::doVisionDisconnect(): stop render...\n"
                            "DEBUG Client::doVisionDisconnect(): Disconnect to Simulator/Vision\n";
    struct Case {
        int level;
        std::string expected;
    } cases[] = {
        {LOG_DEBUG, start + end},
        {LOG_ALL, start + "ALL Client::getVisionInfo(): readDatagram from raw vision, bytes: " +
                      std::to_string(datagram.size()) + "\n" +
                      "ALL Client::writeRawPacketLog(): " + asOneLogLine(formatRawPacketLog(f)) + end},
    };
    for (const Case& c : cases) {
        ScopedLog log(c.level);
        Monitor monitor(41037);
        Client client(settings(true, 41007, 41100, 41037));
        ASSERT_TRUE(client.doVisionConnect(false));
        send(bytes(datagram), "224.5.23.2", 41007);
        ASSERT_EQ(monitor.read(1).size(), 1u);
        client.doVisionDisconnect();
        EXPECT_EQ(log.text(), c.expected) << c.level;
    }
}

TEST(VisionClient, LogLinesOfFailedConnects)
{
    DatagramSocket occupant; // holds both ports without sharing them
    ASSERT_TRUE(occupant.bind(QHostAddress(QHostAddress::AnyIPv4), 41008, false));
    DatagramSocket localOccupant;
    ASSERT_TRUE(localOccupant.bind(QHostAddress::LocalHost, 41104, false));
    struct Case {
        bool onlyForReferee;
        std::string expected;
    } cases[] = {
        // one line per entry, also for messages that bring their own newline
        {true, "ERROR Client::doVisionConnect(): Bind port 41008 failed\n"
               "ERROR Client::doVisionConnect(): Can't connected to vision\n"},
        {false, "DEBUG Client::doVisionConnect(): Enter doVisionConnect, bind res is 0\n"
                "ERROR Client::doVisionConnect(): Can't connected to vision\n"},
    };
    for (const Case& c : cases) {
        ScopedLog log(LOG_ALL);
        Client client(settings(c.onlyForReferee, 41008, 41104, 41038));
        EXPECT_FALSE(client.doVisionConnect(false));
        EXPECT_EQ(log.text(), c.expected) << c.onlyForReferee;
    }
}
