/*
 * Checks how RefereeCommandSender turns a numeric selector and the page's team values into an
 * SSL_Referee message, and how it delivers that message. The first tests call buildCommand
 * directly and inspect the message: the command per selector, counters shared across senders, team
 * info and ball placement. Later tests send real UDP datagrams to loopback sockets on fixed 414xx
 * ports and decode them with receive(). These cover destination choice, multicast time-to-live,
 * failures, debug and log lines, and repeats. The RefereeSender fixture resets the shared counters
 * before each test so expected counter values start from 1; the PwctlReferee tests run the built
 * pwctl program as a separate process.
 */
#include "TestSupport.h"
#include "base/Logger.h"
#include "match/RefereeCommandSender.h"

#include <QFile>
#include <QNetworkDatagram>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// The values are name, score, red cards and yellow cards, in that order;
// TeamInfoCarriesThePagesValues reads them back as score 2, red cards 1 and yellow cards 3.
const RefereeTeamValues kYellow{"yellow", 2, 1, 3};
const RefereeTeamValues kBlue{"blue", 0, 0, 1};

// Only host and port are set; every other RefereeChannel field keeps its default.
RefereeChannel channel(int port, const QString& host = "127.0.0.1")
{
    RefereeChannel c;
    c.refereeHost = host;
    c.refereePort = port;
    return c;
}

// Reads one datagram and decodes it as SSL_Referee.
bool receive(QUdpSocket& socket, SSL_Referee* msg)
{
    // A datagram may already be queued, so the socket is checked before waiting up to 3000 ms;
    // false if nothing arrives in time.
    if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(3000)) return false;
    // The buffer is sized to the next pending datagram, so one read takes exactly one whole
    // datagram.
    QByteArray d(int(socket.pendingDatagramSize()), '\0');
    socket.readDatagram(d.data(), d.size());
    return msg->ParseFromArray(d.constData(), d.size());
}

// Collects the debug output written while it lives.
class DebugCapture
{
public:
    DebugCapture()
    {
        lines().clear();
        // The previous handler is kept so the destructor can restore it; lines are cleared first
        // so old output is not reported.
        m_previous = qInstallMessageHandler(&DebugCapture::handle);
    }
    ~DebugCapture() { qInstallMessageHandler(m_previous); }
    QStringList take()
    {
        const QStringList taken = lines();
        lines().clear();
        return taken;
    }

private:
    static QStringList& lines()
    {
        // One list for the whole process, because the handler is a plain function with no object
        // to store lines in.
        static QStringList l;
        return l;
    }
    static void handle(QtMsgType type, const QMessageLogContext&, const QString& text)
    {
        // Only debug messages are kept; warnings and the rest are dropped, so take() returns
        // exactly the debug lines.
        if (type == QtDebugMsg) lines() << text;
    }
    QtMessageHandler m_previous;
};

class RefereeSender : public ::testing::Test
{
protected:
    // The counters are shared by every sender in the process, so each test resets them and sees
    // its first message numbered 1.
    void SetUp() override { RefereeCommandSender::resetCountersForTests(); }
};

// A configuration for pwctl that sends referee datagrams to 127.0.0.1:PORT.
QString refereeConfig(const QTemporaryDir& dir, int port)
{
    const QString path = dir.filePath("match.json");
    QFile conf(path);
    // If the file cannot be opened, the path is still returned and pwctl fails to read it, which
    // the test then reports.
    if (conf.open(QIODevice::WriteOnly))
        conf.write(QStringLiteral("{\"referee_communication\":{\"udp_host\":\"127.0.0.1\",\"udp_port\":%1}}")
                       .arg(port)
                       .toUtf8());
    return path;
}

} // namespace

