-- require() finds modules through the engine's file system, in data/scripts.

local function cfile_loader(name)
	local path = string.gsub(name, "%.", "/")
	for _, candidate in ipairs({path, path .. ".lua", path .. ".lc"}) do
		local file = cf.openFile(candidate, "rb", "data/scripts")
		if file ~= nil and file:isValid() then
			local text = file:read("*a")
			file:close()
			local chunk, err = loadstring(text, candidate)
			if chunk == nil then
				return err
			end
			return chunk
		end
	end
	return "Module '" .. name .. "' is not known by the CFile system"
end

table.insert(package.loaders, 2, cfile_loader)
