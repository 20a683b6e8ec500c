-- The pilot select screen: the pilots newest first, a callsign field to create one, and keys to
-- choose, delete or leave.
pilots = {}

local KEY_RETURN, KEY_ESCAPE, KEY_UP, KEY_DOWN, KEY_DELETE = 72, 81, 91, 93, 99

local names = {}
local chosen = 0
local typed = ""

local function trim(s)
	return (s:gsub("^%s+", ""):gsub("%s+$", ""))
end

function pilots.refresh()
	names = ui.PilotSelect.enumeratePilots()
	if chosen < 1 or chosen > #names then
		chosen = #names > 0 and 1 or 0
	end
	-- Callsigns hold only letters, digits, blanks, "_" and "-": they go into markup as they are.
	local rows = {}
	for i, name in ipairs(names) do
		rows[#rows + 1] = '<div class="row' .. (i == chosen and " chosen" or "") .. '">' .. name .. "</div>"
	end
	document:GetElementById("pilot_list").inner_rml = table.concat(rows)
end

function pilots.typed(event)
	typed = event.parameters.value or ""
end

local function choose(callsign)
	if not ui.PilotSelect.checkPilotLanguage(callsign) then
		ba.print("DEMO-UI: pilot " .. callsign .. " cannot be used\n")
		return
	end
	ui.PilotSelect.selectPilot(callsign, false)
	-- A pilot file that cannot be read leaves no pilot current and the screen open.
	local current = ba.getCurrentPlayer()
	if current:isValid() and current:getName() == callsign then
		ba.print("DEMO-UI: pilot " .. callsign .. " selected\n")
	else
		ba.print("DEMO-UI: pilot " .. callsign .. " could not be loaded\n")
	end
end

function pilots.key(event)
	local key = tonumber(event.parameters.key_identifier)
	if key == KEY_RETURN then
		local name = trim(typed)
		if name ~= "" then
			if not ui.PilotSelect.createPilot(name, false) then
				ba.print("DEMO-UI: pilot " .. name .. " refused\n")
				return
			end
			ba.print("DEMO-UI: pilot " .. name .. " created\n")
			choose(name)
		elseif chosen > 0 then
			choose(names[chosen])
		end
	elseif key == KEY_UP and chosen > 1 then
		chosen = chosen - 1
		pilots.refresh()
	elseif key == KEY_DOWN and chosen < #names then
		chosen = chosen + 1
		pilots.refresh()
	elseif key == KEY_DELETE and trim(typed) == "" and chosen > 0 then
		if ui.PilotSelect.deletePilot(names[chosen]) then
			ba.print("DEMO-UI: pilot " .. names[chosen] .. " deleted\n")
		end
		pilots.refresh()
	elseif key == KEY_ESCAPE then
		ba.postGameEvent(ba.GameEvents["GS_EVENT_QUIT_GAME"])
	end
end

-- The body exists only once the document has loaded.
function pilots.load()
	-- The pilot flown last is the one offered first.
	local last = ui.PilotSelect.getLastPilot()
	for i, name in ipairs(ui.PilotSelect.enumeratePilots()) do
		if name == last then
			chosen = i
		end
	end
	pilots.refresh()
	ba.print("DEMO-UI: pilot select shows " .. #names .. " pilots\n")
end
