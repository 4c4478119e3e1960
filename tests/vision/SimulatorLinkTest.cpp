// The simulator link against the demo simulator (tools/demo_simulator), in a
// private network namespace.
#include "TestSupport.h"
#include "vision/SimulatorLink.h"
#include "vision/Client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <csignal>
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr double kPi = 3.14159265358979323846;

// Returns the absolute gap between two angles, folded into [0, π]. For example, a = 0.1 and b = 2π
// - 0.1 give fmod = 0.2 - 2π ≈ -6.08, which is below -π, so 2π is added and the result is 0.2.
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
// The rotation is in degrees. With rotation 0, r = -90° and the face vector is (sin -90°, -cos
// -90°) = (-1, 0).
Drawn drawnSlot(const VisionMessage& m, int slot)
{
    const double r = (-90.0 - m.rotation[slot]) * kPi / 180.0;
    return {-m.x[slot], -m.y[slot], std::sin(r), -std::cos(r)};
}

} // namespace

// The merged message uses mm and degrees. The expectations show that the record takes x negated
// and y as it is, both divided by 10 (cm). Robot entries are indexed so that blue number n lands
// at n - 1 and yellow number n at n + 5.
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

    // The record goes through writeTo and readFrom so that the byte layout is checked as well, not
    // just the in-memory fields.
    SimulatorStateRecord r;
    SimulatorLink::recordFromMerged(merged, &r);
    unsigned char bytes[SimulatorStateRecord::kSize];
    r.writeTo(bytes);
    const SimulatorStateRecord back = SimulatorStateRecord::readFrom(bytes);

    EXPECT_EQ(back.ballFound, 1);
    // The ball's x goes 1000 → -100 (negated, mm to cm), while its y only scales, 500 → 50; robot
    // 1's x -300 becomes 30 and its y 200 becomes 20.
    EXPECT_FLOAT_EQ(back.ballX, -100.0f);
    EXPECT_FLOAT_EQ(back.ballY, 50.0f);
    EXPECT_FLOAT_EQ(back.ballImageX, 12.0f);
    EXPECT_EQ(back.robots[1].found, 1);
    EXPECT_FLOAT_EQ(back.robots[1].x, 30.0f);
    EXPECT_FLOAT_EQ(back.robots[1].y, 20.0f);
    // A rotation of 90° comes out as a heading of π/2 + π. angleDiff is used, so any angle equal
    // to that modulo 2π passes.
    EXPECT_NEAR(angleDiff(back.robots[1].heading, kPi / 2 + kPi), 0, 1e-5);
    EXPECT_EQ(back.robots[11].found, 1);
    EXPECT_FLOAT_EQ(back.robots[11].x, -1.0f);
    // Entry 6 is yellow number 1, which is listed in the message with found 0 and so stays not
    // found.
    EXPECT_EQ(back.robots[6].found, 0);
    int found = 0;
    for (const auto& robot : back.robots) found += robot.found;
    // Exactly two entries are found, because blue number 7 had nowhere to go and was dropped.
    EXPECT_EQ(found, 2);
    // Byte offsets of the record.
    float f;
    // Robot entries start after 4 leading bytes and are 20 bytes each; x sits 4 bytes into an
    // entry, so entry 1's x is at 28.
    std::memcpy(&f, bytes + 4 + 20 * 1 + 4, 4);
    EXPECT_FLOAT_EQ(f, 30.0f);
    // The ball's x lies at byte 248, past the robot entries.
    std::memcpy(&f, bytes + 248, 4);
    EXPECT_FLOAT_EQ(f, -100.0f);
}

