local s = ships["Alpha 2"]
local o = ships["Beta 1"]
check(s:isValid() and o:isValid())

expect_eq(s:getBreedName(), "Ship")
expect_eq(s == ships["Alpha 2"], true)
expect_eq(s == o, false)

-- Position and the two frames.
s.Position = ba.createVector(100, 20, -5)
expect_eq(s.Position.x, 100)
local p = ba.createVector(3, 4, 5)
local w = s:findWorldPoint(p)
local back = s:findObjectPoint(w)
check(math.abs(back.x - 3) < 1e-3 and math.abs(back.y - 4) < 1e-3 and math.abs(back.z - 5) < 1e-3,
	"findObjectPoint undoes findWorldPoint")
check(math.abs(s:getfvec(true):getMagnitude() - 1) < 1e-4)

-- Parent: assigning nil clears it.
s.Parent = o
expect_eq(s.Parent == o, true)
s.Parent = nil
expect_eq(s.Parent:isValid(), false)

-- Collision groups: bit 31 makes the set negative; groups outside 0..31 change nothing.
s.CollisionGroups = 0
s:addToCollisionGroup(31)
check(s.CollisionGroups < 0, "bit 31 of a signed set")
s:removeFromCollisionGroup(31)
expect_eq(s.CollisionGroups, 0)

-- Physics: a scripted velocity moves both speed readings at once; the thrust is not clamped.
local ph = s.Physics
ph.Velocity = s:getfvec(true) * 75.9
check(math.abs(ph:getForwardSpeed() - 75.9) < 1e-3, "forward speed follows the velocity")
check(math.abs(ph:getSpeed() - 75.9) < 1e-3)
ph.ForwardThrust = 2
expect_eq(ph.ForwardThrust, 2)
ph.AfterburnerActive = true
expect_eq(ph:isAfterburnerActive(), true)
o.Physics = ph
expect_eq(o.Physics:isAfterburnerActive(), true, "assigning Physics copies the whole record")

-- Shields: segments counted from 1, the enumerations name the quadrants.
local sh = s.Shields
expect_eq(#sh, 4)
sh[SHIELD_FRONT] = 10
expect_eq(sh[2], 10, "SHIELD_FRONT is the second segment")
sh[1] = -1
check(sh[1] >= 0, "a negative strength changes nothing")
expect_eq(sh[0], 0)
expect_eq(sh[5], 0)