TEST_F(RefereeSender, SelectorsMapToCommandsAndStages)
{
    // Selectors come in bands: 0 to 3 are controls, the 10s are yellow's commands, the 20s blue's,
    // 30 to 33 goals, and 49 is a halt after the game. Every other value builds nothing.
    struct Case {
        int selector;
        int command; // -1: sends nothing
    } cases[] = {
        {0, SSL_Referee::NORMAL_START},
        {1, SSL_Referee::STOP},
        {2, SSL_Referee::FORCE_START},
        {3, SSL_Referee::HALT},
        {10, SSL_Referee::PREPARE_KICKOFF_YELLOW},
        {11, SSL_Referee::DIRECT_FREE_YELLOW},
        {12, SSL_Referee::INDIRECT_FREE_YELLOW},
        {13, SSL_Referee::PREPARE_PENALTY_YELLOW},
        {14, SSL_Referee::TIMEOUT_YELLOW},
        {17, SSL_Referee::BALL_PLACEMENT_YELLOW},
        {20, SSL_Referee::PREPARE_KICKOFF_BLUE},
        {21, SSL_Referee::DIRECT_FREE_BLUE},
        {22, SSL_Referee::INDIRECT_FREE_BLUE},
        {23, SSL_Referee::PREPARE_PENALTY_BLUE},
        {24, SSL_Referee::TIMEOUT_BLUE},
        {27, SSL_Referee::BALL_PLACEMENT_BLUE},
        {30, SSL_Referee::GOAL_YELLOW},
        {31, SSL_Referee::GOAL_YELLOW},
        {32, SSL_Referee::GOAL_BLUE},
        {33, SSL_Referee::GOAL_BLUE},
        {49, SSL_Referee::HALT},
        {4, -1},
        {9, -1},
        {18, -1},
        {29, -1},
        {34, -1},
        {48, -1},
        {50, -1},
        {1000, -1},
    };
    RefereeCommandSender sender;
    // Counts only the messages actually built, to show that refused selectors do not use up a
    // counter value.
    quint32 counter = 0;
    for (const Case& c : cases) {
        SSL_Referee msg;
        const bool built = sender.buildCommand(c.selector, kYellow, kBlue, QPointF(), &msg);
        ASSERT_EQ(built, c.command >= 0) << c.selector;
        if (!built) continue;
        ++counter;
        EXPECT_EQ(int(msg.command()), c.command) << c.selector;
        // No match values are passed, so the stage is NORMAL_FIRST_HALF_PRE for every selector
        // except 49, which carries POST_GAME.
        EXPECT_EQ(msg.stage(), c.selector == 49 ? SSL_Referee::POST_GAME : SSL_Referee::NORMAL_FIRST_HALF_PRE)
            << c.selector;
        // Unused selectors count nothing: the counters stay gap-free.
        EXPECT_EQ(msg.command_counter(), counter) << c.selector;
        EXPECT_TRUE(msg.IsInitialized()) << c.selector;
    }
}

TEST_F(RefereeSender, CountersAreProcessWideAndStartAtOne)
{
    // Two senders share one counter: a's message is numbered 1 and b's 2, even though b has never
    // sent before.
    RefereeCommandSender a, b;
    SSL_Referee first, second;
    ASSERT_TRUE(a.buildCommand(1, kYellow, kBlue, QPointF(), &first));
    ASSERT_TRUE(b.buildCommand(3, kYellow, kBlue, QPointF(), &second));
    EXPECT_EQ(first.packet_timestamp(), 1u);
    EXPECT_EQ(first.command_counter(), 1u);
    // After the reset, the first command's timestamp also equals 1, the same as its counter.
    EXPECT_EQ(first.command_timestamp(), 1u);
    EXPECT_EQ(second.packet_timestamp(), 2u);
    EXPECT_EQ(second.command_counter(), 2u);
}

