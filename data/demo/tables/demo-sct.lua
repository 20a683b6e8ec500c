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

-- Fire spraying out of the cruiser past its hull, and a ring of fire just outside the hull that
-- stays with the wreck; returns the number of ring particles made. Sizes follow the ship's, so the
-- burst shows around a hull of any size.
function demo_cruiser_burst(ship)
	if ship == nil or not ship:isValid() then
		return 0
	end
	local zero = ba.createVector(0, 0, 0)
	local r = ship.Radius
	for i = 1, 12 do
		local a = i * math.pi / 6
		local out = ba.createVector(math.cos(a) * r, math.sin(a * 2) * r * 0.4, math.sin(a) * r)
		gr.createParticle(ship.Position, out, 2, r * 0.2, i % 2 == 0 and PARTICLE_FIRE or PARTICLE_SMOKE)
	end
	local ring = 0
	for i = 1, 8 do
		local a = i * math.pi / 4
		local offset = ba.createVector(math.cos(a) * r * 1.05, 0, math.sin(a) * r * 1.05)
		if gr.createPersistentParticle(offset, zero, 2, r * 0.12, PARTICLE_FIRE, -1, false, nil, ship) then
			ring = ring + 1
		end
	end
	ba.print("DEMO: particle burst at " .. ship.Name .. "'s death, " .. ring .. " fire particles on the wreck\n")
	return ring
end

-- demo-01 opens with a camera pass: a camera riding with the player's ship sweeps from behind and
-- above the wing to beside its leader, looking at it, then the view goes back to the cockpit. A
-- camera that a mission or another script sets meanwhile keeps the view.
demo_pass = nil
function demo_camera_pass_start(player)
	if player == nil or not player:isValid() then
		return
	end
	local cam = gr.createCamera("Demo pass")
	cam.Self = player
	cam:setPosition(ba.createVector(0, 10, -50))
	cam.Target = player
	cam:setPosition(ba.createVector(18, 4, 20), 3, 1, 1)
	gr.setCamera(cam)
	demo_pass = {camera = cam, started = time.getCurrentMissionTime()}
	ba.print("DEMO: camera pass started\n")
end

function demo_camera_pass_frame()
	if demo_pass == nil then
		return
	end
	local seconds = (time.getCurrentMissionTime() - demo_pass.started):getSeconds()
	if seconds < 3 then
		return
	end
	local cam = demo_pass.camera
	demo_pass = nil
	if cam:isValid() and gr.hasViewmode(VM_FREECAMERA) and gr.getCurrentCamera().Name == cam.Name then
		gr.setCamera()
		ba.print(string.format("DEMO: camera pass over after %.1f s, back to the cockpit\n", seconds))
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

-- demo-02: the Resolute announces the scripted reinforcements over the comm.
function demo_announce_reinforcements()
	local msg = mn.Messages["Reinforcements inbound"]
	local sent = msg ~= nil and msg:isValid() and mn.sendMessage("Resolute", msg, 0.5, MESSAGE_PRIORITY_HIGH)
	ba.print("DEMO: reinforcements announced by the Resolute: " .. tostring(sent) .. "\n")
end
