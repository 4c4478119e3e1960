// Tacticor-SSL as its peers see it: robot commands to the simulator's team
// port at the vision rate, decisions acted on once, robots stopped when vision
// goes, and on the real field the same decisions as radio packets.
#include "RadioSimProcess.h"
#include "TestSupport.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"
#include "ssl_simulation_robot_control.pb.h"
#include "ssl_simulation_robot_feedback.pb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QNetworkDatagram>
#include <QPointF>
#include <QSet>
#include <QProcess>
#include <QTimer>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cmath>

namespace {

// Starts the built Tacticor-SSL program as a child process with every socket pointed at a local
// port, feeds it fake vision frames and referee commands over UDP, and checks what it prints, the
// robot commands a fake simulator receives, and the radio packets a RadioSimProcess captures. The
// Tacticor fixture binds the info, log, debug and vision-output ports before each test so the
// engine's datagrams there have a receiver, writes the team settings file into a scratch
// directory, and kills the engine afterwards. FakeVision sends one detection frame every 16 ms
// while started. FakeSimulator keeps only the newest command datagram and remembers its sender so
// answers go back there.
constexpr quint16 kReferee = 11003, kInfo = 21000, kLog = 21008, kDebug = 21004, kVisionOut = 55321, kSimVision = 11020,
                  kSimYellow = 11302, kData = 21005;

// Six yellow robots on the +x half and the ball, as the simulator's
// cameras would report them, sent every 16 ms while running.
class FakeVision
{
public:
    // Multicast loopback lets a receiver on this same host get the frames this socket sends to the
    // group.
    explicit FakeVision(quint16 port) : m_port(port)
    {
        m_socket.setSocketOption(QAbstractSocket::MulticastLoopbackOption, 1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { send(); });
    }
    // 16 ms gives about 62 frames per second.
    void start() { m_timer.start(16); }
    void stop() { m_timer.stop(); }
    // Public so a test can move the ball; the next frame carries it.
    QPointF ball{300, 0};

private:
    // Frame numbers count up from 1, and timestamps, camera and pixel fields are zero. Robots sit
    // at x = 400 + 500 * id, even ids at y = -250 and odd ids at y = 250, all facing pi; id 2, for
    // instance, is at (1400, -250).
    void send()
    {
        SSL_WrapperPacket p;
        SSL_DetectionFrame* f = p.mutable_detection();
        f->set_frame_number(++m_frame);
        f->set_t_capture(0);
        f->set_t_sent(0);
        f->set_camera_id(0);
        SSL_DetectionBall* b = f->add_balls();
        b->set_confidence(1);
        b->set_x(float(ball.x()));
        b->set_y(float(ball.y()));
        b->set_pixel_x(0);
        b->set_pixel_y(0);
        for (unsigned id = 0; id < 6; ++id) {
            SSL_DetectionRobot* r = f->add_robots_yellow();
            r->set_confidence(1);
            r->set_robot_id(id);
            r->set_x(float(400 + 500 * id));
            r->set_y(id % 2 ? 250.0f : -250.0f);
            r->set_orientation(float(M_PI));
            r->set_pixel_x(0);
            r->set_pixel_y(0);
        }
        const std::string bytes = p.SerializeAsString();
        m_socket.writeDatagram(bytes.data(), qint64(bytes.size()), QHostAddress("224.5.23.2"), m_port);
    }
    quint16 m_port;
    QUdpSocket m_socket;
    QTimer m_timer;
    unsigned m_frame = 0;
};

class Tacticor : public ::testing::Test
{
protected:
    // The nested conditional picks each socket's port; binding them all claims the ports before
    // the engine starts sending.
    void SetUp() override
    {
        for (auto* s : {&m_info, &m_log, &m_debug, &m_visionOut})
            s->bind(QHostAddress(QHostAddress::LocalHost), s == &m_info    ? kInfo
                                                           : s == &m_log   ? kLog
                                                           : s == &m_debug ? kDebug
                                                                           : kVisionOut);
    }

    // Waiting after the kill lets the process exit before the next test starts another engine on
    // the same ports.
    void TearDown() override
    {
        m_engine.kill();
        m_engine.waitForFinished();
    }

    // The settings file is written under Team and the working directory set there, so the relative
    // file name on the command line resolves; merged channels put stderr into output() too. The
    // extra arguments are appended after the fixed port options.
    void startEngine(const QByteArray& settings, const QStringList& extra)
    {
        QDir().mkpath(m_dir.filePath("Team"));
        m_dir.write("Team/Tacticor_yellow.xml", settings);
        m_engine.setWorkingDirectory(m_dir.filePath("Team"));
        m_engine.setProcessChannelMode(QProcess::MergedChannels);
        m_engine.start(builtProgram("Tacticor-SSL"),
                       QStringList{"Tacticor_yellow.xml", "--referee-port", QString::number(kReferee), "--info-port",
                                   QString::number(kInfo), "--log-port", QString::number(kLog), "--debug-port",
                                   QString::number(kDebug), "--vision-port", QString::number(kVisionOut), "--data-port",
                                   QString::number(kData)} +
                           extra);
        ASSERT_TRUE(m_engine.waitForStarted());
    }