// A plain UDP socket bound to the control port stands in for the simulator. Each moveBall sends
// one command, and the socket answers it with the case's bytes; waitForReply then sorts the reply
// into Ok, Errors or NotAResponse and fills in the error text.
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
    // open must succeed before any command is sent; `why` receives the reason if it does not.
    ASSERT_TRUE(link.open(&why)) << why.toStdString();

    using R = SimulatorReply;
    struct Case {
        const char* what;
        QByteArray reply;
        SimulatorReply expected;
        const char* errorText;
    };
    // Per the expected texts, each error prints as "code: message" and several errors are joined
    // with "; ", with "?" standing in for a missing message. A reply that is not a response is
    // described by its size in bytes or as "not a simulator response".
    const Case cases[] = {
        {"no errors (an empty response)", QByteArray(), R::Ok, ""},
        {"an error", QByteArray::fromHex("0a0e0a02494412084e4f5f524f424f54"), R::Errors, "ID: NO_ROBOT"},
        {"two errors, one without a message", QByteArray::fromHex("0a0e0a02494412084e4f5f524f424f540a040a0258590a00"),
         R::Errors, "ID: NO_ROBOT; XY; ?"},
        // Random bytes that protobuf reads as a response with unknown fields.
        {"64 random bytes",
         QByteArray::fromHex("9aea5a3ca2a7839d8285cb2de5358fc1e101eb2b4f4091b9b13323e34bbc4f3d"
                             "9905f9e598727ad1aa1a5484a1fc16b9d754ce34b8f57e372ebdde4882c8c5a3"),
         R::NotAResponse, "64 bytes"},
        {"text", QByteArray("hello simulator"), R::NotAResponse, "not a simulator response"},
        {"a group", QByteArray::fromHex("2b2c"), R::NotAResponse, "2 bytes"},
        {"a field number no schema would use", QByteArray::fromHex("f8ffff0f01"), R::NotAResponse, "5 bytes"},
        // A stock simulator with a newer schema: its extra fields are skipped.
        {"a field of a newer response", QByteArray::fromHex("2801"), R::Ok, ""},
        {"a simulator-specific block beside no errors", QByteArray::fromHex("a2060412020801"), R::Ok, ""},
        {"an error with a field of a newer error", QByteArray::fromHex("0a060a0249442001"), R::Errors, "ID"},
    };
    for (const Case& c : cases) {
        // The command itself is read and then ignored. The reply goes back to the address and port
        // the command came from, so it reaches the link's own socket.
        ASSERT_TRUE(link.moveBall(0, 0)) << c.what;
        ASSERT_TRUE(fake.waitForReadyRead(3000)) << c.what;
        QHostAddress from;
        quint16 port = 0;
        QByteArray command(int(fake.pendingDatagramSize()), '\0');
        fake.readDatagram(command.data(), command.size(), &from, &port);
        fake.writeDatagram(c.reply, from, port);
        QString errors;
        EXPECT_EQ(link.waitForReply(3000, &errors), c.expected) << c.what;
        // An empty errorText is contained in any string, so the Ok cases pass this check whatever
        // `errors` holds.
        EXPECT_TRUE(errors.contains(c.errorText)) << c.what << ": " << errors.toStdString();
    }
    // For the operator each problem once: the same error again adds nothing.
    const QList<SimulatorProblem> problems = link.takeProblems();
    QStringList texts;
    for (const SimulatorProblem& p : problems) texts << p.text;
    EXPECT_EQ(problems.size(), 4) << texts.join(" | ").toStdString(); // two error texts, one "not a response", one "ID"
    // Three more replies carrying an error text already reported above must not add a new problem.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(link.moveBall(0, 0));
        ASSERT_TRUE(fake.waitForReadyRead(3000));
        QHostAddress from;
        quint16 port = 0;
        QByteArray command(int(fake.pendingDatagramSize()), '\0');
        fake.readDatagram(command.data(), command.size(), &from, &port);
        fake.writeDatagram(QByteArray::fromHex("0a0e0a02494412084e4f5f524f424f54"), from, port);
        EXPECT_EQ(link.waitForReply(3000), SimulatorReply::Errors);
    }
    EXPECT_TRUE(link.takeProblems().isEmpty());
}

