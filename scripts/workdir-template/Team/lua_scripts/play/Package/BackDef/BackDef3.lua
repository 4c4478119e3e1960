--desc: 后场防守：三人封堵
-- BackDef / BackDef3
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

name = "BackDef3",
attribute = "defense",
applicable = { exp = "a", a = true },
timeout = 99999
}
