#pragma once

// Plays a recording in memory with a clock that moves on as far as the
// player asks: whatever times the file holds, no wait may exceed the
// player's bound and no sum of times may overflow (UBSan watches).
#include "FuzzInput.h"
#include "replay/ReplayPlayer.h"

#include <limits>

namespace FuzzReplay {

inline void play(const QByteArray& bytes)
{
    std::unique_ptr<ReplaySource> source = ReplaySource::fromBytes(bytes);
    if (!source->load()) return;
    qint64 now = 0;
    ReplayPlayer::Clock clock;
    clock.nowUs = [&now] { return now; };
    clock.sleepUs = [&now](qint64 us) { now += us; };
    ReplayPlayer player([](ReplayKind, const QByteArray&) { return true; }, clock);
    player.setSource(std::move(source));
    player.setSpeed(16);
    for (int turn = 0; turn < 256; ++turn) {
        const qint64 wait = player.pump(now);
        if (wait < 0) break;
        FUZZ_CHECK(wait <= ReplayPlayer::kMaxWaitUs);
        now += wait;
        if (turn == 128) player.setSpeed(1.0 / 16);
    }
    const ReplayPlayer::Status s = player.status();
    FUZZ_CHECK(s.elapsedMs >= 0 && s.elapsedMs <= s.totalMs);
    player.seekToMs(std::numeric_limits<qint64>::max());
    player.seekToMs(s.totalMs / 2);
    (void)player.pump(now);
}

} // namespace FuzzReplay
