// The referee page's playback without the page: the vision client is taken
// before the first record goes out, the end of a file is reported once and
// only for the replay that still runs, and the vision client is given back.
#include "replay/ReplayPlayback.h"

#include "recording/VdataFile.h"
#include "replay/ReplayPlayer.h"
#include "replay/ReplaySenderThread.h"
#include "vision/Client.h"

#include "TestSupport.h"

#include <QUdpSocket>
#include <QtEndian>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

const quint16 kRecordPort = 32000;  // the vision client's local records
const quint16 kMonitorPort = 32001; // where it forwards them

QByteArray message(int cycle)
{
    QByteArray m(Vdata::kMessageSize, '\0');
    qToLittleEndian<qint32>(cycle, m.data());
    return m;
}

// Records of cycles 1, 2, ... with the delays before each (ms).
QByteArray recording(const std::vector<qint32>& delays)
{
    QByteArray out;
    for (size_t i = 0; i < delays.size(); ++i) out += Vdata::encodeRecord(delays[i], message(int(i) + 1));
    return out;
}

class ReplayPlaybackTest : public ::testing::Test
{
protected:
    ReplayPlaybackTest()
    {
        ClientSettings s;
        s.vision.udpHost = "127.0.0.1";
        s.vision.udpPort = kRecordPort;
        s.monitorPort = kMonitorPort;
        s.printOldFrames = false;
        client = std::make_unique<Client>(s);
        playback = std::make_unique<ReplayPlayback>(client.get());
        targets.recordPort = kRecordPort;
        QObject::connect(playback.get(), &ReplayPlayback::visionTaken, [this] { ++taken; });
        QObject::connect(playback.get(), &ReplayPlayback::visionReleased, [this] { ++released; });
        QObject::connect(playback.get(), &ReplayPlayback::loaded, [this](ReplayPlayer* player, const FileFault& f) {
            players.push_back(player);
            faults.push_back(f);
        });
        QObject::connect(playback.get(), &ReplayPlayback::finished, [this](const QString& p) { finished << p; });
    }

    ~ReplayPlaybackTest() override
    {
        playback.reset();
        client->doVisionDisconnect();
    }

    QString file(const char* name, const QByteArray& bytes)
    {
        dir.write(name, bytes);
        return dir.filePath(name);
    }

    ScopedWorkDir dir;
    std::unique_ptr<Client> client;
    std::unique_ptr<ReplayPlayback> playback;
    ReplayTargets targets;
    int taken = 0, released = 0;
    std::vector<ReplayPlayer*> players;
    std::vector<FileFault> faults;
    QStringList finished;
};

// The client listens before the first record is sent: every record of the
// file reaches the monitor port, the first one too.
TEST_F(ReplayPlaybackTest, TakesTheVisionFirstAndSaysWhenTheFileHasBeenPlayed)
{
    QUdpSocket monitor;
    ASSERT_TRUE(monitor.bind(QHostAddress::LocalHost, kMonitorPort));
    const QString path = file("r.vdata", recording({0, 20, 20, 20, 20}));
    playback->start(path, targets);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(playback->holdsVision());
    ASSERT_NE(playback->thread(), nullptr);

    std::vector<int> cycles;
    ASSERT_TRUE(waitUntil(
        [&] {
            while (monitor.hasPendingDatagrams()) {
                QByteArray d(int(monitor.pendingDatagramSize()), '\0');
                monitor.readDatagram(d.data(), d.size());
                VisionMessage m;
                if (VisionMessage::readFrom(d.constData(), d.size(), &m)) cycles.push_back(m.cycle);
            }
            return cycles.size() == 5 && finished.size() == 1;
        },
        10000))
        << cycles.size() << " records, " << finished.size() << " ends";
    EXPECT_EQ(cycles, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(finished, QStringList{path});
    ASSERT_EQ(players.size(), 1u);
    EXPECT_EQ(players[0], &playback->thread()->player()) << "the player to steer";
    EXPECT_FALSE(faults[0].isSet());
    EXPECT_EQ(playback->thread()->result(), ReplayPlayer::EndOfFile) << "kept until stopped";

    EXPECT_TRUE(playback->releaseVision());
    EXPECT_FALSE(playback->holdsVision());
    EXPECT_FALSE(playback->releaseVision()) << "given back once";
    EXPECT_EQ(released, 1);
    playback->stop();
    EXPECT_EQ(playback->thread(), nullptr);
}

// Only the replay that runs may end the playback: one that was replaced or
// stopped on the way never says it finished, and the client is taken once.
TEST_F(ReplayPlaybackTest, ReplacedOrStoppedReplaysNeverSayTheyFinished)
{
    const QString longOne = file("long.vdata", recording({0, 60000}));
    const QString shortOne = file("short.vdata", recording({0, 10, 10}));
    playback->start(longOne, targets);
    ASSERT_TRUE(waitUntil([&] { return playback->thread()->sentCount() == 1; }, 10000));
    playback->start(shortOne, targets);
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 10000));
    waitUntil([] { return false; }, 200);
    EXPECT_EQ(finished, QStringList{shortOne});
    EXPECT_EQ(taken, 1);

    finished.clear();
    playback->start(longOne, targets);
    ASSERT_TRUE(waitUntil([&] { return playback->thread()->sentCount() == 1; }, 10000));
    playback->stop();
    EXPECT_EQ(playback->thread(), nullptr);
    waitUntil([] { return false; }, 200);
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(playback->holdsVision()) << "stopping keeps the vision client";
}

// A file that cannot be played, or only up to its damage, says so when it
// has been read, and the playback still comes to its end.
TEST_F(ReplayPlaybackTest, FaultsAreReportedWhenTheFileHasBeenRead)
{
    const qint64 r = Vdata::kRecordSize;
    const struct {
        const char* name;
        QByteArray bytes;
        bool playable;
        qint64 offset;
    } cases[] = {
        {"missing", QByteArray(), false, -1},
        {"cut last record", recording({0, 5, 5}).left(int(2 * r + 100)), true, 2 * r},
    };
    for (const auto& c : cases) {
        players.clear();
        faults.clear();
        finished.clear();
        const QString path = c.bytes.isEmpty() ? dir.filePath("none.vdata") : file("cut.vdata", c.bytes);
        playback->start(path, targets);
        ASSERT_TRUE(waitUntil([&] { return finished.size() == 1; }, 10000)) << c.name;
        ASSERT_EQ(players.size(), 1u) << c.name;
        EXPECT_EQ(players[0] != nullptr, c.playable) << c.name;
        EXPECT_TRUE(faults[0].isSet()) << c.name;
        EXPECT_EQ(faults[0].offset, c.offset) << c.name << ": " << qPrintable(faults[0].describe());
    }
}

} // namespace