// Whether a simulator answers on the control port: one that answers, one
// that answers with something else, and none.
TEST(SimulatorLinkProbe, TellsASimulatorFromSomethingElseAndFromNothing)
{
    SimulatorLinkSettings settings;
    settings.controlPort = 47320;
    QUdpSocket fake;
    ASSERT_TRUE(fake.bind(QHostAddress::LocalHost, quint16(settings.controlPort)));
    QByteArray answer;
    // The fake answers from this thread through the readyRead signal. It captures `answer` by
    // reference, so each case's bytes are used once the loop below assigns them.
    QObject::connect(&fake, &QUdpSocket::readyRead, [&] {
        while (fake.hasPendingDatagrams()) {
            QHostAddress from;
            quint16 port = 0;
            QByteArray command(int(fake.pendingDatagramSize()), '\0');
            fake.readDatagram(command.data(), command.size(), &from, &port);
            fake.writeDatagram(answer, from, port);
        }
    });
    struct Case {
        const char* what;
        QByteArray answer;
        bool answers;
        const char* why;
    } cases[] = {
        {"an empty response", QByteArray(), true, ""},
        {"a response with an error", QByteArray::fromHex("0a040a024944"), true, ""},
        {"text", QByteArray("HTTP/1.0 400 Bad Request"), false, "127.0.0.1:47320 answered, but the reply (24 bytes)"},
    };
    for (const Case& c : cases) {
        answer = c.answer;
        QString why;
        bool answered = false;
        // The fake answers from this thread's event loop while the probe waits.
        std::thread t([&] { answered = SimulatorLink::probe(settings, 1500, &why); });
        // The predicate never holds, so waitUntil just passes 1800 ms here, longer than the
        // probe's 1500 ms timeout, while the fake replies.
        waitUntil([&] { return false; }, 1800);
        t.join();
        EXPECT_EQ(answered, c.answers) << c.what << ": " << why.toStdString();
        EXPECT_TRUE(why.contains(c.why)) << c.what << ": " << why.toStdString();
    }
    // With the fake closed, nothing answers at all, and the reason states the timeout in ms.
    fake.close();
    QString why;
    EXPECT_FALSE(SimulatorLink::probe(settings, 600, &why));
    EXPECT_EQ(why, "nothing answered within 600 ms");
}

// commandToSsl turns centimetres into metres without negating either axis (10 → 0.1, -20 → -0.2).
// The angle comes out turned by π and folded into [-π, π]: 0 → π, π/2 → -π/2, -π → 0.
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
        // The folded orientation must never leave [-π, π].
        EXPECT_LE(std::fabs(o), kPi + 1e-6);
    }
}

// A port nobody uses right now: tests of this fixture may run side by side,
// each with its own demo simulator.
std::array<int, 3> freePorts()
{
    // Binding to port 0 lets the system pick a free port. The three sockets are held at the same
    // time so the picks differ, and they are released on return so the simulator and the client
    // can bind the ports.
    QUdpSocket probes[3]; // held together so the three differ
    std::array<int, 3> ports;
    for (int i = 0; i < 3; ++i) {
        probes[i].bind(QHostAddress(QHostAddress::LocalHost), 0);
        ports[size_t(i)] = probes[i].localPort();
    }
    return ports;
}

// The fixture starts the demo simulator on fresh ports, connects a Client to it, and records every
// frame the client delivers. Each test then runs against this live pair.
class DemoSimulator : public ::testing::Test
{
protected:
    // Members are initialised in declaration order, so kPorts must stay above the three ports read
    // from it.
    const std::array<int, 3> kPorts = freePorts();
    const int kVisionPort = kPorts[0];
    const int kControlPort = kPorts[1];
    const int kMonitorPort = kPorts[2];

    // This is virtual so that StockSimulator can start the simulator differently. SetUp calls it
    // after construction, so the override is the one used.
    virtual QStringList options() const { return {"--cameras", "2", "--rate", "100", "--still-ball"}; }

    void SetUp() override
    {
        m_sim.setProgram(builtProgram("Gloamrun"));
        m_sim.setArguments(options() + QStringList{"--vision-port", QString::number(kVisionPort), "--control-port",
                                                   QString::number(kControlPort)});
        // The simulator's stderr goes straight to the test's stderr, which keeps its messages
        // visible on failure.
        m_sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_sim.start();
        ASSERT_TRUE(m_sim.waitForStarted(5000)) << builtProgram("Gloamrun").toStdString();

        ClientSettings s;
        s.simulator.visionPort = kVisionPort;
        s.simulator.controlPort = kControlPort;
        s.monitorPort = kMonitorPort;
        s.printOldFrames = false;
        m_client.reset(new Client(s));
        // The observer writes m_last and m_count under m_lock, because waitFor and last() read
        // them from the test thread.
        m_client->setFrameObserver([this](const VisionMessage& m) {
            std::lock_guard<std::mutex> g(m_lock);
            m_last = m;
            ++m_count;
        });
        // The connect uses true, the mode these simulator tests run in, with the simulator ports
        // set above.
        ASSERT_TRUE(m_client->doVisionConnect(true)) << m_client->lastError().toStdString();
        // SetUp is done only once a simulator-frame message lists a robot in slot 0, which shows
        // that frames are arriving.
        ASSERT_TRUE(waitFor([](const VisionMessage&, const VisionMessage& ssl) { return ssl.index[0] != 0; }));
    }

