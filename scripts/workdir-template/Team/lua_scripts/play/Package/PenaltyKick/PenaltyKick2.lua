--desc: PenaltyKick: second variant
--desc: with a second description line
-- PenaltyKick / PenaltyKick2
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

name = "PenaltyKick2",
attribute = "attack",
applicable = { exp = "a", a = true },
timeout = 99999
}
