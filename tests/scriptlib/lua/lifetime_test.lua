-- Who owns an object: new vs new_local / call, garbage collection, delete,
-- and the records a vision module hands out.
local t = require "harness"

-- Objects the collector will delete (tolua++ keeps them in its gc table).
local function collected()
	local n = 0
	for _ in pairs(debug.getregistry().tolua_gc) do n = n + 1 end
	return n
end

t.test("new_local and calling the class are collected; new is not", function()
	collectgarbage()
	local before = collected()
	local owned = CGeoPoint:new(1, 2)
	t.equal(collected(), before, "new is owned by the script")
	local a, b = CGeoPoint:new_local(3, 4), CGeoPoint(5, 6)
	t.equal(collected(), before + 2, "new_local and the call are collected")
	a, b = nil, nil
	collectgarbage()
	collectgarbage()
	t.equal(collected(), before, "both were collected")
	t.near(owned:x(), 1, "the owned object survives")
	owned:delete()
end)

t.test("results returned by value are new collected objects", function()
	local a, v = CGeoPoint(1, 1), CVector(1, 1)
	collectgarbage()
	local before = collected()
	local p = a + v
	t.equal(collected(), before + 1, "the sum")
	p = nil
	collectgarbage()
	t.equal(collected(), before, "gone again")
end)

t.test("delete twice is an error, not a double free", function()
	local p = CGeoPoint:new(1, 2)
	p:delete()
	t.raises(function() p:delete() end, "invalid 'self' in function 'delete'")
	local q = CVector(1, 2)
	q:delete()
	collectgarbage() -- the collector must not delete it again
	t.raises(function() return q:mod() end, "invalid 'self' in function 'mod'")
end)

t.test("a record lives as long as its vision module", function()
	local ball = CVisionModule():Ball()
	collectgarbage()
	collectgarbage()
	ball:SetPos(10, 20)
	t.near(ball:X(), 10, "the module was kept for its ball")
end)

t.test("records cannot be deleted on their own", function()
	local v = CVisionModule()
	local robot = v:TheirPlayer(1)
	t.raises(function() robot:delete() end, "error in function 'delete'", "belongs to another object")
	robot:SetDir(1.5)
	t.near(v:OurPlayer(4):Dir(), 1.5, "one record for every robot")
end)

t.test("deleting a vision module kills its records", function()
	local v = CVisionModule:new()
	local ball = v:Ball()
	local raw = ball.__VisionObjectT__
	local robot = v:TheirPlayer(2)
	local kind = robot.__PlayerTypeT__
	v:delete()
	t.raises(function() return ball:X() end, "invalid 'self' in function 'X'")
	t.raises(function() return raw:RawPos() end, "invalid 'self' in function 'RawPos'")
	t.raises(function() return robot:Dir() end, "invalid 'self'")
	t.raises(function() return kind:Type() end, "invalid 'self'")
	local fresh = CVisionModule:new()
	t.near(fresh:Ball():X(), -9999, "a new module at the same address starts clean")
	fresh:delete()
end)

t.test("points of a defence record follow the record", function()
	local d = defend2013()
	local goalie = d.goalieD
	d.goalieD = CGeoPoint(5, 6)
	t.point(goalie, 5, 6, "the field is the record's own point")
	d:delete()
	t.raises(function() return goalie:x() end, "invalid 'self' in function 'x'")
	local kept = CDefPos2013():getDefPos2013(CVisionModule()).leftD
	collectgarbage()
	collectgarbage()
	t.point(kept, -330, -30, "a field of a temporary record")
end)

t.test("a segment deleted through the line's delete", function()
	local s = CGeoSegment:new(CGeoPoint(0, 0), CGeoPoint(2, 0))
	CGeoLine.delete(s)
	t.raises(function() return s:start() end, "invalid 'self'")
end)

t.finish()
