#include "VisionFrames.h"
#include "vision/VisionMerge.h"
#include "vision/VisionStats.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using Outcome = VisionMerge::Outcome;

namespace {
const float kNoAngle = std::nanf("");
}

TEST(VisionMerge, OneCameraCompletesEveryFrame)
{
    VisionMerge merge;
    VisionMessage out;
    SSL_DetectionFrame f = frame(0, {{2, 100, 200, float(M_PI / 2)}}, {{0, -5, 6, 0}});
    addBall(&f, 11, 22, 33.9f, -44.9f);
    for (int cycle = 0; cycle < 3; ++cycle) {
        ASSERT_EQ(merge.addFrame(f, &out), Outcome::Completed);
        EXPECT_EQ(out.cycle, cycle);
    }
    EXPECT_EQ(out.ballFound, 1);
    EXPECT_EQ(out.ballX, 11);
    EXPECT_EQ(out.ballY, 22);
    EXPECT_EQ(out.ballPixelX, 33); // truncated toward zero
    EXPECT_EQ(out.ballPixelY, -44);
    EXPECT_EQ(out.index[0], 3);
    EXPECT_EQ(out.found[0], 1);
    EXPECT_FLOAT_EQ(out.rotation[0], 90.0f);
    EXPECT_EQ(out.index[6], 1);
    EXPECT_EQ(out.x[6], -5);
    EXPECT_EQ(out.index[1], 0); // empty slot
}

TEST(VisionMerge, SilentCameraBatchAfterFifthFrameReportsItsRobotsLost)
{
    VisionMerge merge;
    VisionMessage out;
    // Both cameras known: camera 0 sees blue 1, camera 1 sees blue 4 and yellow 2.
    ASSERT_EQ(merge.addFrame(frame(0, {{1, 1, 1, 0}}), &out), Outcome::Completed);
    ASSERT_EQ(merge.addFrame(frame(1, {{4, 2, 2, 0}}, {{2, 3, 3, 0}}), &out), Outcome::Incomplete);
    ASSERT_EQ(merge.addFrame(frame(0, {{1, 1, 1, 0}}), &out), Outcome::Completed);
    EXPECT_EQ(out.index[0], 5); // blue 4 from camera 1 first (arrival order)
    EXPECT_EQ(out.index[1], 2);

    // Camera 1 falls silent: frames 1..4 of camera 0 do not complete, the fifth does.
    for (int i = 1; i <= 4; ++i) ASSERT_EQ(merge.addFrame(frame(0, {{1, 1, 1, 0}}), &out), Outcome::Incomplete) << i;
    ASSERT_EQ(merge.addFrame(frame(0, {{1, 1, 1, 0}}), &out), Outcome::Completed);
    EXPECT_EQ(out.index[0], 2);
    EXPECT_EQ(out.found[0], 1);
    EXPECT_EQ(out.index[1], 5); // blue 4: lost
    EXPECT_EQ(out.found[1], 0);
    EXPECT_EQ(out.x[1], 0);
    EXPECT_EQ(out.index[6], 3); // yellow 2: lost
    EXPECT_EQ(out.found[6], 0);

    // Lost only once: the next batch no longer lists them.
    for (int i = 1; i <= 5; ++i) merge.addFrame(frame(0, {{1, 1, 1, 0}}), &out);
    EXPECT_EQ(out.index[1], 0);
    EXPECT_EQ(out.index[6], 0);
}

TEST(VisionMerge, RobotAndBallSeenByTwoCamerasComeFromTheFirst)
{
    VisionMerge merge;
    VisionMessage out;
    merge.addFrame(frame(0), &out);
    merge.addFrame(frame(1), &out);
    ASSERT_EQ(merge.addFrame(frame(0), &out), Outcome::Completed); // both cameras known, fresh batch next
    SSL_DetectionFrame a = frame(1, {{3, 10, 10, 0}});
    addBall(&a, 1, 1, 0, 0);
    SSL_DetectionFrame b = frame(0, {{3, 99, 99, 0}});
    addBall(&b, 2, 2, 0, 0);
    ASSERT_EQ(merge.addFrame(a, &out), Outcome::Incomplete);
    ASSERT_EQ(merge.addFrame(b, &out), Outcome::Completed);
    EXPECT_EQ(out.index[0], 4);
    EXPECT_EQ(out.x[0], 10);
    EXPECT_EQ(out.index[1], 0); // reported once
    EXPECT_EQ(out.ballX, 1);
}

