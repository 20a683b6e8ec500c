-- Weapon bank groups and banks of a demo fighter, and bank sets copied between ships.
local a = ships["Alpha 2"]
local b = ships["Beta 1"]
local prim = a.PrimaryBanks
check(#prim >= 1, "the fighter has primary banks")
expect_eq(prim[0]:isValid(), false)
expect_eq(prim[#prim + 1]:isValid(), false)
local p = prim[1]
check(p:isValid())
check(p.WeaponClass:isValid())

p.FOFCooldown = 2
expect_eq(p.FOFCooldown, 1)
local sec = a.SecondaryBanks[1]
expect_eq(sec.FOFCooldown, -1)
expect_eq(reported("FOF cooldown is not valid for secondary or tertiary banks!"), 1)

expect_eq(p.BurstCounter, 1, "a fresh bank counts from 1")
p.BurstCounter = 3
expect_eq(p.BurstCounter, 3)
p.BurstSeed = 42
expect_eq(p.BurstSeed, 42)

local ammo = sec.AmmoLeft
sec.AmmoLeft = -1
expect_eq(sec.AmmoLeft, ammo, "negative ammunition is ignored")
sec.AmmoLeft = 1
expect_eq(sec.AmmoLeft, 1)
local cap = sec.Capacity
sec.Capacity = 0
expect_eq(sec.Capacity, cap)
local tabled = sec.AmmoMax
sec.AmmoMax = 50
expect_eq(sec.Capacity, 50)
expect_eq(sec.AmmoMax, tabled, "the read stays the class's tabled load")

sec.Armed = true
expect_eq(sec.Armed, true)
sec.Armed = false
expect_eq(sec.Armed, false)

a.PrimaryBanks.Linked = true
expect_eq(a.PrimaryBanks.Linked, true)
expect_eq(a.SecondaryBanks.Linked, false, "linking is for primary banks")
a.SecondaryBanks.DualFire = true
expect_eq(a.SecondaryBanks.DualFire, true)

-- Copies take the source ship's banks at the same index and of this set's kind.
b.SecondaryBanks[1].AmmoLeft = 3
a.SecondaryBanks[1] = b.SecondaryBanks[1]
expect_eq(a.SecondaryBanks[1].AmmoLeft, 3)
b.PrimaryBanks[1].BurstSeed = 7
a.PrimaryBanks = b.TertiaryBanks
expect_eq(a.PrimaryBanks[1].WeaponClass == b.PrimaryBanks[1].WeaponClass, true)

return function()
	expect_eq(p:isValid(), true, "a bank handle lasts while its ship does")
end
