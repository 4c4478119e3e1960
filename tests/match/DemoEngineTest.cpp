// The demo strategy engine as the console sees it: settings read, referee
// decisions understood, status, drawings and (on the real field) vision sent.
#include "protocol/VisionMessage.h"
#include "match/RefereeCommandSender.h"

#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QUdpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

// Default ports for the fixture's engine; each differs from the ports the
// ListsEveryColourThatPlays test uses (20011, 10015, 20019, 20015, 54413), so the two tests never
// bind the same port.
struct Ports {
    quint16 referee = 10013, info = 20010, log = 20018, debug = 20014, vision = 54412;
};

class DemoEngine : public ::testing::Test
{
protected:
    // Closing all four sockets first lets a test call start() again after killing the engine, as
    // the defaults test does in its loop. An empty settingsXml writes no settings file at all. The
    // sockets are bound before the engine starts, so its first datagrams are not lost.
    void start(const QByteArray& settingsXml)
    {
        QDir().mkpath(dir.filePath("Team"));
        if (!settingsXml.isEmpty()) dir.write("Team/Tacticor_blue.xml", settingsXml);
        for (auto* s : {&vision, &info, &log, &debug}) s->close();
        ASSERT_TRUE(vision.bind(QHostAddress(QHostAddress::LocalHost), ports.vision));
        ASSERT_TRUE(info.bind(QHostAddress(QHostAddress::LocalHost), ports.info));
        ASSERT_TRUE(log.bind(QHostAddress(QHostAddress::LocalHost), ports.log));
        ASSERT_TRUE(debug.bind(QHostAddress(QHostAddress::LocalHost), ports.debug));
        engine.setWorkingDirectory(dir.filePath("Team"));
        // Merging the channels sends stderr into the same readAll() stream that outputContains()
        // searches.
        engine.setProcessChannelMode(QProcess::MergedChannels);
        engine.start(builtProgram("Tacticor-SSL"),
                     {"Tacticor_blue.xml", "--referee-port", QString::number(ports.referee), "--info-port",
                      QString::number(ports.info), "--log-port", QString::number(ports.log), "--debug-port",
                      QString::number(ports.debug), "--vision-port", QString::number(ports.vision)});
        ASSERT_TRUE(engine.waitForStarted());
    }

    // Killing and waiting frees the engine's ports and the working folder before the next test
    // starts.
    void TearDown() override
    {
        engine.kill();
        engine.waitForFinished();
    }

    // Returns exactly one datagram, sized from pendingDatagramSize(). Returns an empty array after
    // 5 s of silence. The JSON checks then parse an empty document and fail on the size or
    // content.
    QByteArray next(QUdpSocket& s)
    {
        if (!s.hasPendingDatagrams() && !s.waitForReadyRead(5000)) return QByteArray();
        QByteArray d(int(s.pendingDatagramSize()), '\0');
        s.readDatagram(d.data(), d.size());
        return d;
    }

    // Polls in 20 ms slices for up to 10 s. New text is added to output, which is only cleared by
    // the caller, so text printed before this call still matches.
    bool outputContains(const QByteArray& text)
    {
        return waitUntil(
            [&] {
                engine.waitForReadyRead(20);
                output += engine.readAll();
                return output.contains(text);
            },
            10000);
    }

    ScopedWorkDir dir;
    Ports ports;
    QProcess engine;
    QUdpSocket vision, info, log, debug;
    QByteArray output;
};

// Settings for a blue team on a real field (isSimulation 0), which is the case where the engine
// also sends vision.
const QByteArray kRealBlue = "<Tacticor><VisionConfig><ourTeam>b</ourTeam><ourSide>r</ourSide>"
                             "<isSimulation>0</isSimulation><isTest>1</isTest><camera_number>4</camera_number>"
                             "</VisionConfig><CCommControl><COM_NUM>3</COM_NUM><COM_Freq>9</COM_Freq></CCommControl>"
                             "</Tacticor>";