TEST_F(RefereeSender, TeamInfoCarriesThePagesValues)
{
    RefereeCommandSender sender;
    SSL_Referee msg;
    // Selector 30 is a yellow goal, but the score sent is the page's value of 2; the sender does
    // not add the goal itself.
    ASSERT_TRUE(sender.buildCommand(30, kYellow, kBlue, QPointF(), &msg));
    EXPECT_EQ(msg.yellow().name(), "yellow");
    EXPECT_EQ(msg.yellow().score(), 2u);
    EXPECT_EQ(msg.yellow().red_cards(), 1u);
    EXPECT_EQ(msg.yellow().yellow_cards(), 3u);
    EXPECT_EQ(msg.yellow().yellow_card_times_size(), 0);
    EXPECT_EQ(msg.yellow().timeouts(), 0u);
    // Timeouts and goalkeeper are reported as 0, whatever the page shows.
    EXPECT_EQ(msg.yellow().goalkeeper(), 0u);
    EXPECT_FALSE(msg.yellow().has_foul_counter());
    EXPECT_EQ(msg.blue().name(), "blue");
    EXPECT_EQ(msg.blue().yellow_cards(), 1u);
    EXPECT_FALSE(msg.has_designated_position());
    EXPECT_FALSE(msg.has_stage_time_left());
    EXPECT_FALSE(msg.has_next_command());
}

TEST_F(RefereeSender, PlacementCarriesPositionAndOnlyThatTeamMayPlace)
{
    RefereeCommandSender sender;
    SSL_Referee msg;
    // Selector 27 is blue's placement; the given point travels as the designated position.
    ASSERT_TRUE(sender.buildCommand(27, kYellow, kBlue, QPointF(-35.5, 120), &msg));
    EXPECT_EQ(msg.command(), SSL_Referee::BALL_PLACEMENT_BLUE);
    ASSERT_TRUE(msg.has_designated_position());
    EXPECT_FLOAT_EQ(msg.designated_position().x(), -35.5f);
    EXPECT_FLOAT_EQ(msg.designated_position().y(), 120.0f);
    EXPECT_TRUE(msg.blue().can_place_ball());
    EXPECT_FALSE(msg.yellow().can_place_ball());
    // The sender also remembers which team may place, for later queries.
    EXPECT_TRUE(sender.blueCanPlaceBall());

    // The next command that is not a placement clears the position and both teams' permission, in
    // the message and in the sender.
    ASSERT_TRUE(sender.buildCommand(0, kYellow, kBlue, QPointF(), &msg));
    EXPECT_FALSE(msg.blue().can_place_ball());
    EXPECT_FALSE(msg.yellow().can_place_ball());
    EXPECT_FALSE(msg.has_designated_position());
    EXPECT_FALSE(sender.blueCanPlaceBall());
}

TEST_F(RefereeSender, DestinationFollowsEnvironmentAndMsMode)
{
    struct Case {
        int envir;
        bool ms;
        const char* host;
    } cases[] = {
        {2, false, "127.0.0.1"},                          // real field, configured host ignored
        {2, true, "224.5.23.1"}, {1, false, "127.0.0.5"}, // simulator: configured host
        {1, true, "127.0.0.5"},  {0, false, "127.0.0.5"},
    };
    RefereeCommandSender sender(channel(10003, "127.0.0.5"));
    for (const Case& c : cases) {
        sender.setEnvironment(c.envir);
        sender.setMsMode(c.ms);
        EXPECT_EQ(sender.destination().host, QHostAddress(QString::fromLatin1(c.host))) << c.envir << c.ms;
        EXPECT_EQ(sender.destination().port, 10003) << c.envir << c.ms;
    }
}

