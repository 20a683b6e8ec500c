-- The demo's classes draw their models in the frame; refusals draw nothing and say why.
local sc = tb.ShipClasses["Dart"]
check(sc:isValid(), "the player's class")
expect_eq(sc:renderTechModel(0, 0, 200, 200), true)
expect_eq(sc:renderTechModel(0, 0, 0, 200), true, "a rectangle of width 0 passes")
expect_eq(sc:renderTechModel(10, 0, 9, 200), false)
expect_eq(sc:renderTechModel2(0, 0, 200, 200, ba.createOrientation(0, 0, 0), 1.5), true)
expect_eq(sc:renderTechModel2(0, 0, 200, 200), false, "the orientation is required")
expect_eq(sc:renderTechModel(0, 0, 200, 200, 0, 0, 0, 1, true, nil, {"Engine", 5}), false)
expect_eq(reported("DestroyedSubsystems must be a table of strings."), 1)
expect_eq(sc:renderTechModel(0, 0, 200, 200, 0, 0, 0, 1, true, nil, {"Engine"}), true)

expect_eq(sc:renderSelectModel(true, 0, 0, 200, 200), true)
expect_eq(sc:renderSelectModel(false, 0, 0, 200, 200, 2, 1.0), true)
expect_eq(sc:renderSelectModel(false, 0, 0, 200, 200, 3), false)
expect_eq(reported("Valid effect values are 1 or 2, got 3"), 1)

expect_eq(sc:renderOverheadModel(0, 0, 200, 200), true)
expect_eq(sc:renderOverheadModel(0, 0, 200, 200, -1), false, "the slot form without a slot")
expect_eq(sc:renderOverheadModel(0, 0, 200, 200, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1, 2), true, "extra entries have no bank")
expect_eq(sc:renderOverheadModel(0, 0, 200, 200, {}, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 2), false)
expect_eq(reported("Overhead style can only be 0 or 1!"), 1)
expect_eq(sc:renderOverheadModel(0, 0, 200, 200, {"a"}), false)
expect_eq(reported("Weapon index table contained non-number values! Aborting..."), 1)

local wc = tb.WeaponClasses[1]
check(wc:isValid(), "a weapon class")
expect_eq(wc:renderSelectModel(true, 0, 0, 200, 200, 0), false)
expect_eq(reported("Valid effect values are 1 or 2, got 0"), 1)
expect_eq(wc:renderTechModel(10, 0, 9, 200), false)
