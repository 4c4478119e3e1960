-- Random calls into the vorpex module with random argument types and counts,
-- for runs under AddressSanitizer: every call must end in a result or a Lua
-- error. Half of the calls follow the declared signatures in vorpex.pkg (with
-- hostile values: nan, inf, huge, deleted objects), so they reach the library
-- instead of stopping at the type checks.
-- Usage: lua5.1 random_calls.lua [CALLS] [SEED] [PKG]
--   (defaults 100000, 1, the package file of the source tree)
-- The summary goes to standard error; the library's own prints (the
-- "Normalize Error" line) go to standard output.
require "vorpex"

local calls = tonumber(arg and arg[1]) or 100000
math.randomseed(tonumber(arg and arg[2]) or 1)
local random = math.random
local here = (arg and arg[0] or ""):match("^(.*)/") or "."
local pkgPath = arg and arg[3] or (here .. "/../../../src/scriptlib/vorpex.pkg")

-- Declared parameters per class (or function table) and member name.
local signatures = {}
do
	local file = assert(io.open(pkgPath), "cannot read " .. pkgPath)
	local scope
	for line in file:lines() do
		scope = line:match("^class ([%w_]+)") or line:match("^namespace ([%w_]+)") or scope
		local name, params = line:match("([%w_]+)%s*%(([^()]*)%);%s*$")
		if scope and name and not line:find("operator") then
			local list = {}
			for param in params:gmatch("[^,]+") do
				list[#list + 1] = { type = param:gsub("%s+[%w_]+%s*=.*$", ""):gsub("%s+[%w_]+%s*$", ""),
					optional = param:find("=") ~= nil }
			end
			local class = scope == "Matrix" and "Matrix_double_" or scope
			if name == scope or (scope == "Matrix" and name == "Matrix") then name = "new" end
			signatures[class] = signatures[class] or {}
			signatures[class][name] = signatures[class][name] or {}
			table.insert(signatures[class][name], list)
		end
	end
	file:close()
end

local classes = {
	"CBestPlayer", "CDefenceInfo", "defend2013", "CDefPos2013", "Defend2015", "CDefPos2015", "CGDebugEngine",
	"CGeoLine", "CGeoLineRectangleIntersection", "CGeoSegment", "CGeoPoint", "CGeoRectangle", "CGPUBestAlgThread",
	"CKickDirection", "CKickStatus", "CVector", "CVisionModule", "CWorldModel", "Matrix_double_", "Munkres",
	"ObjectPoseT", "VisionObjectT", "MobileVisionT", "PlayerPoseT", "PlayerCapabilityT", "PlayerTypeT",
	"PlayerVisionT",
}
local globals = { "vision", "kickStatus", "debugEngine", "world", "kickDirection", "bestAlg", "defPos2013",
	"defPos2015", "bestPlayer", "defenceInfo" }
local operators = { [".add"] = true, [".sub"] = true, [".mul"] = true, [".div"] = true, [".eq"] = true,
	[".call"] = true }

