/*
 * Computes where defenders stand, working in the frame mirrored through the origin. Ball and robot
 * positions and velocities are reversed before use, and getMiddleDefender reverses its result
 * back. getDefenceTargetAndLine chooses the line to defend from the ball's motion, the likely
 * enemy shooter and the hold flag of the defence memory. calcDefenderPoint then carries a point
 * along a direction onto the boundary, which is made of two arcs and a straight front at kFrontX.
 */
#include "DefendUtils.h"

#include "BestPlayer.h"
#include "DefenceInfo.h"
#include "GeoIntersection.h"
#include "IndirectDefender.h"
#include "ScriptGlobals.h"
#include "Utils.h"
#include "VisionModule.h"

#include <cmath>
#include <vector>

namespace DefendUtils {

using namespace Field;
using Utils::kPi;
using Utils::Normalize;

namespace {

// Reference points in the mirrored frame: posts at (450, ±52), arc centres at (450, ±25),
// fallbacks at (442.8, ±143) and the ends of the front segment at (332, ±25).
const CGeoPoint kLeftPost(kGoalX, -kPostY);
const CGeoPoint kRightPost(kGoalX, kPostY);
const CGeoPoint kGoalCentre(kGoalX, 0);
const CGeoPoint kLeftArcCentre(kGoalX, -kArcCentreY);
const CGeoPoint kRightArcCentre(kGoalX, kArcCentreY);
const CGeoPoint kLeftFallback(kGoalX - kBlockRadius, -kFallbackY);
const CGeoPoint kRightFallback(kGoalX - kBlockRadius, kFallbackY);
const CGeoPoint kFrontLeft(kFrontX, -kArcCentreY);
const CGeoPoint kFrontRight(kFrontX, kArcCentreY);

double direction(const CGeoPoint& from, const CGeoPoint& to) { return (to - from).dir(); }

CVector reverseVector(const CVector& v) { return CVector(-v.x(), -v.y()); }

// The points where line meets the arc about centre that pass the arc's validity test.
void arcCandidates(const CGeoLine& line, const CGeoPoint& centre, bool (*valid)(const CGeoPoint&),
                   std::vector<CGeoPoint>& out)
{
    // The circle has radius kBoundaryRadius (118) about the given centre. Both meeting points are
    // tested, so zero, one or two points are appended.
    const CGeoLineCircleIntersection meet(line, CGeoCirlce(centre, kBoundaryRadius));
    if (!meet.intersectant()) return;
    if (valid(meet.point1())) out.push_back(meet.point1());
    if (valid(meet.point2())) out.push_back(meet.point2());
}

void frontCandidate(const CGeoLine& line, std::vector<CGeoPoint>& out)
{
    CGeoPoint p;
    // Only hits on the front segment between y = −25 and y = 25, ends included, are kept.
    if (intersectLines(line, CGeoLine(kFrontLeft, kFrontRight), p) && p.y() >= -kArcCentreY && p.y() <= kArcCentreY) {
        out.push_back(p);
    }
}

// The defence line's target and direction straight at the goal centre, moved
// to a goal corner when the ball is already rolling past the goal line there.
CGeoLine lineToGoal(const CGeoPoint& ball, const CVector& velocity, double toCentre, CGeoPoint& target, double& dir)
{
    CGeoLine line(ball, kGoalCentre);
    target = ball;
    dir = toCentre;
    CGeoPoint onGoalLine;
    const CGeoLine goalLine(CGeoPoint(kGoalX, -kWidth / 2), CGeoPoint(kGoalX, kWidth / 2));
    // If the ball's path does not meet the goal line, the default straight line to the goal centre
    // stands.
    if (!intersectLines(CGeoLine(ball, velocity.dir()), goalLine, onGoalLine)) return line;
    const double y = onGoalLine.y();
    // A corner aim is considered only when the ball moves towards +x and crosses within half the
    // field width on the side it is heading to. For example, velocity (100, 50) crossing at y = 40
    // is towardsUpper.
    const bool towardsUpper = y >= 0 && y < kWidth / 2 && velocity.x() > 0 && velocity.y() > 0;
    const bool towardsLower = y > -kWidth / 2 && y <= 0 && velocity.x() > 0 && velocity.y() < 0;
    if (!towardsUpper && !towardsLower) return line;
    CGeoPoint aim;
    // The upper aim is y = 25 − 18 = 7 and the lower is y = 18 − 50 = −32. Which one applies
    // depends on the ball's side, with one robot radius of slack, and on the sign of its sideways
    // speed.
    if (ball.y() > -kRobotRadius && velocity.y() > 0) {
        aim = CGeoPoint(kGoalX, kGoalWidth / 4 - 2 * kRobotRadius);
    } else if (ball.y() < kRobotRadius && velocity.y() < 0) {
        aim = CGeoPoint(kGoalX, 2 * kRobotRadius - kGoalWidth / 2);
    } else {
        return line;
    }
    dir = direction(ball, aim);
    return CGeoLine(ball, aim);
}

} // namespace

CGeoPoint reversePoint(const CGeoPoint& p) { return CGeoPoint(-p.x(), -p.y()); }

// Half-angle that a disc of radius kBlockRadius subtends at distance d, which is asin(7.2/d). A
// distance of 7.2 or less is replaced by 7.3 so asin stays defined. For example, d = 14.4 gives
// asin(0.5) ≈ 0.524 rad.
double calcBlockAngle(const CGeoPoint& p1, const CGeoPoint& p2)
{
    const double d = p1.dist(p2);
    const double f = d > kBlockRadius ? d : kBlockRadius + 0.1;
    return std::fabs(std::asin(kBlockRadius / f));
}

bool isPosInOurPenaltyArea(const CGeoPoint&) { return false; }

// A point counts on the left arc only between the front x and the goal line and beyond the
// straight part (y < −25). rightCirValid mirrors this test for y > 25.
bool leftCirValid(const CGeoPoint& p) { return p.x() > kFrontX && p.x() < kGoalX && p.y() < -kArcCentreY; }

bool rightCirValid(const CGeoPoint& p) { return p.x() > kFrontX && p.x() < kGoalX && p.y() > kArcCentreY; }

CGeoPoint calcDefenderPoint(const CGeoPoint& p, double dir, int side)
{
    // Sides other than left and right stand in the middle.
    const double offset = side == POS_SIDE_LEFT ? -1 : (side == POS_SIDE_RIGHT ? 1 : 0);
    // Shifts p by kBlockRadius at dir − π/2 for the left side or dir + π/2 for the right side. Any
    // other side keeps dir and moves straight ahead.
    const CGeoPoint r = p + Utils::Polar2Vector(kBlockRadius, Normalize(offset * kPi / 2 + dir));
    const CGeoLine line(r, dir);
    std::vector<CGeoPoint> candidates;
    // An offset point at or behind the front x can only meet the arc on its own side.
    if (r.x() >= kFrontX) {
        if (r.y() > 0) {
            arcCandidates(line, kRightArcCentre, rightCirValid, candidates);
            if (candidates.size() == 1) return candidates[0];
            if (candidates.size() == 2) {
                const bool firstLower = candidates[0].y() < candidates[1].y();
                // Of two arc hits, this picks the one with lower y when dir > 0 and the one with
                // higher y otherwise.
                return (dir > 0) == firstLower ? candidates[0] : candidates[1];
            }
            // With no valid hit, a direction beyond −π/2 falls back to the far point; otherwise it
            // takes the front corner.
            return dir < -kPi / 2 ? kRightFallback : kFrontRight;
        }
        arcCandidates(line, kLeftArcCentre, leftCirValid, candidates);
        if (candidates.size() == 1) return candidates[0];
        if (candidates.size() == 2) {
            const bool firstLower = candidates[0].y() < candidates[1].y();
            return (dir > 0) == firstLower ? candidates[0] : candidates[1];
        }
        return dir > kPi / 2 ? kLeftFallback : kFrontLeft;
    }
    // In front of the boundary, both the arc and the front segment on the offset's side are tried.
    // When several hits exist, only the first two are compared: the left side keeps the larger y
    // and the right side keeps the smaller y.
    if (r.y() <= 0) {
        arcCandidates(line, kLeftArcCentre, leftCirValid, candidates);
        frontCandidate(line, candidates);
        if (candidates.size() == 1) return candidates[0];
        if (candidates.size() >= 2) return candidates[1].y() > candidates[0].y() ? candidates[1] : candidates[0];
        // With no hit, comparing dir with the heading to the near front corner chooses between the
        // opposite front corner and the fallback.
        return direction(r, kFrontLeft) < dir ? kFrontRight : kLeftFallback;
    }
    arcCandidates(line, kRightArcCentre, rightCirValid, candidates);
    frontCandidate(line, candidates);
    if (candidates.size() == 1) return candidates[0];
    if (candidates.size() >= 2) return candidates[1].y() < candidates[0].y() ? candidates[1] : candidates[0];
    return direction(r, kFrontRight) > dir ? kFrontLeft : kRightFallback;
}

CGeoPoint getCornerAreaPos() { return CGeoPoint(0, 0); }

CGeoPoint getDefaultPos(int) { return CGeoPoint(0, 0); }

int getEnemyShooter() { return getEnemyShooter(requireVision()); }

int getEnemyShooter(const CVisionModule& vision)
{
    const MobileVisionT& ball = vision.Ball();
    const int bestListFirst = CBestPlayer::memory().firstTheirBest();
    // The check is written as a negation so a NaN speed also takes this branch. A ball slower than
    // 300 yields the first best-player entry, which is 0 when the list is empty.
    if (!(ball.Vel().mod() >= 300)) return bestListFirst;
    const double ballDir = ball.Vel().dir();
    int shooter = 0;
    double nearest = kLength;
    // Opponents 1 to 6 are considered, in the unmirrored frame. The nearest valid one lying within
    // π/6 of the ball's heading and closer than kLength (900) wins. If none qualifies, the
    // best-player entry is used.
    for (int i = 1; i <= 6; ++i) {
        const PlayerVisionT& robot = vision.TheirPlayer(i);
        if (!robot.Valid()) continue;
        const double towardsRobot = Normalize(direction(ball.Pos(), robot.Pos()));
        if (!(std::fabs(Normalize(towardsRobot - ballDir)) < kPi / 6)) continue;
        const double d = ball.Pos().dist(robot.Pos());
        if (d < nearest) {
            nearest = d;
            shooter = i;
        }
    }
    return shooter ? shooter : bestListFirst;
}

CGeoLine getDefenceTargetAndLine(CGeoPoint& target, double& dir)
{
    return getDefenceTargetAndLine(requireVision(), target, dir);
}

CGeoLine getDefenceTargetAndLine(const CVisionModule& vision, CGeoPoint& target, double& dir)
{
    const MobileVisionT& ballRecord = vision.Ball();
    const CGeoPoint b = reversePoint(ballRecord.Pos());
    const CVector v = reverseVector(ballRecord.Vel());
    const double speed = v.mod();
    const double motion = v.dir();
    const double toLeftPost = direction(b, kLeftPost);
    const double toRightPost = direction(b, kRightPost);
    const double toCentre = direction(b, kGoalCentre);
    // When the hold flag is set, both motion-based cases are disabled.
    const bool hold = CDefenceInfo::memory().holdFlag();

    const PlayerVisionT& robot = vision.TheirPlayer(getEnemyShooter(vision));
    const CGeoPoint r = reversePoint(robot.Pos());
    const double robotHeading = Normalize(robot.Dir() + kPi);
    const double robotToBall = direction(r, b);

    // The ball moves at 30 or more, and its heading lies between the post headings widened by
    // kSmallAngleTolerance on each side.
    const bool movingToGoal =
        speed >= 30 && !hold &&
        Utils::InBetween(motion, toLeftPost - kSmallAngleTolerance, toRightPost + kSmallAngleTolerance);
    // The shooter is within 40 of the ball and the heading from shooter to ball is inside the same
    // widened cone. The unmirrored x velocity must be negative, which means the ball moves towards
    // x = 450 in the mirrored frame.
    const bool passedByRobot =
        robot.Pos().dist(ballRecord.Pos()) < 40 &&
        Utils::InBetween(robotToBall, toLeftPost - kSmallAngleTolerance, toRightPost + kSmallAngleTolerance) &&
        speed >= 30 && !hold && ballRecord.VelX() < 0;

    // Defends along the ball's motion. The target is the reversed RawPos, not the reversed Pos
    // that b comes from.
    auto alongMotion = [&]() {
        target = reversePoint(ballRecord.RawPos());
        dir = motion;
        return CGeoLine(b, motion);
    };

    CGeoLine line;
    // With no valid shooter record, only ball motion decides between the motion line and
    // lineToGoal.
    if (!robot.Valid()) {
        line = movingToGoal || passedByRobot ? alongMotion() : lineToGoal(b, v, toCentre, target, dir);
    } else {
        // A fast ball that came off the robot. Whatever direction the robot
        // deflects it into, the defence ends on the line from the ball to the
        // goal centre shifted against the ball's sideways speed.
        const bool deflection = speed > 300 && std::fabs(Normalize(motion - direction(b, r))) < 0.3490658503988659;
        if (movingToGoal) {
            line = alongMotion();
        } else if (deflection) {
            // The line from the ball to the goal centre, moved against the ball's sideways speed.
            const double sideways = std::fmax(-400, std::fmin(400, ballRecord.VelY()));
            const CGeoPoint aim(kGoalX, -0.04 * sideways);
            line = CGeoLine(b, aim);
            target = b;
            dir = direction(b, aim);
        } else {
            line = lineToGoal(b, v, toCentre, target, dir);
        }
    }

    // A slow ball at the robot's feet that is not rolling at the goal: defend the goal centre.
    const bool slowAtRobot =
        speed < 200 && robot.Pos().dist(ballRecord.Pos()) < 30 && !Utils::InBetween(motion, toLeftPost, toRightPost);
    // The ball must move within π/6 of the shooter-to-ball heading, or the shooter's flipped
    // heading must fall between the post headings. slowAtRobot uses the post cone without the
    // widening.
    const bool alignedWithRobot = std::fabs(Normalize(motion - robotToBall)) < kPi / 6 ||
                                  Utils::AngleBetween(robotHeading, toLeftPost, toRightPost, 0);
    // This check runs last, so when it holds it replaces whichever line was chosen above.
    if (slowAtRobot && alignedWithRobot) {
        line = CGeoLine(b, kGoalCentre);
        target = b;
        dir = toCentre;
    }
    return line;
}

CGeoPoint getIndirectDefender(double radius, const CGeoPoint& corner1, const CGeoPoint& corner2, int mode)
{
    // The defender object is static and shared by all calls, so each call replaces its arguments
    // before generating.
    static CIndirectDefender defender;
    const CVisionModule& world = requireVision();
    defender.setArguments(radius, corner1, corner2, mode);
    CGeoPoint result;
    defender.generatePos(&world, result);
    return result;
}

CGeoPoint getMiddleDefender(double x) { return getMiddleDefender(requireVision(), x); }

CGeoPoint getMiddleDefender(const CVisionModule& vision, double x)
{
    // Only opponent 1 is used, taken with the ball in the mirrored frame.
    const CGeoPoint robot = reversePoint(vision.TheirPlayer(1).Pos());
    const CGeoPoint ball = reversePoint(vision.Ball().Pos());
    CGeoPoint meet;
    // The line through opponent 1 and the ball meets the vertical line at mirrored x = −x.
    // Reversing that point puts it at x in the field frame; for example, x = 100 meets at (−100,
    // y) and returns (100, −y). Lines that do not meet give the origin.
    if (!intersectLines(CGeoLine(robot, ball), CGeoLine(CGeoPoint(-x, -kWidth / 2), CGeoPoint(-x, kWidth / 2)), meet)) {
        return CGeoPoint(0, 0);
    }
    return reversePoint(meet);
}

} // namespace DefendUtils
