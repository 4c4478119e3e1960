-- What a careless script can pass: every case is a Lua error or a defined
-- result, never a crash.
local t = require "harness"

local nan, inf = 0 / 0, math.huge

t.test("not-a-number and infinite coordinates compute without failing", function()
	local p = CGeoPoint(nan, inf)
	t.check(p:dist(CGeoPoint()) ~= p:dist(CGeoPoint()), "nan distance")
	t.equal(Utils.Normalize(inf), 0, "an infinite angle is refused")
	t.check(Utils.Normalize(nan) ~= Utils.Normalize(nan), "nan stays nan")
	local hit = CGeoLineRectangleIntersection(CGeoLine(p, CGeoPoint(1, 1)), CGeoRectangle(CGeoPoint(-1, -1), CGeoPoint(1, 1)))
	t.check(not hit:intersectant(), "no intersection")
	DefendUtils.calcDefenderPoint(CGeoPoint(nan, nan), inf, 0)
	Utils.MakeOutOfCircleAndInField(CGeoPoint(inf, 0), nan, CGeoPoint(-inf, inf), nan)
	CGPUBestAlgThread():getPosPotential(CGeoPoint(1e300, -inf))
	vision = CVisionModule()
	vision:Ball():SetPos(nan, inf)
	vision:Ball():SetVel(inf, -inf)
	vision:TheirPlayer(1):SetValid(true)
	vision:TheirPlayer(1):SetDir(nan)
	DefendUtils.getDefenceTargetAndLine(CGeoPoint(), 0)
	DefendUtils.getMiddleDefender(nan)
	DefendUtils.getIndirectDefender(inf, CGeoPoint(nan, 0), CGeoPoint(), 2)
	CDefPos2015():getDefPos2015(vision)
	vision = nil
end)

t.test("whole-number arguments out of range", function()
	local ks = CKickStatus()
	t.raises(function() ks:setKick(nan, 1) end, "whole number expected, got nan")
	t.raises(function() ks:setKick(1e300, 1) end, "whole number from")
	t.raises(function() ks:setKick(13, 1) end, "error in function 'setKick'", "robot number 13 is out of range (0 to 12)")
	t.raises(function() ks:getKickPower(-1) end, "robot number -1")
	ks:setKick(2.9, 1) -- truncated like any C++ cast
	t.equal(ks:getKiker(), 2, "kicker")
	t.raises(function() CDefenceInfo():getAttackOppNumByPri(99) end, "priority 99 is out of range")
	t.raises(function() Matrix_double_(-1, 2) end, "a matrix has 0 to 100 rows, not -1")
	t.raises(function() Matrix_double_(2, 2):setValue(0, -1, 0) end, "column -1 is out of range")
end)

t.test("wrong counts, types and nil objects", function()
	t.raises(function() CGeoPoint(1) end, "error in function 'new'.")
	t.raises(function() CGeoPoint(1, 2, 3) end, "error in function 'new'.")
	t.raises(function() CVector(1, 2):rotate("left") end, "argument #2 is 'string'; 'number' expected.")
	t.raises(function() Utils.VectorDot(CVector(), nil) end, "error in function 'VectorDot'.")
	t.raises(function() Munkres():solve(nil) end, "error in function 'solve'.")
	t.raises(function() Munkres():solve(CGeoPoint()) end, "'Matrix<double>' expected")
	t.raises(function() CVisionModule.Ball(CGeoPoint()) end, "error in function 'Ball'.")
	t.raises(function() CVisionModule.Ball(nil) end, "invalid 'self' in function 'Ball'")
	t.raises(function() defend2013().leftD = nil end, "invalid type in variable assignment")
	t.raises(function() CDefenceInfo():setMarkList(nil, 1, 1) end, "vision module argument is nil")
	t.raises(function() return CGeoPoint() < CGeoPoint() end)
	t.raises(function() return 2 * CGeoPoint() end)
end)

t.test("the largest matrix with the slowest costs solves", function()
	local m = Matrix_double_(100, 100)
	for r = 0, 99 do
		for c = 0, 99 do m:setValue(r, c, r * c) end
	end
	Munkres():solve(m)
	local assigned = 0
	for r = 0, 99 do
		for c = 0, 99 do
			if m:getValue(r, c) == 0 then assigned = assigned + 1 end
		end
	end
	t.equal(assigned, 100, "one cell a row")
end)

t.finish()