    // counter fills the packet timestamp, command counter and command timestamp alike, so
    // resending the same counter repeats one decision rather than making a new one. Each team's
    // required numbers are zeroed through a list of setter pointers.
    void referee(SSL_Referee::Command command, quint32 counter)
    {
        SSL_Referee m;
        m.set_packet_timestamp(counter);
        m.set_stage(SSL_Referee::NORMAL_FIRST_HALF);
        m.set_command(command);
        m.set_command_counter(counter);
        m.set_command_timestamp(counter);
        for (auto* t : {m.mutable_yellow(), m.mutable_blue()}) {
            t->set_name("team");
            for (auto set : {&SSL_Referee::TeamInfo::set_score, &SSL_Referee::TeamInfo::set_red_cards,
                             &SSL_Referee::TeamInfo::set_yellow_cards, &SSL_Referee::TeamInfo::set_timeouts,
                             &SSL_Referee::TeamInfo::set_timeout_time, &SSL_Referee::TeamInfo::set_goalkeeper})
                (t->*set)(0);
        }
        const std::string bytes = m.SerializeAsString();
        m_tx.writeDatagram(bytes.data(), qint64(bytes.size()), QHostAddress::LocalHost, kReferee);
    }

    // readAll consumes the process buffer, so text is accumulated here and counts cover the whole
    // run.
    QByteArray output()
    {
        m_output += m_engine.readAll();
        return m_output;
    }
    bool outputContains(const QByteArray& text, int timeoutMs = 10000)
    {
        return waitUntil([&] { return output().contains(text); }, timeoutMs);
    }

    ScopedWorkDir m_dir;
    QProcess m_engine;
    QUdpSocket m_info, m_log, m_debug, m_visionOut, m_tx;
    QByteArray m_output;
};

// Yellow, side r, simulation on: the settings for every simulator test.
const QByteArray kSimYellowSettings = "<Tacticor><VisionConfig><ourTeam>y</ourTeam><ourSide>r</ourSide>"
                                      "<isSimulation>1</isSimulation></VisionConfig></Tacticor>";

// The fake simulator's side: the robot commands the engine sends.
class FakeSimulator
{
public:
    // Binding the simulator's yellow port makes this socket the destination of the engine's robot
    // commands.
    FakeSimulator() { m_socket.bind(QHostAddress(QHostAddress::LocalHost), kSimYellow); }

