// The field health on real sockets inside the test's network namespace:
// senders of our own on the vision and referee groups, and pwctl doctor
// listening to them.
#include "HealthFrames.h"
#include "TestSupport.h"
#include "health/FieldHealth.h"
#include "health/HealthListener.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The vision and referee multicast groups that every sender in this file writes to; the tests pick
// their own ports.
const QHostAddress kVisionGroup(QStringLiteral("224.5.23.2"));
const QHostAddress kRefereeGroup(QStringLiteral("224.5.23.1"));

// A sender bound to loopback, as a camera or a referee box would send.
struct Sender {
    QUdpSocket socket;
    Sender()
    {
        // Port 0 lets the system choose a free port, so each Sender has its own address and port,
        // and the health code tells senders apart by exactly that.
        socket.bind(QHostAddress(QHostAddress::LocalHost), 0);
        // Multicast leaves through the loopback interface, so the datagrams stay on this machine
        // and reach listeners joined there.
        socket.setMulticastInterface(QNetworkInterface::interfaceFromName(QStringLiteral("lo")));
    }
    QString name() const { return QStringLiteral("127.0.0.1:%1").arg(socket.localPort()); }
    void send(const std::string& bytes, const QHostAddress& to, quint16 port)
    {
        socket.writeDatagram(bytes.data(), qint64(bytes.size()), to, port);
    }
};

// Runs the event loop for ms, calling tick every periodMs.
void pump(int ms, int periodMs, const std::function<void(int)>& tick)
{
    // Tick n fires once the elapsed time reaches n*periodMs. Each pass calls at most one tick, so
    // after a stall the missed ticks run on the next passes until the count catches up. For
    // example, 2500 ms at 20 ms gives about 125 ticks, n from 0 to 124.
    QElapsedTimer t;
    t.start();
    int n = 0;
    while (t.elapsed() < ms) {
        if (t.elapsed() >= qint64(n) * periodMs) tick(n++);
        // Events are processed between ticks, so the listener's sockets are read while the senders
        // run; the 2 ms limit keeps each pass short.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    }
}

// Frames carry their capture time in seconds of wall time, the same clock the listener reads, so
// the measured delay stays near zero.
double wallSeconds() { return HealthListener::wallMs() / 1000.0; }

} // namespace

