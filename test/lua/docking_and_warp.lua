-- expect-warning: Invalid docker point specified for ship 'Alpha 2'
-- Docking members on the demo's fighters, which carry no dock points, and warping out.
local a2 = ships["Alpha 2"]
local b1 = ships["Beta 1"]
local b2 = ships["Beta 2"]
expect_eq(a2:numDocked(), 0)
expect_eq(a2:isDocked(), false, "docked to nothing")
expect_eq(a2:isDocked(b1), false)
expect_eq(a2:isDockLeader(), false, "an undocked ship leads no group")
expect_eq(a2:setDocked(a2), false, "a ship cannot dock with itself")
expect_eq(a2:setDocked(b1, "nosuch"), nil, "a dock point the model lacks")
expect_eq(a2:numDocked(), 0)
expect_eq(a2:jettison(10, b1), 0, "a ship not docked to this one is passed over")
expect_eq(a2:setUndocked(), 0)
expect_eq(a2:jettison(10), 0)

-- Arrival stages agree with each other; the deprecated name answers as stage 1.
expect_eq(a2:isWarpingIn(), a2:isWarpingStage1())
expect_eq(a2:isArrivingWarp(), a2:isWarpingStage1() or a2:isWarpingStage2())
expect_eq(type(b1:canWarp()), "boolean")
expect_eq(type(b1:canBayDepart()), "boolean")
expect_eq(b1:isDepartingDockbay(), false)
expect_eq(b1:isDepartingWarp(), false)
expect_eq(b1:warpOut(), true)
expect_eq(b1:isDepartingWarp(), true)
expect_eq(b1:warpOut(), true, "true even when already departing")
expect_eq(b2:vanish(), true)

return function()
	expect_eq(b2:isValid(), false, "a vanished ship is gone")
	expect_eq(a2:isDocked(b2), true, "a list of only ships that are gone asks nothing")
	expect_eq(a2:setDocked(b2), nil)
	expect_eq(b2:isDockLeader(), nil)
	expect_eq(b2:warpOut(), nil)
	expect_eq(b1:isDepartingWarp(), true)
end
