#pragma once

#include "GeoLine.h"

class CVisionModule;

constexpr int POS_SIDE_LEFT = 0;
constexpr int POS_SIDE_RIGHT = 1;
constexpr int POS_SIDE_MIDDLE = 2;

// Where defenders stand. The functions work in a frame mirrored through the
// origin, in which the own goal is at x = +450 (centimetres) and the defence
// boundary is the penalty area grown by two robot radii. Those without a
// vision argument read the global `vision` and throw MissingGlobal when it
// is empty.
namespace DefendUtils {

namespace Field {
constexpr double kLength = 900;
constexpr double kWidth = 600;
constexpr double kPenaltyWidth = 250;
constexpr double kPenaltyDepth = 100;
constexpr double kPenaltyStraight = 50;
constexpr double kGoalWidth = 100;
constexpr double kGoalDepth = 20;
constexpr double kGoalPostAllowance = 2;
constexpr double kRobotRadius = 9;
constexpr double kBlockRadius = 7.2;
constexpr double kIndirectDefenderReach = 50;
constexpr double kScale = 1.5;
constexpr double kSmallAngleTolerance = 0.17453292519943295; // 10 degrees
constexpr double kLargeAngleTolerance = 0.4363323129985824;  // 25 degrees

constexpr double kGoalX = kLength / 2;                               // 450
constexpr double kBoundaryRadius = kPenaltyDepth + 2 * kRobotRadius; // 118
constexpr double kFrontX = kGoalX - kBoundaryRadius;                 // 332
constexpr double kArcCentreY = kPenaltyStraight / 2;                 // 25
constexpr double kPostY = kGoalWidth / 2 + kGoalPostAllowance;       // 52
constexpr double kFallbackY = kArcCentreY + kBoundaryRadius;         // 143
} // namespace Field

CGeoPoint reversePoint(const CGeoPoint& p);
double calcBlockAngle(const CGeoPoint& p1, const CGeoPoint& p2);
bool isPosInOurPenaltyArea(const CGeoPoint& p);
bool leftCirValid(const CGeoPoint& p);
bool rightCirValid(const CGeoPoint& p);
CGeoPoint calcDefenderPoint(const CGeoPoint& p, double dir, int side);
CGeoPoint getCornerAreaPos();
CGeoPoint getDefaultPos(int index);

int getEnemyShooter();
CGeoLine getDefenceTargetAndLine(CGeoPoint& target, double& dir);
CGeoPoint getIndirectDefender(double radius, const CGeoPoint& corner1, const CGeoPoint& corner2, int mode);
CGeoPoint getMiddleDefender(double x);

// The same, on a given vision module.
int getEnemyShooter(const CVisionModule& vision);
CGeoLine getDefenceTargetAndLine(const CVisionModule& vision, CGeoPoint& target, double& dir);
CGeoPoint getMiddleDefender(const CVisionModule& vision, double x);

} // namespace DefendUtils
