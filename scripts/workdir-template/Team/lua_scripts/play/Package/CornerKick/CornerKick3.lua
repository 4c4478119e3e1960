-- CornerKick / CornerKick3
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

name = "CornerKick3",
attribute = "attack",
applicable = { exp = "a", a = true },
timeout = 99999
}