TEST(VisionMerge, MoreThanSixRobotsKeepTheFirstSixAndLostOnlyWhileSlotsRemain)
{
    VisionMerge merge;
    VisionMessage out;
    merge.addFrame(frame(0, {{10, 0, 0, 0}, {11, 0, 0, 0}}), &out);
    // Next batch: eight others, 10 and 11 vanish.
    merge.addFrame(frame(0, {{0, 0, 0, 0},
                             {1, 0, 0, 0},
                             {2, 0, 0, 0},
                             {3, 0, 0, 0},
                             {4, 0, 0, 0},
                             {5, 0, 0, 0},
                             {6, 0, 0, 0},
                             {7, 0, 0, 0}}),
                   &out);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(out.index[k], k + 1);
        EXPECT_EQ(out.found[k], 1);
    }
    // 10 and 11 would be lost, but no slot is left. Next batch: only four robots;
    // ids 4..7 were seen last time (6 and 7 beyond the slots) and are listed lost.
    merge.addFrame(frame(0, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}}), &out);
    EXPECT_EQ(out.index[4], 5);
    EXPECT_EQ(out.found[4], 0);
    EXPECT_EQ(out.index[5], 6);
    EXPECT_EQ(out.found[5], 0);
}

TEST(VisionMerge, RobotWithoutIdIsDroppedAndWithoutOrientationHasRotationZero)
{
    VisionMerge merge;
    VisionStats stats;
    VisionMessage out;
    merge.addFrame(frame(0, {{-1, 5, 5, 1.0f}, {0, 7, 8, kNoAngle}}), &out, &stats);
    EXPECT_EQ(out.index[0], 1);
    EXPECT_EQ(out.x[0], 7);
    EXPECT_EQ(out.rotation[0], 0.0f);
    EXPECT_EQ(out.index[1], 0);
    EXPECT_EQ(stats.droppedRobots.load(), 1u);
}

TEST(VisionMerge, BadDatagramsAreCountedAndLeaveTheStateAlone)
{
    VisionMerge merge;
    VisionStats stats;
    VisionMessage out;
    out.cycle = 77;

    SSL_WrapperPacket geometryOnly;
    auto* field = geometryOnly.mutable_geometry()->mutable_field();
    field->set_field_length(9000);
    field->set_field_width(6000);
    field->set_goal_width(1000);
    field->set_goal_depth(180);
    field->set_boundary_width(300);
    const std::string geometry = geometryOnly.SerializeAsString();
    const std::string good = wrap(frame(0, {{1, 1, 1, 0}}));

    struct Case {
        const char* name;
        std::string bytes;
        Outcome outcome;
    } cases[] = {
        {"geometry only", geometry, Outcome::NoDetection},
        {"empty", std::string(), Outcome::NoDetection}, // a valid, empty wrapper
        {"garbage", std::string("\xff\xff\xff\xff\xff\x01\x02", 7), Outcome::Unparsable},
        {"truncated", good.substr(0, good.size() - 3), Outcome::Unparsable},
        {"camera id out of range", wrap(frame(64, {{1, 1, 1, 0}})), Outcome::Rejected},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(merge.addDatagram(c.bytes.data(), int(c.bytes.size()), &out, &stats), c.outcome) << c.name;
        EXPECT_EQ(out.cycle, 77) << c.name;
    }
    EXPECT_EQ(stats.noDetection.load(), 2u);
    EXPECT_EQ(stats.unparsable.load(), 2u);
    EXPECT_EQ(stats.rejected.load(), 1u);
    // The rejected camera did not join the camera set: one good frame completes.
    EXPECT_EQ(merge.addDatagram(good.data(), int(good.size()), &out, &stats), Outcome::Completed);
    EXPECT_EQ(out.cycle, 0);
    EXPECT_EQ(merge.cameraCount(), 1);
}

