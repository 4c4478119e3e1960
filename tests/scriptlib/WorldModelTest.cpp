/*
 * Unit tests fix the observable behaviour of the world model and its helpers: kick status
 * bookkeeping, kick direction compensation, vision records, defence marking, the best-point finder
 * and the debug queue. Each test builds fresh objects, but several of them keep memories across
 * calls. The same query can therefore answer differently the second time, so the order of steps
 * inside a test is part of what is checked.
 */
#include "BestPlayer.h"
#include "DefenceInfo.h"
#include "GDebugEngine.h"
#include "GPUBestAlgThread.h"
#include "KickDirection.h"
#include "KickStatus.h"
#include "VisionModule.h"
#include "WorldModel.h"

#include <gtest/gtest.h>

#include <climits>
#include <stdexcept>

TEST(KickStatus, SetReadAndClear)
{
    CKickStatus kick;
    kick.setKick(3, 5);
    EXPECT_TRUE(kick.needKick(3));
    EXPECT_DOUBLE_EQ(kick.getKickPower(3), 5);
    EXPECT_EQ(kick.getKiker(), 3);
    // The second value reads back as the chip distance and the third as the pass distance; the
    // first value is not checked here.
    kick.setAllKick(12, 1, 2, 3);
    EXPECT_DOUBLE_EQ(kick.getChipKickDist(12), 2);
    EXPECT_DOUBLE_EQ(kick.getPassDist(12), 3);
    kick.setChipKick(12, 7);
    EXPECT_DOUBLE_EQ(kick.getKickPower(12), 0) << "a chip kick clears the power";
    // clearAll also resets the kicker number, which falls back to 0.
    kick.clearAll();
    EXPECT_FALSE(kick.needKick(3));
    EXPECT_DOUBLE_EQ(kick.getKickPower(3), 0);
    EXPECT_EQ(kick.getKiker(), 0);
}

TEST(KickStatus, RobotNumbersOutsideTheTableAreRejected)
{
    CKickStatus kick;
    // Robot 12 was accepted above while 13, -1 and INT_MIN throw std::out_of_range, so the table's
    // valid range ends at 12 and starts at or above 0.
    EXPECT_THROW(kick.setKick(13, 1), std::out_of_range);
    EXPECT_THROW(kick.needKick(-1), std::out_of_range);
    EXPECT_THROW(kick.getPassDist(INT_MIN), std::out_of_range);
    EXPECT_EQ(kick.getKiker(), 0) << "a rejected call changes nothing";
}

TEST(KickStatus, ForceCloseLastsSixCycles)
{
    CKickStatus kick;
    // Armed at cycle 100, the force close still holds at cycle 106 (100 + 6) and ends at 107, so
    // it lasts six cycles after the arming cycle.
    kick.resetKick2ForceClose(false, 100);
    kick.updateForceClose(106);
    EXPECT_TRUE(kick.isForceClosed());
    kick.updateForceClose(107);
    EXPECT_FALSE(kick.isForceClosed());
    kick.resetKick2ForceClose();
    EXPECT_FALSE(kick.isForceClosed()) << "cycle 0 does not force-close";
    // INT_MAX minus INT_MIN does not fit in an int, so the elapsed time must be worked out without
    // wrapping back into the six-cycle window.
    kick.resetKick2ForceClose(true, INT_MIN);
    kick.updateForceClose(INT_MAX);
    EXPECT_FALSE(kick.isForceClosed()) << "no overflow between the ends of the range";
}

TEST(KickDirection, Compensation)
{
    const CKickDirection dir;
    // With the same first argument of 100, a second argument of 30 or 60 yields compensation while
    // 20 and 50 yield exactly 0.
    EXPECT_NEAR(dir.calCompensate(100, 30), 7.3, 1e-12);
    EXPECT_NEAR(dir.calCompensate(100, 60), 10.8, 1e-12);
    EXPECT_EQ(dir.calCompensate(100, 50), 0);
    EXPECT_EQ(dir.calCompensate(100, 20), 0);
}

