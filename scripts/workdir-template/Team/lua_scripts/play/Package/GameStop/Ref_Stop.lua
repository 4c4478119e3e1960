--desc: Every robot stops 500 mm from the ball
-- GameStop / Ref_Stop
gPlayTable.CreatePlay{
firstState = "start",

["start"] = {
	switch = function()
		if CGetRefMsg() == "Ref_Halt" then
			return "finish"
		end
		return "start"
	end,
	Kicker = function() CNormalDef("Kicker") end,
	Goalie = function() CGoalie("Goalie") end,
},

name = "Ref_Stop",
attribute = "defense",
applicable = { exp = "a", a = true },
timeout = 99999
}
