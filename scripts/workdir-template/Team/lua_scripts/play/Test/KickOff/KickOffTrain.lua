--desc: Training: kick-off straight to the kicker
-- KickOff / KickOffTrain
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

name = "KickOffTrain",
attribute = "attack",
applicable = { exp = "a", a = true },
timeout = 99999
}
