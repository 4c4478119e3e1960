/*
 * Produces defensive positions for scripts. CDefPos2013 returns a fixed layout built once in its
 * constructor. CDefPos2015 recomputes the defence target and line from vision only when the vision
 * cycle changes. Every entry point first passes its argument through requireVisionArgument, so a
 * null vision module throws std::invalid_argument instead of being dereferenced.
 */
#include "DefPos.h"

#include "DefendUtils.h"
#include "VisionModule.h"

#include <stdexcept>

const CVisionModule& requireVisionArgument(const CVisionModule* vision)
{
    if (!vision) throw std::invalid_argument("the vision module argument is nil (is the global 'vision' assigned?)");
    return *vision;
}

CDefPos2013::CDefPos2013()
{
    // The non-zero points are scaled by kScale. middleD and sideD stay at the origin.
    constexpr double scale = DefendUtils::Field::kScale;
    _layout.leftD = CGeoPoint(-220, -20) * scale;
    _layout.rightD = CGeoPoint(-220, 20) * scale;
    _layout.middleD = CGeoPoint(0, 0);
    _layout.singleD = CGeoPoint(-220, 0) * scale;
    _layout.goalieD = CGeoPoint(-295, 0) * scale;
    _layout.sideD = CGeoPoint(0, 0);
}

defend2013 CDefPos2013::getDefPos2013(const CVisionModule* vision)
{
    // Only the cycle is recorded here. The returned layout is always the one built by the
    // constructor.
    _cycle = requireVisionArgument(vision).Cycle();
    return _layout;
}

void CDefPos2015::generatePos(const CVisionModule* vision)
{
    const CVisionModule& world = requireVisionArgument(vision);
    DefendUtils::getDefenceTargetAndLine(world, _target, _defendDir);
    using namespace DefendUtils::Field;
    // Headings from the defence target to the left post (450, −52), the right post (450, 52) and
    // the goal centre, in the mirrored frame.
    _toLeftPost = (CGeoPoint(kGoalX, -kPostY) - _target).dir();
    _toRightPost = (CGeoPoint(kGoalX, kPostY) - _target).dir();
    _toGoalCentre = (CGeoPoint(kGoalX, 0) - _target).dir();
}

Defend2015 CDefPos2015::getDefPos2015(const CVisionModule* vision)
{
    const CVisionModule& world = requireVisionArgument(vision);
    // Because _cycle starts at 0, a first call made at cycle 0 does not generate.
    if (world.Cycle() != _cycle) {
        generatePos(&world);
        _cycle = world.Cycle();
    }
    return _record;
}