    // The next command datagram (skipping what came before).
    bool next(sslsim::RobotControl* control, int timeoutMs = 5000)
    {
        // Returns false if nothing arrives in time; otherwise the loop drains the queue and keeps
        // only the last datagram, so a check sees current commands, not a backlog.
        if (!waitUntil([&] { return m_socket.hasPendingDatagrams(); }, timeoutMs)) return false;
        QNetworkDatagram d;
        while (m_socket.hasPendingDatagrams()) d = m_socket.receiveDatagram();
        // answer() replies to this address and port, so it needs one successful next() first.
        m_sender = d.senderAddress();
        m_senderPort = quint16(d.senderPort());
        // A parse failure also returns false.
        return control->ParseFromArray(d.data().constData(), d.data().size());
    }
    void answer(const sslsim::RobotControlResponse& r)
    {
        const std::string bytes = r.SerializeAsString();
        m_socket.writeDatagram(bytes.data(), qint64(bytes.size()), m_sender, m_senderPort);
    }
    // Waits until a command datagram satisfies pred.
    bool until(const std::function<bool(const sslsim::RobotControl&)>& pred, int timeoutMs = 5000)
    {
        QElapsedTimer t;
        t.start();
        sslsim::RobotControl c;
        // Polls in 500 ms slices; a quiet slice or a command failing pred just tries again until
        // the overall timeout.
        while (t.elapsed() < timeoutMs)
            if (next(&c, 500) && pred(c)) return true;
        return false;
    }
    static bool allStanding(const sslsim::RobotControl& c)
    {
        // An empty command list does not count as standing, so a datagram with no robots never
        // passes for a stop.
        if (c.robot_commands_size() == 0) return false;
        for (const auto& r : c.robot_commands()) {
            const auto& v = r.move_command().local_velocity();
            if (v.forward() != 0 || v.left() != 0 || v.angular() != 0 || r.kick_speed() > 0) return false;
        }
        return true;
    }

private:
    QUdpSocket m_socket;
    QHostAddress m_sender;
    quint16 m_senderPort = 0;
};

TEST_F(Tacticor, CommandsTheSimulatorsRobotsAndStopsThemWithoutVision)
{
    FakeSimulator sim;
    FakeVision vision(kSimVision);
    startEngine(kSimYellowSettings, {"--sim-vision-port", QString::number(kSimVision), "--sim-yellow-port",
                                     QString::number(kSimYellow), "--roster", "absent.json"});
    // The expected address carries kSimYellow; the roster file does not exist in the scratch
    // directory.
    ASSERT_TRUE(outputContains("robot commands go to the simulator at 127.0.0.1:11302")) << output().constData();
    vision.start();

    // Open play: every robot of ours is commanded, at about 60 Hz, and some drive.
    referee(SSL_Referee::FORCE_START, 1);
    // Passes only a datagram commanding six robots with at least one planar speed above 0.2.
    ASSERT_TRUE(sim.until([](const sslsim::RobotControl& c) {
        if (c.robot_commands_size() != 6) return false;
        for (const auto& r : c.robot_commands())
            if (std::hypot(r.move_command().local_velocity().forward(), r.move_command().local_velocity().left()) > 0.2)
                return true;
        return false;
    })) << output().constData();
    int datagrams = 0;
    QElapsedTimer clock;
    clock.start();
    sslsim::RobotControl c;
    // Counts command datagrams over one second; next waits at most 200 ms each time.
    while (clock.elapsed() < 1000)
        if (sim.next(&c, 200)) ++datagrams;
    EXPECT_GE(datagrams, 20) << "commands keep coming"; // 60 expected; the machine may be busy

    // The simulator's complaint is logged once, not with every answer.
    sslsim::RobotControlResponse refused;
    auto* e = refused.add_errors();
    e->set_code("ROBOT_ID");
    e->set_message("robot 9: no such robot on the field");
    // The same refusal answers five consecutive commands; only one log line may result.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(sim.next(&c));
        sim.answer(refused);
    }
    ASSERT_TRUE(outputContains("the simulator refused a robot command: ROBOT_ID"));
    // The predicate never holds, so this is a plain 300 ms wait that gives any repeated log line
    // time to appear.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(output().count("the simulator refused a robot command"), 1);

    // HALT, sent again and again as referee boxes do: every robot stands, and it is logged once.
    for (int i = 0; i < 10; ++i) referee(SSL_Referee::HALT, 2);
    EXPECT_TRUE(sim.until(FakeSimulator::allStanding, 2000));
    ASSERT_TRUE(outputContains("referee #2: HALT"));
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(output().count("referee #2: HALT"), 1) << output().constData();

    // Vision gone: the last decision holds, and after a second the robots are stopped.
    referee(SSL_Referee::FORCE_START, 3);
    ASSERT_TRUE(sim.until([](const sslsim::RobotControl& control) { return !FakeSimulator::allStanding(control); }));
    vision.stop();
    clock.restart();
    EXPECT_TRUE(sim.until(FakeSimulator::allStanding, 4000));
    EXPECT_GE(clock.elapsed(), 700) << "not before the second is up";
    // Another standing datagram within a second shows the stop is repeated, not sent once.
    EXPECT_TRUE(sim.until(FakeSimulator::allStanding, 1000)) << "and the stop keeps going out";
    // Losing vision must not end the process.
    EXPECT_EQ(m_engine.state(), QProcess::Running);
}

