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

-- The tabled burst where the cruiser was, and a ring of fire particles that stays with its wreck;
-- returns whether the tabled source was placed.
function demo_cruiser_burst(ship)
	if ship == nil or not ship:isValid() then
		return false
	end
	local placed = false
	local burst = tb.ParticleEffects["Cruiser Burst"]
	if burst:isValid() then
		local source = burst:createSource()
		placed = source ~= nil and source:createOnCoordinates(ship.Position, ship.Orientation, ship.Physics.Velocity)
	end
	local fires = 0
	for i = 1, 8 do
		local a = i * math.pi / 4
		local offset = ba.createVector(math.cos(a) * ship.Radius * 0.5, 0, math.sin(a) * ship.Radius * 0.5)
		if gr.createPersistentParticle(offset, ba.createVector(0, 0, 0), 2, 15, PARTICLE_FIRE, -1, false, nil, ship) then
			fires = fires + 1
		end
	end
	ba.print("DEMO: particle burst at " .. ship.Name .. "'s death: tabled " .. tostring(placed) .. ", " .. fires ..
	         " fire particles\n")
	return placed
end
