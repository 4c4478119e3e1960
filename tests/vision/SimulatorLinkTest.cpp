// The simulator link against the demo simulator (tools/demo_simulator), in a
// private network namespace.
#include "TestSupport.h"
#include "vision/SimulatorLink.h"
#include "vision/Client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

constexpr double kPi = 3.14159265358979323846;

double angleDiff(double a, double b)
{
    double d = std::fmod(a - b, 2 * kPi);
    if (d > kPi) d -= 2 * kPi;
    if (d < -kPi) d += 2 * kPi;
    return std::fabs(d);
}

// Where the field monitor draws a simulator message: both coordinates
// negated; a robot picture (front towards the picture's top) turned by
// -90 - rotation degrees on a y-down scene then faces (sin r, -cos r).
struct Drawn {
    double x, y, faceX, faceY;
};
Drawn drawnSlot(const VisionMessage& m, int slot)
{
    const double r = (-90.0 - m.rotation[slot]) * kPi / 180.0;
    return {-m.x[slot], -m.y[slot], std::sin(r), -std::cos(r)};
}

} // namespace

TEST(SimulatorLinkFrame, StateRecordFromMergedVision)
{
    VisionMessage merged; // simulator frame: mm, degrees
    merged.ballFound = 1;
    merged.ballX = 1000;
    merged.ballY = 500;
    merged.ballPixelX = 12;
    merged.index[0] = 2; // blue number 2 -> entry 1
    merged.found[0] = 1;
    merged.x[0] = -300;
    merged.y[0] = 200;
    merged.rotation[0] = 90;
    merged.index[1] = 7; // blue number 7: the record has no entry for it
    merged.found[1] = 1;
    merged.index[6] = 6; // yellow number 6 -> entry 11
    merged.found[6] = 1;
    merged.x[6] = 10;
    merged.index[7] = 1; // listed but not seen
    merged.found[7] = 0;

    SimulatorStateRecord r;
    SimulatorLink::recordFromMerged(merged, &r);
    unsigned char bytes[SimulatorStateRecord::kSize];
    r.writeTo(bytes);
    const SimulatorStateRecord back = SimulatorStateRecord::readFrom(bytes);

    EXPECT_EQ(back.ballFound, 1);
    EXPECT_FLOAT_EQ(back.ballX, -100.0f);
    EXPECT_FLOAT_EQ(back.ballY, 50.0f);
    EXPECT_FLOAT_EQ(back.ballImageX, 12.0f);
    EXPECT_EQ(back.robots[1].found, 1);
    EXPECT_FLOAT_EQ(back.robots[1].x, 30.0f);
    EXPECT_FLOAT_EQ(back.robots[1].y, 20.0f);
    EXPECT_NEAR(angleDiff(back.robots[1].heading, kPi / 2 + kPi), 0, 1e-5);
    EXPECT_EQ(back.robots[11].found, 1);
    EXPECT_FLOAT_EQ(back.robots[11].x, -1.0f);
    EXPECT_EQ(back.robots[6].found, 0);
    int found = 0;
    for (const auto& robot : back.robots) found += robot.found;
    EXPECT_EQ(found, 2);
    // Byte offsets of the record.
    float f;
    std::memcpy(&f, bytes + 4 + 20 * 1 + 4, 4);
    EXPECT_FLOAT_EQ(f, 30.0f);
    std::memcpy(&f, bytes + 248, 4);
    EXPECT_FLOAT_EQ(f, -100.0f);
}

