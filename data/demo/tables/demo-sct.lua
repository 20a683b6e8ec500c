-- Runs once at game start. The asynchronous task waits for the next frame and only logs: the
-- demo's fight stays as its mission makes it.
ba.print("DEMO: game init script ran\n")

async.run(function()
	async.await(async.yield())
	ba.print("DEMO: async script resumed after its promise\n")
end, async.OnFrameExecutor, false)
