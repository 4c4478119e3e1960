// Repeated referee decisions over a lossy link: a relay between the console's
// sender and the demo engine drops 30% of the datagrams. Every decision must
// still reach the engine within three sends (the decision and two repeats,
// i.e. 200 ms at the 100 ms period) and the engine must act on it once.
#include "match/MatchClock.h"
#include "match/RefereeCommandSender.h"
#include "match/RefereeRepeater.h"
#include "referee.pb.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QUdpSocket>
#include <gtest/gtest.h>
#include <cstdio>
#include <map>

namespace {

constexpr quint16 kRelayPort = 10024;  // where the console sends
constexpr quint16 kEnginePort = 10023; // where the engine listens

// Drops datagrams 0, 4 and 5 of every ten passing through: 30%, never more
// than two in a row, and the same pattern on every run.
bool dropped(int index)
{
    const int i = index % 10;
    return i == 0 || i == 4 || i == 5;
}

struct Seen {
    int copies = 0;         // copies of this decision that reached the relay
    int firstDelivered = 0; // which copy got through first (1 = the decision itself)
    qint64 latencyMs = -1;  // from the decision to that copy
    QByteArray bytes;       // the first copy as sent
    bool allIdentical = true;
};

} // namespace

TEST(RefereeResend, EveryDecisionArrivesThroughALossyLinkAndTheEngineActsOnce)
{
    ScopedWorkDir dir;
    QProcess engine;
    engine.setWorkingDirectory(dir.path());
    engine.setProcessChannelMode(QProcess::MergedChannels);
    engine.start(builtProgram("Tacticor-SSL"), {"--referee-port", QString::number(kEnginePort)});
    ASSERT_TRUE(engine.waitForStarted());
    QByteArray output;
    auto engineSaid = [&](const QByteArray& text, int ms) {
        return waitUntil(
            [&] {
                engine.waitForReadyRead(10);
                output += engine.readAll();
                return output.contains(text);
            },
            ms);
    };
    ASSERT_TRUE(engineSaid("listening for referee commands", 15000)) << output.constData();

    QUdpSocket relay, forward;
    ASSERT_TRUE(relay.bind(QHostAddress::LocalHost, kRelayPort));
    std::map<quint32, Seen> seen;
    std::map<quint32, QElapsedTimer> sentAt;
    int passing = 0;
    QObject::connect(&relay, &QUdpSocket::readyRead, [&] {
        while (relay.hasPendingDatagrams()) {
            QByteArray d(int(relay.pendingDatagramSize()), '\0');
            relay.readDatagram(d.data(), d.size());
            SSL_Referee msg;
            ASSERT_TRUE(msg.ParseFromArray(d.constData(), d.size()));
            Seen& s = seen[msg.command_counter()];
            if (++s.copies == 1) s.bytes = d;
            else if (d != s.bytes) s.allIdentical = false;
            if (dropped(passing++)) continue;
            forward.writeDatagram(d, QHostAddress::LocalHost, kEnginePort);
            if (s.firstDelivered == 0) {
                s.firstDelivered = s.copies;
                s.latencyMs = sentAt[msg.command_counter()].elapsed();
            }
        }
    });

    RefereeChannel channel;
    channel.refereeHost = "127.0.0.1";
    channel.refereePort = kRelayPort;
    RefereeCommandSender sender(channel);
    sender.setEnvironment(1);
    SystemMatchClock clock;
    RefereeRepeater repeater(&sender, &clock);
    const RefereeSnapshot fixed{{"yellow", 1, 0, 0, 4, 300000000}, {"blue", 0, 0, 0, 4, 300000000}, {}};
    repeater.setSnapshotSource([&fixed] { return fixed; });
    repeater.setInterval(100);
    repeater.setActive(true);

    // Stop, kick-off, start, halt, stop, goal, force start, placement, stop.
    const int selectors[] = {1, 10, 0, 3, 1, 30, 2, 17, 1};
    std::vector<quint32> counters;
    for (int selector : selectors) {
        ASSERT_TRUE(sender.sendCommand(selector, fixed.yellow, fixed.blue, QPointF(10, -20)));
        const quint32 counter = sender.lastMessage().command_counter();
        sentAt[counter].start();
        counters.push_back(counter);
        repeater.decisionSent();
        // Until the decision and two repeats have passed the relay; a loaded
        // machine may take longer than the 200 ms this is on schedule.
        ASSERT_TRUE(waitUntil([&] { return seen[counter].copies >= 3; }, 20000)) << "decision " << counter;
    }
    repeater.setActive(false);

    for (quint32 counter : counters) {
        const Seen& s = seen[counter];
        ASSERT_GT(s.firstDelivered, 0) << "decision " << counter << " never reached the engine";
        EXPECT_LE(s.firstDelivered, 3) << "decision " << counter << " took " << s.firstDelivered << " sends";
        EXPECT_TRUE(s.allIdentical) << "repeats of decision " << counter << " differ although nothing changed";
        std::printf("decision %u: through on send %d after %lld ms (%d copies)\n", counter, s.firstDelivered,
                    static_cast<long long>(s.latencyMs), s.copies);
    }

    // The engine logs each decision once, however many copies it got.
    const QByteArray last = "referee #" + QByteArray::number(counters.back()) + ":";
    ASSERT_TRUE(engineSaid(last, 10000)) << output.constData();
    for (quint32 counter : counters) {
        const QByteArray line = "referee #" + QByteArray::number(counter) + ":";
        EXPECT_EQ(output.count(line), 1) << line.constData() << "\n" << output.constData();
    }
    engine.kill();
    engine.waitForFinished();
}
