-- run-for: 4
-- A coroutine waiting on mission time resumes after two seconds of it; waits of no time are the
-- script's error.

expect_eq(mn.waitAsync(0), nil)
expect_eq(reported("Invalid wait time 0.000000 specified. Must be greater than zero."), 1)
expect_eq(mn.waitAsync(-1), nil)
expect_eq(reported("Invalid wait time -1.000000 specified. Must be greater than zero."), 1)

local waited = nil
local elapsed = 0
async.run(function()
	async.await(mn.waitAsync(2))
	waited = elapsed
end, async.OnSimulationExecutor, false)

local function step()
	if waited ~= nil then
		check(waited >= 1.9 and waited < 2.3, "resumed after " .. waited .. " s of mission time")
		return nil
	end
	elapsed = elapsed + ba.getFrametime()
	if elapsed > 3 then
		check(false, "the wait never resolved")
		return nil
	end
	return step
end
return step
