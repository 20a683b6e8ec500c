local s = ships["Alpha 2"]
expect_eq(#s, 1, "a fighter of the demo has its engine")
local e = s["Engine"]
check(e:isValid(), "names match without regard to case or a final s")
expect_eq(s[1] == e, true, "index 1 is the first subsystem")
expect_eq(s[2]:isValid(), false)
expect_eq(s[0]:isValid(), false)
expect_eq(tostring(e), e.Name)
expect_eq(e:getParent() == s, true)

local seen = 0
for sub in s:getSubsystemList() do
	seen = seen + 1
	expect_eq(sub == e, true)
end
expect_eq(seen, 1)

local max = e.HitpointsMax
e.HitpointsLeft = max / 2
expect_eq(e.HitpointsLeft, max / 2)
e.AWACSRadius = -5
expect_eq(e.AWACSRadius, 0, "a negative radius is ignored")
e.Targetable = false
expect_eq(e.Targetable, false)
e.Targetable = true
e.Radius = 4
expect_eq(reported("Setting radius for subsystems is not allowed!"), 1)
