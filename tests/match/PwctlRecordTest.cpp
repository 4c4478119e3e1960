// pwctl record and pwctl replay, run as the operator would.
#include "protocol/VisionMessage.h"
#include "recording/VdataFile.h"

#include "TestSupport.h"

#include <QProcess>
#include <QThread>
#include <QUdpSocket>
#include <gtest/gtest.h>

namespace {

// Must equal the udp_port written literally in writeConfig.
const quint16 kVisionPort = 54411;

void writeConfig(const ScopedWorkDir& dir)
{
    // only_for_referee false sets the console to take ready-made records, sent to port 54411.
    dir.write("pitchwright_conf.json", "{\"vision_communication\":{\"udp_host\":\"127.0.0.1\",\"udp_port\":54411},"
                                       "\"monitor\":{\"only_for_referee\":false}}");
}

QByteArray frame(int cycle)
{
    // Each cycle gives a distinct message, so a lost or reordered frame shows in the comparisons.
    VisionMessage m;
    m.cycle = cycle;
    m.ballFound = 1;
    m.ballX = float(cycle * 10);
    m.index[6] = 1;
    m.found[6] = 1;
    m.x[6] = -500;
    return m.toBytes();
}

int runPwctl(const QStringList& args, QByteArray* output = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(builtProgram("pwctl"), args);
    // A 30 s limit; -1 after a kill, apart from pwctl's own exit codes.
    if (!p.waitForFinished(30000)) {
        p.kill();
        return -1;
    }
    if (output) *output = p.readAll();
    return p.exitCode();
}

TEST(PwctlReplay, SendsEveryRecordInOrderToTheLocalVisionPort)
{
    ScopedWorkDir dir;
    writeConfig(dir);
    QByteArray rec;
    // The first record has delay 0 and the other five 20.
    for (int i = 0; i < 6; ++i) rec += Vdata::encodeRecord(i == 0 ? 0 : 20, frame(i));
    dir.write("match.vdata", rec);
    QUdpSocket rx;
    // Bound before runPwctl, which blocks until the replay ends; the six datagrams wait in the
    // socket buffer.
    ASSERT_TRUE(rx.bind(QHostAddress(QHostAddress::LocalHost), kVisionPort));

    QByteArray output;
    ASSERT_EQ(
        runPwctl({"replay", "match.vdata", "--config", dir.filePath("pitchwright_conf.json"), "--speed", "4"}, &output),
        0)
        << output.constData();
    EXPECT_TRUE(output.contains("sent 6 record(s)")) << output.constData();
    for (int i = 0; i < 6; ++i) {
        // Usually already queued; the 2 s wait covers a late one.
        ASSERT_TRUE(rx.hasPendingDatagrams() || rx.waitForReadyRead(2000)) << i;
        QByteArray d(int(rx.pendingDatagramSize()), '\0');
        rx.readDatagram(d.data(), d.size());
        EXPECT_EQ(d, frame(i)) << i;
    }
}

TEST(PwctlReplay, BadInput)
{
    ScopedWorkDir dir;
    writeConfig(dir);
    // One whole record followed by the first 100 bytes of a second.
    dir.write("cut.vdata", Vdata::encodeRecord(0, frame(1)) + Vdata::encodeRecord(5, frame(2)).left(100));
    const QString conf = dir.filePath("pitchwright_conf.json");
    struct Case {
        QStringList args;
        int code;
        const char* says;
    } cases[] = {
        {{"replay", "cut.vdata", "--config", conf}, 1, "byte 208: the last record is cut"},
        {{"replay", "missing.vdata", "--config", conf}, 1, "cannot read"},
        {{"replay", "cut.vdata", "--config", conf, "--speed", "0"}, 2, "--speed"},
        {{"replay", "cut.vdata", "--config", dir.filePath("none.json")}, 3, "configuration"},
        {{"replay"}, 2, "usage"},
    };
    for (const Case& c : cases) {
        QByteArray output;
        EXPECT_EQ(runPwctl(c.args, &output), c.code) << qPrintable(c.args.join(' '));
        EXPECT_TRUE(output.contains(c.says)) << output.constData();
    }
}

TEST(PwctlRecord, RecordsTheFramesThatArriveAndNeverReplacesAFile)
{
    ScopedWorkDir dir;
    writeConfig(dir);
    const QString conf = dir.filePath("pitchwright_conf.json");
    QProcess rec;
    rec.setProcessChannelMode(QProcess::MergedChannels);
    rec.start(builtProgram("pwctl"), {"record", "out.vdata", "--config", conf, "--seconds", "2"});
    ASSERT_TRUE(rec.waitForStarted());
    // Waits for the first output, so the port is open before frames are sent.
    ASSERT_TRUE(rec.waitForReadyRead(10000)); // "recording to ..." once connected
    QUdpSocket tx;
    for (int i = 0; i < 5; ++i) {
        tx.writeDatagram(frame(100 + i), QHostAddress::LocalHost, kVisionPort);
        QThread::msleep(30);
    }
    ASSERT_TRUE(rec.waitForFinished(20000));
    const QByteArray output = rec.readAll();
    EXPECT_EQ(rec.exitCode(), 0) << output.constData();
    EXPECT_TRUE(output.contains("recorded 5 frame(s)")) << output.constData();

    const QByteArray bytes = dir.read("out.vdata");
    // Exactly five fixed-size records.
    ASSERT_EQ(bytes.size(), 5 * Vdata::kRecordSize);
    // The first record has delay 0.
    EXPECT_EQ(Vdata::decodeHead(bytes.constData()).delay, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(bytes.mid(i * Vdata::kRecordSize + Vdata::kHeadSize, Vdata::kMessageSize), frame(100 + i));

    QByteArray again;
    // Recording to an existing path fails with exit 1, and the file must stay byte for byte as
    // before.
    EXPECT_EQ(runPwctl({"record", "out.vdata", "--config", conf, "--seconds", "1"}, &again), 1);
    EXPECT_TRUE(again.contains("never replaced")) << again.constData();
    EXPECT_EQ(dir.read("out.vdata"), bytes);
}

} // namespace