TEST(SimulatorLinkReply, OnlyASimulatorResponseCounts)
{
    // A fake simulator on the control port answers each command with one datagram.
    SimulatorLinkSettings settings;
    settings.host = "127.0.0.1";
    settings.controlPort = 47310;
    settings.visionHost = "127.0.0.1";
    settings.visionPort = 47311;
    QUdpSocket fake;
    ASSERT_TRUE(fake.bind(QHostAddress::LocalHost, quint16(settings.controlPort)));
    SimulatorLink link(settings);
    QString why;
    ASSERT_TRUE(link.open(&why)) << why.toStdString();

    struct Case {
        const char* what;
        QByteArray reply;
        int expected;
        const char* errorText;
    };
    const Case cases[] = {
        {"no errors (an empty response)", QByteArray(), 1, ""},
        {"an error", QByteArray::fromHex("0a0e0a02494412084e4f5f524f424f54"), 0, "ID: NO_ROBOT"},
        // Random bytes that protobuf reads as a response with unknown fields.
        {"64 random bytes",
         QByteArray::fromHex("9aea5a3ca2a7839d8285cb2de5358fc1e101eb2b4f4091b9b13323e34bbc4f3d"
                             "9905f9e598727ad1aa1a5484a1fc16b9d754ce34b8f57e372ebdde4882c8c5a3"),
         -2, "64 bytes"},
        {"text", QByteArray("hello simulator"), -2, "not a simulator response"},
        {"a field a response does not have", QByteArray::fromHex("2801"), -2, "2 bytes"},
        {"an error with a field an error does not have", QByteArray::fromHex("0a060a0249442001"), -2, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(link.moveBall(0, 0)) << c.what;
        ASSERT_TRUE(fake.waitForReadyRead(3000)) << c.what;
        QHostAddress from;
        quint16 port = 0;
        QByteArray command(int(fake.pendingDatagramSize()), '\0');
        fake.readDatagram(command.data(), command.size(), &from, &port);
        fake.writeDatagram(c.reply, from, port);
        QString errors;
        EXPECT_EQ(link.waitForReply(3000, &errors), c.expected) << c.what;
        EXPECT_TRUE(errors.contains(c.errorText)) << c.what << ": " << errors.toStdString();
    }
}

TEST(SimulatorLinkFrame, CommandsAreCentimetresInTheSimulatorFrame)
{
    struct Case {
        double xCm, yCm, angle;
        float xM, yM;
        double orientation;
    } cases[] = {
        {10, -20, 0, 0.1f, -0.2f, kPi},
        {-450, 300, kPi / 2, -4.5f, 3.0f, -kPi / 2},
        {0, 0, -kPi, 0, 0, 0},
    };
    for (const Case& c : cases) {
        float x, y, o;
        SimulatorLink::commandToSsl(c.xCm, c.yCm, c.angle, &x, &y, &o);
        EXPECT_FLOAT_EQ(x, c.xM);
        EXPECT_FLOAT_EQ(y, c.yM);
        EXPECT_NEAR(angleDiff(o, c.orientation), 0, 1e-6);
        EXPECT_LE(std::fabs(o), kPi + 1e-6);
    }
}

// A port nobody uses right now: tests of this fixture may run side by side,
// each with its own demo simulator.
std::array<int, 3> freePorts()
{
    QUdpSocket probes[3]; // held together so the three differ
    std::array<int, 3> ports;
    for (int i = 0; i < 3; ++i) {
        probes[i].bind(QHostAddress(QHostAddress::LocalHost), 0);
        ports[size_t(i)] = probes[i].localPort();
    }
    return ports;
}

class DemoSimulator : public ::testing::Test
{
protected:
    const std::array<int, 3> kPorts = freePorts();
    const int kVisionPort = kPorts[0];
    const int kControlPort = kPorts[1];
    const int kMonitorPort = kPorts[2];

    void SetUp() override
    {
        m_sim.setProgram(builtProgram("Gloamrun"));
        m_sim.setArguments({"--cameras", "2", "--rate", "100", "--still-ball", "--vision-port",
                            QString::number(kVisionPort), "--control-port", QString::number(kControlPort)});
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start();
        ASSERT_TRUE(m_sim.waitForStarted(5000)) << builtProgram("Gloamrun").toStdString();

        ClientSettings s;
        s.simulator.visionPort = kVisionPort;
        s.simulator.controlPort = kControlPort;
        s.monitorPort = kMonitorPort;
        s.printOldFrames = false;
        m_client.reset(new Client(s));
        m_client->setFrameObserver([this](const VisionMessage& m) {
            std::lock_guard<std::mutex> g(m_lock);
            m_last = m;
            ++m_count;
        });
        ASSERT_TRUE(m_client->doVisionConnenct(true)) << m_client->lastError().toStdString();
        ASSERT_TRUE(waitFor([](const VisionMessage&, const VisionMessage& ssl) { return ssl.index[0] != 0; }));
    }

    void TearDown() override
    {
        if (m_client) m_client->doVisionDisconnect();
        m_sim.kill();
        m_sim.waitForFinished(5000);
    }

    // Waits until pred(console message, simulator-frame message) holds on a fresh frame.
    bool waitFor(const std::function<bool(const VisionMessage&, const VisionMessage&)>& pred)
    {
        return waitUntil(
            [&]() {
                std::lock_guard<std::mutex> g(m_lock);
                return m_count > 0 && m_client->simulatorLink()->hasState() &&
                       pred(m_last, m_client->simulatorLink()->lastMerged());
            },
            5000);
    }
    VisionMessage last()
    {
        std::lock_guard<std::mutex> g(m_lock);
        return m_last;
    }

    QProcess m_sim;
    std::unique_ptr<Client> m_client;
    std::mutex m_lock;
    VisionMessage m_last;
    int m_count = 0;
};

TEST_F(DemoSimulator, DroppedBallLandsUnderTheCursorInTheSimulatorsFrame)
{
    const float cx = 1200, cy = -700; // cursor, field millimetres of the monitor
    m_client->simMoveBall(cx, -cy);   // as the monitor's left button sends it
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage& ssl) {
        return m.ballFound && std::fabs(-m.ballX - cx) < 1 && std::fabs(-m.ballY - cy) < 1 &&
               std::fabs(ssl.ballX - cx) < 1 && std::fabs(ssl.ballY - cy) < 1;
    }));
}

