#pragma once

// A ReplayPlayer on a log in memory with a virtual clock, so every moment of
// a replay is exact, and what it sent.
#include "replay/ReplayPlayer.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace replayrig {

const qint64 kMs = 1000; // microseconds

struct Sent {
    qint64 at;
    ReplayKind kind;
    QByteArray bytes;
};

// A player on a log in memory; now is the virtual clock in microseconds.
struct Rig {
    qint64 now = 0;
    std::vector<Sent> sent;
    std::unique_ptr<ReplayPlayer> player;
    std::unique_ptr<ReplaySource> view; // the same log, to look things up

    explicit Rig(const QByteArray& log)
    {
        ReplayPlayer::Clock clock;
        clock.nowUs = [this] { return now; };
        player = std::make_unique<ReplayPlayer>(
            [this](ReplayKind kind, const QByteArray& bytes) {
                sent.push_back(Sent{now, kind, bytes});
                return true;
            },
            clock);
        std::unique_ptr<ReplaySource> source = ReplaySource::fromBytes(log);
        EXPECT_TRUE(source->load());
        player->setSource(std::move(source));
        view = ReplaySource::fromBytes(log);
        view->load();
    }

    // Runs the clock to `us`, sending whatever falls due on the way.
    void advanceTo(qint64 us)
    {
        for (;;) {
            const qint64 wait = player->pump(now);
            if (wait < 0 || now + wait > us) break;
            now += wait;
        }
        now = us;
        player->pump(now);
    }

    int itemsUpTo(qint64 timeNs) const
    {
        int n = 0;
        for (const ReplayItem& i : view->items()) n += i.timeNs <= timeNs;
        return n;
    }
    QByteArray payload(int item) const
    {
        QByteArray b;
        view->payload(item, &b);
        return b;
    }
    int firstItemAtOrAfter(qint64 timeNs) const
    {
        for (int i = 0; i < view->items().size(); ++i)
            if (view->items()[i].timeNs >= timeNs) return i;
        return -1;
    }
};

inline int camera(const QByteArray& bytes)
{
    SSL_WrapperPacket p;
    return p.ParseFromArray(bytes.constData(), bytes.size()) && p.has_detection() ? int(p.detection().camera_id()) : -1;
}

inline int command(const QByteArray& bytes)
{
    SSL_Referee m;
    return m.ParseFromArray(bytes.constData(), bytes.size()) ? int(m.command()) : -1;
}

} // namespace replayrig
