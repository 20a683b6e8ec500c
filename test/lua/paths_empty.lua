-- The demo's classes name no model paths: every subsystem hands out the empty path.
local e = ships["Alpha 2"]["engine"]
check(e:isValid(), "the demo fighter has its engine")
local mp = e.ModelPath
expect_eq(mp:isValid(), false)
expect_eq(#mp, 0)
expect_eq(mp.Name, "")
local p = mp[1]
expect_eq(p:isValid(), false, "no point comes from an empty path")
expect_eq(p.Radius, -1)
expect_eq(p.Position:getMagnitude(), 0)
e.ModelPath = mp
expect_eq(reported("Setting ModelPath is not supported yet!"), 1)
