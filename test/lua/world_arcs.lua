-- run-for: 3
-- Script arcs on a demo fighter: slots, their reuse once deleted or run out, and the refused point tables.
local s = ships["Alpha 2"]
local a, b = ba.createVector(0, 0, -2), ba.createVector(0, 0, 2)
expect_eq(s:AddElectricArc(a, b, 0.25, 0.5), 1, "the first arc of a ship takes slot 1")
expect_eq(s:AddElectricArc(a, b, 5, 0.5, 6, true), 2)
expect_eq(s:AddElectricArc(a, b, 5, 0.5), 3)
s:DeleteElectricArc(0)
s:DeleteElectricArc(99)
s:DeleteElectricArc(3)
expect_eq(s:AddElectricArc(a, b, 5, 0.5), 3, "a deleted arc's slot is taken again")

s:ModifyElectricArcPoints(2, {a})
expect_eq(reported("Points table passed to ship:ModifyElectricArcPoints() has fewer than two points!"), 1)
s:ModifyElectricArcPoints(2, {a, {1, 2}})
expect_eq(reported("Vec3d table has fewer than three entries!"), 1)
s:ModifyElectricArcPoints(2, {a, {0, 1, 0}, {x = 0, Y = 0, z = 3}}, 0.25)
s:ModifyElectricArc(2, a, b, 0.5, 3, false)
s:ModifyElectricArc(7, a, b)
expect_eq(reported("Points table passed"), 1, "good tables and arcs outside the list raise nothing")

local elapsed = 0
local function wait()
	elapsed = elapsed + ba.getFrametime()
	if elapsed < 0.5 then
		return wait
	end
	expect_eq(s:AddElectricArc(a, b, 1, 0.5), 1, "slot 1 is free once its quarter second has run out")
	expect_eq(s:AddElectricArc(a, b, 1, 0.5), 4, "the others still run")
end
return wait
