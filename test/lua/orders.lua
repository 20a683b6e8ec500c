-- expect-warning: Departure location 'Nowhere' not found.
-- Orders given, read, retargeted and removed; guard ranges, waypoint state and arrival settings.
local a = ships["Alpha 2"]
local b = ships["Beta 1"]
local b2 = ships["Beta 2"]

cleared = nil
engine.addHook("On Goals Cleared", function() cleared = hv.Ship.Name end)
expect_eq(a:clearOrders(), true)
expect_eq(cleared, "Alpha 2", "clearing runs the hook with the ship")
expect_eq(#a.Orders, 0)

expect_eq(a:giveOrder(ORDER_ATTACK, b, nil, 0), true)
expect_eq(#a.Orders, 1)
local o = a.Orders[1]
expect_eq(o.Priority, 1, "priority 0 is raised to 0.01 and sent as 1")
expect_eq(o:getType() == ORDER_ATTACK, true)
expect_eq(o.Target == b, true)
expect_eq(a:giveOrder(ORDER_ATTACK, b, nil, -0.5), false)
expect_eq(#a.Orders, 1, "a negative priority adds nothing")
expect_eq(a:giveOrder(ORDER_LUA, b), false)
expect_eq(o:remove(), true)
expect_eq(o:isValid(), false)
expect_eq(#a.Orders, 0)

expect_eq(a:giveOrder(ORDER_ATTACK, b, nil, 5.0), true)
expect_eq(a.Orders[1].Priority, 200)
a:clearOrders()
expect_eq(a:giveOrder(ORDER_FORM_ON_WING, ships["Alpha 3"]), true)
expect_eq(a.Orders[1].Priority, 99, "the AI profile's form-on-wing priority")
a:clearOrders()

-- Only a subsystem: the order takes the subsystem's own ship.
local engine_of_b = b["Engine"]
expect_eq(a:giveOrder(ORDER_ATTACK, nil, engine_of_b), true)
local sub = a.Orders[1]
expect_eq(sub.Target == b, true)
expect_eq(sub.TargetSubsystem == engine_of_b, true)
a:clearOrders()

expect_eq(a:giveOrder(ORDER_ATTACK_WING, b), true)
local wing = a.Orders[1]
expect_eq(wing:getType() == ORDER_ATTACK_WING, true)
expect_eq(wing.Target == b, true, "a wing order aims at the wing's first ship")
wing.Target = b2
expect_eq(wing.Target == b, true, "a ship of the same wing changes nothing")
expect_eq(a.Orders[6]:isValid(), false)
expect_eq(a.Orders[2]:isValid(), false)
a.Orders = b.Orders
expect_eq(reported("Attempted to use incomplete feature: Ai orders copy. Use giveOrder instead"), 1)
a:clearOrders()
expect_eq(wing:isValid(), false, "a cleared goal leaves its handle behind")

expect_eq(a:setGuardRange(b, 500), true)
expect_eq(a:getGuardRange(b), 500)
expect_eq(a:setGuardRange(b, 0), true)
expect_eq(a:getGuardRange(b), -1)
a:setGuardRange(b, 300)
b.MaxGuardRadius = 0
expect_eq(b.MaxGuardRadius, -1)
expect_eq(a:getGuardRange(b), -1, "a cleared radius drops every guard's range")

a.WaypointSpeedCap = 100000
expect_eq(a.WaypointSpeedCap, 32767)
a.WaypointSpeedCap = -5
expect_eq(a.WaypointSpeedCap, -1)
expect_eq(a:getWaypointList():isValid(), false)
expect_eq(a:getWaypointIndex(), 0)
expect_eq(a:getWaypointsInReverse(), nil)

a.DepartureLocation = "docking bay"
expect_eq(a.DepartureLocation, "Docking Bay")
a.DepartureLocation = "Nowhere"
expect_eq(a.DepartureLocation, "Docking Bay", "an unknown name keeps the location")
a.ArrivalAnchor = "Beta 1"
expect_eq(a.ArrivalAnchor, "Beta 1")
a.ArrivalAnchor = "<NO ANCHOR>"
expect_eq(a.ArrivalAnchor, "<no anchor>")
a.ArrivalDelay = 7
a.ArrivalDelay = -1
expect_eq(a.ArrivalDelay, 7)

expect_eq(a:doManeuver(0, 0.5, 0, 0, false, 0, 0, 0, false), true)
a:turnTowardsPoint(b.Position)
a:turnTowardsOrientation(b.Orientation, false)

-- The guard order steers the AI in the frames that follow.
expect_eq(a:giveOrder(ORDER_GUARD, ships["Alpha 1"]), true)
local guard = a.Orders[1]
return function()
	expect_eq(guard:isValid(), true)
	expect_eq(guard:getType() == ORDER_GUARD, true)
	expect_eq(guard.Target == ships["Alpha 1"], true)
end
