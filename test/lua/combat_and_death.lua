-- run-for: 8
-- Firing, kills and the death sequence of one of the demo's Vex fighters.
local a3 = ships["Alpha 3"]
local b2 = ships["Beta 2"]
a3.Target = nil
local gone = a3.Target

expect_eq(b2:hasShipExploded(), 0, "a living ship has not exploded")
expect_eq(b2:isDying(), false)
expect_eq(b2:getTimeUntilExplosion(), -1)
expect_eq(b2:setTimeUntilExplosion(1), false, "only a dying ship has an explosion time")
check(b2:getEMP() ~= nil)
local seen_by = b2:checkVisibility(a3)
check(seen_by >= 0 and seen_by <= 2)
check(b2:checkVisibility() >= 0 and b2:checkVisibility() <= 2)
expect_eq(b2:addShipEffect("no such effect", 500), false)
expect_eq(type(a3:firePrimary()), "number")
expect_eq(type(a3:fireSecondary()), "number")
expect_eq(a3:fireCountermeasure(), true)
expect_eq(a3:fireCountermeasure(), false, "the launch delay has not passed")

expect_eq(b2:kill(gone), nil, "a killer that is not valid kills nothing")
expect_eq(b2:isDying(), false)
expect_eq(b2:kill(a3), true)
expect_eq(b2:isDying(), true)
expect_eq(b2:hasShipExploded(), 3, "dying, before the first explosion")
check(b2:getTimeUntilExplosion() > 0)
expect_eq(b2:setTimeUntilExplosion(0), true)
check(b2:getTimeUntilExplosion() < 0.01, "the final explosion is due at once")

-- The stages only go forward: dying, first explosion, final explosion.
local order = { [3] = 1, [1] = 2, [2] = 3 }
local last = 3
local frames = 0
local function step()
	frames = frames + 1
	if not b2:isValid() then
		check(last == 2 or last == 1, "the ship exploded before it went")
		return nil
	end
	local now = b2:hasShipExploded()
	check(order[now] ~= nil and order[now] >= order[last], "stage " .. now .. " after " .. last)
	last = now
	if now == 2 or frames > 400 then
		expect_eq(now, 2, "the final explosion came")
		return nil
	end
	return step
end
return step
