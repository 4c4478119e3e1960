--desc: CornerDef: second variant
--desc: with a second description line
-- CornerDef / CornerDef2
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

name = "CornerDef2",
attribute = "defense",
applicable = { exp = "a", a = true },
timeout = 99999
}
