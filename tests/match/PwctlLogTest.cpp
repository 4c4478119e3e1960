// pwctl log-info, pwctl replay of official game logs and pwctl record
// --format ssl-log, run as the operator would, against sockets in the test's
// own network namespace.
#include "recording/SslLogSummary.h"

#include "SslLogTestSupport.h"
#include "TestSupport.h"

#include "referee.pb.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkInterface>
#include <QProcess>
#include <QThread>
#include <QUdpSocket>
#include <algorithm>
#include <arpa/inet.h>
#include <cstring>
#include <limits>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

using testlog::Rec;

namespace {

// Fixed ports that the tests bind on loopback. writeConfig puts kRawPort in raw_vision_port,
// kRecordPort in the vision udp_port and kRefereePort in the referee udp_port, so each test binds
// the port whose traffic it checks.
const quint16 kRawPort = 54511;
const quint16 kRecordPort = 54512;
const quint16 kRefereePort = 54513;

// With onlyForReferee true, the replay tests read wrapper packets on kRawPort. With false, they
// read 196-byte records on kRecordPort. record --format ssl-log refuses the false case.
void writeConfig(const ScopedWorkDir& dir, bool onlyForReferee)
{
    dir.write("pitchwright_conf.json",
              QStringLiteral("{\"vision_communication\":{\"udp_host\":\"127.0.0.1\",\"udp_port\":%1,"
                             "\"raw_vision_host\":\"224.5.23.2\",\"raw_vision_port\":%2},"
                             "\"referee_communication\":{\"udp_host\":\"127.0.0.1\",\"udp_port\":%3},"
                             "\"monitor\":{\"only_for_referee\":%4}}")
                  .arg(kRecordPort)
                  .arg(kRawPort)
                  .arg(kRefereePort)
                  .arg(onlyForReferee ? "true" : "false")
                  .toUtf8());
}

// Stdout and stderr are merged, so a test can search one buffer for any message. After 60 s the
// process is killed and -1 is returned, which differs from the exit codes 0, 1, 2 and 3 that the
// tests expect.
int runPwctl(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(builtProgram("pwctl"), args);
    if (!p.waitForFinished(60000)) {
        p.kill();
        return -1;
    }
    // The output is read only after pwctl exits, so this call blocks for the whole run. Any
    // receiving socket must be bound before the call, and its datagrams are read afterwards from
    // the socket buffer.
    if (output) *output = p.readAll();
    return p.exitCode();
}

// atUs is in microseconds. In receive() it is counted from the start of the clock passed in. In
// StampedReceiver it is the kernel's wall clock, or -1 when no stamp came.
struct Arrival {
    qint64 atUs;
    QByteArray bytes;
};

// Reads datagrams with their arrival time until `count` came or time is up.
std::vector<Arrival> receive(QUdpSocket& rx, size_t count, const QElapsedTimer& clock, int timeoutMs = 20000)
{
    std::vector<Arrival> got;
    // The timeout is measured from the clock's start, not from this call. Two calls that share one
    // clock with 5000 ms each share those 5 s.
    while (got.size() < count && clock.elapsed() < timeoutMs) {
        // Waits in 50 ms slices, so the count and the timeout are checked again after each quiet
        // slice.
        if (!rx.hasPendingDatagrams() && !rx.waitForReadyRead(50)) continue;
        // Drains every datagram already queued, so more than count entries can be returned.
        while (rx.hasPendingDatagrams()) {
            QByteArray d(int(rx.pendingDatagramSize()), '\0');
            rx.readDatagram(d.data(), d.size());
            // The stamp is taken after the read, so it includes the test's own scheduling delay.
            got.push_back(Arrival{clock.nsecsElapsed() / 1000, d});
        }
    }
    return got;
}

// A receiver that takes the kernel's arrival stamp of each datagram, so the
// test's own scheduling does not blur the rhythm it measures.
class StampedReceiver
{
public:
    explicit StampedReceiver(quint16 port)
    {
        m_fd = ::socket(AF_INET, SOCK_DGRAM, 0);
        const int on = 1;
        ::setsockopt(m_fd, SOL_SOCKET, SO_TIMESTAMPNS, &on, sizeof on);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(port);
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Only bind's result is recorded. The test asserts bound() before pwctl starts, so no
        // datagram can arrive unheard.
        m_bound = ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    ~StampedReceiver() { ::close(m_fd); }
    bool bound() const { return m_bound; }

    // Arrival times in microseconds (kernel clock), until count came or time is up.
    std::vector<Arrival> receive(size_t count, int timeoutMs)
    {
        std::vector<Arrival> got;
        QElapsedTimer clock;
        clock.start();
        // 65536 bytes covers the largest UDP datagram.
        char data[65536];
        char control[256];
        while (got.size() < count && clock.elapsed() < timeoutMs) {
            pollfd p{m_fd, POLLIN, 0};
            // A 50 ms poll lets the loop re-check the timeout while no datagram arrives.
            if (::poll(&p, 1, 50) <= 0) continue;
            iovec io{data, sizeof data};
            msghdr m{};
            m.msg_iov = &io;
            m.msg_iovlen = 1;
            m.msg_control = control;
            m.msg_controllen = sizeof control;
            const ssize_t n = ::recvmsg(m_fd, &m, 0);
            if (n < 0) continue;
            // Stays -1 when the control data holds no timestamp.
            qint64 at = -1;
            for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
                if (c->cmsg_level == SOL_SOCKET && c->cmsg_type == SCM_TIMESTAMPNS) {
                    timespec ts;
                    std::memcpy(&ts, CMSG_DATA(c), sizeof ts);
                    // For example, tv_sec 2 and tv_nsec 500000 give 2000500 µs.
                    at = qint64(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
                }
            }
            got.push_back(Arrival{at, QByteArray(data, int(n))});
        }
        return got;
    }

private:
    int m_fd = -1;
    bool m_bound = false;
};

// An irregular rhythm: bursts, pauses, two packets at the same moment.
std::vector<Rec> rhythm()
{
    // Gaps in ms between successive records; 0 gives two records the same timestamp. They sum to
    // 993 ms over 18 records.
    const int gapsMs[] = {0, 16, 17, 0, 50, 120, 16, 16, 250, 33, 5, 5, 100, 16, 17, 16, 300, 16};
    std::vector<Rec> out;
    // Start time in nanoseconds. Each gap is scaled from ms to ns on the next line.
    qint64 t = 1700000000000000000LL;
    for (int i = 0; i < int(sizeof gapsMs / sizeof *gapsMs); ++i) {
        t += qint64(gapsMs[i]) * 1000000;
        // The camera runs 0 to 3 in turn, so four cameras interleave.
        out.push_back(Rec{t, SslLog::Vision2014, testlog::wrapper(i % 4, i)});
    }
    return out;
}

TEST(PwctlLogInfo, ShowsWhatTheLogHolds)
{
    ScopedWorkDir dir;
    // The expected lines below report gzip and an index for this file.
    dir.write("match.log.gz", testlog::write(testlog::match(2.0), true, true));
    QByteArray out;
    ASSERT_EQ(runPwctl({"log-info", "match.log.gz"}, &out), 0) << out.constData();
    // Each entry must appear exactly, spacing included. Decision times are relative to the log's
    // start.
    for (const char* line : {"Format          gzip", "Indexed         yes", "Duration        0:01.987 (1.987 s)",
                             "Cameras         2 (0, 1)", "camera 1      120 frames, 60.4 per second",
                             "Teams           yellow \"Yellow Hawks\", blue \"Blue Foxes\"", "Decisions       3",
                             "0:00.501  STOP", "0:01.001  FORCE_START", "0:01.501  HALT", "Problem         none"})
        EXPECT_TRUE(out.contains(line)) << line << "\n" << out.constData();

    // The same log again with --json; out is overwritten.
    ASSERT_EQ(runPwctl({"log-info", "match.log.gz", "--json"}, &out), 0);
    const QJsonObject json = QJsonDocument::fromJson(out).object();
    EXPECT_TRUE(json["indexed"].toBool());
    // 240 vision_2014 records in all, where the text lists 120 frames for camera 1.
    EXPECT_EQ(json["records_per_type"].toObject()["vision_2014"].toInt(), 240);
    const QJsonArray decisions = json["decisions"].toArray();
    ASSERT_EQ(decisions.size(), 3);
    EXPECT_EQ(decisions[1].toObject()["command"].toString(), "FORCE_START");
    // Matches the "0:01.001  FORCE_START" text line, in seconds.
    EXPECT_NEAR(decisions[1].toObject()["time_s"].toDouble(), 1.001, 1e-9);
}

TEST(PwctlLogInfo, SaysWhatIsWrongAndWhere)
{
    ScopedWorkDir dir;
    const QByteArray whole = testlog::write(testlog::match(1.0), false, false);
    // Drops the last 7 bytes, so the final record claims 7 bytes beyond the end of the file.
    dir.write("cut.log", whole.left(whole.size() - 7));
    dir.write("text.log", "hello");
    // cut.log appears twice so both parts of its message are checked. Exit code 1 is for a bad or
    // missing file, 2 for bad usage.
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"log-info", "cut.log"}, 1, "Problem         byte "},
        {{"log-info", "cut.log"}, 1, "runs 7 bytes past the end of the file"},
        {{"log-info", "text.log"}, 1, "not an SSL game log"},
        {{"log-info", "missing.log"}, 1, "cannot open"},
        {{"log-info"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        QByteArray out;
        EXPECT_EQ(runPwctl(c.args, &out), c.code) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(out.contains(c.says)) << out.constData();
    }
}

// The largest memory any program this test ran has used so far, in MB.
long childPeakMb()
{
    // RUSAGE_CHILDREN gives the peak of all child processes already waited for. The value never
    // drops, so each check also covers every earlier pwctl run in this process.
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    // On Linux ru_maxrss is in kilobytes; dividing by 1024 gives MB.
    return u.ru_maxrss / 1024;
}

// 16 zero bytes are a sound blank record: a sparse file of half a gigabyte
// holds 33 million of them. Reading it takes memory that does not grow with
// the records (a table of 24 bytes a record took 800 MB here, and the 2 GB
// of such a file several GB and an abort).
TEST(PwctlLogInfo, AHugeNumberOfRecordsFitsInBoundedMemory)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    const qint64 size = 512LL * 1024 * 1024;
    {
        QFile f(dir.filePath("blank.log"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(SslLog::fileHead());
        // Extending the file fills it with zero bytes without writing them.
        ASSERT_TRUE(f.resize(size)); // sparse: takes no disk space
    }
    // 536870912 / 16 is 33554432 slots. The file head takes part of the first one, leaving
    // 33554431 whole blank records.
    const qint64 records = (size - SslLog::kFileHeadSize) / SslLog::kRecordHeadSize;
    struct Case {
        QStringList args;
        const char* says;
    } cases[] = {
        {{"log-info", "blank.log"}, "Records         33554431"},
        {{"replay", "blank.log", "--config", dir.filePath("pitchwright_conf.json")}, "sent 0 record(s)"},
    };
    // Checked before the runs, so a change to the size constants fails here and not as a puzzling
    // output mismatch.
    ASSERT_EQ(records, 33554431);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.first().toStdString());
        QByteArray out;
        EXPECT_EQ(runPwctl(c.args, &out), 0) << out.constData();
        EXPECT_TRUE(out.contains(c.says)) << out.constData();
        // 300 MB is far below what a per-record table for 33554431 records would take.
        EXPECT_LT(childPeakMb(), 300);
    }
}

