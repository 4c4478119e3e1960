// The player an operator steers: pause, speed, seek, step, decisions. Driven
// by pump() with a virtual clock, so every moment is exact.
#include "recording/VdataFile.h"
#include "replay/ReplayPlayer.h"

#include "ReplayRig.h"
#include "SslLogTestSupport.h"

#include "messages_robocup_ssl_wrapper.pb.h"
#include "referee.pb.h"

#include <gtest/gtest.h>
#include <limits>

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

// However far apart the recording's times are (a clock that leapt, a break,
// the ends of the 64-bit range, a slow speed), no record is waited for more
// than 5 s; the player still reports the recording's own time, and says so
// once.
TEST(ReplayPlayer, NoRecordIsWaitedForMoreThanFiveSeconds)
{
    const qint64 s = 1000000000;
    const qint64 ms = 1000000;
    const qint64 t0 = 1700000000LL * s;
    const qint64 days = 1002240 * s; // 11.6 days
    const qint64 min = std::numeric_limits<qint64>::min();
    const qint64 max = std::numeric_limits<qint64>::max();
    struct Case {
        const char* name;
        std::vector<qint64> times;
        double speed;
        std::vector<qint64> waitsUs;
        qint64 shortened;
        qint64 totalMs;
    };
    const Case cases[] = {
        {"a record 11.6 days ahead at 16x",
         {t0, t0 + 10 * ms, t0 + 10 * ms + days, t0 + 20 * ms + days},
         16,
         {625, 5000000, 625},
         1,
         1002240020},
        {"two breaks of an hour",
         {t0, t0 + 3600 * s, t0 + 7200 * s, t0 + 7201 * s},
         1,
         {5000000, 5000000, 1000000},
         2,
         7201000},
        {"a second at 1/16 speed", {t0, t0 + s, t0 + s + 10 * ms}, 1.0 / 16, {5000000, 160000}, 1, 1010},
        {"both ends of the range", {min, 0, max}, 1, {5000000, 0}, 1, max / ms},
        {"times that go back play at once", {t0, t0 + 2 * s, t0 + s, t0 + 3 * s}, 1, {2000000, 0, 1000000}, 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<testlog::Rec> log;
        for (qint64 t : c.times) log.push_back({t, SslLog::Vision2014, testlog::wrapper(0, int(log.size()))});
        Rig r(testlog::write(log, false, true));
        std::vector<QString> notices;
        r.player->setNotice([&](const QString& text) { notices.push_back(text); });
        r.player->setSpeed(c.speed);
        r.advanceTo(60000 * kMs);
        ASSERT_EQ(r.sent.size(), c.times.size());
        std::vector<qint64> waits;
        for (size_t i = 1; i < r.sent.size(); ++i) waits.push_back(r.sent[i].at - r.sent[i - 1].at);
        EXPECT_EQ(waits, c.waitsUs);
        const ReplayPlayer::Status st = r.player->status();
        EXPECT_EQ(st.shortenedWaits, c.shortened);
        EXPECT_EQ(st.totalMs, c.totalMs);
        EXPECT_EQ(st.elapsedMs, st.totalMs);
        ASSERT_EQ(notices.size(), c.shortened > 0 ? 1u : 0u);
        if (!notices.empty()) {
            EXPECT_TRUE(notices[0].contains("at most 5 s")) << qPrintable(notices[0]);
        }
    }

    // Halfway through a shortened wait the position is the recording's time
    // 2.5 s (at 16x: 40 s of the recording) before the record.
    Rig r(testlog::write({{t0, SslLog::Vision2014, testlog::wrapper(0, 0)},
                          {t0 + 10 * ms + days, SslLog::Vision2014, testlog::wrapper(0, 1)}},
                         false, false));
    r.player->setSpeed(16);
    r.advanceTo(2500 * kMs);
    EXPECT_EQ(r.sent.size(), 1u);
    EXPECT_EQ(r.player->status().elapsedMs, 1002240010 - 40000);
    r.advanceTo(5000 * kMs);
    EXPECT_EQ(r.sent.size(), 2u);
}

// Memory grows with the records to play, up to a limit: a longer recording
// plays up to it like a cut file, and says why.
TEST(ReplaySource, ARecordingLongerThanTheLimitPlaysUpToIt)
{
    std::vector<testlog::Rec> log;
    for (int i = 0; i < 60; ++i) {
        log.push_back({qint64(i) * 1000000, SslLog::Blank, QByteArray()}); // not played, not counted
        log.push_back({qint64(i) * 1000000, SslLog::Vision2014, testlog::wrapper(0, i)});
    }
    const QByteArray official = testlog::write(log, true, true);
    QByteArray vdata;
    for (int i = 0; i < 60; ++i) vdata += Vdata::encodeRecord(16, QByteArray(Vdata::kMessageSize, char(i)));
    struct Case {
        const char* name;
        QByteArray bytes;
        qint64 offset; // of the first record left out
        const char* says;
    };
    const Case cases[] = {
        {"official log", official, -1, "more than 50 records to play"},
        {".vdata recording", vdata, 50 * Vdata::kRecordSize, "more than 50 vision records"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ReplaySource> whole = ReplaySource::fromBytes(c.bytes);
        ASSERT_TRUE(whole->load());
        EXPECT_EQ(whole->items().size(), 60);
        EXPECT_FALSE(whole->tooLong());

        std::unique_ptr<ReplaySource> source = ReplaySource::fromBytes(c.bytes);
        source->setItemLimit(50);
        ASSERT_TRUE(source->load());
        EXPECT_EQ(source->items().size(), 50);
        EXPECT_TRUE(source->tooLong());
        EXPECT_TRUE(source->fault().what.contains(c.says)) << qPrintable(source->fault().describe());
        EXPECT_EQ(source->fault().offset, c.offset >= 0 ? c.offset : whole->offsetOf(50));
        QByteArray a, b;
        ASSERT_TRUE(source->payload(49, &a));
        ASSERT_TRUE(whole->payload(49, &b));
        EXPECT_EQ(a, b);
    }
}

} // namespace