TEST(VisionMerge, RobotIdsThatDoNotFitTheIndexByteAreDropped)
{
    VisionMerge merge;
    VisionStats stats;
    VisionMessage out;
    merge.addFrame(frame(0, {{254, 1, 1, 0}, {255, 2, 2, 0}, {100000, 3, 3, 0}}), &out, &stats);
    EXPECT_EQ(out.index[0], 255);
    EXPECT_EQ(out.index[1], 0);
    EXPECT_EQ(stats.droppedRobots.load(), 2u);
}

TEST(VisionMerge, NanPixelPositionDoesNotBreakTruncation)
{
    VisionMerge merge;
    VisionMessage out;
    SSL_DetectionFrame f = frame(0);
    addBall(&f, 1, 1, std::nanf(""), 1e30f);
    merge.addFrame(f, &out);
    EXPECT_EQ(out.ballPixelX, 0);
    EXPECT_EQ(out.ballPixelY, 2147483647);
}

TEST(VisionMerge, PositionsThatAreNoNumberAreDroppedAndAnglesFoldIntoOneTurn)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    VisionMerge merge;
    VisionStats stats;
    VisionMessage out;
    SSL_DetectionFrame f = frame(0, {{1, nan, 5, 0}, {2, 5, inf, 0}, {3, -inf, 5, 0}, {4, 10, 20, 0}},
                                 {{5, 1, 2, 3e38f}, {6, 3, 4, float(3 * M_PI)}, {7, 5, 6, -inf}});
    addBall(&f, nan, 1, 0, 0);
    addBall(&f, 30, 40, 0, 0);
    ASSERT_EQ(merge.addFrame(f, &out, &stats), Outcome::Completed);

    EXPECT_EQ(stats.droppedRobots.load(), 3u);
    EXPECT_EQ(out.index[0], 5);
    EXPECT_EQ(out.x[0], 10);
    EXPECT_EQ(out.index[1], 0);
    // The first ball with a position is the ball.
    EXPECT_EQ(out.ballFound, 1);
    EXPECT_EQ(out.ballX, 30);
    EXPECT_EQ(out.ballY, 40);

    const int y = VisionMessage::kYellowFirst;
    ASSERT_EQ(out.index[y + 2], 8);
    EXPECT_TRUE(std::isfinite(out.rotation[y]));
    EXPECT_LE(std::fabs(out.rotation[y]), 180.0f);
    EXPECT_NEAR(std::fabs(out.rotation[y + 1]), 180.0f, 1e-3f);
    EXPECT_EQ(out.rotation[y + 2], 0.0f); // an infinite angle is no angle

    SSL_DetectionFrame onlyBadBall = frame(0);
    addBall(&onlyBadBall, inf, 1, 0, 0);
    ASSERT_EQ(merge.addFrame(onlyBadBall, &out, &stats), Outcome::Completed);
    EXPECT_EQ(out.ballFound, 0);
}

namespace {

// Eleven robots per team (ids 0-10, as a stock simulator fields them) seen by
// four cameras in a 2 x 2 layout whose views overlap by 300 mm, so robots
// near a border are seen by two cameras. Ids 6-10 are the most confident
// detections and listed first in every frame.
SSL_DetectionFrame stockCameraFrame(unsigned camera)
{
    SSL_DetectionFrame f = frame(camera);
    const float xLo = camera % 2 == 0 ? -5000 : -300, xHi = camera % 2 == 0 ? 300 : 5000;
    const float yLo = camera < 2 ? -3500 : -300, yHi = camera < 2 ? 300 : 3500;
    for (bool blue : {true, false}) {
        for (int id = 10; id >= 0; --id) {
            // Spread over the field; ids 3 and 8 stand on the x border, 5 on both.
            const float x =
                (blue ? -1.0f : 1.0f) * (id == 3 || id == 8 || id == 5 ? 100.0f : 400.0f * float(id % 5 + 1));
            const float y = id == 5 ? -100.0f : -2500.0f + 500.0f * float(id);
            if (x < xLo || x > xHi || y < yLo || y > yHi) continue;
            addRobot(&f, blue, {id, x, y, 0});
            SSL_DetectionRobot* r = blue ? f.mutable_robots_blue(f.robots_blue_size() - 1)
                                         : f.mutable_robots_yellow(f.robots_yellow_size() - 1);
            r->set_confidence(id > 5 ? 0.99f : 0.6f);
        }
    }
    return f;
}

std::vector<int> shownIds(const VisionMessage& m, int first)
{
    std::vector<int> ids;
    for (int k = 0; k < VisionMessage::kTeamSlots; ++k)
        if (m.found[first + k]) ids.push_back(m.index[first + k] - 1);
    std::sort(ids.begin(), ids.end());
    return ids;
}

} // namespace

