// The player an operator steers: pause, speed, seek, step, decisions. Driven
// by pump() with a virtual clock, so every moment is exact.
#include "replay/ReplayPlayer.h"

#include "ReplayRig.h"
#include "SslLogTestSupport.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <gtest/gtest.h>

namespace {

using namespace replayrig;

TEST(ReplayPlayer, PauseHoldsThePositionAndResumeGoesOn)
{
    Rig r(testlog::write(testlog::match(2.0), false, true));
    r.advanceTo(300 * kMs);
    const size_t before = r.sent.size();
    EXPECT_EQ(int(before), r.itemsUpTo(300000000));
    r.player->setPaused(true);
    r.advanceTo(10300 * kMs);
    EXPECT_EQ(r.sent.size(), before);
    EXPECT_EQ(r.player->status().elapsedMs, 300);
    EXPECT_TRUE(r.player->status().paused);

    r.player->setPaused(false);
    r.advanceTo(10300 * kMs + 1000 * kMs);
    EXPECT_EQ(int(r.sent.size()), r.itemsUpTo(1300000000));
    r.advanceTo(20000 * kMs);
    const ReplayPlayer::Status s = r.player->status();
    EXPECT_EQ(s.sent, r.view->items().size());
    EXPECT_TRUE(s.finished);
    EXPECT_EQ(s.elapsedMs, s.totalMs);
    EXPECT_EQ(s.totalMs, 1987); // the last packet: frame 119 of camera 1
}

TEST(ReplayPlayer, SpeedChangesTakeEffectFromThatMoment)
{
    Rig r(testlog::write(testlog::match(2.0), false, false));
    r.advanceTo(500 * kMs);
    EXPECT_DOUBLE_EQ(r.player->setSpeed(4), 4.0);
    r.advanceTo(2000 * kMs);
    // FORCE_START (1.001 s in the log) is due 0.501 s of the log after the change.
    const auto it = std::find_if(r.sent.begin(), r.sent.end(), [](const Sent& s) {
        return s.kind == ReplayKind::Referee && command(s.bytes) == SSL_Referee::FORCE_START;
    });
    ASSERT_NE(it, r.sent.end());
    EXPECT_EQ(it->at, 500 * kMs + 501000 / 4);
    EXPECT_DOUBLE_EQ(r.player->setSpeed(1e9), ReplayPlayer::kMaxSpeed);
    EXPECT_DOUBLE_EQ(r.player->setSpeed(-1), ReplayPlayer::kMinSpeed);
}

TEST(ReplayPlayer, SeekRepeatsTheDecisionInForceThenPlaysFromThere)
{
    Rig r(testlog::write(testlog::match(2.0), true, true));
    r.player->seekToMs(1200);
    r.advanceTo(10 * kMs);
    ASSERT_GE(r.sent.size(), 2u);
    EXPECT_EQ(r.sent[0].kind, ReplayKind::Referee);
    EXPECT_EQ(command(r.sent[0].bytes), int(SSL_Referee::FORCE_START));
    const int from = r.firstItemAtOrAfter(1200000000);
    EXPECT_EQ(r.sent[1].bytes, r.payload(from));
    EXPECT_EQ(r.sent[1].at, r.view->items()[from].timeNs / 1000 - 1200 * kMs);
    EXPECT_EQ(r.player->status().elapsedMs, 1210);
    // Back to the start: the first packet again, no decision in force yet.
    r.sent.clear();
    r.player->seekToMs(0);
    r.advanceTo(1);
    ASSERT_FALSE(r.sent.empty());
    EXPECT_EQ(r.sent[0].bytes, r.payload(0));
}

TEST(ReplayPlayer, StepSendsOneFrameOfEveryCameraWhilePaused)
{
    Rig r(testlog::write(testlog::match(2.0), false, true));
    EXPECT_FALSE(r.player->stepFrame()); // only while paused
    r.player->setPaused(true);
    for (int frame = 0; frame < 3; ++frame) {
        r.sent.clear();
        ASSERT_TRUE(r.player->stepFrame());
        r.advanceTo(r.now + 1000 * kMs);
        ASSERT_EQ(r.sent.size(), 2u) << frame;
        EXPECT_EQ(camera(r.sent[0].bytes), 0);
        EXPECT_EQ(camera(r.sent[1].bytes), 1);
    }
    EXPECT_EQ(r.player->status().elapsedMs, 2 * 1000 / 60 + 4);

    // Stepping over a decision sends it with the frame.
    r.player->seekToMs(480); // while paused, a seek shows the frame there
    r.advanceTo(r.now + 1);
    r.sent.clear();
    ASSERT_TRUE(r.player->stepFrame());
    r.advanceTo(r.now + 1);
    std::vector<int> kinds;
    for (const Sent& s : r.sent)
        kinds.push_back(s.kind == ReplayKind::Referee ? -command(s.bytes) - 1 : camera(s.bytes));
    EXPECT_EQ(kinds, (std::vector<int>{0, -int(SSL_Referee::STOP) - 1, 1}));
}

TEST(ReplayPlayer, DecisionsJumpForwardAndBack)
{
    Rig r(testlog::write(testlog::match(4.0), false, true));
    auto nextCommand = [&] {
        r.sent.clear();
        r.advanceTo(r.now + 1);
        return r.sent.empty() ? -1 : command(r.sent.front().bytes);
    };
    ASSERT_EQ(r.player->decisions().size(), 3);
    EXPECT_FALSE(r.player->previousDecision()); // none yet
    ASSERT_TRUE(r.player->nextDecision());
    EXPECT_EQ(nextCommand(), int(SSL_Referee::STOP));
    ASSERT_TRUE(r.player->nextDecision());
    EXPECT_EQ(nextCommand(), int(SSL_Referee::FORCE_START));
    r.advanceTo(r.now + 300 * kMs);
    // Shortly after a decision "previous" goes to the one before it ...
    ASSERT_TRUE(r.player->previousDecision());
    EXPECT_EQ(nextCommand(), int(SSL_Referee::STOP));
    ASSERT_TRUE(r.player->nextDecision());
    ASSERT_TRUE(r.player->nextDecision());
    EXPECT_EQ(nextCommand(), int(SSL_Referee::HALT));
    // ... later it goes back to the start of the current one.
    r.advanceTo(r.now + 1500 * kMs);
    ASSERT_TRUE(r.player->previousDecision());
    EXPECT_EQ(nextCommand(), int(SSL_Referee::HALT));
    EXPECT_FALSE(r.player->nextDecision()); // HALT is the last
}

TEST(ReplayPlayer, StartsAtTheFirstDecisionWithACommand)
{
    Rig r(testlog::write(testlog::match(2.0), true, false));
    EXPECT_FALSE(r.player->startAtCommand(SSL_Referee::TIMEOUT_BLUE));
    ASSERT_TRUE(r.player->startAtCommand(SSL_Referee::FORCE_START));
    r.advanceTo(0);
    ASSERT_FALSE(r.sent.empty());
    EXPECT_EQ(command(r.sent[0].bytes), int(SSL_Referee::FORCE_START));
    EXPECT_EQ(r.sent[0].bytes, r.payload(r.player->decisions()[1].record));
    EXPECT_EQ(r.player->status().elapsedMs, 1001);
}

TEST(ReplayPlayer, RecordsThatAreNoPacketsAreSkippedAndReported)
{
    const QByteArray log = testlog::write({{0, SslLog::Vision2014, testlog::wrapper(0, 0)},
                                           {10, SslLog::Vision2014, "garbage"},
                                           {20, SslLog::Referee, "not a referee message either"},
                                           {30, SslLog::Vision2014, testlog::wrapper(0, 1)}},
                                          false, true);
    Rig r(log);
    r.advanceTo(1000 * kMs);
    ASSERT_EQ(r.sent.size(), 2u);
    const ReplayPlayer::Status s = r.player->status();
    EXPECT_EQ(s.badPayloads, 1);
    EXPECT_EQ(r.player->firstBadPayload().offset,
              SslLog::kFileHeadSize + SslLog::kRecordHeadSize + testlog::wrapper(0, 0).size());
    EXPECT_EQ(r.view->unparsableReferee(), 1);
    EXPECT_GT(r.view->firstUnparsable().offset, r.player->firstBadPayload().offset);
}

} // namespace
