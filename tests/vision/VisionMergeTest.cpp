#include "VisionFrames.h"
#include "vision/VisionMerge.h"
#include "vision/VisionStats.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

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
    merge.addFrame(frame(0, {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0},
                             {4, 0, 0, 0}, {5, 0, 0, 0}, {6, 0, 0, 0}, {7, 0, 0, 0}}),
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
