--desc: FrontDef: second variant
--desc: with a second description line
-- FrontDef / FrontDef2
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

name = "FrontDef2",
attribute = "defense",
applicable = { exp = "a", a = true },
timeout = 99999
}
