/*
 * Tests how vision messages are recorded to and replayed from the .vdata format. VisionRecorder
 * writes each fixed-size message behind a head that carries its delay since the previous record.
 * It runs on fake clocks, so delays and file names come out exact. VdataReader and ReplaySource
 * read these files back and report the first bad or cut record. ReplayPlayer paces sends from a
 * loaded source under a virtual clock, and ReplaySenderThread sends a file as UDP datagrams to a
 * local socket. MatchRecording pairs each vision file with an official log of the same span,
 * placed beside it.
 */
#include "recording/VdataFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplaySenderThread.h"
#include "recording/VisionRecorder.h"
#include "recording/MatchRecording.h"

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

// Builds a message of Vdata::kMessageSize bytes with n little-endian in the first four bytes and
// the low byte of n at offset 100. Each index therefore gives distinct content that the tests
// compare after a round trip.
QByteArray message(int n)
{
    QByteArray m(Vdata::kMessageSize, '\0');
    qToLittleEndian<qint32>(n, m.data()); // cycle
    m[100] = char(n);
    return m;
}

// The recorder gets two lambdas that capture this, one for the millisecond clock and one for the
// wall time. Tests set now between handle calls to choose exact delays, and the fixed wall time
// fixes the file name. A FakeClocks must outlive every recorder it makes.
struct FakeClocks {
    qint64 now = 1000;
    QDateTime wall = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 4));
    VisionRecorder make(const QString& dir = "common/data")
    {
        return VisionRecorder(
            dir, [this] { return now; }, [this] { return wall; });
    }
};

// Each delay is the difference from the previous arrival, and the first record of a file gets 0.
// For example, 1016 to 1049 gives 33 and 1049 to 1049 gives 0.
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
    // Releasing REC does not close the file right away. The next handle call closes it and returns
    // true, and its message is not stored, as the size check below confirms.
    EXPECT_TRUE(rec.handle(QByteArray(Vdata::kMessageSize, '\0')));
    EXPECT_FALSE(rec.fileOpen());

    const QByteArray bytes = dir.read("common/data/vision_03_07_09_05_04.vdata");
    // The file has no header of its own: it is exactly five head-plus-message records back to
    // back.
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

// All three runs fall in the same wall second. The second and third file names get _1 and _2
// instead of overwriting the first file.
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
        // This call only closes the run's file, and its message lands in no file, since each file
        // holds exactly two records. The next run's first record therefore starts with delay 0,
        // not with the 500 ms gap.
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

// A pause of more than a minute (a half-time break without cameras) goes in
// as data-less heads of at most a minute before the record: the file keeps
// the whole timeline and every head is one the player reads.
TEST(VisionRecorder, LongPausesAreWrittenAsStepsThePlayerReads)
{
    struct Case {
        qint64 pauseMs;             // before the second record
        std::vector<qint32> delays; // of the heads written for it, the vision record's last
        qint64 timeMs;              // of the second record, as read back
    };
    // A pause over 60000 ms is split into data-less heads of at most 60000 ms, and the record
    // carries the rest. For 65020, that is one pause head of 60000 and a record with 5020. A
    // negative pause (the clock went back) is written as delay 0.
    const Case cases[] = {
        {16, {16}, 16},
        {60000, {60000}, 60000},
        {60001, {60000, 1}, 60001},
        {65020, {60000, 5020}, 65020},
        {180000, {60000, 60000, 60000}, 180000},
        {-40, {0}, 0}, // a clock that went back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pauseMs);
        ScopedWorkDir dir;
        FakeClocks clocks;
        VisionRecorder rec = clocks.make();
        rec.setRecording(true);
        ASSERT_TRUE(rec.handle(message(0)));
        clocks.now += c.pauseMs;
        ASSERT_TRUE(rec.handle(message(1)));
        EXPECT_EQ(rec.recordCount(), 2);
        const QString path = rec.currentFile();
        rec.setRecording(false);
        // An empty message after release is enough to close the file.
        rec.handle(QByteArray());

        // The expected bytes are the first record, one kTypePause head of size 0 for every delay
        // but the last, then the second record with the last delay.
        QByteArray expected = Vdata::encodeRecord(0, message(0));
        for (size_t i = 0; i + 1 < c.delays.size(); ++i)
            expected += Vdata::encodeHead(Vdata::Head{Vdata::kTypePause, c.delays[i], 0});
        expected += Vdata::encodeRecord(c.delays.back(), message(1));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll().toHex(), expected.toHex());

        // The reader adds the pause heads' delays into the following record's timeMs, so 60000 +
        // 5020 reads back as 65020.
        VdataReader reader;
        ASSERT_TRUE(reader.open(path));
        EXPECT_TRUE(reader.scan()) << qPrintable(reader.fault().describe());
        ASSERT_EQ(reader.records().size(), 2);
        EXPECT_EQ(reader.records()[1].timeMs, c.timeMs);
    }
}

