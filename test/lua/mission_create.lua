-- expect-warning: Waypoint list 'scripted PATH' already exists!
-- expect-warning: must be at most 31 characters!
-- Objects created from scripts in the demo's first mission: the refusals, the waypoint lists and
-- their waypoints, weapons, explosions and the weapon group numbers.

local ships_before = #mn.Ships
check(not mn.createShip("Nobody"):isValid(), "a class must be given")
expect_eq(#mn.Ships, ships_before, "nothing is created without a class")

local s = mn.createShip("Scripted 1", tb.ShipClasses["Dart"], nil, ba.createVector(0, 500, 4000))
check(s:isValid())
expect_eq(s.Name, "Scripted 1")
expect_eq(#mn.Ships, ships_before + 1)
expect_eq(mn.evaluateSEXP('( has-arrived-delay 0 "Scripted 1" )'), true, "its arrival is logged")
local hashed = mn.createShip("Scripted 2#Blue", tb.ShipClasses["Dart"], nil, ba.createVector(0, 600, 4000))
expect_eq(hashed.Name, "Scripted 2#Blue")
expect_eq(hashed.DisplayName, "Scripted 2")

-- Waypoint lists: named once, generated names otherwise, and new waypoints at the end.
local lists_before = #mn.WaypointLists
local wl = mn.createWaypointList("Scripted path")
check(wl:isValid())
expect_eq(wl.Name, "Scripted path")
expect_eq(#wl, 0, "a new list is empty")
check(not mn.createWaypointList("scripted PATH"):isValid(), "names are compared in any letter case")
check(not mn.createWaypointList(string.rep("w", 32)):isValid())
local unnamed = mn.createWaypointList()
check(unnamed.Name:find("^Waypoint path %d+$") ~= nil, "generated name " .. unnamed.Name)
local unnamed2 = mn.createWaypointList()
check(unnamed2.Name ~= unnamed.Name)
expect_eq(#mn.WaypointLists, lists_before + 3)

local waypoints_before = #mn.Waypoints
local first = mn.createWaypoint(ba.createVector(1, 2, 3), wl)
check(first:isValid())
expect_eq(first:getIndex(), 1, "the first waypoint of an empty list")
for i = 2, 4 do
	mn.createWaypoint(ba.createVector(i, 0, 0), wl)
end
expect_eq(#wl, 4, "each new waypoint follows the last one")
expect_eq(wl[4].Position.x, 4)
local alone = mn.createWaypoint(ba.createVector(9, 9, 9))
check(alone:isValid())
check(alone:getList().Name:find("^Waypoint path %d+$") ~= nil, "a waypoint without a list gets a new list")

-- Weapons: a class must be given; a created one counts at once.
check(not mn.createWeapon():isValid())
local weapons_before = #mn.Weapons
local w = mn.createWeapon(tb.WeaponClasses[1], nil, ba.createVector(0, 0, 3000), s)
check(w:isValid())
expect_eq(#mn.Weapons, weapons_before + 1)

-- A walk by position answers as the iterator does, also when weapons vanish or appear behind
-- or ahead of the position reached.
local function iterated()
	local list = {}
	for x in mn.getWeaponList() do
		list[#list + 1] = x
	end
	return list
end
for i = 1, 12 do
	mn.createWeapon(tb.WeaponClasses[1], nil, ba.createVector(i * 40, 0, 3000), s)
end
local walk_ok = true
for step = 1, 6 do
	local list = iterated()
	for i = 1, #list do
		walk_ok = walk_ok and mn.Weapons[i] == list[i]
	end
	walk_ok = walk_ok and not mn.Weapons[#list + 1]:isValid()
	if step % 2 == 1 then
		list[2 + step]:vanish()
	else
		mn.createWeapon(tb.WeaponClasses[1], nil, ba.createVector(0, step * 40, 3000), s)
	end
	walk_ok = walk_ok and mn.Weapons[#list] ~= nil
end
check(walk_ok, "positions follow the live weapons")
local mid = iterated()
local fourth = mn.Weapons[4]
mid[3]:vanish()
expect_eq(mn.Weapons[4] == fourth, false, "a weapon vanishing behind the position moves the rest down")
expect_eq(mn.Weapons[4] == mid[5], true)

-- Group numbers run 0 to 255 and start again.
local ids = {}
for i = 1, 257 do
	ids[i] = mn.generateWeaponGroupId()
	check(ids[i] >= 0 and ids[i] <= 255)
end
expect_eq(ids[257], ids[1], "the 257th number is the first again")
expect_eq(ids[2], (ids[1] + 1) % 256)

-- Explosions and bolts.
check(not mn.createExplosion(ba.createVector(0, 0, 0), 10, tb.FireballClasses[#tb.FireballClasses + 1]):isValid())
local boom = mn.createExplosion(ba.createVector(0, 0, 2500), 10, tb.FireballClasses[1])
check(boom:isValid())
expect_eq(mn.createBolt("no such bolt", ba.createVector(0, 0, 0), ba.createVector(0, 0, 100)), false)

-- Debris: a ship source and a submodel number make hull debris; a bad flags value makes none.
local debris_before = #mn.Debris
local piece = mn.createDebris(ships["Alpha 3"], 1)
check(piece:isValid(), "hull debris of a live ship")
expect_eq(#mn.Debris >= debris_before + 1, true)
check(not mn.createDebris(tb.ShipClasses[#tb.ShipClasses + 1]):isValid(), "a class past the table")

-- New waypoint objects join the object list at the frame's merge.
return function()
	expect_eq(#mn.Waypoints, waypoints_before + 5)
end