    void TearDown() override
    {
        // m_client is still null if SetUp failed before creating it.
        if (m_client) m_client->doVisionDisconnect();
        m_sim.kill();
        m_sim.waitForFinished(5000);
    }

    // Waits until pred(console message, simulator-frame message) holds on a fresh frame.
    bool waitFor(const std::function<bool(const VisionMessage&, const VisionMessage&)>& pred)
    {
        // The predicate runs under m_lock, and only after at least one frame has been observed and
        // the link holds a state. Without that guard, the default-constructed messages could
        // satisfy it.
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
    // The cursor's y is negated when sent, as the monitor's left button does it. The console
    // message then has both coordinates negated (-m.ballX = cx), while the simulator frame has the
    // ball at the cursor itself.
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
        {0, 2, -1500, 900, 0}, // the monitor drags with angle 0
        {1, 1, 2000, -1000, 30},
        {1, 4, 300, 2500, -135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        m_client->simMovePlayer(c.side, c.number, c.cx, -c.cy, c.angle);
        // Slot = the team's first slot + number - 1; for example, blue number 4 lands at
        // kBlueFirst + 3.
        const int slot = (c.side == 1 ? VisionMessage::kBlueFirst : VisionMessage::kYellowFirst) + c.number - 1;
        ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) {
            const Drawn d = drawnSlot(m, slot);
            return m.found[slot] && std::fabs(d.x - c.cx) < 1 && std::fabs(d.y - c.cy) < 1;
        }));
        const VisionMessage m = last();
        // The index field holds the robot's number, not its id.
        EXPECT_EQ(m.index[slot], c.number);
        // Reads back with the rotation it was moved with.
        EXPECT_NEAR(angleDiff(m.rotation[slot] * kPi / 180, c.angle * kPi / 180), 0, 1e-3);
        // The simulator has it at the cursor, and the drawn robot faces its heading.
        const VisionMessage ssl = m_client->simulatorLink()->lastMerged();
        // The simulator-frame message may order a team's robots differently, so the robot is found
        // by its number within the team's slots.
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
        // The drawn robot's face vector must equal (cos θ, sin θ) of the heading the simulator
        // reports.
        EXPECT_NEAR(d.faceX, std::cos(theta), 1e-3);
        EXPECT_NEAR(d.faceY, std::sin(theta), 1e-3);
    }
}

TEST_F(DemoSimulator, RemovedRobotIsNotFoundUntilAddedAgain)
{
    // Number 3 is id 2; the slot stays listed with its number while the robot is removed.
    const int slot = VisionMessage::kBlueFirst + 2; // blue number 3
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] == 1; }));
    m_client->simRemoveOne(1, 3);
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] == 0; }));
    // After removal, the slot keeps number 3 and only its found flag drops to 0.
    EXPECT_EQ(last().index[slot], 3);
    m_client->simAddOne(1, 3);
    ASSERT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] == 1; }));
}

TEST_F(DemoSimulator, SimulatorRefusesBadCommandsAndTheLinkReportsIt)
{
    // These tests drive the link directly so that each reply can be awaited and classified.
    SimulatorLink* link = m_client->simulatorLink();
    ASSERT_TRUE(link->moveBall(10, 10));
    EXPECT_EQ(link->waitForReply(3000), SimulatorReply::Ok);
    ASSERT_TRUE(link->movePlayer(1, 17, 0, 0, 0)); // id 16: beyond the demo's robots
    QString errors;
    EXPECT_EQ(link->waitForReply(3000, &errors), SimulatorReply::Errors);
    EXPECT_TRUE(errors.contains("ROBOT_ID")) << errors.toStdString();
    // A team other than 0 and 1 is rejected before sending, as is a NaN position on the next line.
    EXPECT_FALSE(link->movePlayer(2, 1, 0, 0, 0)); // no such team: nothing sent
    EXPECT_FALSE(link->moveBall(std::nan(""), 0));
}

TEST_F(DemoSimulator, ControlDoesNothingOnceDisconnected)
{
    m_client->doVisionDisconnect();
    // After disconnecting, nothing is sent, so no reply arrives within 300 ms and the result is
    // None.
    m_client->simMoveBall(100, 100);
    EXPECT_EQ(m_client->simulatorLink()->waitForReply(300), SimulatorReply::None);
}

