/*
 * Declares the world model as scripts see it. Most queries are inline and answer fixed values: 0,
 * false, 1, "None", an empty string or the origin. OurRobotNum, KickDirArrived, IsBallKicked,
 * IsBestPlayerChanged, checkEnemyKickOffNumChanged and the ball-handler pair are defined out of
 * line, and all but OurRobotNum read or change stored state. Kick-direction state sits in fixed
 * arrays sized by kKickDirRobots, so robot numbers must stay in 0 to 6. The other memories are
 * process-wide and shared between instances.
 */
#pragma once

#include "GeoPoint.h"

#include <string>

class CVisionModule;

// The world model as scripts see it. Its queries read the vision module it
// was given (none when a script creates it: they then answer 0 or false) and
// process-wide memories kept for the life of the process.
class CWorldModel
{
public:
    // Sets the size of every per-robot array below; KickDirArrived rejects robots outside this
    // range.
    static constexpr int kKickDirRobots = 7; // robot numbers 0 to 6

    // The pointer is stored as given and nothing in this class deletes it, so the caller must keep
    // it alive for as long as the model uses it.
    explicit CWorldModel(CVisionModule* visionModule = nullptr) : vision(visionModule) {}

    CVisionModule* vision;

    int OurRobotNum() const;
    int GetRealNum(int) const { return 0; }
    int GetTacticNum(int) const { return 0; }
    bool KickDirArrived(int cycle, double dir, double tolerance, int robot);
    bool IsBallKicked(int robot);
    void SPlayFSMSwitchClearAll(bool = false) {}
    bool IsBestPlayerChanged();
    bool CanDefenceExit() const { return false; }
    bool NeedExitAttackDef(const CGeoPoint&, const CGeoPoint&, int) const { return false; }
    bool ball2MarkingTouch(const CGeoPoint&, const CGeoPoint&) const { return false; }
    bool isMarkingFrontValid(const CGeoPoint&, double) const { return false; }
    bool isBeingMarked(int) const { return false; }
    bool isPassLineBlocked(int, double = 4.0) const { return false; }
    bool isShootLineBlocked(int, double = 150, double = 3.0) const { return false; }
    bool isShootLineBlockedFromPoint(const CGeoPoint&, double = 150) const { return false; }
    bool canProtectBall(int, int) const { return false; }
    bool canShootOnBallPos(int, int) const { return false; }
    bool canPassOnBallPos(int, const CGeoPoint&, const CGeoPoint&, int) const { return false; }
    bool canKickAtEnemy(int, const CGeoPoint&, int, int = 0) const { return false; }
    int getEnemyKickOffNum() const { return 0; }
    int getSuitSider() const { return 0; }
    double getTandemDir(int) const { return 0; }
    // Unlike the queries around it, this one answers 1, not 0.
    int getMarkingTouchArea(const CGeoPoint&, const CGeoPoint&, const CGeoPoint&, const CGeoPoint&) const { return 1; }
    bool checkEnemyKickOffNumChanged();
    std::string CurrentBayes() const { return std::string(); }
    // Answers the text "None" rather than an empty string.
    std::string getBallStatus(int, int = 0) const { return "None"; }
    bool generateTwoPassPoint(const CGeoPoint&, const CGeoPoint&) const { return false; }
    CGeoPoint getTandemPos(int) const { return CGeoPoint(0, 0); }
    // These three getters read fields that start at 0 or false, and no method of this class
    // changes them.
    int getBallToucher() const { return _ballToucher; }
    bool IsOurBallByAutoReferee() const { return _ourBallByAutoReferee; }
    bool isRecordRunPos() const { return _recordRunPos; }
    void clearBallStateCouter() {}
    void drawReflect(const CVisionModule*) {}
    void setBallHandler(int robot = 0);
    CGeoPoint getLeftReflectPos(int) const { return CGeoPoint(0, 0); }
    CGeoPoint getRightReflectPos(int) const { return CGeoPoint(0, 0); }
    CGeoPoint getReflectPos(int) const { return CGeoPoint(0, 0); }
    CGeoPoint getReflectTouchPos(int) const { return CGeoPoint(0, 0); }

    // The process-wide ball-handler record.
    static int ballHandler();

private:
    // The number of consecutive in-window calls for each robot, held between 0 and 2 by
    // KickDirArrived.
    int _kickDirCounter[kKickDirRobots] = {};
    // The cycle of each robot's previous accepted KickDirArrived call, used for the
    // more-than-10-cycle reset; it starts at 0.
    int _kickDirLastCall[kKickDirRobots] = {};
    // The cycle of each robot's latest accepted call.
    int _kickDirCycle[kKickDirRobots] = {};
    // The answer KickDirArrived last gave for each robot.
    bool _kickDirAnswer[kKickDirRobots] = {};
    // The latest accepted cycle across all robots.
    int _lastKickDirCycle = 0;
    int _ballToucher = 0;
    bool _ourBallByAutoReferee = false;
    bool _recordRunPos = false;
};