TEST(WorldModel, KickDirArrivedCountsCallsInTheWindow)
{
    CVisionModule vision;
    CWorldModel world(&vision);
    // Trace with the heading on target (1 within 0.2): three calls are needed at first (cycles 1
    // to 3). After one miss at cycle 5, two matches are enough (cycles 6 and 7). After the gap
    // from 7 to 18, three calls are needed again (18 to 20).
    vision.OurPlayer(1).SetDir(1);
    EXPECT_FALSE(world.KickDirArrived(1, 1, 0.2, 1));
    EXPECT_FALSE(world.KickDirArrived(2, 1, 0.2, 1));
    EXPECT_TRUE(world.KickDirArrived(3, 1, 0.2, 1));
    EXPECT_TRUE(world.KickDirArrived(4, 1, 0.2, 1));
    vision.OurPlayer(1).SetDir(2);
    EXPECT_FALSE(world.KickDirArrived(5, 1, 0.2, 1));
    vision.OurPlayer(1).SetDir(1);
    EXPECT_FALSE(world.KickDirArrived(6, 1, 0.2, 1));
    EXPECT_TRUE(world.KickDirArrived(7, 1, 0.2, 1));
    EXPECT_FALSE(world.KickDirArrived(18, 1, 0.2, 1)) << "a pause of more than 10 cycles starts afresh";
    EXPECT_FALSE(world.KickDirArrived(19, 1, 0.2, 1));
    EXPECT_TRUE(world.KickDirArrived(20, 1, 0.2, 1));
    EXPECT_FALSE(world.KickDirArrived(21, 1, 0.2, 7)) << "robot numbers stop at 6";
}

TEST(WorldModel, WithoutVisionEveryQueryHasAnAnswer)
{
    CWorldModel world;
    EXPECT_EQ(world.vision, nullptr);
    EXPECT_EQ(world.OurRobotNum(), 0);
    EXPECT_FALSE(world.IsBallKicked(1));
    EXPECT_FALSE(world.checkEnemyKickOffNumChanged());
    EXPECT_FALSE(world.KickDirArrived(1, 0, 0.1, 1));
    EXPECT_EQ(world.getBallStatus(3), "None");
    // Four default points give 1, with no vision attached.
    EXPECT_EQ(world.getMarkingTouchArea(CGeoPoint(), CGeoPoint(), CGeoPoint(), CGeoPoint()), 1);
}

TEST(WorldModel, ProcessWideMemories)
{
    CVisionModule vision;
    CWorldModel world(&vision);
    EXPECT_EQ(world.OurRobotNum(), 0);
    vision.OurPlayer(1).SetValid(true);
    // One valid record makes the count 6, because every robot shares the single record shown in
    // the VisionModule test below.
    EXPECT_EQ(world.OurRobotNum(), 6);

    EXPECT_FALSE(world.IsBestPlayerChanged()) << "the first call only records";
    EXPECT_FALSE(world.IsBestPlayerChanged());

    // The kick-off latch: the same cycle repeats the answer, a new cycle sets it for good.
    EXPECT_FALSE(world.checkEnemyKickOffNumChanged());
    // Only a change of vision cycle turns the answer to true, and from then on it stays true.
    vision.setCycle(4);
    EXPECT_TRUE(world.checkEnemyKickOffNumChanged());
    EXPECT_TRUE(world.checkEnemyKickOffNumChanged());
    vision.setCycle(5);
    EXPECT_TRUE(world.checkEnemyKickOffNumChanged()) << "the latch is never cleared";

    world.setBallHandler(4);
    // ballHandler is static, so the value set through one world is read back through the class.
    EXPECT_EQ(CWorldModel::ballHandler(), 4);
}

