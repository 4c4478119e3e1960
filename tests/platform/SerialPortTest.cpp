/*
 * Tests the transmitter code in two layers: pure helpers (checksum, tuning packets, frame
 * assembly, robot report parsing) on hand-built bytes, and SerialPort itself against a radio_sim
 * process that plays the device and records every packet it gets. report() builds a 25-byte frame
 * with start byte, report kind, id, first value and report flag set; assemble() feeds a stream
 * byte by byte to a FrameAssembler and collects each finished frame. quickOptions() drops the
 * settle delay and the dump file so device tests run fast.
 */
#include "platform/SerialPort.h"

#include "LogCapture.h"
#include "RadioSimProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QThread>

#include <memory>

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A robot report frame: FF 01 id a b ... with the report flag in byte 23.
QByteArray report(int id, int a)
{
    QByteArray f(25, '\0');
    f[0] = '\xFF';
    f[1] = 0x01;
    f[2] = static_cast<char>(id);
    f[3] = static_cast<char>(a);
    f[23] = 0x01;
    return f;
}

QList<QByteArray> assemble(const QByteArray& stream, int expected = 25)
{
    FrameAssembler assembler(expected);
    QList<QByteArray> frames;
    QByteArray frame;
    // push returns true only when a frame is complete, filling frame; other bytes are absorbed.
    for (char c : stream)
        if (assembler.push(static_cast<quint8>(c), &frame)) frames << frame;
    return frames;
}

SerialPortOptions quickOptions(const QString& pattern)
{
    SerialPortOptions o;
    o.devicePattern = pattern;
    o.settleMs = 0;
    o.readTimeoutMs = 2000;
    o.dumpPath.clear();
    return o;
}

} // namespace

// Checks crc8Maxim over the nine ASCII digits 1 to 9, the conventional check input for CRC
// functions.
TEST(Crc8Maxim, MatchesTheStandardCheckValue) { EXPECT_EQ(crc8Maxim("123456789", 9), 0xA1); }

TEST(TuningPackets, FirstPacketEndsInItsChecksum)
{
    const QByteArray p = SerialPort::firstSetupPacket();
    ASSERT_EQ(p.size(), 25);
    EXPECT_EQ(p.left(6), hex("FF B0 01 02 03 00"));
    EXPECT_EQ(p.mid(6, 18), QByteArray(18, '\0'));
    EXPECT_EQ(static_cast<quint8>(p[24]), 0x31);
    // The last byte is the CRC of the 24 bytes before it, so any change to the packet body changes
    // byte 24.
    EXPECT_EQ(static_cast<quint8>(p[24]), crc8Maxim(p.constData(), 24));
}

TEST(TuningPackets, FrequencyPacketCarriesFrequencyPlus16)
{
    for (int f : {1, 8, 15}) {
        const QByteArray p = SerialPort::frequencyPacket(f);
        ASSERT_EQ(p.size(), 25);
        EXPECT_EQ(p.left(5), hex("FF B0 04 05 06"));
        // Frequency f is sent as f + 16: frequency 1 gives 17, which is 0x11 as checked below.
        EXPECT_EQ(static_cast<quint8>(p[5]), f + 16);
        EXPECT_EQ(static_cast<quint8>(p[24]), crc8Maxim(p.constData(), 24)) << f;
    }
    EXPECT_EQ(static_cast<quint8>(SerialPort::frequencyPacket(1)[5]), 0x11);
}

TEST(FrameAssembler, CutsStreamsIntoFrames)
{
    const QByteArray a = report(3, 100), b = report(5, 120);
    struct Case {
        const char* what;
        QByteArray stream;
        QList<QByteArray> frames;
    };
    // A frame starts at 0xFF and ends after the expected length; bytes before any 0xFF are
    // dropped, a new 0xFF inside an unfinished frame emits that partial frame as it stands, and an
    // unfinished tail is not emitted.
    const Case cases[] = {
        {"leading garbage, two frames", hex("01 02 7E") + a + b, {a, b}},
        {"garbage between frames", a + hex("10 20") + b, {a, b}},
        {"frame cut short by the next start byte", hex("FF 01 02") + a, {hex("FF 01 02"), a}},
        {"no start byte at all", QByteArray(60, '\x11'), {}},
        {"unfinished frame is held back", a + b.left(10), {a}},
    };
    for (const Case& c : cases) EXPECT_EQ(assemble(c.stream), c.frames) << c.what;
}

TEST(FrameAssembler, ShorterExpectedLengthEndsFramesEarlier)
{
    // With an expected length of 3 the frame ends after FF 01 02, and the rest is dropped for lack
    // of another start byte.
    EXPECT_EQ(assemble(hex("FF 01 02 03 04 05"), 3), (QList<QByteArray>{hex("FF 01 02")}));
}

