-- run-for: 30
-- The hotkey, game help and mission log screen libraries and their line handles, in flight.

local hk = ui.MissionHotkeys
local list = hk.Hotkeys_List

-- The hotkey list: every wing expanded, lines bounded by the list's capacity.
hk.initHotkeysList()
local n = #list
check(n > 0 and n < 500, "the listing holds the demo's ships")
check(list[500]:isValid(), "the last line of the list")
expect_eq(list[501]:isValid(), false)
expect_eq(list[0]:isValid(), false)
expect_eq(list[500].Text, "", "a line not in use")
expect_eq(list[500].Type, HOTKEY_LINE_NONE)
expect_eq(list[1].Type, HOTKEY_LINE_HEADING)

local ship_line, wing_line
for i = 1, n do
	local t = list[i].Type
	if t == HOTKEY_LINE_SUBSHIP then
		-- The last one: a ship of the other side, never the player's own.
		ship_line = list[i]
	elseif t == HOTKEY_LINE_WING and wing_line == nil then
		wing_line = list[i]
	end
end
check(ship_line ~= nil, "wings are expanded into their ships")
check(wing_line ~= nil, "the listing has wings")

-- Keys on a ship line; keys outside 1..8 touch nothing.
hk.resetHotkeys()
ship_line:clearHotkeys()
local keys = ship_line.Keys
expect_eq(#keys, 8)
ship_line:addHotkey(1)
keys = ship_line.Keys
expect_eq(keys[1], true, "F5 set")
for k = 2, 8 do
	expect_eq(keys[k], false)
end
for _, bad in ipairs({0, 9, -1, 40}) do
	ship_line:addHotkey(bad)
	ship_line:removeHotkey(bad)
end
expect_eq(reported("is not one of 1 to 8"), 8)
keys = ship_line.Keys
expect_eq(keys[1], true, "a bad key leaves the others")
for k = 2, 8 do
	expect_eq(keys[k], false, "no stray bit from a bad key")
end
ship_line:removeHotkey(1)
expect_eq(ship_line.Keys[1], false)

-- A wing line sets every ship of the wing.
wing_line:addHotkey(3)
expect_eq(wing_line.Keys[3], true)
wing_line:clearHotkeys()
expect_eq(wing_line.Keys[3], false)

-- resetHotkeys drops what was not saved.
ship_line:addHotkey(2)
hk.resetHotkeys()
expect_eq(ship_line.Keys[2], false, "unsaved changes dropped")
ship_line:addHotkey(2)
hk.saveHotkeys()
hk.resetHotkeys()
expect_eq(ship_line.Keys[2], true, "saved into the pilot's sets")
hk.resetHotkeysDefault()
hk.resetHotkeys()

-- Game help: eleven sections, rebuilt not added to.
local help = ui.GameHelp
expect_eq(#help.Help_Sections, 0)
help.initGameHelp()
help.initGameHelp()
expect_eq(#help.Help_Sections, 11)
local s = help.Help_Sections[1]
check(s.Title ~= "", "a section has a title")
check(#s.Keys > 0 and #s.Keys == #s.Texts, "a key per text")
s.Keys = {}
expect_eq(reported("This property is read only."), 0, "Keys ignores an assignment")
s.Title = "x"
expect_eq(reported("This property is read only."), 1)
expect_eq(help.Help_Sections[12]:isValid(), false)
help.closeGameHelp()
expect_eq(#help.Help_Sections, 0)
expect_eq(s.Title, "", "a section gone with the list")

-- The mission log: nothing until built, one line per shown entry after. Delta's arrival, 10 to 20
-- s in, is the first entry the log shows.
local log = ui.MissionLog
expect_eq(#log.Log_Entries, 0)
expect_eq(log.Log_Entries[1]:isValid(), false)

-- The message log is the HUD's history; bad positions give invalid handles.
expect_eq(log.Log_Messages[0]:isValid(), false)
expect_eq(log.Log_Messages[#log.Log_Messages + 1]:isValid(), false)

local function wait_for_log()
	log.initMissionLog()
	if #log.Log_Entries == 0 then
		log.closeMissionLog()
		if mn.getMissionTime() < 28 then
			return wait_for_log
		end
		check(false, "an arrival is logged")
		return nil
	end
	local e = log.Log_Entries[1]
	check(e.Timestamp:match("^0:00:%d%d$") ~= nil, "h:mm:ss: " .. e.Timestamp)
	expect_eq(e.Flags, 0, "an arrival is no goal")
	check(#e.SegmentTexts > 0 and #e.SegmentTexts == #e.SegmentColors, "a colour per segment")
	e.Timestamp = "x"
	expect_eq(reported("This property is read only."), 2)
	log.closeMissionLog()
	expect_eq(#log.Log_Entries, 0)
	expect_eq(e.Timestamp, "", "a line gone with the log")
	expect_eq(e.Flags, 0)
	e.Timestamp = "x"
	expect_eq(reported("This property is read only."), 2, "an invalid handle reports nothing")
	return nil
end
return wait_for_log
