-- Handles kept into the next frame see what the frame between did.
local s = ships["Alpha 2"]
local engine = s["engine"]
engine.HitpointsLeft = -1
local beta = ships["Beta 1"]
beta:addPostMoveHook(function(o) moved = (moved or 0) + 1; moved_name = o.Name end)
local it = s:getSubsystemList()

return function()
	expect_eq(engine:isValid(), true, "a destroyed subsystem keeps its handle")
	expect_eq(engine.HitpointsLeft, 0)
	expect_eq(moved, 1, "a post-move callback runs once a frame")
	expect_eq(moved_name, "Beta 1", "with the moved ship")
	expect_eq(it() == engine, true, "the list still walks the same subsystems")
end
