#include "match/VdataFile.h"
#include "match/VdataPlayer.h"
#include "match/VisionMsgSenderThread.h"
#include "match/VisionRecorder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUdpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cmath>
#include <csignal>
#include <sys/resource.h>

namespace {

QByteArray message(int n)
{
    QByteArray m(Vdata::kMessageSize, '\0');
    qToLittleEndian<qint32>(n, m.data()); // cycle
    m[100] = char(n);
    return m;
}

struct FakeClocks {
    qint64 now = 1000;
    QDateTime wall = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
    VisionRecorder make(const QString& dir = "common/data")
    {
        return VisionRecorder(dir, [this] { return now; }, [this] { return wall; });
    }
};

TEST(VisionRecorder, WritesHeadAndMessageWithDelaysSinceThePreviousRecord)
{
    ScopedWorkDir dir;
    FakeClocks clocks;
    VisionRecorder rec = clocks.make();
    rec.setRecording(true);
    const qint64 arrivals[] = {1000, 1016, 1049, 1049, 3049};
    for (int i = 0; i < 5; ++i) {
        clocks.now = arrivals[i];
        ASSERT_TRUE(rec.handle(message(i)));
    }
    EXPECT_EQ(QFileInfo(rec.currentFile()).fileName(), "vision_03_07_09_05_04.vdata");
    EXPECT_EQ(rec.recordCount(), 5);
    rec.setRecording(false);
    EXPECT_TRUE(rec.handle(QByteArray(Vdata::kMessageSize, '\0')));
    EXPECT_FALSE(rec.fileOpen());

    const QByteArray bytes = dir.read("common/data/vision_03_07_09_05_04.vdata");
    ASSERT_EQ(bytes.size(), 5 * Vdata::kRecordSize);
    const qint32 delays[] = {0, 16, 33, 0, 2000};
    for (int i = 0; i < 5; ++i) {
        const char* r = bytes.constData() + i * Vdata::kRecordSize;
        const Vdata::Head h = Vdata::decodeHead(r);
        EXPECT_EQ(h.type, 1);
        EXPECT_EQ(h.delay, delays[i]) << i;
        EXPECT_EQ(h.size, 196);
        EXPECT_EQ(QByteArray(r + Vdata::kHeadSize, Vdata::kMessageSize), message(i));
    }
}

TEST(VisionRecorder, EachRunGetsItsOwnFileEvenWithinTheSameSecond)
{
    ScopedWorkDir dir;
    FakeClocks clocks;
    VisionRecorder rec = clocks.make();
    QStringList files;
    for (int run = 0; run < 3; ++run) {
        rec.setRecording(true);
        clocks.now += 500;
        ASSERT_TRUE(rec.handle(message(run)));
        clocks.now += 40;
        ASSERT_TRUE(rec.handle(message(run + 10)));
        files << rec.currentFile();
        rec.setRecording(false);
        rec.handle(message(0));
    }
    EXPECT_EQ(QFileInfo(files[0]).fileName(), "vision_03_07_09_05_04.vdata");
    EXPECT_EQ(QFileInfo(files[1]).fileName(), "vision_03_07_09_05_04_1.vdata");
    EXPECT_EQ(QFileInfo(files[2]).fileName(), "vision_03_07_09_05_04_2.vdata");
    for (int run = 0; run < 3; ++run) {
        QFile f(files[run]);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_EQ(bytes.size(), 2 * Vdata::kRecordSize) << run;
        EXPECT_EQ(Vdata::decodeHead(bytes.constData()).delay, 0) << "first record of each file";
        EXPECT_EQ(Vdata::decodeHead(bytes.constData() + Vdata::kRecordSize).delay, 40);
        EXPECT_EQ(bytes.mid(Vdata::kHeadSize, Vdata::kMessageSize), message(run));
    }
}

TEST(VisionRecorder, FailureToCreateTheFileIsReportedAndRetried)
{
    ScopedWorkDir dir;
    dir.write("common/data", "a file where the folder should be");
    FakeClocks clocks;
    VisionRecorder rec = clocks.make();
    rec.setRecording(true);
    EXPECT_FALSE(rec.handle(message(1)));
    EXPECT_FALSE(rec.errorString().isEmpty());
    EXPECT_FALSE(rec.fileOpen());

    QFile::remove(dir.filePath("common/data"));
    EXPECT_TRUE(rec.handle(message(2)));
    EXPECT_TRUE(rec.errorString().isEmpty());
    EXPECT_EQ(rec.recordCount(), 1);
}

TEST(VisionRecorder, WriteFailureIsReportedAndLeavesWholeRecords)
{
    ScopedWorkDir dir;
    FakeClocks clocks;
    VisionRecorder rec = clocks.make();
    rec.setRecording(true);
    ASSERT_TRUE(rec.handle(message(0)));
    // Files may not grow past two and a half records from here on.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lim = old;
    lim.rlim_cur = 2 * Vdata::kRecordSize + 100;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    const bool second = rec.handle(message(1));
    const bool third = rec.handle(message(2));
    const QString error = rec.errorString();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(second);
    EXPECT_FALSE(third);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rec.recordCount(), 2);
    EXPECT_EQ(QFileInfo(rec.currentFile()).size(), 2 * Vdata::kRecordSize);
}