TEST_F(DemoSimulator, DraggedRobotFollowsTheCursorAndFacesTheSimulatorsHeading)
{
    struct Case {
        int side, number; // side 0 yellow, 1 blue
        float cx, cy;     // cursor, mm
        double angle;     // degrees as the client takes it
    } cases[] = {
        {0, 2, -1500, 900, 0},  // the monitor drags with angle 0
        {1, 1, 2000, -1000, 30},
        {1, 4, 300, 2500, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        m_client->simMovePlayer(c.side, c.number, c.cx, -c.cy, c.angle);
        const int slot = (c.side == 1 ? VisionMessage::kBlueFirst : VisionMessage::kYellowFirst) + c.number - 1;
        ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) {
            const Drawn d = drawnSlot(m, slot);
            return m.found[slot] && std::fabs(d.x - c.cx) < 1 && std::fabs(d.y - c.cy) < 1;
        }));
        const VisionMessage m = last();
        EXPECT_EQ(m.index[slot], c.number);
        // Reads back with the rotation it was moved with.
        EXPECT_NEAR(angleDiff(m.rotation[slot] * kPi / 180, c.angle * kPi / 180), 0, 1e-3);
        // The simulator has it at the cursor, and the drawn robot faces its heading.
        const VisionMessage ssl = m_client->simulatorLink()->lastMerged();
        const int sslSlot = [&] {
            const int first = c.side == 1 ? VisionMessage::kBlueFirst : VisionMessage::kYellowFirst;
            for (int k = 0; k < VisionMessage::kTeamSlots; ++k)
                if (ssl.index[first + k] == c.number) return first + k;
            return -1;
        }();
        ASSERT_GE(sslSlot, 0);
        EXPECT_NEAR(ssl.x[sslSlot], c.cx, 1);
        EXPECT_NEAR(ssl.y[sslSlot], c.cy, 1);
        const double theta = ssl.rotation[sslSlot] * kPi / 180;
        const Drawn d = drawnSlot(m, slot);
        EXPECT_NEAR(d.faceX, std::cos(theta), 1e-3);
        EXPECT_NEAR(d.faceY, std::sin(theta), 1e-3);
    }
}

TEST_F(DemoSimulator, RemovedRobotIsNotFoundUntilAddedAgain)
{
    const int slot = VisionMessage::kBlueFirst + 2; // blue number 3
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] == 1; }));
    m_client->simRemoveOne(1, 3);
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] == 0; }));
    EXPECT_EQ(last().index[slot], 3);
    m_client->simAddOne(1, 3);
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] == 1; }));
}

TEST_F(DemoSimulator, SimulatorRefusesBadCommandsAndTheLinkReportsIt)
{
    SimulatorLink* link = m_client->simulatorLink();
    ASSERT_TRUE(link->moveBall(10, 10));
    EXPECT_EQ(link->waitForReply(3000), 1);
    ASSERT_TRUE(link->movePlayer(1, 17, 0, 0, 0)); // id 16: beyond the demo's robots
    QString errors;
    EXPECT_EQ(link->waitForReply(3000, &errors), 0);
    EXPECT_TRUE(errors.contains("ROBOT_ID")) << errors.toStdString();
    EXPECT_FALSE(link->movePlayer(2, 1, 0, 0, 0)); // no such team: nothing sent
    EXPECT_FALSE(link->moveBall(std::nan(""), 0));
}

TEST_F(DemoSimulator, ControlDoesNothingOnceDisconnected)
{
    m_client->doVisionDisconnect();
    m_client->simMoveBall(100, 100);
    EXPECT_EQ(m_client->simulatorLink()->waitForReply(300), -1);
}

