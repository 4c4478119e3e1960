--desc: BackDef: second variant
--desc: with a second description line
-- BackDef / BackDef2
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

name = "BackDef2",
attribute = "defense",
applicable = { exp = "a", a = true },
timeout = 99999
}