TEST(VisionMerge, ElevenRobotsPerTeamOverFourCamerasKeepIdsZeroToFiveInEveryArrivalOrder)
{
    VisionMerge merge;
    merge.setShownIds(6); // the simulator link's record
    VisionStats stats;
    VisionMessage out;
    const std::vector<int> zeroToFive = {0, 1, 2, 3, 4, 5};
    // Right after start the first camera alone completes a frame; from the
    // moment all four are known every frame must hold ids 0-5.
    for (unsigned cam = 0; cam < 4; ++cam) merge.addFrame(stockCameraFrame(cam), &out, &stats);
    // Every order of the four cameras, one batch each, back to back, twice.
    std::vector<unsigned> order = {0, 1, 2, 3};
    int completed = 0;
    for (int round = 0; round < 2; ++round) {
        do {
            for (unsigned cam : order) {
                if (merge.addFrame(stockCameraFrame(cam), &out, &stats) != Outcome::Completed) continue;
                ++completed;
                EXPECT_EQ(shownIds(out, VisionMessage::kBlueFirst), zeroToFive)
                    << "order " << order[0] << order[1] << order[2] << order[3];
                EXPECT_EQ(shownIds(out, VisionMessage::kYellowFirst), zeroToFive)
                    << "order " << order[0] << order[1] << order[2] << order[3];
            }
        } while (std::next_permutation(order.begin(), order.end()));
    }
    EXPECT_GE(completed, 2 * 24 - 1); // the first camera alone completes the very first frame
    EXPECT_GT(stats.unshownRobots.load(), 0u);
    // Every robot of the batch is still known, beyond the six slots.
    for (int team = 0; team < 2; ++team) EXPECT_EQ(merge.lastBatch().ids[team].count(), 11u) << team;
}

TEST(VisionMerge, TeamOfSixKeepsItsRobotsAgainstALowConfidenceGhost)
{
    struct Case {
        const char* what;
        int ghostId;
        bool ghostFirst;
    } cases[] = {
        {"ghost id within the monitor's ids, first to arrive", 7, true},
        {"ghost id within the monitor's ids, last to arrive", 9, false},
        {"ghost id beyond what the monitor shows", 40, true},
    };
    for (const Case& c : cases) {
        VisionMerge merge;
        VisionMessage out;
        SSL_DetectionFrame ghost = frame(1);
        addRobot(&ghost, true, {c.ghostId, 2000, 2000, 0});
        ghost.mutable_robots_blue(0)->set_confidence(0.12f);
        SSL_DetectionFrame six = frame(0);
        for (int id = 0; id < 6; ++id) addRobot(&six, true, {id, float(id) * 300, 0, 0});
        // Both cameras known, then one batch of each order.
        merge.addFrame(frame(0), &out);
        merge.addFrame(frame(1), &out);
        for (int batch = 0; batch < 3; ++batch) {
            if (c.ghostFirst) merge.addFrame(ghost, &out);
            merge.addFrame(six, &out);
            if (!c.ghostFirst) merge.addFrame(ghost, &out);
            EXPECT_EQ(shownIds(out, VisionMessage::kBlueFirst), (std::vector<int>{0, 1, 2, 3, 4, 5})) << c.what;
        }
    }
}

TEST(VisionMerge, MoreThanSixWithTheSameConfidenceStillKeepsTheFirstSix)
{
    VisionMerge merge;
    VisionMessage out;
    SSL_DetectionFrame f = frame(0);
    for (int id : {9, 8, 7, 6, 5, 4, 3, 2}) addRobot(&f, false, {id, 0, 0, 0});
    merge.addFrame(f, &out);
    for (int k = 0; k < VisionMessage::kTeamSlots; ++k) EXPECT_EQ(out.index[VisionMessage::kYellowFirst + k], 10 - k);
}

