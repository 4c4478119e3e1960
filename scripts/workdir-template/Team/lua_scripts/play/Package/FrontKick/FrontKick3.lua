--desc: 前场任意球：直接射门
-- FrontKick / FrontKick3
gPlayTable.CreatePlay{
firstState = "start",

["start"] = {
	switch = function()
		if CGetRefMsg() == "Ref_Halt" then
			return "finish"
		end
		return "start"
	end,
	Kicker = function() CShoot("Kicker") end,
	Goalie = function() CGoalie("Goalie") end,
},

name = "FrontKick3",
attribute = "attack",
applicable = { exp = "a", a = true },
timeout = 99999
}
