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

-- Alpha wing's kills, drawn by the HUD table's scripted gauge "Wing Kills": a frame and the count.
demo_wing_kills = 0
function demo_count_wing_kill(killer)
	if killer ~= nil and killer:isValid() and killer.getWing ~= nil then
		local wing = killer:getWing()
		if wing ~= nil and wing:isValid() and wing.Name == "Alpha" then
			demo_wing_kills = demo_wing_kills + 1
		end
	end
end
function demo_show_wing_kills()
	local gauge = hu.getHUDGaugeHandle("Wing Kills")
	if gauge == nil then
		ba.print("DEMO: no wing kills gauge\n")
		return
	end
	local drawn = false
	gauge.RenderFunction = function(g)
		g:drawRectangle(0, 0, 70, 12, false)
		g:drawString("Alpha kills " .. demo_wing_kills, 3, 2)
		if not drawn then
			drawn = true
			ba.print("DEMO: wing kills gauge drawn\n")
		end
	end
end
