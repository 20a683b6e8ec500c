-- The pilot select, barracks, main hall and options screen libraries on the demo, in flight.

local ps = ui.PilotSelect
expect_eq(ps.MAX_PILOTS, 20)
ps.WarningCount = 99
check(type(ps.WarningCount) == "number" and ps.WarningCount ~= 99, "WarningCount is read only")
check(type(ps.ErrorCount) == "number")
ps.CmdlinePilot = "Other"
expect_eq(ps.CmdlinePilot, "Demo", "the pilot the run names")
expect_eq(ps.isAutoselect(), true, "benchmark mode selects on its own")
expect_eq(ps.unloadPilot(), false, "only the initial pilot select unloads")
check(ba.getCurrentPlayer():isValid(), "the pilot stays loaded")

local function listed(name)
	for _, n in ipairs(ps.enumeratePilots()) do
		if n == name then
			return true
		end
	end
	return false
end

-- Surrounding blanks go; a callsign in use (in any case) is never saved over.
expect_eq(ps.createPilot("  Ace-1 ", false), true)
check(cf.fileExists("Ace-1.json", "data/players"), "the trimmed callsign's file")
check(listed("Ace-1"), "the new pilot is listed")
expect_eq(ps.createPilot("Ace-1", true), false, "a second pilot of that callsign")
expect_eq(ps.createPilot("ACE-1", false), false, "the same callsign in other case")
for _, bad in ipairs({"1abc", "   ", "", "a/b", "../Ace-1", string.rep("a", 40)}) do
	expect_eq(ps.createPilot(bad, false), false, "callsign '" .. bad .. "'")
end
expect_eq(ps.createPilot("Copy", true, "Ace-1"), true, "a copy of a pilot")
expect_eq(ps.createPilot("Copy2", false, "Nobody"), false, "a copy of a pilot that does not exist")
-- Making pilots leaves the pilot in flight as it was.
expect_eq(ba.getCurrentPlayer():getName(), "Demo")

expect_eq(ps.checkPilotLanguage("Ace-1"), true)
expect_eq(ps.checkPilotLanguage("Nobody"), false)
expect_eq(ps.checkPilotLanguage("../Ace-1"), false)
expect_eq(ps.checkPilotLanguage(nil), false)

-- A name that is no callsign never reaches the players folder's files.
expect_eq(ps.deletePilot("../Copy"), false)
expect_eq(ps.deletePilot("data/players/Copy"), false)
check(listed("Copy"), "the refused names deleted nothing")
expect_eq(ps.deletePilot("Copy"), true)
check(not listed("Copy"), "deleted")
expect_eq(ps.deletePilot("Copy"), false, "nothing left to delete")

local last = ps.getLastPilot()
check(last == nil or type(last) == "string")

-- Barracks: image lists are tables of names; only a pilot record is accepted.
check(type(ui.Barracks.listPilotImages()) == "table")
check(type(ui.Barracks.listSquadImages()) == "table")
expect_eq(ui.Barracks.acceptPilot(ba.loadPlayer("Nobody")), false)
expect_eq(ui.Barracks.acceptPilot(ba.getCurrentPlayer(), false), true, "accepted without leaving the screen")
expect_eq(ba.getCurrentPlayer():getName(), "Demo")
expect_eq(ps.getLastPilot(), "Demo")

-- Main hall entries outside the main hall change nothing they should not.
ui.MainHall.stopMusic()
ui.MainHall.stopMusic(true)
ui.MainHall.toggleHelp(true)
ui.MainHall.toggleHelp()
ui.MainHall.setMainhall("Nowhere", true)
ui.MainHall.setMainhall("", false)

expect_eq(ui.OptionsMenu.playVoiceClip(), true)
expect_eq(ui.OptionsMenu.playVoiceClip(), true)
ui.OptionsMenu.savePlayerData()
check(cf.fileExists("Demo.json", "data/players"), "the current pilot's file")

-- The game state did not move: every entry above left the mission running.
return function()
	expect_eq(ba.getCurrentGameState().Name, "GS_STATE_GAME_PLAY")
end