TEST(RobotReportFrame, OnlyValidFramesWithPlausibleValuesAreReports)
{
    struct Case {
        const char* what;
        QByteArray frame;
        bool accepted;
    };
    QByteArray noFlag = report(3, 160);
    noFlag[23] = 0;
    QByteArray otherKind = report(3, 160);
    otherKind[1] = 0x02;
    // Accepted frames are exactly 25 bytes, start with 0xFF, carry 0x01 in byte 1 and the flag in
    // byte 23; ids 0, 17 and 252 are rejected, and so are first values 0 and 254, while 1 and 202
    // pass.
    const Case cases[] = {
        {"robot 3", report(3, 160), true},
        {"robot 1, lowest reading", report(1, 1), true},
        {"robot 16, 20 V", report(16, 202), true},
        {"id 0", report(0, 160), false},
        {"id 17", report(17, 160), false},
        {"id 252", report(252, 160), false},
        {"no battery reading", report(3, 0), false},
        {"25 V battery", report(3, 0xFE), false},
        {"report flag missing", noFlag, false},
        {"not a report", otherKind, false},
        {"cut short", report(3, 160).left(24), false},
        {"too long", report(3, 160) + '\0', false},
        {"no start byte", QByteArray(1, 0) + report(3, 160).mid(1), false},
    };
    for (const Case& c : cases) {
        // The 99s show whether parsing overwrote the id.
        RobotReport r{99, 99, 99, 99};
        EXPECT_EQ(parseRobotReport(c.frame, &r), c.accepted) << c.what;
        if (c.accepted) {
            EXPECT_EQ(r.id, static_cast<quint8>(c.frame[2])) << c.what;
        }
    }
    RobotReport r;
    QByteArray withB = report(5, 150);
    withB[4] = 7;
    // Bytes 2, 3 and 4 of this frame come back as id, a and b, and c stays 0.
    ASSERT_TRUE(parseRobotReport(withB, &r));
    EXPECT_EQ(r.id, 5);
    EXPECT_EQ(r.a, 150);
    EXPECT_EQ(r.b, 7);
    EXPECT_EQ(r.c, 0);
}

TEST(SerialPort, FailedOpenSaysWhy)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 7);
    ASSERT_TRUE(sim.start());
    SerialPort holder(quickOptions(sim.devicePattern()));
    // holder keeps device 7 open for the whole test, which is what makes the second case see it in
    // use by another program.
    ASSERT_TRUE(holder.open(7, 1, 115200));

    struct Case {
        const char* what;
        QString pattern;
        int frequency;
        QString reason;
    };
    // The device path is the pattern with %1 replaced by the port number, and only frequencies 1
    // to 15 are accepted.
    const Case cases[] = {
        {"no such device", dir.path() + "/nothing%1", 1, dir.path() + "/nothing7: No such file or directory"},
        {"held by another program", sim.devicePattern(), 1, sim.devicePattern().arg(7) + ": in use by another program"},
        {"frequency above 15", sim.devicePattern(), 16, "frequency 16 is not one of the transmitter's 1..15"},
        {"frequency 0", sim.devicePattern(), 0, "frequency 0 is not one of the transmitter's 1..15"},
    };
    for (const Case& c : cases) {
        SerialPort port(quickOptions(c.pattern));
        EXPECT_FALSE(port.open(7, c.frequency, 115200)) << c.what;
        EXPECT_TRUE(port.lastError().startsWith(c.reason)) << c.what << ": " << port.lastError().toStdString();
    }
    EXPECT_TRUE(holder.lastError().isEmpty());
}

TEST(SerialPort, OpenOnAWorkerThreadAndCloseOnTheOwnThread)
{
    // How a window opens the port: the slow tuning on a worker, the rest here.
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 8);
    ASSERT_TRUE(sim.start());
    SerialPort port(quickOptions(sim.devicePattern()));
    bool ok = false;
    // The slow open with its tuning runs on a worker, while write and close then run on the test
    // thread, so the port must work across threads.
    std::unique_ptr<QThread> worker(QThread::create([&] { ok = port.open(8, 2, 115200); }));
    worker->start();
    ASSERT_TRUE(worker->wait(10000));
    ASSERT_TRUE(ok);
    worker.reset();
    EXPECT_EQ(port.write(report(1, 1)), 25);
    ASSERT_TRUE(waitUntil([&] { return sim.received("command").size() == 1; }));
    port.close();
    EXPECT_FALSE(port.isOpen());
}

TEST(SerialPort, OpeningAMissingDeviceFails)
{
    QTemporaryDir dir;
    SerialPort port(quickOptions(dir.path() + "/nothing%1"));
    EXPECT_FALSE(port.open(4, 1, 115200));
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.write(hex("FF 00")), 0);
}

