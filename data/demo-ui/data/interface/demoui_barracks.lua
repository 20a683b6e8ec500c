-- The barracks: the pilots with the statistics of the one chosen, and the choice of the current
-- pilot.
barracks = {}

local KEY_RETURN, KEY_ESCAPE, KEY_UP, KEY_DOWN = 72, 81, 91, 93

local names = ui.PilotSelect.enumeratePilots()
local chosen = 1
local current = ba.getCurrentPlayer()
for i, name in ipairs(names) do
	if current:isValid() and name == current:getName() then
		chosen = i
	end
end

function barracks.refresh()
	local rows = {}
	for i, name in ipairs(names) do
		rows[#rows + 1] = '<div class="row' .. (i == chosen and " chosen" or "") .. '">' .. name .. "</div>"
	end
	document:GetElementById("pilot_list").inner_rml = table.concat(rows)
	local text = ""
	local pilot = names[chosen] and ba.loadPlayer(names[chosen])
	if pilot ~= nil and pilot:isValid() then
		local stats = pilot.Stats
		text = "Score " .. stats.Score .. ", kills " .. stats.TotalKills .. ", assists " .. stats.Assists
	end
	document:GetElementById("stats").inner_rml = text
end

function barracks.key(event)
	local key = tonumber(event.parameters.key_identifier)
	if key == KEY_UP and chosen > 1 then
		chosen = chosen - 1
		barracks.refresh()
	elseif key == KEY_DOWN and chosen < #names then
		chosen = chosen + 1
		barracks.refresh()
	elseif key == KEY_RETURN and names[chosen] ~= nil then
		-- A pilot loaded from its file is a copy the handle owns; accepting makes it current.
		if ui.Barracks.acceptPilot(ba.loadPlayer(names[chosen])) then
			ba.print("DEMO-UI: barracks made " .. names[chosen] .. " the current pilot\n")
		end
	elseif key == KEY_ESCAPE then
		ba.postGameEvent(ba.GameEvents["GS_EVENT_MAIN_MENU"])
	end
end

-- The body exists only once the document has loaded.
function barracks.load()
	barracks.refresh()
	ba.print("DEMO-UI: barracks shows " .. #names .. " pilots and " .. #ui.Barracks.listPilotImages() .. " portraits\n")
end