// A configuration for pwctl that points at the fixture's simulator.
QString writePwctlConfig(const QTemporaryDir& dir, int visionPort, int controlPort)
{
    // Only the simulator's ports are written. The test expects pwctl to run with that alone.
    QFile conf(dir.filePath("pitchwright_conf.json"));
    EXPECT_TRUE(conf.open(QIODevice::WriteOnly));
    conf.write(QStringLiteral("{\"simulator\":{\"vision_port\":%1,\"control_port\":%2}}")
                   .arg(visionPort)
                   .arg(controlPort)
                   .toUtf8());
    return conf.fileName();
}

// pwctl vision --simulator prints figures and JSON frames.
TEST_F(DemoSimulator, PwctlVisionPrintsFiguresAndFrames)
{
    QTemporaryDir dir;
    const QString config = writePwctlConfig(dir, kVisionPort, kControlPort);
    QProcess pwctl;
    // pwctl runs for 1.5 s. It prints a summary to stderr and one JSON object per frame on stdout;
    // at the fixture's rate of 100 frames a second, more than 10 frames is a loose lower bound.
    pwctl.start(builtProgram("pwctl"), {"vision", "--simulator", "--frames", "--seconds", "1.5", "--config", config});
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

// What pwctl vision --simulator prints can be typed into pwctl simulator
// and means the same place: both use the simulator's own frame.
TEST_F(DemoSimulator, PwctlVisionPrintsWhatPwctlSimulatorMoves)
{
    QTemporaryDir dir;
    const QString config = writePwctlConfig(dir, kVisionPort, kControlPort);
    auto pwctl = [&](const QStringList& args, QByteArray* out = nullptr) {
        QProcess p;
        p.start(builtProgram("pwctl"), args + QStringList{"--config", config});
        EXPECT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << args.join(' ').toStdString() << ": " << p.readAllStandardError().constData();
        if (out) *out = p.readAllStandardOutput();
    };
    // The two moves are done one after the other before vision is read, so the last frame printed
    // must show both.
    pwctl({"simulator", "move-ball", "1000", "-2000"});
    pwctl({"simulator", "move-robot", "blue", "2", "-1500", "800", "45"});
    QByteArray frames;
    pwctl({"vision", "--simulator", "--frames", "--seconds", "1"}, &frames);
    const QList<QByteArray> lines = frames.trimmed().split('\n');
    ASSERT_FALSE(lines.isEmpty());
    // The last line is the newest frame, which is read after both moves had time to take effect.
    const QJsonObject last = QJsonDocument::fromJson(lines.last()).object();
    const QJsonObject ball = last["ball"].toObject();
    EXPECT_NEAR(ball["x"].toDouble(), 1000, 1) << lines.last().constData();
    EXPECT_NEAR(ball["y"].toDouble(), -2000, 1) << lines.last().constData();
    bool seen = false;
    for (const QJsonValue& v : last["blue"].toArray()) {
        const QJsonObject r = v.toObject();
        if (r["index"].toInt() != 3) continue; // id 2
        seen = true;
        EXPECT_NEAR(r["x"].toDouble(), -1500, 1);
        EXPECT_NEAR(r["y"].toDouble(), 800, 1);
        // The rotation printed is in degrees, the same unit move-robot took.
        EXPECT_NEAR(r["rotation"].toDouble(), 45, 0.01);
    }
    EXPECT_TRUE(seen) << lines.last().constData();
}

TEST_F(DemoSimulator, LinkSaysHowLongTheSimulatorHasBeenSilent)
{
    // SIGSTOP freezes the simulator, so its silence grows past 1500 ms. After SIGCONT, frames come
    // again and lastMerged's cycle moves past the one seen while it was stopped.
    ASSERT_TRUE(waitUntil([&] { return m_client->simSilentMs() < 200; }, 5000));
    ::kill(pid_t(m_sim.processId()), SIGSTOP);
    EXPECT_TRUE(waitUntil([&] { return m_client->simSilentMs() > 1500; }, 10000));
    const VisionMessage before = m_client->simulatorLink()->lastMerged();
    ::kill(pid_t(m_sim.processId()), SIGCONT);
    EXPECT_TRUE(waitUntil([&] { return m_client->simSilentMs() < 200; }, 10000));
    EXPECT_TRUE(waitUntil([&] { return m_client->simulatorLink()->lastMerged().cycle > before.cycle; }, 5000));
}

// Against a simulator that behaves as the league's stock simulators do:
// eleven robots per team (ids 0-10), four cameras in two rows that overlap,
// removed robots parked far away and left there on present: true alone.
class StockSimulator : public DemoSimulator
{
protected:
    // The stock-like simulator has four cameras and eleven robots per team, and it does not run at
    // a fixed rate.
    QStringList options() const override
    {
        return {"--cameras", "4", "--still-ball", "--stock-like", "--robots-per-team", "11"};
    }

    // Robots of both teams on the field (simulator frame, mm) as the link sees them now.
    std::vector<QPointF> robotsOnField()
    {
        // The scan covers ids 0-15 of both teams, beyond the eleven that exist, so any extra robot
        // would show up as well.
        std::vector<QPointF> at;
        for (int team = 0; team < 2; ++team)
            for (int id = 0; id < 16; ++id) {
                QPointF p;
                if (m_client->simulatorLink()->robotOnField(team, id, &p)) at.push_back(p);
            }
        return at;
    }
};

// Which slots of a team hold ids 0-5 found; empty when all do.
QString missingOfIdsZeroToFive(const VisionMessage& m, int first)
{
    int found = 0;
    QString seen;
    for (int k = 0; k < VisionMessage::kTeamSlots; ++k) {
        if (m.found[first + k] && m.index[first + k] == k + 1) ++found;
        seen += QString(" %1/%2").arg(m.index[first + k]).arg(m.found[first + k]);
    }
    return found == VisionMessage::kTeamSlots ? QString() : seen;
}

TEST_F(StockSimulator, EveryIdIsReportedAndEveryFrameHoldsIdsZeroToFive)
{
    const QList<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // simReportedIds must list ids 0-10 for both teams, yellow (0) and blue (1).
    ASSERT_TRUE(
        waitUntil([&] { return m_client->simReportedIds(0) == all && m_client->simReportedIds(1) == all; }, 5000));
    // The ids are reported from the first capture's frames, while the merge
    // still learns which cameras there are: its first frames hold only the
    // cameras seen so far. Count from the first whole frame on.
    ASSERT_TRUE(waitUntil(
        [&] {
            const VisionMessage m = m_client->simulatorLink()->lastMerged();
            return missingOfIdsZeroToFive(m, VisionMessage::kBlueFirst).isEmpty() &&
                   missingOfIdsZeroToFive(m, VisionMessage::kYellowFirst).isEmpty();
        },
        5000));
    // The observer runs off the test thread, so the counters are atomic and firstIncomplete is
    // guarded by a mutex.
    std::atomic<int> frames{0}, incomplete{0};
    QMutex lock;
    QString firstIncomplete; // which frame and slots, for the failure message
    m_client->setFrameObserver([&](const VisionMessage& m) {
        for (int first : {VisionMessage::kBlueFirst, VisionMessage::kYellowFirst}) {
            const QString missing = missingOfIdsZeroToFive(m, first);
            if (missing.isEmpty()) continue;
            // Only the first incomplete frame is described; later ones are only counted.
            if (++incomplete == 1) {
                QMutexLocker l(&lock);
                firstIncomplete = QString("cycle %1, %2 number/found:%3")
                                      .arg(m.cycle)
                                      .arg(first == VisionMessage::kBlueFirst ? "blue" : "yellow", missing);
            }
        }
        ++frames;
    });
    EXPECT_TRUE(waitUntil([&] { return frames.load() >= 120; }, 15000));
    // The observer is removed before the locals it captures go out of scope.
    m_client->setFrameObserver(nullptr);
    QMutexLocker l(&lock);
    EXPECT_EQ(incomplete.load(), 0) << "of " << frames.load() << " frames, first: " << qPrintable(firstIncomplete);
}

TEST_F(StockSimulator, RemovedRobotPutBackComesOnTheFieldOnItsOwnHalf)
{
    // Blue (own half -x by default) number 4 and a robot the record cannot hold, yellow id 8.
    struct Case {
        // ownHalf is the sign of x on the team's own half. Yellow number 9 is id 8, which has no
        // slot in the message, so it is checked only through robotOnField.
        int side, number, ownHalf;
    } cases[] = {{1, 4, -1}, {0, 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        SimulatorLink* link = m_client->simulatorLink();
        // robotOnField takes the id, which is the number - 1.
        ASSERT_TRUE(waitUntil([&] { return link->robotOnField(c.side, c.number - 1); }, 5000));
        m_client->simRemoveOne(c.side, c.number);
        ASSERT_TRUE(waitUntil([&] { return !link->robotOnField(c.side, c.number - 1); }, 5000));
        m_client->simAddOne(c.side, c.number);
        QPointF at;
        ASSERT_TRUE(waitUntil([&] { return link->robotOnField(c.side, c.number - 1, &at); }, 5000))
            << "the stock-like simulator leaves it parked unless a position comes with it";
        EXPECT_GT(at.x() * c.ownHalf, 0) << at.x();
        EXPECT_LT(std::fabs(at.x()), 4500);
        // A put-back robot must land on its own half, inside |x| < 4500 and with 2500 < |y| <
        // 3000, near a touchline.
        EXPECT_GT(std::fabs(at.y()), 2500) << "near a touchline: " << at.y();
        EXPECT_LT(std::fabs(at.y()), 3000);
        // Only blue number 4 has a message slot whose found flag can be awaited.
        if (c.side == 1) {
            const int slot = VisionMessage::kBlueFirst + c.number - 1;
            EXPECT_TRUE(waitFor([&](const VisionMessage& m, const VisionMessage&) { return m.found[slot] != 0; }));
        }
    }
}

TEST_F(StockSimulator, RobotsPutBackTogetherNeverLandOnOneAnother)
{
    SimulatorLink* link = m_client->simulatorLink();
    // All 22 robots (eleven per team) must be on the field before the test starts.
    ASSERT_TRUE(waitUntil([&] { return robotsOnField().size() == 22; }, 5000));
    // Fill the blue touchline spots first so the returning robots must look further.
    m_client->simMovePlayer(1, 11, -500, 2750, 0);
    m_client->simMovePlayer(1, 6, -500, -2750, 0);
    // Seven blue robots are removed and then added back right away. The link must keep them at
    // least 250 mm apart from every robot, including each other.
    for (int id : {0, 1, 2, 6, 7, 8, 9}) m_client->simRemoveOne(1, id + 1);
    ASSERT_TRUE(waitUntil([&] { return robotsOnField().size() == 15; }, 5000));
    for (int id : {0, 1, 2, 6, 7, 8, 9}) m_client->simAddOne(1, id + 1); // one after another, before vision shows any
    ASSERT_TRUE(waitUntil([&] { return robotsOnField().size() == 22; }, 5000));
    const std::vector<QPointF> at = robotsOnField();
    for (size_t a = 0; a < at.size(); ++a)
        for (size_t b = a + 1; b < at.size(); ++b)
            EXPECT_GE(std::hypot(at[a].x() - at[b].x(), at[a].y() - at[b].y()), 250.0)
                << "(" << at[a].x() << ", " << at[a].y() << ") and (" << at[b].x() << ", " << at[b].y() << ")";
    QPointF p;
    ASSERT_TRUE(link->robotOnField(1, 0, &p));
    // Blue id 0 must be put back on blue's own half, x < 0.
    EXPECT_LT(p.x(), 0);
}

// pwctl vision and pwctl simulator refuse bad arguments, unreadable
// configurations and sockets they cannot bind or join, each with a message
// and its own exit code.
TEST(PwctlVisionAndSimulator, FailuresHaveMessagesAndExitCodes)
{
    // The expected exit codes show this scheme: 2 for bad arguments, 3 for a configuration that is
    // missing, broken or empty, 4 for a socket that cannot be bound or joined, and 1 when nothing
    // arrives or no simulator answers.
    QTemporaryDir dir;
    auto config = [&](const char* name, const QByteArray& json) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
        return f.fileName();
    };
    // ports[0] is held by the occupant for localTaken, ports[1] is a raw vision port nobody sends
    // to, and ports[2] is a control port nobody answers on.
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
        // Every failure must end in a normal exit, not a crash, with its code and a message on
        // stderr.
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << what;
        EXPECT_EQ(p.exitCode(), c.exitCode) << what;
        EXPECT_FALSE(p.readAllStandardError().trimmed().isEmpty()) << what;
    }
}