// Mixes the pause split with a write failure. The file holds two records plus one pause head, and
// the limit leaves room for less than one more record.
TEST(VisionRecorder, AWriteFailureAfterAPauseKeepsTheWholeRecordsBeforeIt)
{
    ScopedWorkDir dir;
    FakeClocks clocks;
    VisionRecorder rec = clocks.make();
    rec.setRecording(true);
    ASSERT_TRUE(rec.handle(message(0)));
    clocks.now += 70000;
    ASSERT_TRUE(rec.handle(message(1))); // a pause head and the record
    const qint64 whole = 2 * Vdata::kRecordSize + Vdata::kHeadSize;
    ASSERT_EQ(QFileInfo(rec.currentFile()).size(), whole);
    // RLIMIT_FSIZE caps how large the process may grow a file. SIGXFSZ is ignored so that passing
    // the cap makes the write fail instead of ending the test process.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    struct rlimit lim = old;
    lim.rlim_cur = whole + 100;
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &lim), 0);
    clocks.now += 16;
    const bool third = rec.handle(message(2));
    // The limit and the signal handler are restored before any expectation, so later tests run
    // without the cap.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(third);
    // The failed record leaves no partial bytes: the file keeps exactly its earlier size and still
    // scans as two sound records.
    EXPECT_EQ(QFileInfo(rec.currentFile()).size(), whole);
    VdataReader reader;
    ASSERT_TRUE(reader.open(rec.currentFile()));
    EXPECT_TRUE(reader.scan()) << qPrintable(reader.fault().describe());
    EXPECT_EQ(reader.records().size(), 2);
}

// Each REC run gives a .vdata and, beside it with the same name, the official
// log of the same span; releasing REC ends both with the next record.
TEST(MatchRecording, TheOfficialLogStartsAndEndsWithTheVisionFile)
{
    // One MatchRecording drives both recorders, and handle returns an empty string while nothing
    // fails.
    ScopedWorkDir dir;
    MatchRecording rec;
    EXPECT_EQ(rec.handle(message(1)), QString()) << "nothing is stored before REC";
    EXPECT_FALSE(rec.officialLog().isRecording());
    QStringList vdata;
    for (int run = 0; run < 2; ++run) {
        rec.setRecording(true);
        EXPECT_EQ(rec.handle(message(2)), QString());
        vdata << rec.vision().currentFile();
        EXPECT_TRUE(rec.officialLog().isRecording());
        // The official log is named from the vision file through pathBeside, so each run's pair
        // shares a name.
        EXPECT_EQ(rec.officialLog().fileName(), SslLogRecorder::pathBeside(vdata.last()));
        rec.setRecording(false);
        // As with the vision file, the log stops at the first record after release, not at release
        // itself.
        rec.handle(message(3));
        EXPECT_FALSE(rec.officialLog().isRecording());
    }
    EXPECT_NE(vdata[0], vdata[1]);
    for (const QString& v : vdata) {
        EXPECT_TRUE(QFileInfo::exists(v));
        EXPECT_TRUE(QFileInfo::exists(SslLogRecorder::pathBeside(v))) << v.toStdString();
    }
}

// A regular file where the data folder should be makes file creation fail. handle returns false
// and leaves an error string.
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

    // Once the obstacle is removed, the next message creates the file and clears the error. The
    // message that failed is not counted, so the count is 1.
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
    // Two records fit under this limit but a third does not. The second write succeeds, the third
    // fails, and the file stays at exactly two whole records with no fragment of the third.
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
    // Concatenates one encoded record per delay, with messages numbered from firstCycle so every
    // payload is distinct.
    QByteArray out;
    for (size_t i = 0; i < delays.size(); ++i) out += Vdata::encodeRecord(delays[i], message(firstCycle + int(i)));
    return out;
}

// Virtual time: sleeping advances the clock (plus an optional cost per send),
// so pacing is checked exactly and without real waiting. Microseconds.
struct VirtualTime {
    // The clock starts at 5000000 us, and tests subtract this base. sendCost is added after each
    // send to imitate its duration. longestSleep keeps the largest single sleep, and onSleep lets
    // a test act in the middle of a wait.
    qint64 now = 5000000;
    qint64 sendCost = 0;
    qint64 longestSleep = 0;
    std::vector<qint64> sendTimes;
    std::vector<QByteArray> sent;
    std::function<void()> onSleep;