// Over the wire (network namespace): unicast and the M-S multicast group.
TEST_F(RefereeSender, DatagramsDecodeOnTheReceivingSide)
{
    QUdpSocket unicast;
    ASSERT_TRUE(unicast.bind(QHostAddress::LocalHost, 41403));
    QUdpSocket group;
    // ShareAddress lets other sockets bind the same group port; the socket then joins the group to
    // receive its datagrams.
    ASSERT_TRUE(group.bind(QHostAddress::AnyIPv4, 41404, QUdpSocket::ShareAddress));
    ASSERT_TRUE(group.joinMulticastGroup(QHostAddress("224.5.23.1")));

    RefereeCommandSender sender(channel(41403));
    sender.setEnvironment(1);
    // Selector 17 is yellow's placement at (10, -20).
    ASSERT_TRUE(sender.sendCommand(17, kYellow, kBlue, QPointF(10, -20)));
    SSL_Referee msg;
    ASSERT_TRUE(receive(unicast, &msg));
    EXPECT_EQ(msg.command(), SSL_Referee::BALL_PLACEMENT_YELLOW);
    EXPECT_FLOAT_EQ(msg.designated_position().x(), 10.0f);
    EXPECT_FLOAT_EQ(msg.designated_position().y(), -20.0f);
    EXPECT_TRUE(msg.yellow().can_place_ball());
    // lastSize reports the byte length of the last datagram, equal to the decoded message's
    // encoded size.
    EXPECT_EQ(sender.lastSize(), int(msg.ByteSizeLong()));

    RefereeChannel mc = channel(41404);
    // The multicast interface is set to loopback, so the group datagram is sent out on loopback,
    // where the receiving socket is listening.
    mc.multicastInterface = "127.0.0.1";
    RefereeCommandSender ms(mc);
    ms.setEnvironment(2);
    ms.setMsMode(true);
    ASSERT_TRUE(ms.sendCommand(49, kYellow, kBlue));
    ASSERT_TRUE(receive(group, &msg));
    EXPECT_EQ(msg.command(), SSL_Referee::HALT);
    EXPECT_EQ(msg.stage(), SSL_Referee::POST_GAME);
    // The counter is 2 because this second sender shares the count with the first one in the same
    // test.
    EXPECT_EQ(msg.command_counter(), 2u);
}

// The console's multicast referee datagrams leave with the configured
// time-to-live (2 by default, so a lab with a router still gets them), and
// the ports of the sending sockets are known, for the field health to tell
// them from another referee's.
TEST_F(RefereeSender, MulticastLeavesWithTheConfiguredTimeToLive)
{
    struct Case {
        int configured; // 0: the default
        int expected;
    };
    // A configured value of 0 leaves multicastTtl unset, which must give 2; every other value must
    // be used as it is.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 2}, Case{5, 5}}) {
        SCOPED_TRACE(c.configured);
        QUdpSocket group;
        // Bound to the group address itself, so only datagrams sent to that group arrive here.
        ASSERT_TRUE(group.bind(QHostAddress("224.5.23.1"), 41405, QUdpSocket::ShareAddress));
        ASSERT_TRUE(group.joinMulticastGroup(QHostAddress("224.5.23.1")));
        RefereeChannel mc = channel(41405);
        if (c.configured) mc.multicastTtl = c.configured;
        RefereeCommandSender sender(mc);
        sender.setEnvironment(2);
        sender.setMsMode(true);
        // localPort is 0 until the first send, so a sender that has not yet sent has no port to
        // claim.
        EXPECT_EQ(sender.localPort(), 0);
        ASSERT_TRUE(sender.sendCommand(1, kYellow, kBlue));
        EXPECT_EQ(sender.multicastTtl(), c.expected);
        ASSERT_TRUE(group.waitForReadyRead(3000));
        const QNetworkDatagram d = group.receiveDatagram();
        // The datagram's source port equals localPort, which is what lets isOwnPort tell this
        // console's datagrams from another referee's.
        EXPECT_EQ(d.senderPort(), int(sender.localPort()));
        EXPECT_TRUE(RefereeCommandSender::isOwnPort(sender.localPort()));
    }
    QUdpSocket stranger;
    ASSERT_TRUE(stranger.bind(QHostAddress(QHostAddress::LocalHost), 0));
    EXPECT_FALSE(RefereeCommandSender::isOwnPort(stranger.localPort()));
    // Port 0 is never counted as one of the sender's own.
    EXPECT_FALSE(RefereeCommandSender::isOwnPort(0));
}