// Every sender is told apart by address and port: the cameras of one, the
// garbage of another, the console's own referee datagrams and a second
// referee, which fails with its address and port. A unicast datagram for an
// engine on the referee port stays the engine's.
TEST(HealthListener, SendersAreToldApartAndASecondRefereeFails)
{
    FieldHealth health;
    HealthListener listener(&health);
    QString why;
    // The listener joins the vision group on 41602 and the referee group on 41603, with no
    // interface named. A failure leaves its reason in why.
    ASSERT_TRUE(listener.listenVision(kVisionGroup.toString(), 41602, QString(), &why)) << why.toStdString();
    ASSERT_TRUE(listener.listenReferee(kRefereeGroup.toString(), 41603, QString(), &why)) << why.toStdString();
    QUdpSocket engine;
    // ShareAddress and ReuseAddressHint let this engine socket share the referee port with the
    // listener's socket, as an engine beside the console would.
    ASSERT_TRUE(engine.bind(QHostAddress::AnyIPv4, 41603, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint));

    Sender cameras, junk, own, other;
    // The console counts as a referee sender. Its own datagrams are recognized by source port
    // alone, whatever the address.
    health.referee().setConsoleSends(true);
    const quint16 ownPort = own.socket.localPort();
    health.referee().setOwnSender([ownPort](const QHostAddress&, quint16 port) { return port == ownPort; });

    const std::string stop = refereeDatagram(SSL_Referee::STOP);
    const std::string halt = refereeDatagram(SSL_Referee::HALT);
    // Every 20 ms each of two cameras sends one frame, about 50 per camera each second. Every
    // fifth tick, about every 100 ms, brings garbage, one STOP from the console's own sender and
    // one HALT from the other sender, sent both to the group and unicast. Over 2.5 s that is about
    // 25 of each.
    pump(2500, 20, [&](int n) {
        cameras.send(cameraDatagram(0, wallSeconds()), kVisionGroup, 41602);
        cameras.send(cameraDatagram(1, wallSeconds()), kVisionGroup, 41602);
        if (n % 5 == 0) {
            junk.send("not a vision packet", kVisionGroup, 41602);
            own.send(stop, kRefereeGroup, 41603);
            other.send(halt, kRefereeGroup, 41603);
            other.send(halt, QHostAddress::LocalHost, 41603); // unicast: the engine's
        }
    });
    // The report is taken at the listener's steady clock, so rates and silences are measured
    // against the time the datagrams were stamped with.
    const HealthReport r = health.report(HealthListener::steadyMs());

    // Three rows: cameras 0 and 1 from the same sender count apart, and the garbage sender gets a
    // row of its own.
    ASSERT_EQ(r.vision.size(), 3);
    for (const VisionRow& row : r.vision) {
        if (row.sender == junk.name()) {
            // Nothing from this sender decodes, so it has no camera id (-1) and is a warning, not
            // a failure.
            EXPECT_EQ(row.camera, -1);
            // About 25 garbage datagrams were sent; 20 leaves room for a slow machine.
            EXPECT_GE(row.undecodable, 20u);
            EXPECT_EQ(row.state, HealthState::Warning);
            continue;
        }
        EXPECT_EQ(row.sender, cameras.name());
        EXPECT_EQ(row.undecodable, 0u);
        EXPECT_GT(row.fps, 25) << row.reason.toStdString(); // 50 a second, on a busy machine
        EXPECT_LT(row.fps, 55) << row.reason.toStdString();
        EXPECT_TRUE(row.hasDelay);
        EXPECT_LT(std::abs(row.delayMs), 500);
    }
    // Only the other referee has a row: the console's own datagrams are counted apart, and the
    // unicast copies never reach the listener.
    ASSERT_EQ(r.referee.size(), 1);
    EXPECT_EQ(r.referee[0].sender, other.name());
    EXPECT_EQ(r.referee[0].lastCommand, QStringLiteral("HALT"));
    EXPECT_EQ(r.referee[0].state, HealthState::Failed);
    EXPECT_TRUE(r.referee[0].reason.contains(QStringLiteral("from %1").arg(other.name())))
        << r.referee[0].reason.toStdString();
    // The console's own STOPs are counted, about 25 of them, even though they make no row.
    EXPECT_GE(health.referee().ownDatagrams(), 20u);
    // Every unicast datagram reached the engine, not the health listener.
    int unicast = 0;
    // Drains what the engine socket received; it must hold the roughly 25 unicast HALTs.
    while (engine.hasPendingDatagrams()) {
        engine.receiveDatagram();
        ++unicast;
    }
    EXPECT_GE(unicast, 20);
}