// Files made to hurt: zero padding is no damage, other trailing bytes are;
// time that jumps or goes back is a problem with its place; no time at the
// ends of the 64-bit range comes out negative.
TEST(PwctlLogInfo, HostileFilesEndWithAClearWord)
{
    ScopedWorkDir dir;
    // Timestamps are in nanoseconds; s is one second.
    const qint64 s = 1000000000;
    const qint64 t0 = 1700000000LL * s;
    const QByteArray gz = testlog::write(testlog::match(1.0), true, true);
    // Trailing zeros only: accepted as padding, with the index still found.
    dir.write("padded.log.gz", gz + QByteArray(4096, '\0'));
    // Zeros followed by non-zero bytes: reported as damage, exit 1.
    dir.write("garbage.log.gz", gz + QByteArray(100, '\0') + "tail");
    // All on camera 0, with i as the varying second argument.
    auto vision = [](qint64 t, int i) { return Rec{t, SslLog::Vision2014, testlog::wrapper(0, i)}; };
    // Records at 0, 1/60 s and 1/60 s + 1002240 s. The span is 1002240.01667 s, so the seconds
    // form rounds to .017. 1002240 / 60 = 16704 minutes, and the minute form shows .016.
    dir.write("jump.log", testlog::write({vision(t0, 0), vision(t0 + s / 60, 1), vision(t0 + s / 60 + 1002240 * s, 2)},
                                         false, true));
    // Times 0, 1 s and 0.5 s. The duration stays 1.000 s and record 2 goes 0.5 s back.
    dir.write("back.log", testlog::write({vision(t0, 0), vision(t0 + s, 1), vision(t0 + s / 2, 2)}, false, true));
    // The span from the smallest to the largest qint64 is 2^64 − 1 ns = 18446744073.7096 s, which
    // is 307445734 minutes and 33.709 s. It only fits unsigned.
    dir.write("ends.log", testlog::write({vision(std::numeric_limits<qint64>::min(), 0),
                                          vision(std::numeric_limits<qint64>::max(), 1)},
                                         false, true));
    struct Case {
        const char* file;
        int code;
        std::vector<const char*> says;
    } cases[] = {
        {"padded.log.gz", 0, {"Problem         none", "Indexed         yes"}},
        {"garbage.log.gz", 1, {"bytes other than zero padding follow the gzip data"}},
        {"jump.log",
         1,
         {"Duration        16704:00.016 (1002240.017 s)", "the time jumps 1002240.000 s ahead at record 2"}},
        {"back.log", 1, {"Duration        0:01.000 (1.000 s)", "the time goes 0.500 s back at record 2"}},
        {"ends.log", 1, {"Duration        307445734:33.709 (18446744073.710 s)", "at record 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        QByteArray out;
        EXPECT_EQ(runPwctl({"log-info", c.file}, &out), c.code) << out.constData();
        for (const char* line : c.says) EXPECT_TRUE(out.contains(line)) << line << "\n" << out.constData();
        // A negative duration would print as "(-" inside the parentheses, and no case may show
        // one.
        EXPECT_FALSE(out.contains("(-")) << out.constData();
    }
}

// A record 11.6 days ahead: even at 16x that was 17 hours of waiting. The
// replay waits 5 s for it, says so once on stderr, and sends everything.
TEST(PwctlReplay, ALeapOfTheClockIsWaitedForFiveSeconds)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    const qint64 s = 1000000000;
    const qint64 t0 = 1700000000LL * s;
    std::vector<Rec> log;
    // Six records 1/60 s apart. Records 3 to 5 are also shifted 1002240 s ahead, about 11.6 days.
    for (int i = 0; i < 6; ++i)
        log.push_back(Rec{t0 + i * s / 60 + (i >= 3 ? 1002240 * s : 0), SslLog::Vision2014, testlog::wrapper(0, i)});
    dir.write("leap.log", testlog::write(log, false, true));
    QUdpSocket rx;
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), kRawPort));
    QElapsedTimer clock;
    clock.start();
    QProcess p;
    p.start(builtProgram("pwctl"),
            {"replay", "leap.log", "--config", dir.filePath("pitchwright_conf.json"), "--speed", "16"});
    // The clock starts before pwctl does, so the 20 s limit covers startup as well.
    const std::vector<Arrival> got = receive(rx, log.size(), clock, 20000);
    ASSERT_TRUE(p.waitForFinished(20000));
    const qint64 tookMs = clock.elapsed();
    const QByteArray err = p.readAllStandardError();
    EXPECT_EQ(p.exitCode(), 0) << err.constData();
    ASSERT_EQ(got.size(), log.size());
    // Arrivals 2 and 3 straddle the leap, so their distance is the capped wait. Scaled by speed
    // alone, it would be 1002240 / 16 = 62640 s.
    const double waitedS = double(got[3].atUs - got[2].atUs) / 1e6;
    EXPECT_GT(waitedS, 4.9);
    EXPECT_LT(waitedS, 6.0);
    // The whole run, including the 5 s wait, stays well under 15 s.
    EXPECT_LT(tookMs, 15000);
    EXPECT_EQ(err.count("waits at most 5 s"), 1) << err.constData();
    // The recorded pause, not scaled by speed: from 2/60 s to 3/60 s + 1002240 s is 1002240.0167
    // s, shown as .017.
    EXPECT_TRUE(err.contains("pauses 1002240.017 s before record 3")) << err.constData();
}

