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

-- demo-02: the freighter drops its container and jumps out once enemy or friendly reinforcements
-- come in, as the mission's event calls it.
mn.LuaSEXPs["demo-drop-cargo-and-leave"].Action = function(ship)
	local was_docked = ship:numDocked()
	local dropped = ship:jettison(5)
	ba.print("DEMO: " .. ship.Name .. " jettisoned " .. dropped .. " of " .. was_docked .. " docked, still docked: " ..
	         tostring(ship:isDocked()) .. "\n")
	ba.print("DEMO: " .. ship.Name .. " warps out: " .. tostring(ship:warpOut()) .. "\n")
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

-- Fire spraying from where the cruiser was, and a ring of fire particles that stays with its
-- wreck; returns the number of ring particles made.
function demo_cruiser_burst(ship)
	if ship == nil or not ship:isValid() then
		return 0
	end
	local zero = ba.createVector(0, 0, 0)
	for i = 1, 12 do
		local a = i * math.pi / 6
		local out = ba.createVector(math.cos(a) * 40, math.sin(a * 2) * 15, math.sin(a) * 40)
		gr.createParticle(ship.Position, out, 2, 25, i % 2 == 0 and PARTICLE_FIRE or PARTICLE_SMOKE)
	end
	local ring = 0
	for i = 1, 8 do
		local a = i * math.pi / 4
		local offset = ba.createVector(math.cos(a) * ship.Radius * 0.5, 0, math.sin(a) * ship.Radius * 0.5)
		if gr.createPersistentParticle(offset, zero, 2, 15, PARTICLE_FIRE, -1, false, nil, ship) then
			ring = ring + 1
		end
	end
	ba.print("DEMO: particle burst at " .. ship.Name .. "'s death, " .. ring .. " fire particles on the wreck\n")
	return ring
end