// --- playback ---

QByteArray recording(const std::vector<qint32>& delays, int firstCycle = 0)
{
    QByteArray out;
    for (size_t i = 0; i < delays.size(); ++i) out += Vdata::encodeRecord(delays[i], message(firstCycle + int(i)));
    return out;
}

// Virtual time: sleeping advances the clock (plus an optional cost per send),
// so pacing is checked exactly and without real waiting.
struct VirtualTime {
    qint64 now = 5000;
    int sendCost = 0;
    int longestSleep = 0;
    std::vector<qint64> sendTimes;
    std::vector<QByteArray> sent;
    std::function<void()> onSleep;

    VdataPlayer player(const QString& path, double speed = 1.0)
    {
        VdataPlayer::Clock clock;
        clock.nowMs = [this] { return now; };
        clock.sleepMs = [this](int ms) {
            longestSleep = std::max(longestSleep, ms);
            now += ms;
            if (onSleep) onSleep();
        };
        return VdataPlayer(path, [this](const QByteArray& m) {
            sendTimes.push_back(now);
            sent.push_back(m);
            now += sendCost;
        }, speed, clock);
    }
};

TEST(VdataPlayer, KeepsTheRecordedRhythmWithoutDrift)
{
    ScopedWorkDir dir;
    const std::vector<qint32> delays = {0, 16, 17, 16, 0, 250, 33, 1, 1000, 16};
    dir.write("r.vdata", recording(delays));
    for (double speed : {1.0, 2.0, 0.5}) {
        VirtualTime t;
        t.sendCost = 3; // sending takes time; it must not add up
        std::atomic<bool> running{true};
        VdataPlayer p = t.player(dir.filePath("r.vdata"), speed);
        EXPECT_EQ(p.run(running), VdataPlayer::EndOfFile);
        ASSERT_EQ(t.sendTimes.size(), delays.size());
        qint64 due = 0;
        for (size_t i = 0; i < delays.size(); ++i) {
            due += delays[i];
            const qint64 expected = 5000 + qint64(std::llround(due / speed));
            // A record can only be late by the time the previous send took.
            EXPECT_GE(t.sendTimes[i], expected) << "speed " << speed << " record " << i;
            EXPECT_LE(t.sendTimes[i], expected + t.sendCost) << "speed " << speed << " record " << i;
            EXPECT_EQ(t.sent[i], message(int(i)));
        }
        EXPECT_LE(t.longestSleep, VdataPlayer::kSliceMs);
    }
}

