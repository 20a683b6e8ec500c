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

-- The reinforcements guard the cruiser they arrive by, on a script order; the order read back is
-- what the AI holds.
function demo_escort_guard(ship, cruiser)
	if cruiser == nil or not cruiser:isValid() then
		ba.print("DEMO: no cruiser to guard for " .. ship.Name .. "\n")
		return
	end
	if not ship:giveOrder(ORDER_GUARD, cruiser, nil, 0.9) then
		ba.print("DEMO: " .. ship.Name .. " refused the guard order\n")
		return
	end
	for i = 1, 5 do
		local order = ship.Orders[i]
		if order:isValid() and order:getType() == ORDER_GUARD then
			ba.print("DEMO: " .. ship.Name .. " ordered to guard " .. order.Target.Name .. " at priority " ..
			         order.Priority .. "\n")
		end
	end
end

-- demo-02: the Resolute announces the scripted reinforcements over the comm.
function demo_announce_reinforcements()
	local msg = mn.Messages["Reinforcements inbound"]
	local sent = msg ~= nil and msg:isValid() and mn.sendMessage("Resolute", msg, 0.5, MESSAGE_PRIORITY_HIGH)
	ba.print("DEMO: reinforcements announced by the Resolute: " .. tostring(sent) .. "\n")
end
