-- Fuel, energy and class numbers of demo ships, energy transfer and mission information.
local a = ships["Alpha 2"]
local a1 = ships["Alpha 1"]

a.WeaponEnergyLeft = -0.5
expect_eq(a.WeaponEnergyLeft, -0.5, "values above -1 are stored")
a.WeaponEnergyLeft = -2
expect_eq(a.WeaponEnergyLeft, -0.5)
local fuel = a.AfterburnerFuelLeft
a.AfterburnerFuelLeft = -0.5
expect_eq(a.AfterburnerFuelLeft, fuel, "fuel takes 0 and up only")

a.WeaponEnergyMax = 123
expect_eq(a1.WeaponEnergyMax, 123, "the maximum belongs to the class")

a.AutoaimFOV = 270
check(math.abs(a.AutoaimFOV - 180) < 0.001, "the autoaim cone is at most 180 degrees")
a.AutoaimFOV = -5
check(math.abs(a.AutoaimFOV - 180) < 0.001)

a.CountermeasuresLeft = 4
expect_eq(a.CountermeasuresLeft, 4)
a.CountermeasureClass = nil
expect_eq(a.CountermeasureClass:isValid(), false)
a.PrimaryTriggerDown = true
expect_eq(a.PrimaryTriggerDown, true)
a.PrimaryTriggerDown = false
a.HitpointsMax = 500
expect_eq(a.HitpointsMax, 500)

expect_eq(a:getMaximumSpeed(1.5), -1)
expect_eq(reported("Invalid energy level 1.500000! Needs to be in [0, 1]."), 1)
check(a:getMaximumSpeed(0) > 0 and a:getMaximumSpeed(0) < a:getMaximumSpeed(1))
expect_eq(a:EtsSetIndexes(4, 4, 4), true)

expect_eq(a:getCallsign(), "")
expect_eq(a:getAltClassName(), "")
expect_eq(a:getDisplayString(), "Alpha 2")
check(a:getWing():isValid(), "Alpha 2 flies in a wing")
check(a:getParsedShip():isValid(), "the mission made the ship")
check(a:getCenterPosition() ~= nil)
local _ = a.CockpitDisplays
a.CockpitDisplays = a1.CockpitDisplays
expect_eq(reported("Attempted to use incomplete feature: Cockpit displays copy"), 1)

local lance = ships["Alpha 3"].Class
a.Class = lance
expect_eq(a.Class == lance, true, "the class changes in place")
