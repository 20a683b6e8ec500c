-- The pause screens run by a script in flight: the single-player pause flag set and cleared by the
-- library, and the multiplayer pause's read-only state outside a network game.
local ps = ui.PauseScreen
expect_eq(ps.isPaused, false)
ps.initPause()
expect_eq(ps.isPaused, true)
ps.isPaused = false
expect_eq(reported("This property is read only."), 1)
expect_eq(ps.isPaused, true, "the assignment changed nothing")
ps.closePause()
expect_eq(ps.isPaused, false)
-- No saved screen, no pause: closing again is harmless.
ps.closePause()
expect_eq(ps.isPaused, false)

local mp = ui.MultiPauseScreen
expect_eq(type(mp.isPaused), "boolean")
expect_eq(mp.isPaused, false)
mp.isPaused = true
expect_eq(reported("This property is read only."), 2)
expect_eq(mp.Pauser, "")
mp.Pauser = "someone"
expect_eq(reported("This property is read only."), 2, "assigning the pauser reports nothing")
expect_eq(mp.Pauser, "")
-- The flag is read from the second argument: called with a dot, the call is short of one.
mp.closePause(true)
expect_eq(reported("Not enough arguments"), 1)
mp:closePause(false)
expect_eq(reported("Not enough arguments"), 1)
