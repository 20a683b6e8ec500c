-- run-for: 40
-- Turret control on the corvette Talon, which arrives with the bombers; first what a
-- subsystem that is no turret answers.
local e = ships["Alpha 2"]["Engine"]
expect_eq(e:isTurret(), false)
expect_eq(e:isMultipartTurret(), false)
expect_eq(e:fireWeapon(), nil, "a subsystem without firing points fires nothing")
expect_eq(e:isTargetInFOV(ships["Beta 1"]), nil)
expect_eq(e:isPositionInFOV(ba.createVector(0, 0, 100)), nil)
expect_eq(e:rotateTurret(ba.createVector(0, 0, 100)), nil, "no submodel instances to turn")
expect_eq(e.NumFirePoints, 0)

local talon = nil
engine.addHook("On Ship Arrive", function() talon = hv.Ship end, { Ship = "Talon" })

local function checks(t, u)
	expect_eq(t:isTurret(), true)
	expect_eq(t.NumFirePoints, 2)
	t.NumFirePoints = 4
	expect_eq(reported("Setting the number of fire points for subsystems is not allowed!"), 1)
	expect_eq(t.NumFirePoints, 2)

	-- Banks count from 1 to 7; the index is tested before anything fires.
	expect_eq(t:fireWeapon(8), nil)
	expect_eq(reported("TurretWeaponIndex (8) is invalid! Minimum is 1, maximum is 7"), 1)
	expect_eq(t:fireWeapon(0), nil)
	expect_eq(reported("TurretWeaponIndex (0) is invalid! Minimum is 1, maximum is 7"), 1)
	local before = t:getNextFiringPosition()
	t:hasFired()
	local fired = t:fireWeapon()
	expect_eq(type(fired), "boolean")
	check((t:getNextFiringPosition() - before):getMagnitude() > 0.5, "each shot moves on to the next firing point")
	if fired then
		expect_eq(t:hasFired(), true)
		expect_eq(t:hasFired(), false, "hasFired answers once")
	end

	-- The next shot's time, in mission seconds; the past reads as now.
	t.NextFireTimestamp = 0
	local now = t.NextFireTimestamp
	check(now > 10, "the corvette came after ten seconds")
	t.NextFireTimestamp = now + 2
	check(math.abs(t.NextFireTimestamp - (now + 2)) < 0.05)
	t.TurretLockedWithTimestamp = false
	check(math.abs(t.NextFireTimestamp - (now + 2)) < 0.05, "unlocking an unlocked turret keeps its next shot")
	t.TurretLockedWithTimestamp = true
	expect_eq(t.TurretLocked, true)
	t.TurretLocked = false
	expect_eq(t.TurretLocked, false)

	local default_rate = t.FireRateMultiplier
	t.FireRateMultiplier = 0
	expect_eq(t.FireRateMultiplier, 0)
	t.FireRateMultiplier = -1
	expect_eq(t.FireRateMultiplier, default_rate, "a negative rate restores the class default")
	expect_eq(t.TurretResetDelay, t.TurretResets and t.TurretResetDelay or -1)

	-- Targets set by script switch the turret's own choice off until given back.
	t.Target = ships["Alpha 2"]
	expect_eq(t.Target.Name, "Alpha 2")
	t.Target = nil
	expect_eq(t.Target:isValid(), false)
	expect_eq(t:targetingOverride(false), true)

	expect_eq(type(t:isTargetInFOV(ships["Alpha 2"])), "boolean")
	expect_eq(type(t:isPositionInFOV(ba.createVector(0, 0, 0))), "boolean")
	-- The demo's turrets turn as one piece: no gun submodel of their own to turn.
	expect_eq(t:isMultipartTurret(), false)
	local turned = t:rotateTurret(ba.createVector(0, 0, 0))
	check(turned == nil or type(turned) == "boolean")
	local fov, elevation, base = t:getFOVs()
	check(fov ~= nil and elevation ~= nil and base ~= nil)
	check(math.abs(t:getTurretHeading():getMagnitude() - 1) < 0.01, "the heading is a direction")
	check(t:getTurretMatrix() ~= nil)
	-- The banks of the flak turret copied onto the laser turret.
	local flak = u.PrimaryBanks[1].WeaponClass.Name
	t.PrimaryBanks = 3
	check(t.PrimaryBanks[1].WeaponClass.Name ~= flak, "a number copies nothing")
	t.PrimaryBanks = u
	expect_eq(t.PrimaryBanks[1].WeaponClass.Name, flak)
	expect_eq(#t.PrimaryBanks, #u.PrimaryBanks)
end

local frames = 0
local function wait()
	frames = frames + 1
	if talon == nil or talon:isArrivingWarp() then
		if frames > 100000 then
			check(false, "the corvette never arrived")
			return nil
		end
		return wait
	end
	checks(talon["turret01"], talon["turret02"])
	return nil
end
return wait
