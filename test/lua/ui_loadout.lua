-- The loadout screen library and the loadout handles on demo-01's loadout, set up in flight.
-- expect-warning: Could not set amount for loadout weapon slot 3 because the loaded weapon is invalid!

local sws = ui.ShipWepSelect
local dart = tb.ShipClasses["Dart"]:getShipClassIndex()
local lance = tb.ShipClasses["Lance"]:getShipClassIndex()
local pulse = tb.WeaponClasses["Pulse Laser"]:getWeaponClassIndex()
local heavy = tb.WeaponClasses["Heavy Laser"]:getWeaponClassIndex()
local seeker = tb.WeaponClasses["Seeker"]:getWeaponClassIndex()
local bomb = tb.WeaponClasses["Breaker Bomb"]:getWeaponClassIndex()

-- Before any loadout exists the pools have nothing to give and no wing takes part.
expect_eq(sws.Ship_Pool[1], nil, "no ship pool yet")
expect_eq(#sws.Loadout_Wings, 0, "no wings yet")
expect_eq(#sws.Loadout_Ships, 12, "always twelve slots")
expect_eq(sws.Loadout_Ships[1]:isValid(), false, "no slots yet")
sws.resetSelect()
sws.saveLoadout()

sws.initSelect()
expect_eq(#sws.Ship_Pool, #tb.ShipClasses)
expect_eq(#sws.Weapon_Pool, #tb.WeaponClasses)
check(#sws.Loadout_Wings >= 1, "the player's wing takes part")

-- Pools: missing classes read -1 (ships) and 0 (weapons); a negative amount stores 0.
local hawk = tb.ShipClasses["Hawk"]:getShipClassIndex()
expect_eq(sws.Ship_Pool[hawk], -1, "a ship class the mission does not offer")
expect_eq(sws.Weapon_Pool[bomb], 0, "a weapon the mission does not offer")
expect_eq(sws.Ship_Pool[0], nil)
expect_eq(sws.Ship_Pool[#tb.ShipClasses + 1], nil)
sws.Ship_Pool[lance] = -5
expect_eq(sws.Ship_Pool[lance], 0, "negative amounts store 0")
sws.Ship_Pool[lance] = 2
expect_eq(sws.Ship_Pool[lance], 2)

-- Wings and slots.
local wing = sws.Loadout_Wings[1]
expect_eq(wing.Name, "Alpha")
expect_eq(#wing, 4)
expect_eq(sws.Loadout_Wings[4]:isValid(), false, "only three starting wings")
expect_eq(wing[0]:isValid(), false)
expect_eq(wing[5]:isValid(), false)
check(wing[4]:isValid(), "slot 4 is the last")
local first = wing[1]
expect_eq(first.isPlayer, true, "the player flies the first slot")
expect_eq(first.isPlayerAllowed, true)
expect_eq(first.isDisabled, false)
expect_eq(first.ShipClassIndex, dart)
expect_eq(first.Callsign, "Alpha 1")
first.Callsign = "x"
expect_eq(reported("This property is read only."), 1)

-- A wing with no mission wing names nothing.
for w = 1, 3 do
	local lw = sws.Loadout_Wings[w]
	if lw.Name == "" then
		expect_eq(lw[1].Callsign, "", "an unused starting wing has no callsigns")
	end
end

-- Filling and emptying, and the locks that refuse it.
local slot3 = wing[3]
slot3.isFilled = false
expect_eq(slot3.isFilled, false)
slot3.isFilled = true
expect_eq(slot3.isFilled, true)

-- The ship of a slot: a class empties its banks, 0 keeps them.
local ship = sws.Loadout_Ships[1]
expect_eq(ship.ShipClassIndex, dart)
expect_eq(#ship.Weapons, 7)
expect_eq(#ship.Amounts, 7)
expect_eq(ship.Weapons[1], pulse, "Dart's first default")
check(ship.Amounts[4] > 0, "seekers loaded")
ship.ShipClassIndex = #tb.ShipClasses + 1
expect_eq(reported("The provided ship index is invalid!"), 1)
expect_eq(ship.ShipClassIndex, dart)
local other = sws.Loadout_Ships[2]
other.ShipClassIndex = 0
expect_eq(other.ShipClassIndex, 0)
check(other.Weapons[1] ~= 0, "emptying the class leaves the banks")
other.ShipClassIndex = lance
expect_eq(other.ShipClassIndex, lance)
for b = 1, 7 do
	expect_eq(other.Weapons[b], 0, "a new class empties every bank")
	expect_eq(other.Amounts[b], -1)
end
expect_eq(ship.Weapons[0], nil)
expect_eq(ship.Weapons[8], nil)

-- Weapons by bank: the class's banks, its allowed weapons and the bank's kind decide.
ship.Weapons[1] = heavy
expect_eq(ship.Weapons[1], heavy)
expect_eq(ship.Amounts[1], 0, "a placed weapon starts at 0")
ship.Amounts[1] = 100
expect_eq(ship.Amounts[1], 1, "a primary holds 1")
ship.Amounts[1] = -7
expect_eq(ship.Amounts[1], -1)
ship.Weapons[3] = pulse
expect_eq(reported("The provided bank or weapon index is invalid!"), 1, "Dart has two primary banks")
ship.Weapons[4] = bomb
expect_eq(ship.Weapons[4], 0, "a weapon the bank does not allow empties it")
expect_eq(ship.Amounts[4], -1)
ship.Amounts[4] = 5
expect_eq(ship.Amounts[4], -1, "no amount for an empty bank")
ship.Weapons[4] = seeker
ship.Amounts[4] = 1000
local full = ship.Amounts[4]
check(full > 0 and full < 1000, "a secondary is held to the bank's capacity")
ship.Weapons[4] = #tb.WeaponClasses + 1
expect_eq(reported("The provided bank or weapon index is invalid!"), 2)

-- Drops through the weapon rules: bank 1 back to the pool, then a pool weapon into it.
ship.Amounts[1] = 1
local pool_before = sws.Weapon_Pool[heavy]
sws.sendWeaponRequestPacket(1, 0, 0, heavy, 1)
expect_eq(ship.Weapons[1], 0, "the bank went back to the pool")
expect_eq(sws.Weapon_Pool[heavy], pool_before + 1)
sws.sendWeaponRequestPacket(0, 1, pulse, 0, 1)
expect_eq(ship.Weapons[1], pulse, "a pool weapon into the empty bank")
sws.sendShipRequestPacket(2, 0, 0, 1, dart)

-- Back to the mission's defaults.
sws.resetSelect()
expect_eq(sws.Ship_Pool[lance], 1)
expect_eq(ship.Weapons[1], pulse)
expect_eq(other.ShipClassIndex, dart)

local on3d, effect, icons3d = sws.get3dShipChoices()
expect_eq(type(on3d), "boolean")
expect_eq(effect, 2, "the default select effect")
expect_eq(type(icons3d), "boolean")
local w3d, weffect = sws.get3dWeaponChoices()
expect_eq(weffect, 2)
local oh3d, style = sws.get3dOverheadChoices()
expect_eq(style, 0, "top view by default")

-- The extremes of an index name nothing, wherever they go.
local lowest = -2147483648
expect_eq(sws.Loadout_Ships[lowest]:isValid(), false)
expect_eq(ui.MissionHotkeys.Hotkeys_List[lowest]:isValid(), false)
sws.sendWeaponRequestPacket(lowest, lowest, lowest, lowest, lowest)
sws.sendShipRequestPacket(0, 0, lowest, lowest, lowest)
expect_eq(ship.Weapons[1], pulse, "a drop of nothing changes nothing")
