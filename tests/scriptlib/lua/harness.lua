-- A few helpers for the module's Lua tests, run by stock lua5.1:
--   local t = require "harness"; t.test("name", function() ... end); t.finish()
require "vorpex"

local harness = { failures = 0, count = 0 }

local function where(level)
	local info = debug.getinfo(level + 1, "Sl")
	return info and (info.short_src .. ":" .. info.currentline) or "?"
end

local function fail(message, level)
	error({ message = message, where = where(level + 1) }, 0)
end

function harness.check(condition, message)
	if not condition then fail(message or "check failed", 2) end
end

function harness.equal(actual, expected, message)
	if actual ~= expected then
		fail(string.format("%s: expected %s, got %s", message or "value", tostring(expected), tostring(actual)), 2)
	end
end

function harness.near(actual, expected, message, tolerance)
	if type(actual) ~= "number" or math.abs(actual - expected) > (tolerance or 1e-9) then
		fail(string.format("%s: expected %.12g, got %s", message or "value", expected, tostring(actual)), 2)
	end
end

function harness.point(p, x, y, message)
	harness.near(p:x(), x, (message or "point") .. " x")
	harness.near(p:y(), y, (message or "point") .. " y")
end

-- Runs fn and expects a Lua error whose text contains every plain string given.
function harness.raises(fn, ...)
	local ok, err = pcall(fn)
	if ok then fail("expected an error", 2) end
	for _, piece in ipairs({ ... }) do
		if not string.find(tostring(err), piece, 1, true) then
			fail(string.format("error %q does not contain %q", tostring(err), piece), 2)
		end
	end
	return err
end

function harness.test(name, fn)
	harness.count = harness.count + 1
	local ok, err = pcall(fn)
	if ok then
		print("ok    " .. name)
	else
		harness.failures = harness.failures + 1
		if type(err) == "table" then
			print("FAIL  " .. name .. "\n      " .. err.where .. ": " .. err.message)
		else
			print("FAIL  " .. name .. "\n      " .. tostring(err))
		end
	end
end

function harness.finish()
	collectgarbage()
	print(string.format("%d of %d passed", harness.count - harness.failures, harness.count))
	if harness.failures > 0 then os.exit(1) end
end

return harness