// Wrapper packets reach the SSL-Vision port byte for byte in the recorded
// rhythm; at 4x in a quarter of the time.
TEST(PwctlReplay, OfficialLogKeepsItsRhythmAtOneAndFourTimes)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    const std::vector<Rec> log = rhythm();
    dir.write("r.log", testlog::write(log, false, true));
    // 993 ms for rhythm(), in µs.
    const double spanUs = double(log.back().timeNs - log.front().timeNs) / 1000;
    // One receiver serves both speeds. It is bound before either run, and the runs follow one
    // another.
    StampedReceiver rx(kRawPort);
    ASSERT_TRUE(rx.bound());

    double measuredAtOne = 0;
    for (double speed : {1.0, 4.0}) {
        SCOPED_TRACE(speed);
        QProcess p;
        p.start(builtProgram("pwctl"), {"replay", "r.log", "--config", dir.filePath("pitchwright_conf.json"), "--speed",
                                        QString::number(speed)});
        const std::vector<Arrival> got = rx.receive(log.size(), 20000);
        ASSERT_TRUE(p.waitForFinished(20000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().constData();
        ASSERT_EQ(got.size(), log.size());
        // Arrival minus schedule, around its median: the rhythm, whatever
        // the moment the replay began.
        std::vector<double> offset;
        for (size_t i = 0; i < log.size(); ++i) {
            // Every payload arrives unchanged and in log order.
            EXPECT_EQ(got[i].bytes, log[i].payload) << i;
            // Due time from the first record, scaled by speed. At 4x, record 5 (203 ms in) is due
            // 50.75 ms after the start.
            const double due = double(log[i].timeNs - log[0].timeNs) / 1000 / speed;
            // Kernel stamp minus due time. The unknown start moment is a constant in every offset.
            offset.push_back(double(got[i].atUs) - due);
        }
        std::vector<double> sorted = offset;
        std::sort(sorted.begin(), sorted.end());
        // Takes the upper middle element of the 18 offsets, index 9. Subtracting it removes the
        // start moment.
        const double median = sorted[sorted.size() / 2];
        std::vector<double> off;
        for (double o : offset) off.push_back(std::abs(o - median));
        std::sort(off.begin(), off.end());
        std::printf("speed %.0f: off the recorded rhythm by median %.2f ms, 80%% within %.2f ms, at most %.2f ms\n",
                    speed, off[off.size() / 2] / 1000, off[off.size() * 8 / 10] / 1000, off.back() / 1000);
        // Bounds for a loaded, shared machine (typical figures are below 1 ms);
        // what matters is that the pauses of the recording survive the replay
        // and that 4x takes far less time than 1x.
        EXPECT_LT(off[off.size() * 8 / 10], 40000);
        // Even the worst single packet may not stray more than 250 ms.
        EXPECT_LT(off.back(), 250000);
        const double measured = double(got.back().atUs - got.front().atUs);
        // At 1x: 993000 ± 348250 µs. At 4x: 248250 ± 162062.5 µs.
        EXPECT_NEAR(measured, spanUs / speed, 0.25 * spanUs / speed + 100000);
        // 1.0 comes first in the loop, so measuredAtOne is set before the 4x run compares against
        // it.
        if (speed == 1.0) measuredAtOne = measured;
        else EXPECT_LT(measured, measuredAtOne / 2);
    }
}

// --from-command starts at the decision itself; the referee messages go to the
// referee port and the vision after it follows.
TEST(PwctlReplay, FromCommandStartsAtThatDecision)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    const std::vector<Rec> log = testlog::match(2.0);
    dir.write("m.log.gz", testlog::write(log, true, true));
    QUdpSocket vision, referee;
    // Both ports are bound before runPwctl blocks through the whole replay. Datagrams wait in the
    // socket buffers until read below.
    ASSERT_TRUE(vision.bind(QHostAddress(QHostAddress::LocalHost), kRawPort));
    ASSERT_TRUE(referee.bind(QHostAddress(QHostAddress::LocalHost), kRefereePort));

    QByteArray out;
    ASSERT_EQ(runPwctl({"replay", "m.log.gz", "--config", dir.filePath("pitchwright_conf.json"), "--from-command",
                        "force_start", "--speed", "16"},
                       &out),
              0)
        << out.constData();
    // The first referee record in the log whose command is FORCE_START, the point where the replay
    // should start.
    const auto first = std::find_if(log.begin(), log.end(), [](const Rec& r) {
        SSL_Referee m;
        return r.type == SslLog::Referee && m.ParseFromArray(r.payload.constData(), r.payload.size()) &&
               m.command() == SSL_Referee::FORCE_START;
    });
    ASSERT_NE(first, log.end());
    const auto nextVision = std::find_if(first, log.end(), [](const Rec& r) { return r.type == SslLog::Vision2014; });
    // Every vision record from that decision to the end must arrive.
    const size_t expectedVision =
        size_t(std::count_if(first, log.end(), [](const Rec& r) { return r.type == SslLog::Vision2014; }));
    QElapsedTimer clock;
    clock.start();
    // Both reads share one clock started after the replay ended, so they share the same 5 s.
    const std::vector<Arrival> refs = receive(referee, 1, clock, 5000);
    const std::vector<Arrival> frames = receive(vision, expectedVision, clock, 5000);
    ASSERT_FALSE(refs.empty());
    // The decision itself is sent first, not a later referee message.
    EXPECT_EQ(refs[0].bytes, first->payload);
    ASSERT_EQ(frames.size(), expectedVision);
    EXPECT_EQ(frames[0].bytes, nextVision->payload);
    // The count covers every record from the decision to the end, referee and vision alike.
    EXPECT_TRUE(out.contains(QStringLiteral("sent %1 record(s)").arg(log.end() - first).toUtf8())) << out.constData();
}