TEST(VdataPlayer, EndsOnCutOrForeignInput)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        VdataPlayer::Result result;
        size_t sent;
    };
    QByteArray skipped = Vdata::encodeHead(Vdata::Head{7, 0, 196}) + recording({0, 10});
    const Case cases[] = {
        {"empty file", QByteArray(), VdataPlayer::EndOfFile, 0},
        {"cut last record", recording({0, 5, 5}).left(2 * Vdata::kRecordSize + 100), VdataPlayer::MessageCut, 2},
        {"cut head", recording({0, 5}) + QByteArray(7, '\1'), VdataPlayer::HeadCut, 2},
        {"other record type carries no data", skipped, VdataPlayer::EndOfFile, 2},
        {"text file", QByteArray("not a recording at all\n"), VdataPlayer::HeadCut, 0},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        dir.write("r.vdata", c.bytes);
        VirtualTime t;
        std::atomic<bool> running{true};
        VdataPlayer p = t.player(dir.filePath("r.vdata"));
        EXPECT_EQ(p.run(running), c.result) << c.name;
        EXPECT_EQ(t.sent.size(), c.sent) << c.name;
    }
}

TEST(VdataPlayer, NegativeDelayInForeignFileDoesNotMoveTimeBack)
{
    ScopedWorkDir dir;
    dir.write("r.vdata", recording({0, -100000, 20}));
    VirtualTime t;
    std::atomic<bool> running{true};
    VdataPlayer p = t.player(dir.filePath("r.vdata"));
    EXPECT_EQ(p.run(running), VdataPlayer::EndOfFile);
    ASSERT_EQ(t.sendTimes.size(), 3u);
    EXPECT_EQ(t.sendTimes[2] - t.sendTimes[0], 20);
}

TEST(VdataPlayer, StopTakesEffectWithinOneSlice)
{
    ScopedWorkDir dir;
    dir.write("r.vdata", recording({0, 60000}));
    VirtualTime t;
    std::atomic<bool> running{true};
    qint64 stoppedAt = 0;
    t.onSleep = [&] {
        if (t.now >= 5000 + 1050 && running) {
            running = false;
            stoppedAt = t.now;
        }
    };
    VdataPlayer p = t.player(dir.filePath("r.vdata"));
    EXPECT_EQ(p.run(running), VdataPlayer::Stopped);
    EXPECT_EQ(t.sent.size(), 1u);
    EXPECT_EQ(t.now, stoppedAt); // no further slice after the flag dropped
}

TEST(VdataPlayer, MissingFile)
{
    ScopedWorkDir dir;
    VirtualTime t;
    std::atomic<bool> running{true};
    VdataPlayer p = t.player(dir.filePath("none.vdata"));
    EXPECT_EQ(p.run(running), VdataPlayer::OpenFailed);
}

TEST(VisionMsgSenderThread, ReplaysEveryRecordAsOneDatagramInOrder)
{
    ScopedWorkDir dir;
    dir.write("r.vdata", recording({0, 2, 2, 0, 3, 1, 0, 2}, 40));
    QUdpSocket rx;
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), 0));
    VisionMsgSenderThread th(dir.filePath("r.vdata"), rx.localPort());
    th.start();
    std::vector<QByteArray> got;
    ASSERT_TRUE(waitUntil([&] {
        while (rx.hasPendingDatagrams()) {
            QByteArray b(int(rx.pendingDatagramSize()), '\0');
            rx.readDatagram(b.data(), b.size());
            got.push_back(b);
        }
        return got.size() == 8;
    }, 10000));
    ASSERT_TRUE(th.wait(10000));
    EXPECT_EQ(th.result(), VdataPlayer::EndOfFile);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[size_t(i)], message(40 + i));
}

TEST(VisionMsgSenderThread, ClearingTheRunningFlagEndsALongWait)
{
    ScopedWorkDir dir;
    dir.write("r.vdata", recording({0, 3600 * 1000}));
    VisionMsgSenderThread th(dir.filePath("r.vdata"), 9);
    th.start();
    ASSERT_TRUE(waitUntil([&] { return th.sentCount() == 1; }, 10000));
    th.setRunning(false);
    ASSERT_TRUE(th.wait(10000));
    EXPECT_EQ(th.result(), VdataPlayer::Stopped);
}

} // namespace