TEST_F(RefereeSender, UnusedSelectorSendsNothing)
{
    QUdpSocket unicast;
    ASSERT_TRUE(unicast.bind(QHostAddress::LocalHost, 41405));
    RefereeCommandSender sender(channel(41405));
    // 5 and 50 are unused selectors: sendCommand returns false, and the 200 ms wait shows nothing
    // went out.
    EXPECT_FALSE(sender.sendCommand(5, kYellow, kBlue));
    EXPECT_FALSE(sender.sendCommand(50, kYellow, kBlue));
    EXPECT_FALSE(unicast.waitForReadyRead(200));
}

TEST_F(RefereeSender, UnsendableDestinationReportsFailure)
{
    // In environment 1 the configured host is used, and "not-an-address" cannot be sent to, so
    // sendCommand reports failure.
    RefereeCommandSender sender(channel(10003, "not-an-address"));
    sender.setEnvironment(1);
    EXPECT_FALSE(sender.sendCommand(1, kYellow, kBlue));
}

TEST_F(RefereeSender, DebugOutputNamesTheOutcome)
{
    QUdpSocket unicast;
    ASSERT_TRUE(unicast.bind(QHostAddress::LocalHost, 41407));
    RefereeCommandSender sender(channel(41407));
    sender.setEnvironment(1);
    struct Case {
        int selector;
        QStringList debug;
    } cases[] = {
        {1, {"Send cmd successfully"}},
        {4, {"cmd < 10, Default"}},
        {9, {"cmd < 10, Default"}},
        {18, {"CMD < 30, Default"}},
        {19, {"CMD < 30, Default"}},
        {28, {"CMD < 30, Default"}},
        {29, {"CMD < 30, Default"}},
        {34, {"CMD < 50, Default"}},
        {48, {"CMD < 50, Default"}},
        {15, {}},
        {16, {}},
        {25, {}},
        {26, {}},
        {-1, {}},
        {50, {}},
    };
    // Capture begins after the sender is built, and take() empties the list, so each case sees
    // only its own lines.
    DebugCapture capture;
    for (const Case& c : cases) {
        sender.sendCommand(c.selector, kYellow, kBlue);
        EXPECT_EQ(capture.take(), c.debug) << c.selector;
    }
}

TEST_F(RefereeSender, FailedSendWritesTheWarningLine)
{
    QTemporaryDir dir;
    Logger* log = Logger::instance();
    log->resetForTests();
    log->setLevel(LOG_WARN);
    log->setTimePrefix(false);
    log->setAutoNewline(true);
    // The log file is closed after each write, so its contents are complete when the test reads
    // it.
    log->setCloseImmediately(true);
    log->setFileName(dir.filePath("referee.log"));

    RefereeCommandSender sender(channel(10003, "not-an-address"));
    sender.setEnvironment(1);
    DebugCapture capture;
    EXPECT_FALSE(sender.sendCommand(1, kYellow, kBlue));
    EXPECT_EQ(capture.take(), QStringList{"Send cmd failed!"});
    // The logger is reset before the file is read back, so the test reads the file only after the
    // logger is done with it.
    log->resetForTests();

    QFile file(dir.filePath("referee.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("WARN RefereeCommandSender::sendCMD(): "
                                         "*****************Send Command failed*******************\n"));
}

