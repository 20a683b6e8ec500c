-- The mission's collections and object-list iterators in the demo's first mission: counts agree
-- with the walks, names are tried before numbers, and positions outside the lists give invalid
-- handles.

-- Ships: the count, the positions and the iterator give the same ships in slot order.
local count = #mn.Ships
check(count >= 5, "the first wings are in")
local by_index = {}
for i = 1, count do
	local s = mn.Ships[i]
	check(s:isValid(), "position " .. i)
	by_index[#by_index + 1] = s.Name
end
local iter = mn.getShipList()
local walked = {}
for s in iter do
	walked[#walked + 1] = s.Name
end
table.sort(by_index)
table.sort(walked)
expect_eq(table.concat(walked, ","), table.concat(by_index, ","), "the iterator walks the same ships")
expect_eq(iter() ~= nil, true, "after its nil the list iterator starts again from the first ship")
check(not mn.Ships[0]:isValid())
check(not mn.Ships[count + 1]:isValid())
expect_eq(mn.Ships["Alpha 2"], ships["Alpha 2"])
check(not mn.Ships["Nobody"]:isValid())

-- A ship whose name is a number is found by its name before the number is tried.
local three = mn.createShip("3", tb.ShipClasses["Dart"], nil, ba.createVector(0, 0, 5000))
check(three:isValid())
expect_eq(mn.Ships["3"].Name, "3")
expect_eq(mn.Ships[3].Name, "3", "a Lua number is tried as a name first")
expect_eq(#mn.Ships, count + 1)

-- A ship marked to die this frame is no longer counted or walked.
mn.runSEXP('( ship-vanish "3" )')
local still = false
for s in mn.getShipList() do
	if s.Name == "3" then
		still = true
	end
end
expect_eq(#mn.Ships, count, "the dying ship is not live")
expect_eq(still, false)

-- The registry and the parsed ships know ships that are not present.
check(mn.ShipRegistry["Talon"]:isValid())
check(mn.ParsedShips["Talon"]:isValid())
check(not mn.Ships["Talon"]:isValid(), "a parsed ship that has not arrived is no ship")
expect_eq(#mn.ParsedShips >= 10, true)
check(mn.ParsedShips[1]:isValid())
check(not mn.ParsedShips[#mn.ParsedShips + 1]:isValid())

-- Weapons and the other slot tables: nothing fired yet, so the walks end at once, and an
-- exhausted slot iterator keeps giving nil.
local wcount = #mn.Weapons
local wwalk = 0
local witer = mn.getWeaponList()
for w in witer do
	wwalk = wwalk + 1
end
expect_eq(wwalk, wcount)
expect_eq(witer(), nil, "an exhausted weapon iterator stays exhausted")
check(not mn.Weapons[wcount + 1]:isValid())
expect_eq(mn.getAsteroidList()(), nil, "no asteroids in this mission")
expect_eq(#mn.Asteroids, 0)
check(not mn.Asteroids[0]:isValid())
local beams = 0
for b in mn.getBeamList() do
	beams = beams + 1
end
expect_eq(beams, #mn.Beams)

-- The ships still to arrive, with the Talon among them.
local talon_waits = false
for p in mn.getArrivalList() do
	if p.Name == "Talon" then
		talon_waits = true
	end
end
expect_eq(talon_waits, true)

-- Wings, teams, events, goals: names first, then positions.
expect_eq(mn.Wings["alpha"].Name, "Alpha", "wing names in any letter case")
expect_eq(mn.Wings[1].Name, mn.Wings[mn.Wings[1].Name].Name)
check(not mn.Wings[#mn.Wings + 1]:isValid())
expect_eq(mn.Teams["Hostile"].Name, "Hostile")
check(not mn.Teams[#mn.Teams + 1]:isValid())
expect_eq(mn.Events["bombers inbound"].Name, "Bombers inbound")
expect_eq(mn.Events[1].Name, "Bombers inbound")
check(not mn.Events[0]:isValid())
expect_eq(mn.Goals["Sink the Talon"].Name, "Sink the Talon")
expect_eq(#mn.Goals, 3)
check(not mn.Goals[4]:isValid())

-- Waypoints and their lists.
expect_eq(mn.WaypointLists["vex path"].Name, "Vex Path")
expect_eq(mn.WaypointLists[1].Name, "Vex Path")
check(not mn.WaypointLists["0"]:isValid())
expect_eq(#mn.Waypoints, 2)
check(mn.Waypoints[2]:isValid())
check(not mn.Waypoints[0]:isValid())
check(not mn.Waypoints[3]:isValid())

-- Messages count from the first after the built-in ones; a number never goes to the names.
expect_eq(mn.Messages[1].Name, "Bombers inbound")
check(not mn.Messages[0]:isValid())
expect_eq(mn.Messages["Bombers inbound"].Name, "Bombers inbound")
check(not mn.Messages[#mn.Messages + 1]:isValid())
if #mn.BuiltinMessages > 0 then
	check(mn.BuiltinMessages[1]:isValid())
	check(not mn.BuiltinMessages["Bombers inbound"]:isValid(), "mission messages are not built in")
end
check(not mn.Personas[0]:isValid())
check(not mn.Personas[#mn.Personas + 1]:isValid())

-- Rearm pools: at most two teams; the escort list and the comm menu are empty.
check(#mn.SupportRearmPools <= 2)
check(not mn.SupportRearmPools[3]:isValid())
expect_eq(#mn.EscortShips, 0)
check(not mn.EscortShips[1]:isValid())

-- An iterator standing on a ship that leaves the list between calls ends its walk.
local stale = mn.getShipList()
local held
repeat
	held = stale()
until held == nil or held.Name ~= "Alpha 1"
check(held ~= nil, "a ship besides the player's")
mn.runSEXP('( ship-vanish "' .. held.Name .. '" )')
return function()
	check(not held:isValid(), "the vanished ship is gone")
	expect_eq(stale(), nil, "a stale place ends the walk")
	check(stale() ~= nil, "and the walk starts again from the list's head")
end
