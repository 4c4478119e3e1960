-- Checker run before a play script: wraps gPlayTable.CreatePlay so that a
-- play missing what the engine needs fails the check with a clear message.
local register = gPlayTable.CreatePlay

local function fail(what, spec)
	local name = (type(spec) == "table" and type(spec.name) == "string") and spec.name or "?"
	error("play '" .. name .. "': " .. what, 3)
end

local reserved = { name = true, firstState = true, attribute = true, applicable = true, timeout = true }

function gPlayTable.CreatePlay(spec)
	if type(spec) ~= "table" then fail("CreatePlay needs a table", spec) end
	if type(spec.name) ~= "string" or spec.name == "" then fail("missing name = \"...\"", spec) end
	if gPlayTable.plays[spec.name] then fail("name is already used by another play", spec) end
	if type(spec.firstState) ~= "string" then fail("missing firstState", spec) end
	if type(spec[spec.firstState]) ~= "table" then
		fail("firstState '" .. spec.firstState .. "' is not a state of the play", spec)
	end
	if type(spec.applicable) ~= "table" then fail("missing applicable table", spec) end
	if spec.attribute ~= "attack" and spec.attribute ~= "defense" then
		fail("attribute must be \"attack\" or \"defense\"", spec)
	end
	if type(spec.timeout) ~= "number" then fail("missing numeric timeout", spec) end
	for key, state in pairs(spec) do
		if not reserved[key] then
			if type(state) ~= "table" then fail("state '" .. tostring(key) .. "' is not a table", spec) end
			if type(state.switch) ~= "function" then
				fail("state '" .. tostring(key) .. "' has no switch function", spec)
			end
			-- a switch must name a state of the play or "finish"
			local ok, nextState = pcall(state.switch)
			if not ok then fail("switch of state '" .. tostring(key) .. "' raised: " .. tostring(nextState), spec) end
			if nextState ~= nil and nextState ~= "finish" and type(spec[nextState]) ~= "table" then
				fail("switch of state '" .. tostring(key) .. "' goes to unknown state '" .. tostring(nextState) .. "'", spec)
			end
		end
	end
	return register(spec)
end