TEST(PwctlReplay, OfficialLogArgumentsAndBadFiles)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    const QString conf = dir.filePath("pitchwright_conf.json");
    const QByteArray whole = testlog::write(testlog::match(1.0), true, true);
    dir.write("m.log.gz", whole);
    // The first half of the gzip bytes, so the stream stops mid-way.
    dir.write("cut.log.gz", whole.left(whole.size() / 2));
    // An empty file named as a vdata recording, used with an option that only official logs
    // accept.
    dir.write("r.vdata", QByteArray());
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"replay", "m.log.gz", "--config", conf, "--from-command", "NO_SUCH_THING"}, 2, "unknown referee command"},
        {{"replay", "m.log.gz", "--config", conf, "--from-command", "TIMEOUT_BLUE"},
         1,
         "no referee decision TIMEOUT_BLUE"},
        {{"replay", "r.vdata", "--config", conf, "--from-command", "HALT"}, 2, "needs an official game log"},
        {{"replay", "m.log.gz", "--config", conf, "--from", "-3"}, 2, "--from"},
        {{"replay", "m.log.gz", "--config", conf, "--speed", "1e-300", "--from", "0.9"}, 0, "playing at 0.0625"},
        {{"replay", "cut.log.gz", "--config", conf, "--speed", "16"}, 1, "gzip stream ends early"},
    };
    for (const Case& c : cases) {
        QByteArray out;
        EXPECT_EQ(runPwctl(c.args, &out), c.code) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(out.contains(c.says)) << out.constData();
    }
}