// Frames of four cameras at 60 Hz on a clock the test drives.
class CameraSet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        merge.setClock([this] { return nowMs; });
    }
    // One round: each of the cameras sends one frame; returns the frames completed.
    int round(std::initializer_list<unsigned> cameras = {0, 1, 2, 3})
    {
        int completed = 0;
        for (unsigned cam : cameras) {
            SSL_DetectionFrame f = frame(cam, {{int(cam), 0, 0, 0}});
            if (captureTimes) f.set_t_capture(double(nowMs) / 1000.0);
            if (merge.addFrame(f, &out, &stats) == Outcome::Completed) ++completed;
        }
        nowMs += 16;
        return completed;
    }
    // Frames of one round share a capture time, as a simulator's do.
    bool captureTimes = false;
    VisionMerge merge;
    VisionStats stats;
    VisionMessage out;
    qint64 nowMs = 5000;
};

TEST_F(CameraSet, BurstOfForeignCameraIdsCostsAtMostASecond)
{
    for (int i = 0; i < 10; ++i) ASSERT_EQ(round(), 1);
    // One valid, empty frame for every unused camera id.
    for (unsigned cam = 4; cam <= VisionMerge::kMaxCameraId; ++cam) merge.addFrame(frame(cam), &out, &stats);
    EXPECT_EQ(merge.cameraCount(), 64);
    int duringTheSecond = 0;
    while (nowMs < 5000 + 10 * 16 + 1000) duringTheSecond += round();
    EXPECT_LT(duringTheSecond, 10); // slowed down meanwhile...
    // ...and back to one merged frame per round once the foreign ids left.
    int after = 0;
    for (int i = 0; i < 60; ++i) after += round();
    EXPECT_GE(after, 59);
    EXPECT_EQ(merge.cameraCount(), 4);
    EXPECT_EQ(stats.cameras.load(), 4);
    EXPECT_EQ(stats.camerasLeft.load(), 60u);
}

TEST_F(CameraSet, SilentCameraLeavesAfterASecondAndComesBackWhenItSendsAgain)
{
    for (int i = 0; i < 10; ++i) ASSERT_EQ(round(), 1);
    // Camera 3 stops: within the second each batch waits for it...
    int completed = 0;
    for (int i = 0; i < 30; ++i) completed += round({0, 1, 2});
    EXPECT_LT(completed, 30);
    EXPECT_EQ(merge.cameraCount(), 4);
    // ...after it, every round of the three others completes a frame.
    for (int i = 0; i < 40; ++i) round({0, 1, 2});
    EXPECT_EQ(merge.cameraCount(), 3);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(round({0, 1, 2}), 1);
    EXPECT_EQ(shownIds(out, VisionMessage::kBlueFirst), (std::vector<int>{0, 1, 2}));
    // Back again: it joins the set and its robot is merged.
    round();
    EXPECT_EQ(merge.cameraCount(), 4);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(round(), 1);
    EXPECT_EQ(shownIds(out, VisionMessage::kBlueFirst), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(stats.camerasLeft.load(), 1u);
}

// The cameras kept sending, but the console did not read for over a second
// (the machine was busy): the frames waiting in the socket are merged as they
// were sent. Judging silence by the reading clock alone would drop every
// camera but the first and merge frames that miss robots.
TEST_F(CameraSet, ReadingStalledForASecondDropsNoCamera)
{
    captureTimes = true;
    for (int i = 0; i < 10; ++i) round(); // the set forms
    ASSERT_EQ(round(), 1);
    nowMs += 1500;
    for (int i = 0; i < 5; ++i) {
        ASSERT_EQ(round(), 1) << i;
        EXPECT_EQ(shownIds(out, VisionMessage::kBlueFirst), (std::vector<int>{0, 1, 2, 3})) << i;
    }
    EXPECT_EQ(merge.cameraCount(), 4);
    EXPECT_EQ(stats.camerasLeft.load(), 0u);
}
