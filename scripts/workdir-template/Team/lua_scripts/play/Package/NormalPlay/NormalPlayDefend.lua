--desc: Hold the line: two defenders, goalie stays home
-- NormalPlay / NormalPlayDefend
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

name = "NormalPlayDefend",
attribute = "defense",
applicable = { exp = "a", a = true },
timeout = 99999
}
