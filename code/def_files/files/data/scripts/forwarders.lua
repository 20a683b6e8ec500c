-- Global shorthands every script state starts with.

function error(str)
	ba.error(str)
end

function warning(str)
	ba.warning(str)
end

function print(str)
	ba.print(str)
end

function println(str)
	if str ~= nil then
		ba.print(str)
	end
	ba.print("\n")
end

function stackError(str, level)
	if level == nil then
		level = 2
	end
	error(debug.traceback(tostring(str) .. "\n", level + 1) .. "\n")
end

function warningf(str, ...)
	warning(string.format(str, ...))
end

function errorf(str, ...)
	error(string.format(str, ...))
end

function printf(str, ...)
	print(string.format(str, ...))
end

function stackErrorf(str, ...)
	stackError(string.format(str, ...), 2)
end

function string.starts(str, start)
	return string.sub(str, 1, string.len(start)) == start
end

function string.ends(str, ending)
	return ending == "" or string.sub(str, -string.len(ending)) == ending
end

-- Write-once globals shared between scripts.
Globals = {values = {}}
setmetatable(Globals, {
	__index = function(_, key)
		return rawget(Globals, "values")[key]
	end,
	__newindex = function(_, key, value)
		local values = rawget(Globals, "values")
		if values[key] ~= nil then
			stackErrorf("Cannot set value to index %q. Index already used!", tostring(key))
			return
		end
		values[key] = value
	end,
})

Globals.nullVec = ba.createVector(0, 0, 0)
Globals.zeroVec = ba.createVector(0, 0, 0)
Globals.identityOrient = ba.createOrientationFromVectors(ba.createVector(0, 0, 1), ba.createVector(0, 1, 0),
	ba.createVector(1, 0, 0))

-- Keys are script objects: equal handles reach the same entry.
Globals.VNOObjectsTableMetatable = {
	__index = function(t, key)
		for k, v in pairs(t) do
			if k == key then
				return v
			end
		end
		return nil
	end,
	__newindex = function(t, key, value)
		for k, _ in pairs(t) do
			if k == key then
				rawset(t, k, value)
				return
			end
		end
		rawset(t, key, value)
	end,
}