// pwctl vision --simulator prints figures and JSON frames.
TEST_F(DemoSimulator, PwctlVisionPrintsFiguresAndFrames)
{
    QTemporaryDir dir;
    QFile conf(dir.filePath("pitchwright_conf.json"));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("{\"simulator\":{\"vision_port\":%1,\"control_port\":%2}}")
                   .arg(kVisionPort)
                   .arg(kControlPort)
                   .toUtf8());
    conf.close();
    QProcess pwctl;
    pwctl.start(builtProgram("pwctl"), {"vision", "--simulator", "--frames", "--seconds", "1.5", "--config", conf.fileName()});
    ASSERT_TRUE(pwctl.waitForFinished(20000));
    const QString err = QString::fromUtf8(pwctl.readAllStandardError());
    EXPECT_EQ(pwctl.exitCode(), 0) << err.toStdString();
    EXPECT_TRUE(err.contains("cameras 2, robots blue 6 yellow 6")) << err.toStdString();
    const QList<QByteArray> lines = pwctl.readAllStandardOutput().split('\n');
    int frames = 0;
    for (const QByteArray& line : lines) {
        if (line.isEmpty()) continue;
        QJsonParseError e;
        const QJsonObject o = QJsonDocument::fromJson(line, &e).object();
        ASSERT_EQ(e.error, QJsonParseError::NoError) << line.toStdString();
        ASSERT_TRUE(o.contains("cycle"));
        ASSERT_TRUE(o["ball"].toObject().contains("px"));
        ASSERT_EQ(o["blue"].toArray().size(), 6);
        ASSERT_EQ(o["yellow"].toArray().size(), 6);
        ++frames;
    }
    EXPECT_GT(frames, 10);
}

// pwctl vision and pwctl simulator refuse bad arguments, unreadable
// configurations and sockets they cannot bind or join, each with a message
// and its own exit code.
TEST(PwctlVisionAndSimulator, FailuresHaveMessagesAndExitCodes)
{
    QTemporaryDir dir;
    auto config = [&](const char* name, const QByteArray& json) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        return f.fileName();
    };
    const std::array<int, 3> ports = freePorts();
    QUdpSocket occupant; // the local vision port, not shared
    ASSERT_TRUE(occupant.bind(QHostAddress::LocalHost, quint16(ports[0])));
    const QString broken = config("broken.json", "{\"monitor\": ");
    const QString empty = config("empty.json", "{}");
    const QString localTaken = config("local.json", QStringLiteral("{\"monitor\":{\"only_for_referee\":false},"
                                                                   "\"vision_communication\":{\"udp_port\":%1}}")
                                                        .arg(ports[0])
                                                        .toUtf8());
    const QString noCard = config("nocard.json", QStringLiteral("{\"monitor\":{\"only_for_referee\":true},"
                                                                "\"vision_communication\":{\"raw_vision_port\":%1,"
                                                                "\"multicast_interface\":\"224.5.23.250\"}}")
                                                     .arg(ports[1])
                                                     .toUtf8());
    const QString silent = config("silent.json", QStringLiteral("{\"monitor\":{\"only_for_referee\":true},"
                                                                "\"vision_communication\":{\"raw_vision_port\":%1},"
                                                                "\"simulator\":{\"control_port\":%2}}")
                                                     .arg(ports[1])
                                                     .arg(ports[2])
                                                     .toUtf8());
    const QString missing = dir.filePath("missing.json");

    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"vision", "--seconds", "abc", "--config", silent}, 2},
        {{"vision", "--seconds", "0", "--config", silent}, 2},
        {{"vision", "--config", silent, "--seconds"}, 2},
        {{"vision", "now", "--config", silent}, 2},
        {{"vision", "--seconds", "1", "--config", missing}, 3},
        {{"vision", "--seconds", "1", "--config", broken}, 3},
        {{"vision", "--seconds", "1", "--config", empty}, 3},
        {{"vision", "--seconds", "1", "--config", localTaken}, 4},
        {{"vision", "--seconds", "1", "--config", noCard}, 4},
        {{"vision", "--seconds", "1", "--simulator", "--config", noCard}, 4},
        {{"vision", "--seconds", "0.3", "--config", silent}, 1}, // nothing arrived
        {{"simulator", "--config", silent}, 2},
        {{"simulator", "jump", "--config", silent}, 2},
        {{"simulator", "move-ball", "1", "--config", silent}, 2},
        {{"simulator", "move-ball", "1", "north", "--config", silent}, 2},
        {{"simulator", "add", "green", "1", "--config", silent}, 2},
        {{"simulator", "remove", "blue", "99", "--config", silent}, 2},
        {{"simulator", "move-robot", "blue", "1", "0", "0", "--config", silent}, 2},
        {{"simulator", "add", "blue", "1", "--config", missing}, 3},
        {{"simulator", "add", "blue", "1", "--config", noCard}, 4},
        {{"simulator", "add", "blue", "1", "--config", silent}, 1}, // no simulator answers
    };
    for (const Case& c : cases) {
        const std::string what = c.args.join(' ').toStdString();
        QProcess p;
        p.start(builtProgram("pwctl"), c.args);
        ASSERT_TRUE(p.waitForFinished(20000)) << what;
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), c.exitCode) << what;
        EXPECT_FALSE(p.readAllStandardError().trimmed().isEmpty()) << what;
    }
}