// A repeat keeps the decision (command, counter, timestamps, placement) and
// takes the match's current state; the recording hook sees a repeat only
// when it says something new.
TEST_F(RefereeSender, RepeatKeepsTheDecisionAndCarriesTheCurrentState)
{
    QUdpSocket rx;
    ASSERT_TRUE(rx.bind(QHostAddress::LocalHost, 41408));
    RefereeCommandSender sender(channel(41408));
    sender.setEnvironment(1);
    QList<QByteArray> recorded;
    sender.setSentHook([&](const QByteArray& d) { recorded << d; });
    // Before anything has been sent there is no decision to repeat, so resendLast returns false.
    EXPECT_FALSE(sender.resendLast(kYellow, kBlue, RefereeMatchValues())) << "nothing to repeat yet";

    RefereeMatchValues firstHalf;
    firstHalf.stage = SSL_Referee::NORMAL_FIRST_HALF;
    firstHalf.hasStageTimeLeft = true;
    // 300000000 microseconds is 300 s left in the first half.
    firstHalf.stageTimeLeftUs = 300000000;
    ASSERT_TRUE(sender.sendCommand(17, kYellow, kBlue, QPointF(5, 6), firstHalf));
    // An identical repeat: the same bytes are sent, but the hook is not called.
    ASSERT_TRUE(sender.resendLast(kYellow, kBlue, firstHalf));
    RefereeTeamValues scored = kBlue;
    scored.score = 1;
    firstHalf.stageTimeLeftUs = 299000000;
    // Blue now has 1 goal and 299 s are left, so this repeat differs and is recorded.
    ASSERT_TRUE(sender.resendLast(kYellow, scored, firstHalf));

    SSL_Referee decision, same, changed;
    ASSERT_TRUE(receive(rx, &decision));
    ASSERT_TRUE(receive(rx, &same));
    ASSERT_TRUE(receive(rx, &changed));
    EXPECT_EQ(same.SerializeAsString(), decision.SerializeAsString());
    EXPECT_EQ(changed.command(), SSL_Referee::BALL_PLACEMENT_YELLOW);
    // The repeat keeps the decision's counter and both timestamps, so a receiver sees the same
    // command, not a new one.
    EXPECT_EQ(changed.command_counter(), decision.command_counter());
    EXPECT_EQ(changed.command_timestamp(), decision.command_timestamp());
    EXPECT_EQ(changed.packet_timestamp(), decision.packet_timestamp());
    EXPECT_FLOAT_EQ(changed.designated_position().x(), 5.0f);
    EXPECT_TRUE(changed.yellow().can_place_ball());
    EXPECT_EQ(changed.blue().score(), 1u);
    EXPECT_EQ(changed.stage_time_left(), 299000000);
    // Two hook calls: the decision and the changed repeat; the identical repeat is skipped.
    EXPECT_EQ(recorded.size(), 2) << "the decision and the repeat that changed";
}

// pwctl referee 17 --x 10 --y -20, decoded with protobuf.
TEST(PwctlReferee, SendsAPlacementADecoderReads)
{
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 41406));
    QTemporaryDir dir;
    const QString confPath = refereeConfig(dir, 41406);

    const ProgramRun run =
        runProgram(builtProgram("pwctl"),
                   {"referee", "17", "--x", "10", "--y", "-20", "--envir", "simu", "--config", confPath}, dir.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("127.0.0.1:41406"));
    SSL_Referee msg;
    ASSERT_TRUE(receive(socket, &msg));
    EXPECT_EQ(msg.command(), SSL_Referee::BALL_PLACEMENT_YELLOW);
    EXPECT_FLOAT_EQ(msg.designated_position().x(), 10.0f);
    EXPECT_FLOAT_EQ(msg.designated_position().y(), -20.0f);
    EXPECT_TRUE(msg.yellow().can_place_ball());
    EXPECT_FALSE(msg.blue().can_place_ball());

    struct Case {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{"referee"}, 2},
        {{"referee", "abc"}, 2},
        {{"referee", "5"}, 2},
        {{"referee", "1", "--x"}, 2},
        {{"referee", "1", "--envir", "moon"}, 2},
        {{"referee", "1", "--config", dir.filePath("missing.json")}, 3},
        {{"referee", "1", "--seconds", "x"}, 2},
        {{"referee", "1", "--seconds", "1", "--resend-ms", "-5"}, 2},
        {{"referee", "1", "--seconds", "1", "--resend-ms", "70000"}, 2},
    };
    for (const Case& c : cases) {
        const ProgramRun r = runProgram(builtProgram("pwctl"), c.args, dir.path());
        EXPECT_EQ(r.code, c.exitCode) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(' ').toStdString();
    }
}

