-- The demo's own script library: vector and orientation values, enumeration constants, a settings
-- file read through the engine's file system and a task that finishes on a later frame. It only
-- logs, so the demo plays as its missions make it.

local demolib = {}

local function log(text)
	ba.println("DEMO-LIB: " .. text)
end

local function read_setting(key)
	local file = cf.openFile("demolib.cfg", "rb", "data/config")
	if file == nil or not file:isValid() then
		return nil
	end
	local text = file:read("*a")
	file:close()
	return string.match(text, key .. "=([^\n]*)")
end

function demolib.run()
	local v = ba.createVector(3, 0, 4)
	log(string.format("vector length %.1f, direction %s", v:getMagnitude(), tostring(v:getNormalized())))

	local quarter_turn = ba.createOrientation(0, 0, math.pi / 2)
	local ahead = quarter_turn:unrotateVector(ba.createVector(0, 0, 1))
	log(string.format("a quarter turn points ahead along x: %s", tostring(ahead.x > 0.999)))

	local flags = OS_MAIN + OS_ENGINE
	log(string.format("sound flags %s have bit value %d", tostring(flags), flags.Value))

	log("settings: " .. tostring(read_setting("greeting")))

	-- A note of the run, written beside the settings and read back, then removed again.
	local note = cf.openFile("demolib-run.txt", "w", "data/config")
	if note ~= nil and note:isValid() then
		note:write("runs=", 1)
		note:close()
		local back = cf.openFile("demolib-run.txt", "r", "data/config")
		log("run note: " .. tostring(back ~= nil and back:isValid() and back:read("*a")))
		if back ~= nil and back:isValid() then
			back:close()
		end
		cf.deleteFile("demolib-run.txt", "data/config")
	end

	-- On the frame executor, without binding the task to the game state it started in.
	async.run(function()
		async.await(async.yield())
		log("async task finished on a later frame")
	end, async.OnFrameExecutor, false)
end

return demolib