// A console repeats its decision every 100 ms. When it is gone (killed), the
// robots must not play on under its last decision: after 2 s without any
// referee datagram they stand, and they play on once the repeats are back.
TEST_F(Tacticor, StandsWhileNobodyRefereesAndPlaysOnWhenTheRefereeIsBack)
{
    FakeSimulator sim;
    FakeVision vision(kSimVision);
    startEngine(kSimYellowSettings, {"--sim-vision-port", QString::number(kSimVision), "--sim-yellow-port",
                                     QString::number(kSimYellow), "--roster", "absent.json"});
    ASSERT_TRUE(outputContains("robot commands go to the simulator")) << output().constData();
    vision.start();
    QTimer console;
    // Every tick resends FORCE_START with counter 1, the same decision each time.
    QObject::connect(&console, &QTimer::timeout, [this] { referee(SSL_Referee::FORCE_START, 1); });
    console.start(100);
    auto playing = [](const sslsim::RobotControl& c) { return !FakeSimulator::allStanding(c); };
    ASSERT_TRUE(sim.until(playing)) << output().constData();
    // Still playing a while later: the repeats keep it going.
    waitUntil([] { return false; }, 2500);
    EXPECT_TRUE(sim.until(playing, 500)) << output().constData();
    EXPECT_FALSE(output().contains("no referee datagram")) << output().constData();

    // The console is killed.
    console.stop();
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(sim.until(FakeSimulator::allStanding, 5000)) << output().constData();
    // The standing must arrive between 1.5 s and 3 s after the console stopped.
    EXPECT_GE(clock.elapsed(), 1500) << "not before the 2 s are up";
    EXPECT_LE(clock.elapsed(), 3000);
    EXPECT_TRUE(sim.until(FakeSimulator::allStanding, 1000)) << "and they keep standing";
    EXPECT_EQ(output().count("no referee datagram for 2 s"), 1) << output().constData();

    // A console takes the match up again: the same decision repeated is enough.
    console.start(100);
    clock.restart();
    EXPECT_TRUE(sim.until(playing, 3000)) << output().constData();
    EXPECT_LE(clock.elapsed(), 1000);
    EXPECT_TRUE(outputContains("the referee is back -> open play"));
    // The same counter again must not log a second FORCE_START line.
    EXPECT_EQ(output().count("referee #1: FORCE_START"), 1) << "no new decision" << output().constData();
    EXPECT_EQ(m_engine.state(), QProcess::Running);
}

TEST_F(Tacticor, RealFieldDrivesTheRobotsThroughTheTransmitter)
{
    // The radio simulator's port 3 matches COM_NUM in the settings below, and the engine reads
    // vision on 11006 instead of the simulator port.
    RadioSimProcess radio(m_dir.path(), 3);
    ASSERT_TRUE(radio.start());
    FakeVision vision(11006);
    startEngine("<Tacticor><VisionConfig><ourTeam>y</ourTeam><ourSide>r</ourSide><isSimulation>0</isSimulation>"
                "</VisionConfig><CCommControl><COM_NUM>3</COM_NUM><COM_Freq>9</COM_Freq></CCommControl></Tacticor>",
                {"--serial-device", radio.devicePattern(), "--radio-settle-ms", "0", "--radio-version", "2016",
                 "--real-vision-port", "11006", "--console-config", "absent.json"});
    ASSERT_TRUE(outputContains("transmitter open on port 3")) << output().constData();
    vision.start();
    referee(SSL_Referee::STOP, 1);

    // One packet per robot of ours, addressed by robot number (vision id + 1).
    auto robotsAddressed = [&] {
        QSet<int> ids;
        for (const QByteArray& p : radio.received("command")) {
            if (p.size() != 25) continue;
            for (int bit = 0; bit < 8; ++bit) {
                if (quint8(p[2]) & (1 << bit)) ids.insert(bit + 1);
                if (quint8(p[1]) & (1 << bit)) ids.insert(bit + 9);
            }
        }
        return ids;
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            // Exactly robots 1 to 6, the six yellow vision ids 0 to 5 plus one; no robot beyond
            // them is addressed.
            return robotsAddressed() == QSet<int>({1, 2, 3, 4, 5, 6});
        },
        10000))
        << output().constData();
    // The robots near the ball move away from it: some packet carries a speed.
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const QByteArray& p : radio.received("command"))
                if (p.size() == 25 && (p[4] != 0 || p[5] != 0)) return true;
            return false;
        },
        10000));

    // What the engine sees goes to the console as vision records.
    EXPECT_TRUE(waitUntil([&] { return m_visionOut.hasPendingDatagrams(); }, 5000));
    EXPECT_EQ(m_engine.state(), QProcess::Running);
}

TEST_F(Tacticor, RealFieldWithoutATransmitterSaysSoAndKeepsRunning)
{
    startEngine("<Tacticor><VisionConfig><ourTeam>y</ourTeam><isSimulation>0</isSimulation></VisionConfig>"
                "<CCommControl><COM_NUM>7</COM_NUM><COM_Freq>9</COM_Freq></CCommControl></Tacticor>",
                {"--serial-device", m_dir.filePath("nothing%1"), "--console-config", "absent.json"});
    ASSERT_TRUE(outputContains("cannot open the transmitter on port 7")) << output().constData();
    referee(SSL_Referee::FORCE_START, 1);
    ASSERT_TRUE(outputContains("referee #1: FORCE_START"));
    // No FakeVision runs here, yet vision records must still come out.
    EXPECT_TRUE(waitUntil([&] { return m_visionOut.hasPendingDatagrams(); }, 5000)) << "the toy world still shows";
    // The engine must still run without a transmitter.
    EXPECT_EQ(m_engine.state(), QProcess::Running);
}

} // namespace
