-- The module's globals and the functions that read them.
local t = require "harness"

t.test("every global starts empty", function()
	for _, name in ipairs({ "vision", "kickStatus", "debugEngine", "world", "kickDirection", "bestAlg",
		"defPos2013", "defPos2015", "bestPlayer", "defenceInfo" }) do
		t.equal(_G[name], nil, name)
	end
end)

t.test("a world function without vision names the global", function()
	for name, call in pairs({
		getEnemyShooter = function() return DefendUtils.getEnemyShooter() end,
		getMiddleDefender = function() return DefendUtils.getMiddleDefender(100) end,
		getDefenceTargetAndLine = function() return DefendUtils.getDefenceTargetAndLine(CGeoPoint(), 0) end,
		getIndirectDefender = function()
			return DefendUtils.getIndirectDefender(50, CGeoPoint(), CGeoPoint(), 1)
		end,
	}) do
		t.raises(call, "error in function '" .. name .. "'", "the global 'vision' is not assigned")
	end
	t.raises(function() return CDefPos2015():getDefPos2015(vision) end, "error in function 'getDefPos2015'",
		"vision module argument is nil")
end)

t.test("assigned vision is read, and kept alive while assigned", function()
	vision = CVisionModule() -- collected once nothing holds it
	collectgarbage()
	collectgarbage()
	vision:TheirPlayer(1):SetPos(0, 0)
	vision:Ball():SetPos(50, 50)
	t.point(DefendUtils.getMiddleDefender(100), 100, 100, "middle defender")
	vision = nil
end)

t.test("a global only takes its own class", function()
	t.raises(function() vision = CGeoPoint() end, "invalid type in variable assignment")
	t.raises(function() world = 5 end, "invalid type in variable assignment")
	t.equal(vision, nil, "unchanged")
end)

t.test("deleting the assigned object empties the global", function()
	kickStatus = CKickStatus:new()
	kickStatus:setKick(3, 5)
	t.check(kickStatus:needKick(3), "needKick")
	kickStatus:delete()
	t.equal(kickStatus, nil, "kickStatus")
end)

t.test("the defence target and line, the point argument receives the target", function()
	vision = CVisionModule()
	vision:Ball():SetPos(-200, 100)
	local target = CGeoPoint()
	local line, dir = DefendUtils.getDefenceTargetAndLine(target, 0)
	t.point(target, 200, -100, "target")
	t.near(dir, math.atan2(100, 250), "direction")
	t.point(line:point2(), 450, 0, "line")
	vision = nil
end)

t.test("defence classes and helpers", function()
	local layout = CDefPos2013():getDefPos2013(CVisionModule())
	t.point(layout:getGoaliePos(), -442.5, 0, "goalie")
	t.point(DefendUtils.calcDefenderPoint(CGeoPoint(200, 0), 0, POS_SIDE_MIDDLE), 332, 0, "front line")
	t.near(DefendUtils.calcBlockAngle(CGeoPoint(0, 0), CGeoPoint(0, 100)), math.asin(0.072), "block angle")
	t.check(DefendUtils.leftCirValid(CGeoPoint(400, -30)), "left arc")
	t.point(DefendUtils.getDefaultPos(3), 0, 0, "inert")
end)

t.test("bookkeeping classes", function()
	local ks = CKickStatus()
	ks:resetKick2ForceClose(false, 100)
	ks:updateForceClose(106)
	t.check(ks:isForceClosed(), "still closed")
	ks:updateForceClose(107)
	t.check(not ks:isForceClosed(), "reopened")
	t.near(CKickDirection():calCompensate(100, 30), 7.3, "calCompensate", 1e-12)
	local bp = CBestPlayer()
	t.equal(bp:getOurBestPlayer(), -1, "best player")
	local w = CWorldModel()
	t.equal(w.vision, nil, "a script's world has no vision")
	t.equal(w:OurRobotNum(), 0, "OurRobotNum")
	t.check(not w:KickDirArrived(1, 0, 0.1, 1), "KickDirArrived")
	t.equal(w:getBallStatus(1), "None", "getBallStatus")
	local v = CVisionModule()
	v:OurPlayer(1):SetValid(true)
	w.vision = v -- read-only in C++: this only adds a Lua field to w
	t.equal(w:OurRobotNum(), 0, "the world still reads no vision")
	local info = CDefenceInfo()
	info:setNoMarkingField(CGeoPoint(0, 0), CGeoPoint(100, 100))
	info:setNoMarkingField(CGeoPoint(0.05, 0), CGeoPoint(100, 100))
	t.equal(info:getAttackNum(), 0, "attackers")
	local dbg = CGDebugEngine()
	dbg:gui_debug_msg(CGeoPoint(), "hello")
	t.check(dbg:is_empty(), "inert drawing")
	t.equal(dbg:get_queue_front(), nil, "nothing queued")
end)

t.test("overloads fall back to the earlier ones", function()
	local alg = CGPUBestAlgThread()
	t.point(alg:getBestPoint(), 288, -200, "no corner")
	t.point(alg:getBestPoint(CGeoPoint(1, 2)), 1, 2, "one corner")
	t.point(alg:getBestPoint(CGeoPoint(1, 2), CGeoPoint(3, 4)), 1, 2, "two corners, default number")
	t.point(alg:getBestPoint(CGeoPoint(1, 2), CGeoPoint(3, 4), 5, 1, true), 1, 2, "all five")
	t.raises(function() return alg:getBestPoint(1) end, "error in function 'getBestPoint'.")
	t.equal(alg:getPosPotential(CGeoPoint(149.9, 0)), 200, "potential")
	local pose = ObjectPoseT()
	pose:SetPos(1, 2)
	t.near(pose:Y(), 2, "SetPos(x, y)")
	pose:SetPos(CGeoPoint(3, 4))
	t.near(pose:X(), 3, "SetPos(point)")
	t.point(CGeoPoint(CGeoPoint(7, 8)), 7, 8, "copy constructor")
	t.near(CGeoLine(CGeoPoint(0, 0), math.pi / 2):a(), 1, "line from a point and a direction")
end)

t.test("matrix and solver", function()
	local m = Matrix_double_(2, 2)
	m:setValue(0, 0, 1)
	m:setValue(0, 1, 2)
	m:setValue(1, 0, 2)
	m:setValue(1, 1, 1)
	Munkres():solve(m)
	t.equal(m:getValue(0, 0), 0, "assigned")
	t.equal(m:getValue(0, 1), -1, "not assigned")
	t.raises(function() m:getValue(2, 0) end, "error in function 'getValue'", "row 2 is out of range (0 to 1)")
	local wide = Matrix_double_(2, 3)
	wide:setValue(0, 0, 5)
	wide:setValue(1, 1, 5)
	Munkres():solve(wide)
	t.equal(wide:getValue(0, 1) + wide:getValue(1, 0) + wide:getValue(0, 2) + wide:getValue(1, 2), -2,
		"two rows, three columns: each row on a free column")
	t.raises(function() return Matrix_double_(100000, 100000) end, "error in function 'new'", "rows")
	m:setValue(1, 1, 0 / 0)
	t.raises(function() Munkres():solve(m) end, "not a finite number")
end)

t.finish()