// The repeat rule without the page: the decision, then the same bytes again
// every period until the time is up.
TEST(PwctlReferee, RepeatsTheSameDatagramForTheGivenSeconds)
{
    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 41407));
    QTemporaryDir dir;
    const QString confPath = refereeConfig(dir, 41407);

    // Selector 3 is HALT, repeated every 50 ms for 1 s.
    const ProgramRun run = runProgram(
        builtProgram("pwctl"),
        {"referee", "3", "--envir", "simu", "--resend-ms", "50", "--seconds", "1", "--config", confPath}, dir.path());
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.contains("every 50 ms over 1 s")) << run.out.toStdString();

    std::vector<QByteArray> copies;
    // Keeps reading until 200 ms pass with no datagram, which collects every copy pwctl sent.
    while (socket.hasPendingDatagrams() || socket.waitForReadyRead(200)) {
        QByteArray d(int(socket.pendingDatagramSize()), '\0');
        socket.readDatagram(d.data(), d.size());
        copies.push_back(d);
    }
    // The exact count depends on timing, so only a lower bound of 4 is checked.
    ASSERT_GE(copies.size(), 4u) << "the decision and some repeats";
    // Every repeat is byte-identical to the first, counter and timestamps included.
    for (const QByteArray& c : copies) EXPECT_EQ(c, copies.front());
    SSL_Referee msg;
    ASSERT_TRUE(msg.ParseFromArray(copies.front().constData(), copies.front().size()));
    EXPECT_EQ(msg.command(), SSL_Referee::HALT);
}

// A 100 kB --yellow-name used to fail as a network error (exit 4) after the
// datagram was refused; names are checked with the other arguments.
TEST(PwctlReferee, TeamNamesAreOneShortLine)
{
    // Exactly 32 characters is accepted, and so is an empty name.
    EXPECT_TRUE(RefereeCommandSender::teamNameProblem(QString(32, 'a')).isEmpty());
    EXPECT_TRUE(RefereeCommandSender::teamNameProblem(QString()).isEmpty());

    QUdpSocket socket;
    ASSERT_TRUE(socket.bind(QHostAddress::LocalHost, 41409));
    QTemporaryDir dir;
    const QString confPath = refereeConfig(dir, 41409);
    // 12 CJK characters plus 20 x make 32 QString characters, though 56 bytes in UTF-8. Its
    // acceptance shows the limit counts characters, not bytes.
    const QString chinese = QString::fromUtf8("北京理工大学机器人足球队") + QString(20, 'x'); // 32 characters
    const struct {
        const char* option;
        QString name;
        int exitCode;
        const char* message;
    } cases[] = {
        {"--yellow-name", QString(100000, 'a'), 2,
         "--yellow-name is 100000 characters long; a team name has at most 32"},
        {"--blue-name", QString(33, 'b'), 2, "--blue-name is 33 characters long; a team name has at most 32"},
        {"--blue-name", "Zoo\nbots", 2, "--blue-name holds the control character U+000A; a team name is one line"},
        {"--yellow-name", QString("Zoo") + QChar(0x7f), 2, "control character U+007F"},
        {"--yellow-name", QString(32, 'y'), 0, ""},
        {"--blue-name", chinese, 0, ""},
    };
    for (const auto& c : cases) {
        // Labels each case with its option and the name's length, since printing a
        // 100000-character name would bury the output.
        SCOPED_TRACE(c.option + std::to_string(c.name.size()));
        const ProgramRun run =
            runProgram(builtProgram("pwctl"),
                       {"referee", "1", "--envir", "simu", "--config", confPath, c.option, c.name}, dir.path());
        EXPECT_EQ(run.code, c.exitCode) << run.err.left(300).toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.left(300).toStdString();
        SSL_Referee msg;
        // Refused names stop here; receive is only tried when pwctl accepted the name.
        if (c.exitCode != 0) continue;
        ASSERT_TRUE(receive(socket, &msg));
        const bool yellow = QByteArray(c.option) == "--yellow-name";
        EXPECT_EQ(QString::fromStdString(yellow ? msg.yellow().name() : msg.blue().name()), c.name);
    }
    // Each accepted name's datagram was read in the loop, so anything still queued would have come
    // from a refused one.
    EXPECT_FALSE(socket.hasPendingDatagrams()) << "a refused name sends nothing";
}