// With the console taking ready-made records (the default), the packets are
// merged on the way and arrive as 196-byte records.
TEST(PwctlReplay, MergesForAConsoleThatTakesRecords)
{
    ScopedWorkDir dir;
    writeConfig(dir, false);
    dir.write("m.log", testlog::write(testlog::match(1.0), false, true));
    QUdpSocket rx;
    // With only_for_referee false, the merged records are expected on the vision udp_port.
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), kRecordPort));
    QByteArray out;
    ASSERT_EQ(runPwctl({"replay", "m.log", "--config", dir.filePath("pitchwright_conf.json"), "--speed", "16"}, &out),
              0)
        << out.constData();
    QElapsedTimer clock;
    clock.start();
    const std::vector<Arrival> got = receive(rx, 60, clock, 5000);
    // At least 55 of up to 60 merged frames.
    ASSERT_GE(got.size(), 55u); // one merged frame per pair of camera packets
    // Every datagram has the record size, never the size of a raw wrapper packet.
    for (const Arrival& a : got) EXPECT_EQ(a.bytes.size(), 196);
}

// --multicast: the groups, with TTL 0 on the loopback card.
TEST(PwctlReplay, MulticastStaysOnTheLoopbackCard)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    dir.write("m.log", testlog::write(testlog::match(0.5), false, true));
    QNetworkInterface lo;
    // Keeps the last interface flagged as loopback.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces())
        if (i.flags() & QNetworkInterface::IsLoopBack) lo = i;
    QUdpSocket rx;
    // AnyIPv4 with ShareAddress lets the socket receive datagrams sent to the group on this port.
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::AnyIPv4), kRawPort, QUdpSocket::ShareAddress));
    // Joins the group on loopback only, the card the replay sends on.
    ASSERT_TRUE(rx.joinMulticastGroup(QHostAddress("224.5.23.2"), lo));
    QByteArray out;
    ASSERT_EQ(
        runPwctl({"replay", "m.log", "--config", dir.filePath("pitchwright_conf.json"), "--speed", "16", "--multicast"},
                 &out),
        0)
        << out.constData();
    EXPECT_TRUE(out.contains("vision to 224.5.23.2")) << out.constData();
    QElapsedTimer clock;
    clock.start();
    // All 60 packets must come back through the group.
    EXPECT_EQ(receive(rx, 60, clock, 5000).size(), 60u);
}

