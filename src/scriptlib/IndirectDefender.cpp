/*
 * Places one defender against an indirect free kick on a circle of _radius around the ball. The
 * angle starts from the top-priority attacker's line to the ball, or from its facing when the two
 * are close. It is then pulled into a sector: in mode 1 the sector spans the own-goal direction
 * and the directions to the attackers CDefenceInfo lists, and in mode 2 it spans the directions to
 * the two corners stored by setArguments. The point falls back toward the own goal when it would
 * leave the field or the attacker is beyond reach.
 */
#include "IndirectDefender.h"

#include "DefenceInfo.h"
#include "DefendUtils.h"
#include "Utils.h"
#include "VisionModule.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using Utils::kPi;

// Moves angle into [low, high] by its distance outside, at most half the sector's width.
double holdInSector(double angle, double low, double high)
{
    // Example: low 0, high 1 gives half 0.5; angle -0.2 is reflected to 0.2, and angle -2 is
    // capped at 0.5, the sector's middle.
    const double half = (high - low) / 2;
    if (angle < low) return low + std::fmin(low - angle, half);
    if (angle > high) return high - std::fmin(angle - high, half);
    return angle;
}

} // namespace

void CIndirectDefender::setArguments(double radius, const CGeoPoint& corner1, const CGeoPoint& corner2, int mode)
{
    _radius = radius;
    _corner1 = corner1;
    _corner2 = corner2;
    _mode = mode;
}

void CIndirectDefender::generatePos(const CVisionModule* vision, CGeoPoint& out)
{
    const CVisionModule& world = requireVisionArgument(vision);
    const CDefenceInfo& defence = CDefenceInfo::memory();
    const CGeoPoint ball = world.Ball().Pos();
    const CGeoPoint ownGoal(-DefendUtils::Field::kGoalX, 0);
    const double toGoal = (ownGoal - ball).dir();
    // When the top-priority attacker number is 0, the point sits 60 from the ball toward the own
    // goal, before the mode is checked.
    if (defence.getAttackOppNumByPri(0) == 0) {
        out = ball + Utils::Polar2Vector(60, toGoal);
        return;
    }
    // Any mode other than 1 or 2 returns the origin.
    if (_mode != 1 && _mode != 2) {
        out = CGeoPoint(0, 0);
        return;
    }
    const PlayerVisionT& robot = world.TheirPlayer(defence.getAttackOppNumByPri(0));
    double angle = (ball - robot.Pos()).dir();
    // When the robot faces within about 0.26 rad of its line to the ball, its facing is used
    // instead.
    if (std::fabs(Utils::Normalize(robot.Dir() - angle)) < 0.2617993877991494) angle = robot.Dir();

    if (_mode == 1) {
        // With fewer than two attackers, mode 1 simply faces the own goal.
        if (defence.getAttackNum() < 2) {
            angle = toGoal;
        } else {
            std::vector<double> bounds{toGoal};
            for (int i = 0; i < defence.getAttackNum(); ++i) {
                bounds.push_back((world.TheirPlayer(defence.getAttackOppNumByPri(i)).Pos() - ball).dir());
            }
            // Keep the sector on the side of the field the ball is on.
            for (double& b : bounds) {
                // This unwraps the angles so the set does not straddle plus or minus pi. Example:
                // with the ball at y < 0, bounds 3.0 and -3.0 become 3.0 and 3.28, giving a narrow
                // sector instead of [-3, 3].
                if (ball.y() < 0 && b < -kPi / 2) b += 2 * kPi;
                if (ball.y() > 0 && b > kPi / 2) b -= 2 * kPi;
            }
            const auto range = std::minmax_element(bounds.begin(), bounds.end());
            angle = holdInSector(angle, *range.first, *range.second);
        }
    } else {
        // Corner directions are used as atan2 gives them, without unwrapping.
        const double a1 = (_corner1 - ball).dir();
        const double a2 = (_corner2 - ball).dir();
        angle = holdInSector(angle, std::fmin(a1, a2), std::fmax(a1, a2));
    }
    out = ball + Utils::Polar2Vector(_radius, angle);
    // The fallback keeps _radius but points toward the own goal. It applies when the spot is out
    // of the field by the margin of 10, or when the attacker is farther from the ball than
    // kIndirectDefenderReach.
    if (Utils::OutOfField(out, 10) || robot.Pos().dist(ball) > DefendUtils::Field::kIndirectDefenderReach) {
        out = ball + Utils::Polar2Vector(_radius, toGoal);
    }
}