-- Everything a script can call: methods, constructors, operators and the
-- two function tables. tolua++'s internals (".collector", the metatable
-- events, the tolua table) are left out.
local methods, variables, functions = {}, {}, {}
for _, name in ipairs(classes) do
	local class = _G[name]
	for key, value in pairs(class) do
		if type(value) == "function" and (operators[key] or not key:find("^[._]")) then
			methods[#methods + 1] = { class = name, name = key, fn = value }
		end
	end
	for key in pairs(rawget(class, ".get") or {}) do variables[#variables + 1] = key end
end
for _, tableName in ipairs({ "Utils", "DefendUtils" }) do
	for key, value in pairs(_G[tableName]) do
		if type(value) == "function" and not key:find("^[._]") then
			functions[#functions + 1] = { table = tableName, name = key, fn = value }
		end
	end
end

local numbers = { 0, 1, -1, 2, 3, 5, 6, 7, 12, 13, 0.5, -0.5, 100, 149.9, 332, 450, -450, 1e308, -1e308,
	0 / 0, math.huge, -math.huge, 2 ^ 31, -2 ^ 31 - 1, 2 ^ 53, math.pi, -math.pi, 11 }
local pool, byClass, owned = {}, {}, {}

local function anyObject()
	if #pool == 0 then return nil end
	return pool[random(#pool)]
end

-- Mostly an object of the given class (so that calls get past the type
-- checks and reach the library), sometimes anything.
local function objectOf(class)
	local list = byClass[class]
	if list and #list > 0 and random(8) > 1 then return list[random(#list)] end
	return anyObject()
end

local function anyValue()
	local kind = random(14)
	if kind <= 5 then return numbers[random(#numbers)] end
	if kind <= 7 then return objectOf("CGeoPoint") end
	if kind <= 8 then return objectOf("CVector") end
	if kind <= 10 then return anyObject() end
	if kind == 9 then return ({ "", "x", "12", "vision" })[random(4)] end
	if kind == 10 then return random(2) == 1 end
	if kind == 11 then return {} end
	return nil
end

local function keep(value, fromNew)
	if type(value) ~= "userdata" then return end
	if #pool < 300 then pool[#pool + 1] = value else pool[random(#pool)] = value end
	local class = tolua.type(value)
	byClass[class] = byClass[class] or {}
	local list = byClass[class]
	if #list < 20 then list[#list + 1] = value else list[random(#list)] = value end
	if fromNew then owned[#owned + 1] = value end
end

local count, failures = 0, 0
local function try(fn, ...)
	count = count + 1
	local results = { pcall(fn, ...) }
	if not results[1] then
		failures = failures + 1
		if type(results[2]) ~= "string" then error("a call failed without a message") end
	end
	return results
end

-- A value of a declared parameter type (hostile values included).
local function valueFor(declared)
	if declared:find("lua_Object") then return anyValue() end
	if declared:find("bool") then return random(2) == 1 end
	if declared:find("char") or declared:find("string") then return ({ "", "text", "12" })[random(3)] end
	local class = declared:match("(C[%w_]+)") or declared:match("(Matrix)") or declared:match("([%w_]+T)%W*$")
	if class == "Matrix" then class = "Matrix_double_" end
	if class and class ~= "ReCalModeT" and _G[class] then return objectOf(class) end
	return numbers[random(#numbers)]
end

local function argumentsFor(class, name)
	local overloads = signatures[class] and signatures[class][name]
	if not overloads or random(2) == 1 then
		local args, n = {}, random(0, 5)
		for i = 1, n do args[i] = anyValue() end
		return args, n
	end
	local params = overloads[random(#overloads)]
	local n = #params
	while n > 0 and params[n].optional and random(2) == 1 do n = n - 1 end
	local args = {}
	for i = 1, n do args[i] = valueFor(params[i].type) end
	return args, n
end

local function callWithRandomArguments(fn, self, fromNew, class, name)
	local args, n = argumentsFor(class, name)
	local results = try(fn, self, unpack(args, 1, n))
	for i = 2, #results do keep(results[i], fromNew and i == 2) end
end

-- Some objects of every class to start from.
for _, name in ipairs(classes) do
	local class = _G[name]
	if rawget(class, ".call") then keep((pcall(class))) end
end
for _, name in ipairs(classes) do
	local ok, object = pcall(_G[name])
	if ok then keep(object) end
end
local v = CVisionModule()
keep(v:Ball())
keep(v:TheirPlayer(1))
keep(defend2013().leftD)

while count < calls do
	local action = random(100)
	if action <= 60 then
		local m = methods[random(#methods)]
		local constructor = m.name == "new" or m.name == "new_local" or m.name == ".call"
		local self = (constructor or random(20) == 1) and _G[m.class] or objectOf(m.class)
		callWithRandomArguments(m.fn, self, m.name == "new", m.class, m.name)
	elseif action <= 75 then
		local f = functions[random(#functions)]
		-- Function tables take no object: the first argument is the first parameter.
		local args, n = argumentsFor(f.table, f.name)
		local results = try(f.fn, unpack(args, 1, n))
		for i = 2, #results do keep(results[i]) end
	elseif action <= 80 then
		local name = globals[random(#globals)]
		try(function() _G[name] = anyValue() end)
		keep(_G[name])
	elseif action <= 87 then
		local object, variable = anyObject(), variables[random(#variables)]
		if random(2) == 1 then
			keep(try(function() return object[variable] end)[2])
		else
			try(function() object[variable] = anyValue() end)
		end
	elseif action <= 90 then
		local object = anyObject()
		try(function() object:delete() end)
	elseif action <= 97 then
		local a, b = anyValue(), anyValue()
		local op = random(6)
		keep(try(function()
			if op == 1 then return a + b elseif op == 2 then return a - b elseif op == 3 then return a * b
			elseif op == 4 then return a / b elseif op == 5 then return a == b end
			return -a
		end)[2])
	else
		-- Let go of some objects for the collector.
		if #pool > 0 then table.remove(pool, random(#pool)) end
		local list = byClass[tolua.type(anyObject())]
		if list and #list > 0 then table.remove(list, random(#list)) end
		collectgarbage("step", 50)
	end
end

-- Objects made with `new` belong to the script: give them back.
for _, object in ipairs(owned) do pcall(function() object:delete() end) end
for _, name in ipairs(globals) do _G[name] = nil end
pool, byClass, owned = nil, nil, nil
collectgarbage()
io.stderr:write(string.format("random calls: %d (%d methods, %d functions, %d variables), %d ended in a Lua error\n",
	count, #methods, #functions, #variables, failures))