    std::unique_ptr<ReplayPlayer> player(const QString& path, double speed = 1.0)
    {
        ReplayPlayer::Clock clock;
        clock.nowUs = [this] { return now; };
        clock.sleepUs = [this](qint64 us) {
            longestSleep = std::max(longestSleep, us);
            now += us;
            if (onSleep) onSleep();
        };
        // The send callback records the time before adding sendCost and always reports success.
        auto p = std::make_unique<ReplayPlayer>(
            [this](ReplayKind, const QByteArray& m) {
                sendTimes.push_back(now);
                sent.push_back(m);
                now += sendCost;
                return true;
            },
            clock);
        // The result of load is not checked here, so faulty files still get a player that plays
        // whatever was read before the fault.
        std::unique_ptr<ReplaySource> source = ReplaySource::open(path);
        source->load();
        p->setSource(std::move(source));
        p->setSpeed(speed);
        return p;
    }
};

TEST(VdataReplay, KeepsTheRecordedRhythmWithoutDrift)
{
    ScopedWorkDir dir;
    const std::vector<qint32> delays = {0, 16, 17, 16, 0, 250, 33, 1, 1000, 16};
    dir.write("r.vdata", recording(delays));
    for (double speed : {1.0, 2.0, 0.5}) {
        VirtualTime t;
        t.sendCost = 3000; // sending takes time; it must not add up
        auto p = t.player(dir.filePath("r.vdata"), speed);
        EXPECT_EQ(p->run(), ReplayPlayer::EndOfFile);
        ASSERT_EQ(t.sendTimes.size(), delays.size());
        // Each expected send time is the base plus the running sum of delays scaled by speed. At
        // speed 2, record 2 is due after 0+16+17 = 33 ms, which is 16500 us, so at 5016500.
        qint64 due = 0;
        for (size_t i = 0; i < delays.size(); ++i) {
            due += delays[i];
            const qint64 expected = 5000000 + qint64(std::llround(due * 1000 / speed));
            // A record can only be late by the time the previous send took.
            EXPECT_GE(t.sendTimes[i], expected) << "speed " << speed << " record " << i;
            EXPECT_LE(t.sendTimes[i], expected + t.sendCost) << "speed " << speed << " record " << i;
            EXPECT_EQ(t.sent[i], message(int(i)));
        }
        // Waits are made of sleeps no longer than kSliceUs, which is what lets a stop interrupt
        // them.
        EXPECT_LE(t.longestSleep, ReplayPlayer::kSliceUs);
    }
}

// Every record head is checked: a bad or cut one ends the replay there, with
// what and where; everything before it plays.
TEST(VdataReplay, PlaysUpToTheFirstBadOrCutRecord)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t sent;
        qint64 offset; // of the fault, -1 for a sound file
        const char* says;
    };
    const QByteArray two = recording({0, 10});
    const qint64 r = Vdata::kRecordSize;
    QByteArray random(4096, '\0');
    // A deterministic filler, so the random-bytes case is the same on every run.
    for (int i = 0; i < random.size(); ++i) random[i] = char((i * 7919 + 13) >> 3);
    // In the "cut last record" case, three records cut at 2r+100 play two and report the fault at
    // 2r. A data-less head of an unknown type is skipped without fault, but the same type claiming
    // 196 bytes faults at offset 0 and nothing plays.
    const Case cases[] = {
        {"empty file", QByteArray(), 0, -1, ""},
        {"cut last record", recording({0, 5, 5}).left(int(2 * r + 100)), 2, 2 * r, "cut"},
        {"cut head", two + QByteArray(7, '\1'), 2, 2 * r, "head is cut"},
        {"data-less head of another type", Vdata::encodeHead(Vdata::Head{7, 0, 0}) + two, 2, -1, ""},
        {"another type claiming data", Vdata::encodeHead(Vdata::Head{7, 0, 196}) + two, 0, 0, "type 7 with size 196"},
        {"vision record of the wrong size", two + Vdata::encodeHead(Vdata::Head{1, 5, 500}) + QByteArray(500, 'x'), 2,
         2 * r, "size 500"},
        {"a delay of a day", two + Vdata::encodeRecord(86400000, message(9)), 2, 2 * r, "delay of 86400000 ms"},
        {"negative delay", two + Vdata::encodeRecord(-100000, message(9)), 2, 2 * r, "delay of -100000 ms"},
        {"text file", QByteArray("not a recording at all\n"), 0, 0, "not a recording record"},
        {"random bytes", random, 0, 0, "not a recording record"},
    };
    for (const Case& c : cases) {
        ScopedWorkDir dir;
        dir.write("r.vdata", c.bytes);
        VirtualTime t;
        auto p = t.player(dir.filePath("r.vdata"));
        EXPECT_EQ(p->run(), ReplayPlayer::EndOfFile) << c.name;
        EXPECT_EQ(t.sent.size(), c.sent) << c.name;
        // Nothing waits for a delay of a bad head.
        EXPECT_LT(t.now - 5000000, 100000) << c.name;

        // A separate load inspects the fault: offset -1 means none, and what must contain the
        // expected phrase.
        std::unique_ptr<ReplaySource> source = ReplaySource::open(dir.filePath("r.vdata"));
        ASSERT_TRUE(source->load()) << c.name;
        EXPECT_EQ(source->fault().offset, c.offset) << c.name;
        EXPECT_TRUE(source->fault().what.contains(c.says)) << c.name << ": " << qPrintable(source->fault().describe());
    }
}