// Every SSL-Vision packet as it arrived, into a new official log.
TEST(PwctlRecord, OfficialLogFormat)
{
    ScopedWorkDir dir;
    writeConfig(dir, true);
    const QString conf = dir.filePath("pitchwright_conf.json");
    QProcess rec;
    rec.setProcessChannelMode(QProcess::MergedChannels);
    rec.start(builtProgram("pwctl"),
              {"record", "out.log.gz", "--config", conf, "--seconds", "2", "--format", "ssl-log"});
    // The process must run before any datagram is sent, or the first ones are lost.
    ASSERT_TRUE(rec.waitForStarted());
    ASSERT_TRUE(rec.waitForReadyRead(10000)); // "recording to ..." once connected
    QUdpSocket tx;
    // Eight packets, alternating cameras 0 and 1, 20 ms apart: about 160 ms, inside the 2 s
    // recording.
    for (int i = 0; i < 8; ++i) {
        tx.writeDatagram(testlog::wrapper(i % 2, i), QHostAddress::LocalHost, kRawPort);
        QThread::msleep(20);
    }
    ASSERT_TRUE(rec.waitForFinished(20000));
    const QByteArray output = rec.readAll();
    EXPECT_EQ(rec.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("recorded 8 SSL-Vision packet(s)")) << output.constData();

    // The written file is read back through SslLogSummary.
    const SslLogSummary s = SslLogSummary::read(dir.filePath("out.log.gz"));
    EXPECT_FALSE(s.hasProblems()) << qPrintable(s.fault.describe());
    EXPECT_TRUE(s.indexed);
    // Four packets per camera, as sent.
    EXPECT_EQ(s.framesPerCamera, (QMap<int, qint64>{{0, 4}, {1, 4}}));

    // Local records cannot make an official log.
    writeConfig(dir, false);
    QByteArray out;
    EXPECT_EQ(runPwctl({"record", "other.log", "--config", conf, "--format", "ssl-log"}, &out), 2);
    EXPECT_TRUE(out.contains("only_for_referee")) << out.constData();
    // An unknown format is also a usage error, exit 2.
    EXPECT_EQ(runPwctl({"record", "other.log", "--config", conf, "--format", "mp4"}, &out), 2);
}

} // namespace
