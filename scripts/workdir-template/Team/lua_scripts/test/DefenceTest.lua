-- The team's checks of its defence positions, run without robots or a match:
--   pwctl lua lua_scripts/test/DefenceTest.lua      (from the Team folder)
--   lua5.1 lua_scripts/test/DefenceTest.lua         (finds Team/vorpex.so)
-- Exit code 0 when every check holds, 1 with the failing check otherwise.
local here = (arg and arg[0] or ""):match("^(.*)/") or "."
package.cpath = here .. "/../../?.so;" .. package.cpath
require "vorpex"

local checks = 0
local function near(actual, expected, what)
	checks = checks + 1
	if math.abs(actual - expected) > 0.01 then
		error(string.format("%s: expected %.2f, got %.2f", what, expected, actual), 2)
	end
end

-- The situation: an opponent at the centre, the ball half a metre ahead of it.
vision = CVisionModule:new()
vision:TheirPlayer(1):SetPos(0, 0)
vision:TheirPlayer(1):SetValid(true)
vision:Ball():SetPos(50, 50)

-- Our middle defender stands on the opponent-to-ball line, one metre out.
local middle = DefendUtils.getMiddleDefender(100)
near(middle:x(), 100, "middle defender x")
near(middle:y(), 100, "middle defender y")

-- A defender blocking a shot straight at our goal (defence frame: goal at +450).
local front = DefendUtils.calcDefenderPoint(CGeoPoint(200, 0), 0, POS_SIDE_MIDDLE)
near(front:x(), 332, "front defender x")

-- The goalie of the default layout.
local layout = CDefPos2013():getDefPos2013(vision)
near(layout:getGoaliePos():x(), -442.5, "goalie x")

-- Angles wrap into (-pi, pi].
near(Utils.Normalize(Utils.Deg2Rad(270)), -math.pi / 2, "270 degrees")

vision:delete()
print(string.format("DefenceTest: %d checks passed", checks))