// pwctl doctor: what it prints and how it exits.
TEST(PwctlDoctor, ReportsAndExits)
{
    // The configuration sets the vision group and port 41612 and the referee port 41613; the
    // referee group is left out, and the expected message names 224.5.23.1.
    QTemporaryDir dir;
    const QString config = dir.filePath("pitchwright_conf.json");
    {
        QFile f(config);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"vision_communication\":{\"raw_vision_host\":\"224.5.23.2\",\"raw_vision_port\":41612},"
                "\"referee_communication\":{\"udp_port\":41613},"
                // This test's sender is a timer of a busy machine, no camera.
                "\"health\":{\"vision_gap_warning_ms\":1000}}");
    }
    // One run of pwctl doctor: how many referee senders and whether a camera sends, the exit code
    // it must give, and a part of the "failed" text.
    struct Case {
        const char* name;
        int referees;
        bool cameras;
        int code;
        const char* failedPart; // in "failed"; empty: none failed
    };
    // The run passes (0) with one referee and a camera. It fails (1) with a second referee, and
    // also when nothing arrives at all, though nothing is named as failed then.
    const Case cases[] = {
        {"one referee and cameras", 1, true, 0, ""},
        {"two referees", 2, true, 1, "Another referee is sending on 224.5.23.1:41613"},
        {"nothing at all", 0, false, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess doctor;
        // Doctor listens for 2 s and prints its report as JSON on standard output.
        doctor.start(builtProgram("pwctl"), {"doctor", "--seconds", "2", "--json", "--config", config});
        ASSERT_TRUE(doctor.waitForStarted());
        Sender camera, a, b;
        const std::string stop = refereeDatagram(SSL_Referee::STOP);
        // The senders run 2.3 s, a little past the doctor's 2 s. The camera sends every 16 ms
        // (about 60 frames a second), and the referees every sixth tick, about every 96 ms.
        pump(2300, 16, [&](int n) {
            if (c.cameras) camera.send(cameraDatagram(0, wallSeconds()), kVisionGroup, 41612);
            if (n % 6 == 0) {
                if (c.referees >= 1) a.send(stop, kRefereeGroup, 41613);
                if (c.referees >= 2) b.send(stop, kRefereeGroup, 41613);
            }
        });
        // It may have ended while the senders ran.
        ASSERT_TRUE(doctor.state() == QProcess::NotRunning || doctor.waitForFinished(10000));
        const QByteArray out = doctor.readAllStandardOutput();
        EXPECT_EQ(doctor.exitCode(), c.code) << out.toStdString() << doctor.readAllStandardError().toStdString();
        const QJsonObject o = QJsonDocument::fromJson(out).object();
        ASSERT_TRUE(o.contains("vision") && o.contains("referee") && o.contains("warnings") && o.contains("failed"));
        // Each referee sender is its own row, so the count matches the number of senders.
        EXPECT_EQ(o.value("referee").toArray().size(), c.referees);
        EXPECT_EQ(o.value("vision").toArray().size(), c.cameras ? 1 : 0);
        const QString failed = QJsonDocument(o.value("failed").toArray()).toJson();
        // An empty failedPart means no failure may be listed.
        if (*c.failedPart) {
            EXPECT_TRUE(failed.contains(QLatin1String(c.failedPart))) << failed.toStdString();
            // Sender b is the one that started second, and it is named in the failure.
            EXPECT_TRUE(failed.contains(b.name())) << failed.toStdString();
        } else {
            EXPECT_TRUE(o.value("failed").toArray().isEmpty()) << failed.toStdString();
        }
        if (c.cameras) {
            const QJsonObject cam = o.value("vision").toArray().at(0).toObject();
            EXPECT_EQ(cam.value("sender").toString(), camera.name());
            EXPECT_EQ(cam.value("camera").toInt(), 0);
        }
    }
}

TEST(PwctlDoctor, ArgumentConfigurationAndNetworkErrors)
{
    QTemporaryDir dir;
    // A unicast vision host with no port set: doctor cannot join it as a group and names the
    // default port 10002.
    const QString noGroup = dir.filePath("nogroup.json");
    {
        QFile f(noGroup);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{\"vision_communication\":{\"raw_vision_host\":\"127.0.0.1\"}}");
    }
    struct Case {
        QStringList args;
        int code;
        const char* errPart;
    };
    // Exit codes by kind of error: 2 for bad arguments, 3 for an unreadable configuration, 4 when
    // it cannot listen. Each also prints a matching text on standard error.
    const Case cases[] = {
        {{"--seconds", "0"}, 2, "--seconds"},
        {{"--seconds", "x"}, 2, "--seconds"},
        {{"--loud"}, 2, "unexpected argument"},
        {{"--config", dir.filePath("missing.json")}, 3, "cannot read configuration"},
        {{"--config", noGroup, "--seconds", "0.2"}, 4, "cannot listen: 127.0.0.1:10002 is no multicast group"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        // Each run is limited to 20 s, and its exit code and both output streams are collected.
        const ProgramRun run = runProgram(builtProgram("pwctl"), QStringList{"doctor"} + c.args, dir.path(), 20000);
        EXPECT_EQ(run.code, c.code);
        EXPECT_TRUE(run.err.contains(QLatin1String(c.errPart))) << run.err.toStdString();
    }
    // The program's help lists the doctor command with its options.
    const ProgramRun help = runProgram(builtProgram("pwctl"), {"--help"}, dir.path(), 20000);
    EXPECT_TRUE(help.out.contains(QLatin1String("doctor [--seconds S] [--json] [--config FILE]")));
}
