--desc: Receiver fetches the ball to the placement point
-- PlaceBall / PlaceBall1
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

name = "PlaceBall1",
attribute = "attack",
applicable = { exp = "a", a = true },
timeout = 99999
}
