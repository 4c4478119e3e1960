// Official game logs: writer, reader, index, gzip, bad input, summary.
#include "recording/GzipReader.h"
#include "recording/GzipWriter.h"
#include "recording/SslLogReader.h"
#include "recording/SslLogRecorder.h"
#include "recording/SslLogSummary.h"
#include "recording/SslLogWriter.h"

#include "SslLogTestSupport.h"
#include "TestSupport.h"

#include "referee.pb.h"

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>
#include <QtEndian>
#include <gtest/gtest.h>
#include <csignal>
#include <limits>
#include <random>
#include <sys/resource.h>
#include <thread>

using namespace SslLog;
using testlog::Rec;

namespace {

// Makes n pseudo-random bytes from the low 8 bits of a seeded generator, so the same seed always
// gives the same payload.
QByteArray bytes(int n, int seed)
{
    QByteArray b(n, '\0');
    std::mt19937 rng{quint32(seed)};
    for (char& c : b) c = char(rng() & 0xff);
    return b;
}

// Every kind of record, sizes from nothing to more than one gzip restart span.
std::vector<Rec> mixture()
{
    // Covers an empty blank record, real packets, a type (99) outside the range a scan can hand
    // over, and a payload of 1.5 million bytes.
    return {
        {1000, Blank, QByteArray()},
        {2000, Vision2014, testlog::wrapper(0, 1)},
        {2500, Referee, testlog::referee(SSL_Referee::HALT, 1)},
        {3000, Unknown, bytes(17, 1)},
        {4000, Vision2010, bytes(300, 2)},
        {5000, Tracker2020, bytes(90, 3)},
        {6000, 99, bytes(5, 4)},
        {7000, Vision2014, bytes(1500000, 5)}, // not a packet: the reader does not care
        {8000, Vision2014, testlog::wrapper(1, 2)},
        {9000, Referee, QByteArray()},
    };
}

// Records and payloads collected in scan order, index by index.
struct Scanned {
    std::vector<Record> records;
    std::vector<QByteArray> payloads;
};

// Scans the whole log; the mask 0xffffffff sets all 32 bits, so payloads come back for every type
// from 0 to 31.
Scanned scanAll(SslLogReader& reader)
{
    Scanned s;
    reader.scan(
        [&](const Record& r, const QByteArray& payload) {
            s.records.push_back(r);
            s.payloads.push_back(payload);
        },
        0xffffffffu);
    return s;
}

// Each of the four combinations of gzip and index must read back with the same times, types and
// payloads.
TEST(SslLog, WrittenLogReadsBackRecordForRecord)
{
    const std::vector<Rec> in = mixture();
    for (bool gzip : {false, true}) {
        for (bool index : {false, true}) {
            SCOPED_TRACE(std::string(gzip ? "gzip" : "plain") + (index ? " with index" : " without index"));
            const QByteArray file = testlog::write(in, gzip, index);
            // Compression is recognized from the file's bytes alone.
            EXPECT_EQ(looksGzipped(file.constData(), file.size()), gzip);
            SslLogReader reader;
            ASSERT_TRUE(reader.openBytes(file));
            EXPECT_EQ(reader.isCompressed(), gzip);
            const Scanned s = scanAll(reader);
            EXPECT_FALSE(reader.fault().isSet()) << qPrintable(reader.fault().describe());
            // The reader reports an index only when the writer added one.
            EXPECT_EQ(reader.indexed(), index);
            ASSERT_EQ(s.records.size(), in.size());
            for (size_t i = 0; i < in.size(); ++i) {
                EXPECT_EQ(s.records[i].timeNs, in[i].timeNs) << i;
                EXPECT_EQ(s.records[i].type, in[i].type) << i;
                // The scan hands over payloads of types it can be asked for (0..31).
                EXPECT_EQ(s.payloads[i], in[i].type < 32 ? in[i].payload : QByteArray()) << i;
            }
            // Random access, back to front (gzip restarts from its points).
            for (int i = int(in.size()) - 1; i >= 0; --i) {
                QByteArray payload;
                ASSERT_TRUE(reader.readPayload(reader.records()[i], &payload)) << i;
                EXPECT_EQ(payload, in[size_t(i)].payload) << i;
            }
        }
    }
}

// Two records written plain with an index must match these bytes exactly.
TEST(SslLog, IndexLayoutByteForByte)
{
    const QByteArray file = testlog::write({{1000, Vision2014, "abc"}, {2000, Referee, "xy"}}, false, true);
    const QByteArray expected = QByteArray::fromHex("53534c5f4c4f475f46494c45"
                                                    "00000001" // "SSL_LOG_FILE", version 1
                                                    "00000000000003e8"
                                                    "00000004"
                                                    "00000003"
                                                    "616263" // t=1000 ns, vision 2014, 3 bytes
                                                    "00000000000007d0"
                                                    "00000003"
                                                    "00000002"
                                                    "7879" // t=2000 ns, referee, 2 bytes
                                                    "00000000000007d0"
                                                    "00000006"
                                                    "0000001f" // index: last time, type 6, 31 bytes
                                                    "0000000000000010"
                                                    "0000000000000023" // offsets 16 and 35
                                                    "000000000000002f"
                                                    "494e4445584544"); // own length 47, "INDEXED"
    // Comparing the hex forms makes a mismatch print readable bytes.
    EXPECT_EQ(file.toHex(), expected.toHex());
}

// Damage of every kind: the reader says what and where and keeps the records
// before it; nothing crashes and nothing big is allocated on a small file.
TEST(SslLog, BadInputIsReportedWithItsOffset)
{
    // A sound two-record plain log without an index; its size is where a third record would begin.
    const QByteArray two = testlog::write({{1, Vision2014, "aaaa"}, {2, Referee, "bb"}}, false, false);
    const qint64 third = two.size(); // where a third record would start
    // Builds a raw record head with any time, type and size, to forge damaged records.
    auto head = [](qint64 t, qint32 type, qint32 size) {
        QByteArray h(kRecordHeadSize, '\0');
        encodeHead(RecordHead{t, type, size}, h.data());
        return h;
    };
    const QByteArray indexed = testlog::write({{1, Vision2014, "aaaa"}, {2, Referee, "bb"}}, false, true);
    // In the indexed log the index record starts where a third record would.
    const qint64 indexAt = third;
    QByteArray badOffset = indexed;
    // Skips the index record's head and entry 0, then overwrites entry 1 with 17, which the case
    // expects in its message.
    qToBigEndian<qint64>(17, badOffset.data() + indexAt + kRecordHeadSize + 8);
    QByteArray badMarker = indexed;
    // Breaks the last byte of the trailing marker.
    badMarker[badMarker.size() - 1] = 'X';

    // A larger gzip log, so cutting or damaging it in the middle lands inside the compressed data.
    const QByteArray bigGzip = testlog::write(testlog::match(2.0), true, true);
    QByteArray damagedGzip = bigGzip;
    // Overwrites 64 bytes in the middle of the compressed stream.
    for (int i = 0; i < 64; ++i) damagedGzip[damagedGzip.size() / 2 + i] = char(0x55);

    // The second payload of 5000 bytes is cut 100 compressed bytes short.
    const QByteArray cutPayload =
        testlog::write({{1, Vision2014, "aaaa"}, {2, Vision2014, bytes(5000, 9)}}, true, false);

    struct Case {
        const char* name;
        QByteArray file;
        bool opens;
        qint64 offset;
        const char* says;
        // The number of records the reader keeps before the damage.
        int kept; // -1: some, but not all
    };
    // For the size beyond the file, a head asks for 1000 bytes with 5 behind it, so it runs 995
    // past. For the cut gzip payload, the fault is at 36, the end of the first record: 16 for the
    // file head, 16 for the record head and 4 for the payload.
    const Case cases[] = {
        {"wrong magic", QByteArray("SSL_LOG_FILX") + two.mid(12), false, 0, "not an SSL game log", 0},
        {"unknown version", QByteArray("SSL_LOG_FILE") + QByteArray::fromHex("00000002") + two.mid(16), false, 0,
         "unknown log version 2", 0},
        {"empty file", QByteArray(), false, 0, "not an SSL game log", 0},
        {"size beyond the file", two + head(3, Vision2014, 1000) + "short", true, third, "runs 995 bytes past", 2},
        {"size above 16 MiB", two + head(3, Vision2014, kMaxPayload + 1) + "x", true, third, "above the 16 MiB limit",
         2},
        {"negative size", two + head(3, Vision2014, -5), true, third, "negative payload size -5", 2},
        {"torn head", two + head(3, Vision2014, 4).left(10), true, third, "10 of its 16 head bytes", 2},
        {"gzip stream ends early", bigGzip.left(bigGzip.size() / 2), true, -1, "gzip stream ends early", -1},
        {"gzip payload cut", cutPayload.left(cutPayload.size() - 100), true, 36, "gzip stream ends early", 1},
        {"damaged gzip data", damagedGzip, true, -1, "", -1},
        {"index offset points nowhere", badOffset, true, indexAt, "index entry 1 points to byte 17", 2},
        {"index without its marker", badMarker, true, indexAt, "does not end with \"INDEXED\"", 2},
        {"records after the index", indexed + head(9, Referee, 0), true, indexed.size(), "records follow the index", 2},
        {"index of another log", two + head(3, Index2021, 23) + indexPayload({16}), true, third,
         "the index lists 1 records but the log holds 2", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SslLogReader reader;
        // Bad magic, a bad version and an empty file fail at open; every other case opens and
        // fails at scan.
        ASSERT_EQ(reader.openBytes(c.file), c.opens) << qPrintable(reader.fault().describe());
        if (c.opens) {
            EXPECT_FALSE(reader.scan());
        }
        const FileFault f = reader.fault();
        EXPECT_TRUE(f.what.contains(c.says)) << qPrintable(f.describe());
        // A negative expected offset only requires the fault to be past the start.
        if (c.offset >= 0) {
            EXPECT_EQ(f.offset, c.offset) << qPrintable(f.describe());
        } else {
            EXPECT_GT(f.offset, 0) << qPrintable(f.describe());
        }
        // A negative kept count only requires that some records survived.
        if (c.kept >= 0) {
            EXPECT_EQ(reader.records().size(), c.kept);
        } else {
            EXPECT_GT(reader.records().size(), 0);
        }
        // The fault sits right after the last sound record.
        if (c.opens && !reader.records().isEmpty() && c.offset != indexed.size()) {
            EXPECT_EQ(f.offset, reader.records().last().end());
        }
        EXPECT_FALSE(f.describe().isEmpty());
    }
}

// Binary search by time over a plain log's index, a log with no index, and an index entry pointing
// into a record.
TEST(SslLog, PlainLogIsSearchedByTimeThroughItsIndex)
{
    std::vector<Rec> in;
    // 100 records 1 ms apart, every tenth one a referee record, so record i starts at i ms.
    for (int i = 0; i < 100; ++i) in.push_back({qint64(i) * 1000000, i % 10 ? Vision2014 : Referee, bytes(10 + i, i)});
    const QByteArray file = testlog::write(in, false, true);
    SslLogReader reader;
    ASSERT_TRUE(reader.openBytes(file));
    ASSERT_TRUE(reader.loadIndex()) << qPrintable(reader.fault().describe());
    ASSERT_EQ(reader.indexedCount(), 100);
    for (int ms : {0, 1, 37, 99}) {
        const int at = reader.findIndexedTime(qint64(ms) * 1000000);
        ASSERT_EQ(at, ms);
        Record r;
        ASSERT_TRUE(reader.indexedRecord(at, &r));
        QByteArray payload;
        ASSERT_TRUE(reader.readPayload(r, &payload));
        EXPECT_EQ(payload, in[size_t(ms)].payload);
    }
    // A time past the last record gives the record count.
    EXPECT_EQ(reader.findIndexedTime(qint64(500) * 1000000), 100); // after the last

    SslLogReader plain;
    ASSERT_TRUE(plain.openBytes(testlog::write(in, false, false)));
    // A log with no index gives false from loadIndex and sets no fault.
    EXPECT_FALSE(plain.loadIndex());
    EXPECT_FALSE(plain.fault().isSet()); // no index is no damage

    // An entry pointing into the middle of a record is caught when it is used.
    QByteArray bad = file;
    // The offsets list starts 100 entries of 8 bytes plus the trailer before the end of the file.
    const qint64 listAt = bad.size() - (100 * 8 + kIndexTrailerSize);
    // Moves entry 50 three bytes into its record.
    qToBigEndian<qint64>(qFromBigEndian<qint64>(bad.constData() + listAt + 8 * 50) + 3, bad.data() + listAt + 8 * 50);
    SslLogReader damaged;
    ASSERT_TRUE(damaged.openBytes(bad));
    ASSERT_TRUE(damaged.loadIndex());
    Record r;
    // loadIndex accepts the list; the bad entry is caught only when indexedRecord uses it.
    EXPECT_FALSE(damaged.indexedRecord(50, &r));
    EXPECT_TRUE(damaged.fault().what.contains("index entry 50")) << qPrintable(damaged.fault().describe());
}

// Random reads over two concatenated gzip members must return the right bytes, including across
// the member border and near the end.
TEST(GzipReader, RandomReadsMatchTheDataAcrossMembersAndRestartPoints)
{
    // The hex form doubles 3 MiB of random bytes into 6 MiB of text that compresses well.
    const QByteArray first = bytes(3 * 1024 * 1024, 11).toHex(); // compressible, 6 MiB
    const QByteArray second = QByteArray("second member ") + bytes(300000, 12).toBase64();
    QBuffer compressed;
    compressed.open(QIODevice::WriteOnly);
    // Each part gets its own writer, which produces two gzip members one after the other.
    for (const QByteArray& part : {first, second}) {
        GzipWriter w(&compressed);
        ASSERT_TRUE(w.write(part.constData(), part.size()));
        ASSERT_TRUE(w.finish());
    }
    compressed.close();
    compressed.open(QIODevice::ReadOnly);
    const QByteArray all = first + second;

    GzipReader reader(&compressed);
    // Overlapping reads front to back come partly from what was just inflated.
    for (qint64 at = 0; at < 2 * 1024 * 1024; at += 70000) {
        QByteArray got(100000, '\0');
        ASSERT_EQ(reader.read(at, got.data(), got.size()), got.size()) << at;
        ASSERT_EQ(got, all.mid(int(at), got.size())) << at;
    }
    std::mt19937 rng(5);
    for (int i = 0; i < 60; ++i) {
        // A start anywhere in the data and a length from 1 to 70000 bytes.
        const qint64 at = rng() % all.size();
        const qint64 n = 1 + rng() % 70000;
        QByteArray got(int(n), '\0');
        const qint64 read = reader.read(at, got.data(), n);
        // Near the end the read is short and returns only what is left.
        ASSERT_EQ(read, qMin<qint64>(n, all.size() - at)) << at;
        ASSERT_EQ(got.left(int(read)), all.mid(int(at), int(read))) << at;
    }
    // More than 6 MiB of output left more than 3 restart points.
    EXPECT_GT(reader.restartPoints(), 3);
    EXPECT_TRUE(reader.fault().isEmpty());
    QByteArray tail(10, '\0');
    // Asking for 10 bytes 4 before the end returns 4.
    EXPECT_EQ(reader.read(all.size() - 4, tail.data(), 10), 4);
    EXPECT_EQ(reader.size(), all.size());
}

// Tape and some copy tools pad a file with zeros. gzip(1) takes zeros after
// the last member as the end, and so does the reader; other bytes there are
// damage, as before.
TEST(GzipReader, ZeroPaddingAfterTheLastMemberEndsTheStream)
{
    const std::vector<Rec> in = testlog::match(1.0);
    const QByteArray log = testlog::write(in, true, true);
    // The uncompressed length of the log, which is also where a tail fault is reported.
    const qint64 plainSize = testlog::write(in, false, true).size();
    struct Case {
        const char* name;
        QByteArray tail;
        bool sound;
        const char* says;
    };
    const Case cases[] = {
        {"nothing after the member", QByteArray(), true, ""},
        {"one zero byte", QByteArray(1, '\0'), true, ""},
        {"a tape block of zeros", QByteArray(512, '\0'), true, ""},
        {"zeros over more than one read of the file", QByteArray(300 * 1024, '\0'), true, ""},
        {"zeros, then another byte", QByteArray(1000, '\0') + "x", false, "bytes other than zero padding"},
        {"zeros, then another member", QByteArray(8, '\0') + log, false, "bytes other than zero padding"},
        {"other bytes", QByteArray("garbage"), false, "damaged gzip data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SslLogReader reader;
        ASSERT_TRUE(reader.openBytes(log + c.tail));
        EXPECT_EQ(reader.scan(), c.sound) << qPrintable(reader.fault().describe());
        EXPECT_EQ(reader.indexed(), c.sound);
        EXPECT_EQ(reader.records().size(), int(in.size()));
        EXPECT_TRUE(reader.fault().what.contains(c.says)) << qPrintable(reader.fault().describe());
        if (!c.sound) {
            // The fault offset is given in uncompressed bytes, at the end of the log.
            EXPECT_EQ(reader.fault().offset, plainSize);
        }

        QBuffer device;
        device.setData(log + c.tail);
        device.open(QIODevice::ReadOnly);
        GzipReader gzip(&device);
        // The buffer is 10 bytes larger than the data, so the read reports the true length.
        QByteArray all(int(plainSize) + 10, '\0');
        EXPECT_EQ(gzip.read(0, all.data(), all.size()), plainSize);
        // The total size is known only when the tail is sound, and is -1 otherwise.
        EXPECT_EQ(gzip.size(), c.sound ? plainSize : -1);
    }
}

// A small file may inflate without end: the restart points stay bounded and
// every read still finds its bytes.
TEST(GzipReader, RestartPointsStayBoundedOnALongStream)
{
    const QByteArray data = bytes(3 * 1024 * 1024, 21).toHex(); // 6 MiB
    QBuffer compressed;
    compressed.open(QIODevice::WriteOnly);
    {
        GzipWriter w(&compressed);
        ASSERT_TRUE(w.write(data.constData(), data.size()));
        ASSERT_TRUE(w.finish());
    }
    compressed.close();
    compressed.open(QIODevice::ReadOnly);
    // The second argument limits this reader to 3 restart points.
    GzipReader reader(&compressed, 3);
    QByteArray tail(10, '\0');
    // Reading near the end inflates the whole stream once.
    ASSERT_EQ(reader.read(data.size() - 4, tail.data(), 10), 4); // inflates everything once
    EXPECT_LE(reader.restartPoints(), 3);
    // Keeping at most 3 points over 6 MiB needs a span of at least twice the default.
    EXPECT_GE(reader.span(), 2 * GzipReader::kSpan);
    std::mt19937 rng(7);
    for (int i = 0; i < 20; ++i) {
        const qint64 at = rng() % data.size();
        QByteArray got(5000, '\0');
        const qint64 read = reader.read(at, got.data(), got.size());
        ASSERT_EQ(read, qMin<qint64>(got.size(), data.size() - at)) << at;
        ASSERT_EQ(got.left(int(read)), data.mid(int(at), int(read))) << at;
    }
}

// 16 zero bytes are a sound blank record, so a small file can hold a huge
// number of records: the scan walks them all with a table of bounded size.
TEST(SslLogReader, TheRecordTableStopsGrowingWhereNoIndexCouldReach)
{
    const qint64 count = SslLogReader::kTableLimit + 1000;
    QByteArray log = fileHead();
    // Each blank record is kRecordHeadSize zero bytes with no payload.
    log.append(QByteArray(int(count * kRecordHeadSize), '\0'));
    SslLogReader reader;
    ASSERT_TRUE(reader.openBytes(log));
    qint64 visited = 0;
    EXPECT_TRUE(reader.scan([&](const Record&, const QByteArray&) { ++visited; }));
    EXPECT_EQ(visited, count);
    // The count covers every record, while the table stops at kTableLimit.
    EXPECT_EQ(reader.recordCount(), count);
    EXPECT_EQ(reader.records().size(), SslLogReader::kTableLimit);
    // Every byte of the file belongs to a sound record.
    EXPECT_EQ(reader.soundBytes(), log.size());

    // An index at the end cannot list them all: it is damage, said with the count.
    log.append(encodeRecord(0, Index2021, indexPayload({kFileHeadSize})));
    ASSERT_TRUE(reader.openBytes(log));
    EXPECT_FALSE(reader.scan());
    EXPECT_TRUE(
        reader.fault().what.contains(QStringLiteral("the index lists 1 records but the log holds %1").arg(count)))
        << qPrintable(reader.fault().describe());
}

// Receive times are whatever the file says: a clock that leaps a week, goes
// back, or sits at the ends of the 64-bit range. The summary says where, and
// no difference overflows (durations and clocks never come out negative).
TEST(SslLogSummary, TimeThatJumpsOrGoesBackIsAProblemWithItsPlace)
{
    const qint64 min = std::numeric_limits<qint64>::min();
    const qint64 max = std::numeric_limits<qint64>::max();
    const qint64 s = 1000000000;
    const qint64 start = 1700000000LL * s;
    // 1002240 s is 16704 minutes, which is why the expected durations start with 16704:00.
    const qint64 days = 1002240 * s; // 11.6 days
    struct Case {
        const char* name;
        std::vector<qint64> times;
        qint64 jumps;
        qint64 backward;
        std::vector<const char*> lines; // in the table
    };
    // An exact hour does not count as a jump. From min to max is 2^64 − 1 ns, about
    // 18446744073.710 s, which a signed 64-bit difference cannot hold.
    const Case cases[] = {
        {"steady",
         {start, start + s / 60, start + s},
         0,
         0,
         {"Duration        0:01.000 (1.000 s)", "Problem         none"}},
        {"a record 11.6 days ahead",
         {start, start + s / 100, start + s / 100 + days, start + 2 * s / 100 + days},
         1,
         0,
         {"Duration        16704:00.020 (1002240.020 s)",
          "Problem         the time jumps 1002240.000 s ahead at record 2 (byte 48, 16704:00.010 into the log); 1 "
          "jump(s) of more than an hour"}},
        {"an hour is no jump", {start, start + 3600 * s}, 0, 0, {"Problem         none"}},
        {"backward",
         {start, start + 2 * s, start + s, start + 3 * s, start + 2 * s},
         0,
         2,
         {"Duration        0:03.000 (3.000 s)",
          "Problem         the time goes 1.000 s back at record 2 (byte 48, 0:01.000 into the log); 2 record(s) "
          "earlier than the one before them"}},
        {"both ends of the range",
         {min, max},
         1,
         0,
         {"Duration        307445734:33.709 (18446744073.710 s)",
          "the time jumps 18446744073.710 s ahead at record 1 (byte 32, 307445734:33.709 into the log)"}},
        {"from the top to the bottom",
         {max, min},
         0,
         1,
         {"Duration        307445734:33.709 (18446744073.710 s)", "the time goes 18446744073.710 s back at record 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rec> in;
        // Blank records carry only the times.
        for (qint64 t : c.times) in.push_back({t, Blank, QByteArray()});
        // A decision at the last record, so its clock is printed too.
        in.back() = Rec{c.times.back(), Referee, testlog::referee(SSL_Referee::HALT, 1)};
        SslLogReader reader;
        ASSERT_TRUE(reader.openBytes(testlog::write(in, false, false)));
        const SslLogSummary summary = SslLogSummary::of(reader);
        EXPECT_EQ(summary.timeJumps, c.jumps);
        EXPECT_EQ(summary.backwardTimes, c.backward);
        EXPECT_EQ(summary.hasProblems(), c.jumps + c.backward > 0);
        EXPECT_GE(summary.durationSeconds(), 0.0);
        const QString table = summary.table();
        for (const char* line : c.lines) EXPECT_TRUE(table.contains(line)) << line << "\n" << qPrintable(table);
        // Neither a clock nor a duration may come out negative.
        EXPECT_FALSE(table.contains(":-")) << qPrintable(table);
        EXPECT_FALSE(table.contains("(-")) << qPrintable(table);
        const QJsonObject json = summary.json();
        EXPECT_GE(json["duration_s"].toDouble(), 0.0);
        EXPECT_GE(json["decisions"].toArray().at(0).toObject()["time_s"].toDouble(), 0.0);
        // time_jumps is null exactly when there was no jump, and otherwise names the first jump's
        // record.
        EXPECT_EQ(json["time_jumps"].isNull(), c.jumps == 0);
        if (c.jumps > 0) {
            EXPECT_EQ(json["time_jumps"].toObject()["record"].toInt(), summary.firstJump.record);
        }
    }
}

// Counts types, camera frames, unreadable vision, distinct decisions and team names in a gzip log
// with an index.
TEST(SslLogSummary, CountsCamerasDecisionsAndTeams)
{
    std::vector<Rec> in = {
        {1000000000, Referee, testlog::referee(SSL_Referee::HALT, 1, 0)},
        {1010000000, Vision2014, testlog::wrapper(0, 1)},
        {1020000000, Vision2014, testlog::wrapper(1, 1)},
        {1030000000, Vision2014, testlog::geometryOnly()},
        {1100000000, Referee, testlog::referee(SSL_Referee::HALT, 1, 0)}, // repeated: no new decision
        {1500000000, Referee, testlog::referee(SSL_Referee::STOP, 2, 1)},
        {2000000000, Vision2014, testlog::wrapper(0, 2)},
        {2100000000, Vision2014, "not a packet"},
        {2500000000, Referee, testlog::referee(SSL_Referee::FORCE_START, 3, 1)},
        {3000000000, Vision2014, testlog::wrapper(0, 3)},
        {3000000001, Tracker2020, "t"},
    };
    const QByteArray file = testlog::write(in, true, true);
    SslLogReader reader;
    ASSERT_TRUE(reader.openBytes(file));
    SslLogSummary s = SslLogSummary::of(reader);
    s.path = "match.log.gz";
    EXPECT_TRUE(s.indexed);
    EXPECT_TRUE(s.compressed);
    // From the first record at 1000000000 ns to the last at 3000000001 ns is 2000000001 ns, or
    // 2.000000001 s.
    EXPECT_DOUBLE_EQ(s.durationSeconds(), 2.000000001);
    EXPECT_EQ(s.records, 11);
    // The six vision records include one holding only geometry and one that is not a packet.
    EXPECT_EQ(s.perType[Vision2014], 6);
    EXPECT_EQ(s.perType[Referee], 4);
    EXPECT_EQ(s.perType[Tracker2020], 1);
    // Camera 0 has three wrappers and camera 1 one; the geometry-only record and the unreadable
    // one add no frames.
    EXPECT_EQ(s.framesPerCamera, (QMap<int, qint64>{{0, 3}, {1, 1}}));
    EXPECT_EQ(s.withoutDetection, 1);
    EXPECT_EQ(s.unparsableVision, 1);
    // Record 7 is the "not a packet" vision record.
    EXPECT_EQ(s.firstUnparsableVision.offset, reader.records()[7].offset);
    // The repeated HALT is not a new decision, which leaves three.
    ASSERT_EQ(s.decisions.size(), 3);
    EXPECT_EQ(s.decisions[1].command, int(SSL_Referee::STOP));
    // Clocks count from the first record: 1500000000 − 1000000000 ns gives 0:00.500.
    EXPECT_EQ(s.clock(s.decisions[1].timeNs), "0:00.500");
    EXPECT_EQ(s.yellowName, "Yellow Hawks");
    // The unreadable vision record counts as a problem.
    EXPECT_TRUE(s.hasProblems());

    const QString table = s.table();
    for (const char* line :
         {"Indexed         yes", "camera 0      3 frames", "Cameras         2 (0, 1)", "STOP", "FORCE_START",
          "Teams           yellow \"Yellow Hawks\", blue \"Blue Foxes\"", "Unreadable      1 vision record(s)"})
        EXPECT_TRUE(table.contains(line)) << line << "\n" << qPrintable(table);
    const QJsonObject json = s.json();
    EXPECT_EQ(json["decisions"].toArray().at(2).toObject()["command"].toString(), "FORCE_START");
    EXPECT_EQ(json["cameras"].toArray().size(), 2);
    // A sound file has no fault in the JSON.
    EXPECT_TRUE(json["fault"].isNull());
}

// The writer refuses to replace an existing file, and reports a write failure when the file size
// limit stands in for a full disk.
TEST(SslLogWriter, NeverReplacesAFileAndReportsAFullDisk)
{
    ScopedWorkDir dir;
    dir.write("taken.log", "keep me");
    SslLogWriter w;
    // Opening an existing path fails and leaves its contents as they were.
    EXPECT_FALSE(w.open(dir.filePath("taken.log")));
    EXPECT_TRUE(w.errorString().contains("cannot create"));
    EXPECT_EQ(dir.read("taken.log"), "keep me");

    // A file size limit stands in for a full disk.
    struct rlimit old;
    // The old limit and signal handler are kept so both can be put back.
    getrlimit(RLIMIT_FSIZE, &old);
    // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of ending the
    // process.
    auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    // A cap of 40000 bytes, well below 100 payloads of 1000 bytes.
    small.rlim_cur = 40000;
    setrlimit(RLIMIT_FSIZE, &small);
    SslLogWriter full;
    bool ok = full.open(dir.filePath("full.log"));
    // The loop stops at the first failed write or flush.
    for (int i = 0; ok && i < 100; ++i) ok = full.write(Vision2014, i, bytes(1000, i)) && full.flush();
    const bool closed = full.close();
    // The limit is restored before any assertion, so a fatal one cannot leave the process limited.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(closed);
    EXPECT_TRUE(full.errorString().contains("cannot write")) << qPrintable(full.errorString());

    // What reached the disk still reads, up to the cut.
    SslLogReader reader;
    ASSERT_TRUE(reader.open(dir.filePath("full.log")));
    EXPECT_FALSE(reader.scan());
    // The records that reached the disk before the cut still read.
    EXPECT_GT(reader.records().size(), 30);
}

// Records from two threads land in a gzip log with an index, in the order they were handed over,
// and a start never replaces an existing file.
TEST(SslLogRecorder, WritesWhatEveryThreadHandsOverInOrderWithAnIndex)
{
    ScopedWorkDir dir;
    qint64 clock = 0;
    std::mutex clockLock;
    // The clock is shared by both threads under a mutex and gives each record the next number.
    SslLogRecorder rec([&] {
        std::lock_guard<std::mutex> lock(clockLock);
        return ++clock;
    });
    const QString path = dir.filePath("run.log.gz");
    ASSERT_TRUE(rec.start(path));
    // A second start on the same path fails because the file exists.
    EXPECT_FALSE(rec.start(path)); // an existing file is never replaced
    // Starting on a new path moves the recording there, and that is the file read back below.
    ASSERT_TRUE(rec.start(dir.filePath("run2.log.gz")));
    std::thread vision([&] {
        for (int i = 0; i < 500; ++i)
            rec.addVision(testlog::wrapper(i % 4, i).constData(), testlog::wrapper(i % 4, i).size());
    });
    for (int i = 0; i < 20; ++i) rec.addReferee(testlog::referee(SSL_Referee::STOP, quint32(i)));
    vision.join();
    ASSERT_TRUE(rec.stop()) << qPrintable(rec.error());
    // 500 vision records and 20 referee records.
    EXPECT_EQ(rec.recordCount(), 520);
    EXPECT_FALSE(rec.isRecording());
    // After stop, handed-over data is ignored.
    rec.addVision("late", 4); // after the stop: ignored

    const SslLogSummary s = SslLogSummary::read(dir.filePath("run2.log.gz"));
    EXPECT_FALSE(s.hasProblems()) << qPrintable(s.fault.describe());
    EXPECT_TRUE(s.indexed);
    EXPECT_EQ(s.perType[Vision2014], 500);
    EXPECT_EQ(s.perType[Referee], 20);
    EXPECT_EQ(s.framesPerCamera.size(), 4);
    SslLogReader reader;
    ASSERT_TRUE(reader.open(dir.filePath("run2.log.gz")));
    ASSERT_TRUE(reader.scan());
    for (int i = 1; i < reader.records().size(); ++i)
        EXPECT_GT(reader.records()[i].timeNs, reader.records()[i - 1].timeNs); // written in the order handed over
}

// The log path takes the recording's name with .vdata replaced by .log.gz, or with .log.gz added
// when there is no extension.
TEST(SslLogRecorder, LogSitsBesideTheRecording)
{
    EXPECT_EQ(SslLogRecorder::pathBeside("common/data/vision_05_01_10_00_00.vdata"),
              "common/data/vision_05_01_10_00_00.log.gz");
    EXPECT_EQ(SslLogRecorder::pathBeside("a/b_1.vdata"), "a/b_1.log.gz");
    EXPECT_EQ(SslLogRecorder::pathBeside("plain"), "plain.log.gz");
}

} // namespace
