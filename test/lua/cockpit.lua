-- Cockpit display lists of a demo class, which has no cockpit displays of its own.
local list = tb.ShipClasses["Dart"].CockpitDisplays
local n = #list
check(n == -1 or n >= 0, "a count or the error value")
expect_eq(list[0]:isValid(), false)
expect_eq(list[0]:getName(), "")
expect_eq(list[-1]:isValid(), false)
expect_eq(list[1]:getForegroundFileName(), nil)
local w, h = list[1]:getSize()
expect_eq(w, -1)
expect_eq(h, -1)
