-- Start script of the yellow engine (demo). Sets up the tables every play
-- script relies on; the engine itself adds the C functions (CShoot, ...).
gTeamColor = "yellow"
gRoleNum = { Goalie = 0, Kicker = 1, Receiver = 2, Defender = 3, Middle = 4, Tier = 5 }

gPlayTable = { plays = {}, count = 0 }

-- Every play script ends with gPlayTable.CreatePlay{...}; the engine keeps
-- the table by its name and starts it in its firstState.
function gPlayTable.CreatePlay(spec)
	gPlayTable.plays[spec.name] = spec
	gPlayTable.count = gPlayTable.count + 1
	return spec
end

-- The current referee situation as the plays see it.
gCurrentRefMsg = CGetRefMsg()
