-- The tech room: the ship and weapon classes the tables describe (by their tech description, or
-- their plain one), and the credits, one page at a time. Arrow keys page, S, W and C choose the list, Escape returns to the main hall.

local Keys = { left = 90, right = 92, escape = 81, s = 30, w = 34, c = 14 }

local lists = {}
local current = "ships"
local position = {}

local function described(classes)
	local entries = {}
	for i = 1, #classes do
		local class = classes[i]
		local text = class.TechDescription
		if text == "" then
			text = class.Description
		end
		if text ~= "" then
			entries[#entries + 1] = { title = class.Name, text = text }
		end
	end
	return entries
end

-- Table text is plain text, not markup: its line ends become breaks.
local function markup(text)
	text = text:gsub("&", "&amp;"):gsub("<", "&lt;"):gsub(">", "&gt;")
	return (text:gsub("\n", "<br/>"))
end

local function set_text(document, id, text)
	document:GetElementById(id).inner_rml = markup(text)
end

local function draw(document)
	local entries = lists[current]
	local at = position[current]
	local entry = entries[at]
	for _, name in ipairs({ "ships", "weapons", "credits" }) do
		document:GetElementById("tab_" .. name):SetClass("selected", name == current)
	end
	if entry == nil then
		set_text(document, "title", "")
		set_text(document, "position", "")
		set_text(document, "text", "")
		return
	end
	set_text(document, "title", entry.title)
	set_text(document, "position", at .. " / " .. #entries)
	set_text(document, "text", entry.text)
	ba.print("DEMO-UI: tech room " .. current .. " " .. at .. ": " .. entry.title .. "\n")
end

function tech_room_load(document)
	lists.ships = described(tb.ShipClasses)
	lists.weapons = described(tb.WeaponClasses)
	ui.TechRoom.buildCredits()
	local credits = ui.TechRoom.Credits
	lists.credits = { { title = "Credits", text = credits.Complete } }
	position = { ships = 1, weapons = 1, credits = 1 }
	current = "ships"
	ba.print("DEMO-UI: tech room lists " .. #lists.ships .. " ship classes, " .. #lists.weapons
		.. " weapon classes, " .. #ui.Medals.Medals_List .. " medals\n")
	draw(document)
end

function tech_room_show(document, name)
	current = name
	draw(document)
end

-- Pages wrap around at both ends.
function tech_room_page(document, step)
	local n = #lists[current]
	if n > 0 then
		position[current] = (position[current] - 1 + step) % n + 1
	end
	draw(document)
end

function tech_room_leave(document)
	ba.print("DEMO-UI: tech room closed\n")
	ui.disableInput()
	document:Close()
	ba.postGameEvent(ba.GameEvents["GS_EVENT_MAIN_MENU"])
end

function tech_room_key(event, document)
	local key = tonumber(event.parameters.key_identifier)
	if key == Keys.right then
		tech_room_page(document, 1)
	elseif key == Keys.left then
		tech_room_page(document, -1)
	elseif key == Keys.s then
		tech_room_show(document, "ships")
	elseif key == Keys.w then
		tech_room_show(document, "weapons")
	elseif key == Keys.c then
		tech_room_show(document, "credits")
	elseif key == Keys.escape then
		tech_room_leave(document)
	end
end