TEST(SerialPort, OpensAndTunesTheTransmitterOnce)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 2);
    ASSERT_TRUE(sim.start());
    SerialPort port(quickOptions(sim.devicePattern()));
    ASSERT_TRUE(port.open(2, 1, 115200));
    EXPECT_TRUE(port.isOpen());
    // The transmitter's reply to tuning is kept and readable through tuningReply().
    EXPECT_EQ(port.tuningReply().left(5), hex("FF B0 01 02 03"));
    // The simulator records packets on its own schedule, so the test polls until the frequency
    // packet appears.
    ASSERT_TRUE(waitUntil([&] { return sim.received("freq").size() == 1; }));
    EXPECT_EQ(sim.received("setup"), (QList<QByteArray>{SerialPort::firstSetupPacket()}));
    EXPECT_EQ(sim.received("freq"), (QList<QByteArray>{SerialPort::frequencyPacket(1)}));

    // Same port again: no second tuning.
    EXPECT_TRUE(port.open(2, 1, 115200));
    // write returns the bytes sent, 25 for a whole frame, and 0 once the port is closed.
    EXPECT_EQ(port.write(report(1, 1)), 25);
    ASSERT_TRUE(waitUntil([&] { return sim.received("command").size() == 1; }));
    EXPECT_EQ(sim.received("setup").size(), 1);

    port.close();
    EXPECT_FALSE(port.isOpen());
    EXPECT_EQ(port.write(report(1, 1)), 0);
}

TEST(SerialPort, ReadGivesUpWhenNoFrameArrives)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 3);
    ASSERT_TRUE(sim.start());
    SerialPortOptions o = quickOptions(sim.devicePattern());
    o.readTimeoutMs = 100;
    SerialPort port(o);
    ASSERT_TRUE(port.open(3, 2, 115200));
    char buf[25];
    // A zero-byte read returns 0 at once, while a 25-byte read that gets nothing gives up with -1
    // after the 100 ms timeout.
    EXPECT_EQ(port.read(buf, 0), 0);
    EXPECT_EQ(port.read(buf, 25), -1);
}

TEST(SerialPort, SearchWithoutReportsGivesAnEmptyTable)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 4);
    ASSERT_TRUE(sim.start());
    SerialPort port(quickOptions(sim.devicePattern()));
    ASSERT_TRUE(port.open(4, 1, 115200));
    ASSERT_TRUE(port.startSearch());
    EXPECT_FALSE(port.startSearch()); // listener already running
    std::vector<RobotReport> reports{RobotReport{9, 9, 9, 9}};
    // getRobotInfo replaces the vector's contents, so the placeholder entry is gone, and returns
    // true even when no robot reported; afterwards the search is no longer running.
    EXPECT_TRUE(port.getRobotInfo(reports));
    EXPECT_TRUE(reports.empty());
    EXPECT_FALSE(port.searchRunning());
}

// A search and its result are routine: nothing at WARN or ERROR.
TEST(SerialPort, SearchIsNoWarning)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 9);
    ASSERT_TRUE(sim.start());
    SerialPort port(quickOptions(sim.devicePattern()));
    ASSERT_TRUE(port.open(9, 1, 115200));
    // Capture starts after open, so only the search and its result are checked.
    LogCapture log(LOG_WARN);
    ASSERT_TRUE(port.startSearch());
    std::vector<RobotReport> reports;
    EXPECT_TRUE(port.getRobotInfo(reports));
    EXPECT_EQ(log.text(), QString());
}

TEST(SerialPort, DeviceLossClearsTheOpenFlag)
{
    QTemporaryDir dir;
    RadioSimProcess sim(dir.path(), 5);
    ASSERT_TRUE(sim.start());
    SerialPort port(quickOptions(sim.devicePattern()));
    ASSERT_TRUE(port.open(5, 1, 115200));
    // Stopping the simulator removes the device as an unplugged cable would; the port must notice
    // by itself and clear its open flag.
    sim.stop();
    EXPECT_TRUE(waitUntil([&] { return !port.isOpen(); }));
    // The device is gone for good: opening again fails instead of reusing the dead handle.
    EXPECT_FALSE(port.open(5, 1, 115200));
    EXPECT_LE(port.write(report(1, 1)), 0);
}

TEST(SerialPort, DumpsTrafficToItsFile)
{
    ScopedWorkDir work;
    RadioSimProcess sim(work.path(), 6);
    ASSERT_TRUE(sim.start());
    SerialPortOptions o = quickOptions(sim.devicePattern());
    // The relative path lands in the work folder, which is where work.read looks.
    o.dumpPath = "./serial.txt";
    {
        SerialPort port(o);
        // Leaving the block destroys the port, so the tuning traffic must be in the dump before
        // the file is read.
        ASSERT_TRUE(port.open(6, 1, 115200));
    }
    const QByteArray dump = work.read("serial.txt");
    EXPECT_TRUE(dump.contains("send(25):  FF B0 01 02 03 00")) << dump.constData();
    EXPECT_TRUE(dump.contains("recv(25):  FF B0 01 02 03")) << dump.constData();
    EXPECT_TRUE(dump.contains("Start thread(4): ")) << dump.constData();
}
