-- setting: nil-for-invalid
-- With the setting on, a target, subsystem or persona that is not there reads as nil.
local a2 = ships["Alpha 2"]
local b1 = ships["Beta 1"]
a2.Target = nil
expect_eq(a2.Target, nil, "no target")
expect_eq(a2.TargetSubsystem, nil)
a2.TargetSubsystem = b1["Engine"]
expect_eq(a2.Target.Name, "Beta 1")
check(a2.TargetSubsystem ~= nil)
expect_eq(a2["Engine"].Target, nil, "a subsystem with no target")
expect_eq(b1:getTimeUntilExplosion(), -1, "plain failure values stay")
expect_eq(b1:hasShipExploded(), 0)
