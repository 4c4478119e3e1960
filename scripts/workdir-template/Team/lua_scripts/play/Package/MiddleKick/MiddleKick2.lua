--desc: MiddleKick: second variant
--desc: with a second description line
-- MiddleKick / MiddleKick2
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

name = "MiddleKick2",
attribute = "attack",
applicable = { exp = "a", a = true },
timeout = 99999
}