// The console's own recording of a match with a half-time break of more
// than a minute without cameras plays whole; the break is waited for 5 s.
TEST(VdataReplay, ARecordingWithAHalfTimeBreakPlaysWhole)
{
    ScopedWorkDir dir;
    FakeClocks clocks;
    VisionRecorder rec = clocks.make();
    rec.setRecording(true);
    // 352 records arrive 16 ms apart, except record 176, which comes after a 65020 ms break. The
    // recorder writes that break as a pause head plus a record.
    for (int i = 0; i < 352; ++i) {
        clocks.now += i == 176 ? 65020 : 16;
        ASSERT_TRUE(rec.handle(message(i)));
    }
    const QString path = rec.currentFile();
    rec.setRecording(false);
    rec.handle(QByteArray());

    std::unique_ptr<ReplaySource> source = ReplaySource::open(path);
    ASSERT_TRUE(source->load());
    EXPECT_FALSE(source->fault().isSet()) << qPrintable(source->fault().describe());
    ASSERT_EQ(source->items().size(), 352);
    // The first record has delay 0, so the last lands after 350 gaps of 16 and one of 65020, in
    // nanoseconds here.
    EXPECT_EQ(source->items().last().timeNs, (350 * 16 + 65020) * 1000000LL);

    VirtualTime t;
    auto p = t.player(path);
    EXPECT_EQ(p->run(), ReplayPlayer::EndOfFile);
    ASSERT_EQ(t.sent.size(), 352u);
    for (int i = 0; i < 352; ++i) EXPECT_EQ(t.sent[size_t(i)], message(i)) << i;
    // The player caps the break at kMaxWaitUs, while status().totalMs keeps the full recorded
    // time.
    EXPECT_EQ(t.sendTimes[176] - t.sendTimes[175], ReplayPlayer::kMaxWaitUs);
    EXPECT_EQ(p->status().totalMs, 350 * 16 + 65020);
}

// Data-less heads add their delays up: a chain of them is one long gap,
// waited for 5 s like any other, while the recording's time stays whole.
TEST(VdataReplay, AChainOfDatalessHeadsIsWaitedForAtMostFiveSeconds)
{
    ScopedWorkDir dir;
    QByteArray file = Vdata::encodeRecord(0, message(0));
    // 1440 data-less heads of 60000 ms add up to 86400000 ms, one day, all before record 1.
    for (int i = 0; i < 1440; ++i) file += Vdata::encodeHead(Vdata::Head{7, 60000, 0}); // a day
    file += Vdata::encodeRecord(16, message(1)) + Vdata::encodeRecord(16, message(2));
    dir.write("r.vdata", file);
    VirtualTime t;
    auto p = t.player(dir.filePath("r.vdata"));
    EXPECT_EQ(p->run(), ReplayPlayer::EndOfFile);
    ASSERT_EQ(t.sent.size(), 3u);
    // The whole chain counts as one gap: it is capped once at kMaxWaitUs and counted as one
    // shortened wait. Record 2 still follows exactly 16 ms later.
    EXPECT_EQ(t.sendTimes[1] - t.sendTimes[0], ReplayPlayer::kMaxWaitUs);
    EXPECT_EQ(t.sendTimes[2] - t.sendTimes[1], 16000);
    EXPECT_EQ(p->status().totalMs, 86400000 + 32);
    EXPECT_EQ(p->status().shortenedWaits, 1);
}