TEST(VisionModule, OneRecordForEveryRobot)
{
    CVisionModule vision;
    // Every accessor hands out a reference to the same record, so a change made through one shows
    // through all of them.
    EXPECT_EQ(&vision.OurPlayer(1), &vision.OurPlayer(5));
    EXPECT_EQ(&vision.TheirPlayer(0), &vision.AllPlayer(3, 9));
    // -9999 marks a position that was never set, both for the filtered and the raw ball position.
    EXPECT_DOUBLE_EQ(vision.Ball().X(), -9999) << "positions start unset";
    EXPECT_DOUBLE_EQ(vision.Ball().RawPos().y(), -9999);
    EXPECT_TRUE(vision.getBallVelStable());
}

TEST(DefenceInfo, NoMarkingFieldsMatchWithinATenth)
{
    CDefenceInfo info;
    info.setNoMarkingField(CGeoPoint(0, 0), CGeoPoint(100, 100));
    // Each coordinate differs by 0.05, which is within the 0.1 tolerance, so this counts as the
    // same field and the count stays at 1.
    info.setNoMarkingField(CGeoPoint(0.05, 0), CGeoPoint(100, 99.95));
    EXPECT_EQ(info.noMarkingFieldCount(), 1);
    info.setNoMarkingField(CGeoPoint(1, 0), CGeoPoint(100, 100));
    EXPECT_EQ(info.noMarkingFieldCount(), 2);
    // An offset of 0.09 still matches, so this clears the field that was set at x = 1.
    info.clearNoMarkingField(CGeoPoint(0.09, 0), CGeoPoint(100, 100));
    EXPECT_EQ(info.noMarkingFieldCount(), 1);
    info.clearAll();
    EXPECT_EQ(info.noMarkingFieldCount(), 0);
}

TEST(DefenceInfo, MarkListNeedsAValidRobot)
{
    CVisionModule vision;
    CDefenceInfo info;
    // While their robot 5's record is invalid, no defender is stored.
    info.setMarkList(&vision, 2, 5);
    EXPECT_EQ(info.getOurMarkDenfender(5), 0) << "an invalid robot record marks nothing";
    vision.TheirPlayer(5).SetValid(true);
    vision.setCycle(30);
    info.setMarkList(&vision, 2, 5);
    // Only one defender is kept per opponent; the later call wins, and the vision cycle at that
    // moment is recorded.
    info.setMarkList(&vision, 3, 5);
    EXPECT_EQ(info.getOurMarkDenfender(5), 3) << "the new pair replaces the old one";
    EXPECT_EQ(info.markCycle(5), 30);
    info.resetMarkingInfo();
    EXPECT_EQ(info.getOurMarkDenfender(5), 0);
    EXPECT_THROW(info.getAttackOppNumByPri(13), std::out_of_range);
    EXPECT_THROW(info.queryMarked(-1), std::out_of_range);
    EXPECT_THROW(info.setMarkList(nullptr, 1, 1), std::invalid_argument);
}

TEST(BestPointFinder, PotentialAndCorners)
{
    CGPUBestAlgThread finder;
    // The potential drops from 200 to 0 once the x coordinate reaches 150 or lies past -150.
    EXPECT_EQ(finder.getPosPotential(CGeoPoint(149.9, 0)), 200);
    EXPECT_EQ(finder.getPosPotential(CGeoPoint(150, 0)), 0);
    EXPECT_EQ(finder.getPosPotential(CGeoPoint(-150.5, 0)), 0);
    EXPECT_EQ(finder.getBestPoint(), CGeoPoint(288, -200));
    // Given two points, the finder returns the first of them.
    EXPECT_EQ(finder.getBestPoint(CGeoPoint(1, 2), CGeoPoint(3, 4)), CGeoPoint(1, 2));
}

TEST(DebugEngine, EmptyQueueReadsNothing)
{
    CGDebugEngine engine;
    // Drawing a line leaves the queue empty; on an empty queue, reading the front gives nullptr
    // and popping is harmless.
    engine.gui_debug_line(CGeoPoint(), CGeoPoint(1, 1));
    EXPECT_TRUE(engine.is_empty());
    EXPECT_EQ(engine.get_queue_front(), nullptr);
    engine.pop_front();
    EXPECT_TRUE(engine.is_empty());
}