TEST_F(DemoEngine, RealFieldReportsEverything)
{
    start(kRealBlue);
    // The engine echoes every setting it read, so each value in kRealBlue must come back
    // unchanged.
    ASSERT_TRUE(outputContains("ourTeam=b ourSide=r isSimulation=0 isTest=1 camera_number=4 COM_NUM=3 COM_Freq=9"))
        << output.constData();

    const QByteArray v = next(vision);
    ASSERT_EQ(v.size(), VisionMessage::kSize);
    const VisionMessage m = VisionMessage::fromBytes(v);
    // Every slot must be found, and the index cycles through 1 to 6: slot 0 gives 1, slot 5 gives
    // 6, slot 6 gives 1 again.
    for (int slot = 0; slot < VisionMessage::kSlots; ++slot) {
        EXPECT_EQ(m.found[slot], 1) << slot;
        EXPECT_EQ(m.index[slot], slot % 6 + 1) << slot;
    }

    const QJsonArray robots = QJsonDocument::fromJson(next(info)).array();
    ASSERT_EQ(robots.size(), 6);
    EXPECT_EQ(robots[0].toObject().value("ID").toString(), "B1");
    EXPECT_TRUE(robots[5].toObject().contains("Capacity"));

    // The first four bytes hold a little-endian count of records, inside an 8-byte header. Each
    // record is 88 bytes, so a count of 2 means 8 + 176 = 184 bytes.
    const QByteArray d = next(debug);
    ASSERT_GE(d.size(), 8);
    const qint32 count = qFromLittleEndian<qint32>(d.constData());
    EXPECT_GT(count, 0);
    EXPECT_EQ(d.size(), 8 + 88 * count);

    // A foreign datagram is logged and ignored; a decision is understood.
    QUdpSocket tx;
    // The length argument 12 fixes the datagram size that the engine's log line must report.
    tx.writeDatagram(QByteArray("\xff\xff\xff garbage", 12), QHostAddress::LocalHost, ports.referee);
    ASSERT_TRUE(outputContains("ignored a datagram of 12 bytes")) << output.constData();

    RefereeChannel ch;
    ch.refereeHost = "127.0.0.1";
    ch.refereePort = ports.referee;
    RefereeCommandSender sender(ch);
    sender.setEnvironment(1);
    ASSERT_TRUE(sender.sendCommand(27, {"yellow", 0, 0, 0}, {"blue", 0, 1, 2}, QPointF(12, -3)));
    ASSERT_TRUE(outputContains("BALL_PLACEMENT_BLUE stage=0 placement=(12, -3) cm")) << output.constData();
    // The 1 and 2 in blue's team entry come back in the output as the red and yellow card counts.
    EXPECT_TRUE(output.contains("B(1 red, 2 yellow)"));
    bool placing = false;
    // Other log datagrams may come before the placement one, so up to ten are read. Each read
    // waits at most 5 s.
    for (int i = 0; i < 10 && !placing; ++i) {
        const QJsonObject o = QJsonDocument::fromJson(next(log)).object();
        placing = o.value("command").toString() == "ourPlaceBall" && o.value("team").toString() == "b";
    }
    EXPECT_TRUE(placing);
}

TEST_F(DemoEngine, MissingOrBrokenSettingsFallBackToDefaults)
{
    // First with no settings file written, then with XML cut off after an open tag.
    for (const QByteArray& xml : {QByteArray(), QByteArray("<Tacticor><VisionConfig>")}) {
        start(xml);
        ASSERT_TRUE(outputContains("using defaults")) << output.constData();
        // Neither run has readable settings, so the team colour can only come from the argument
        // Tacticor_blue.xml.
        EXPECT_TRUE(outputContains("ourTeam=b")); // the file name still tells the colour
        EXPECT_EQ(engine.state(), QProcess::Running);
        // Killing the engine and clearing output between runs makes the second run prove "using
        // defaults" on its own.
        engine.kill();
        engine.waitForFinished();
        output.clear();
    }
}

} // namespace

// In a two-team game the one instance that reports robots lists both
// colours; alone, an instance lists its own colour only.
TEST(DemoEngineRobotInfo, ListsEveryColourThatPlays)
{
    struct Case {
        QStringList colours;
        QStringList ids;
    };
    const QStringList yellow{"Y1", "Y2", "Y3", "Y4", "Y5", "Y6"};
    const QStringList blue{"B1", "B2", "B3", "B4", "B5", "B6"};
    // In the two-team case, the expected list is yellow's six IDs followed by blue's six.
    const Case cases[] = {{{"yellow"}, yellow}, {{"blue"}, blue}, {{"yellow", "blue"}, yellow + blue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colours.join(" ").toStdString());
        ScopedWorkDir dir;
        QDir().mkpath(dir.filePath("Team"));
        QUdpSocket info;
        // Bound before any engine starts, so the first reports are caught.
        ASSERT_TRUE(info.bind(QHostAddress(QHostAddress::LocalHost), 20011));
        std::vector<std::unique_ptr<QProcess>> engines;
        for (const QString& colour : c.colours) {
            // The ourTeam value is the colour's first letter, "y" or "b".
            dir.write("Team/Tacticor_" + colour + ".xml",
                      "<Tacticor><VisionConfig><ourTeam>" + colour.left(1).toLatin1() +
                          "</ourTeam><isSimulation>1</isSimulation></VisionConfig></Tacticor>");
            engines.emplace_back(new QProcess);
            QProcess& e = *engines.back();
            e.setWorkingDirectory(dir.filePath("Team"));
            // Every instance gets the same ports, so the info socket hears whichever instance
            // reports.
            e.start(builtProgram("Tacticor-SSL"),
                    {"Tacticor_" + colour + ".xml", "--referee-port", "10015", "--info-port", "20011", "--log-port",
                     "20019", "--debug-port", "20015", "--vision-port", "54413", "--sim-vision-port", "10029"});
            ASSERT_TRUE(e.waitForStarted());
        }
        // The reporting instance finds the other one within its next reports.
        QStringList ids;
        waitUntil(
            [&] {
                // Drains every pending datagram but keeps only the newest one's IDs. An older,
                // partial report therefore cannot satisfy the check.
                while (info.hasPendingDatagrams()) {
                    QByteArray d(int(info.pendingDatagramSize()), '\0');
                    info.readDatagram(d.data(), d.size());
                    ids.clear();
                    for (const QJsonValue& v : QJsonDocument::fromJson(d).array())
                        ids << v.toObject().value("ID").toString();
                }
                return ids == c.ids;
            },
            10000);
        // The waitUntil result is ignored; this check reports the last IDs seen if the wait timed
        // out.
        EXPECT_EQ(ids, c.ids);
        for (auto& e : engines) {
            e->kill();
            e->waitForFinished();
        }
    }
}