TEST(VdataReplay, SpeedIsKeptWithinOneSixteenthAndSixteen)
{
    // clampSpeed maps tiny, zero, negative and NaN speeds to 1/16 and anything above 16 to 16.
    // Values in range pass through unchanged.
    const struct {
        double asked;
        double used;
    } cases[] = {{1e-300, 1.0 / 16}, {0, 1.0 / 16}, {-3, 1.0 / 16}, {std::nan(""), 1.0 / 16},
                 {0.25, 0.25},       {2, 2},        {1000, 16},     {HUGE_VAL, 16}};
    for (const auto& c : cases) EXPECT_EQ(ReplayPlayer::clampSpeed(c.asked), c.used) << c.asked;

    // The tiniest speed still plays: the next record waits 16 times its delay.
    ScopedWorkDir dir;
    dir.write("r.vdata", recording({0, 10}));
    VirtualTime t;
    auto p = t.player(dir.filePath("r.vdata"), 1e-300);
    EXPECT_EQ(p->run(), ReplayPlayer::EndOfFile);
    ASSERT_EQ(t.sendTimes.size(), 2u);
    // At 1/16 speed, the 10 ms delay becomes 10 * 16 ms = 160000 us.
    EXPECT_EQ(t.sendTimes[1] - t.sendTimes[0], 160000);
}

TEST(VdataReplay, StopTakesEffectWithinOneSlice)
{
    ScopedWorkDir dir;
    dir.write("r.vdata", recording({0, 60000}));
    VirtualTime t;
    auto p = t.player(dir.filePath("r.vdata"));
    qint64 stoppedAt = 0;
    // The stop is issued from inside a sleep, about 1.05 s into a 60 s wait.
    t.onSleep = [&] {
        if (t.now >= 5000000 + 1050000 && stoppedAt == 0) {
            p->stop();
            stoppedAt = t.now;
        }
    };
    EXPECT_EQ(p->run(), ReplayPlayer::Stopped);
    EXPECT_EQ(t.sent.size(), 1u);
    // The clock has not moved since the stop, so the player checks for a stop after each slice and
    // sleeps no further.
    EXPECT_EQ(t.now, stoppedAt); // no further slice after the stop
}

TEST(VdataReplay, MissingFileCannotBeLoaded)
{
    ScopedWorkDir dir;
    // A missing file fails to load, and the fault reports that it cannot be opened.
    std::unique_ptr<ReplaySource> source = ReplaySource::open(dir.filePath("none.vdata"));
    EXPECT_FALSE(source->load());
    EXPECT_TRUE(source->fault().what.contains("cannot open"));
}

TEST(ReplaySenderThread, ReplaysEveryRecordAsOneDatagramInOrder)
{
    ScopedWorkDir dir;
    // Payloads start at message 40, so the received datagrams can be matched to their records.
    dir.write("r.vdata", recording({0, 2, 2, 0, 3, 1, 0, 2}, 40));
    QUdpSocket rx;
    // Binding to port 0 takes a free local port, and the thread is told to send there.
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), 0));
    ReplaySenderThread th(dir.filePath("r.vdata"), rx.localPort());
    th.start();
    std::vector<QByteArray> got;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Each datagram is read whole at its own size, so one datagram matching one message
            // shows that records are not split or merged.
            while (rx.hasPendingDatagrams()) {
                QByteArray b(int(rx.pendingDatagramSize()), '\0');
                rx.readDatagram(b.data(), b.size());
                got.push_back(b);
            }
            return got.size() == 8;
        },
        10000));
    ASSERT_TRUE(th.wait(10000));
    EXPECT_EQ(th.result(), ReplayPlayer::EndOfFile);
    EXPECT_FALSE(th.fault().isSet());
    for (int i = 0; i < 8; ++i) EXPECT_EQ(got[size_t(i)], message(40 + i));
}

TEST(ReplaySenderThread, ClearingTheRunningFlagEndsALongWait)
{
    ScopedWorkDir dir;
    // The 60000 ms delay before the second record keeps the thread waiting after its first send.
    dir.write("r.vdata", recording({0, 60000}));
    ReplaySenderThread th(dir.filePath("r.vdata"), 9);
    th.start();
    ASSERT_TRUE(waitUntil([&] { return th.sentCount() == 1; }, 10000));
    // Clearing the flag must end that minute-long wait: the thread finishes within the join
    // timeout and reports Stopped.
    th.setRunning(false);
    ASSERT_TRUE(th.wait(10000));
    EXPECT_EQ(th.result(), ReplayPlayer::Stopped);
}

} // namespace
