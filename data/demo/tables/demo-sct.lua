-- Runs once at game start. The asynchronous task waits for the next frame and only logs: the
-- demo's fight stays as its mission makes it.
ba.print("DEMO: game init script ran\n")

async.run(function()
	async.await(async.yield())
	ba.print("DEMO: async script resumed after its promise\n")
end, async.OnFrameExecutor, false)

-- Deaths by ship class, as the scripting table's death actions report them.
demo_deaths = {}
function demo_count_death(class, ship)
	demo_deaths[class] = (demo_deaths[class] or 0) + 1
	ba.print("DEMO: " .. class .. " destroyed: " .. (ship and ship.Name or "?") .. ", " .. demo_deaths[class] ..
	         " so far\n")
end

-- The vetoed pair is logged once; the collision itself never happens.
demo_veto_logged = false
function demo_note_veto(a, b)
	if not demo_veto_logged then
		demo_veto_logged = true
		ba.print("DEMO: collision of " .. (a and a.Name or "?") .. " and " .. (b and b.Name or "?") .. " vetoed\n")
	end
end

-- demo-02's scripted reinforcements: two Lances jump in above the Resolute when the mission's
-- operator runs.
mn.LuaSEXPs["demo-scripted-reinforcements"].Action = function()
	local resolute = mn.Ships["Resolute"]
	local base = resolute:isValid() and resolute.Position or ba.createVector(0, 0, 0)
	local made = {}
	for i = 1, 2 do
		local offset = ba.createVector(300 * i - 450, 400, -200)
		local s = mn.createShip("Epsilon " .. i, tb.ShipClasses["Lance"], nil, base + offset, mn.Teams["Friendly"])
		if s:isValid() then
			made[#made + 1] = s.Name
		end
	end
	ba.print("DEMO: scripted reinforcements arrived: " .. table.concat(made, ", ") .. "\n")
end
