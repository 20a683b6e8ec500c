-- include() runs a Lua file found anywhere in the file system, once per name.

local included = {}

function include(fileName)
	if fileName == nil then
		stackErrorf("Invalid argument for 'include'!")
		return
	end
	if not string.ends(fileName, ".lua") then
		fileName = fileName .. ".lua"
	end
	if included[fileName] ~= nil then
		return
	end
	if not cf.fileExists(fileName, "", true) then
		error(string.format("Couldn't find external lua file %q!", fileName))
		return
	end
	local file = cf.openFile(fileName, "rb", "")
	local text = file:read("*a")
	file:close()
	local chunk, err = loadstring(text, fileName)
	if chunk == nil then
		error(string.format("Error while processing file %q. Errormessage:\n%s", fileName, err))
		return
	end
	-- A file that ran, or failed while running, is not run again.
	included[fileName] = true
	local ok, runErr = pcall(chunk)
	if not ok then
		error(string.format("Error while executing external lua file %q:\n%s\n\n%s", fileName, tostring(runErr),
			debug.traceback()))
	end
end
