-- Single particles of the older kinds and the particle handle.
local s = ships["Alpha 1"]
local zero = ba.createVector(0, 0, 0)
local here = s.Position

-- Kinds: fire, smoke and smoke2 are made; createParticle answers false either way.
expect_eq(gr.createParticle(here, zero, 1, 2, PARTICLE_FIRE), false, "a fire particle")
for _, kind in ipairs({PARTICLE_FIRE, PARTICLE_SMOKE, PARTICLE_SMOKE2}) do
	local p = gr.createPersistentParticle(here, zero, 4, 3, kind)
	check(p ~= nil and p:isValid(), "a persistent particle of " .. tostring(kind))
end

-- Refused kinds give the failure result and their message.
local refusals = {
	{PARTICLE_DEBUG, "Debug particles are deprecated as of VNO 25.0.0!"},
	{PARTICLE_BITMAP, "Invalid texture specified for createParticle()!"},
	{PARTICLE_PERSISTENT_BITMAP, "Invalid particle enum for createParticle(). Can only support PARTICLE_* enums!"},
	{GR_RESIZE_FULL, "Invalid particle enum for createParticle(). Can only support PARTICLE_* enums!"},
}
for _, r in ipairs(refusals) do
	local before = reported(r[2])
	expect_eq(gr.createPersistentParticle(here, zero, 1, 1, r[1]), nil, r[2])
	expect_eq(gr.createParticle(here, zero, 1, 1, r[1]), false, r[2])
	expect_eq(reported(r[2]), before + 2, r[2])
end
-- Without a kind the call is a debug particle's: refused, never an effect of no kind.
local debug_reports = reported("Debug particles are deprecated")
expect_eq(gr.createPersistentParticle(here, zero, 1, 1), nil, "no kind")
expect_eq(gr.createParticle(here, zero, 1, 1), false, "no kind")
expect_eq(reported("Debug particles are deprecated"), debug_reports + 2, "no kind")

-- The handle's properties: lifetime and radius are the script's, writes keep to their rules.
local p = gr.createPersistentParticle(here, zero, 5, 3, PARTICLE_SMOKE)
check(p.MaximumLife > 0, "an animation lives as long as it runs")
expect_eq(p.Radius, 3)
expect_eq(p.Looping, false)
local age = p.Age
p.Age = -0.5
expect_eq(p.Age, age, "a negative age changes nothing")
p.Radius = 7
expect_eq(p.Radius, 7)
p.TracerLength = 4
expect_eq(p.TracerLength, -1, "tracers are fixed at -1")
p.Velocity = ba.createVector(1, 2, 3)
expect_eq(p.Velocity.y, 2)
p.Position = ba.createVector(10, 20, 30)
check(not p.AttachedObject:isValid(), "a particle in world space is attached to nothing")
p.AttachedObject = s
expect_eq(p.AttachedObject.Name, "Alpha 1", "attached by assignment")
expect_eq(p.Position.z, 30, "attaching keeps the position's numbers")
p.AttachedObject = nil
expect_eq(p.AttachedObject.Name, "Alpha 1", "nil changes nothing")
local deprecated = reported("Debug particles are deprecated")
p:setColor(1, 2, 3)
check(reported("Debug particles are deprecated") > deprecated, "setColor is refused")

-- Attached at creation: the position is the offset from the object.
local riding = gr.createPersistentParticle(ba.createVector(0, 0, 10), zero, 5, 1, PARTICLE_FIRE, -1, false, nil, s)
expect_eq(riding.AttachedObject.Name, "Alpha 1", "attached at creation")

-- A particle told to stop looping with no life left is removed at its next update.
local dying = gr.createPersistentParticle(here, zero, 5, 1, PARTICLE_FIRE)

-- An effect the tables lack gives no name and no source.
local none = tb.ParticleEffects["No Such Effect"]
expect_eq(none:getName(), "")
expect_eq(none:createSource(), nil, "no source of an invalid effect")

return function()
	check(dying:isValid(), "a fresh particle lives its first update")
	dying.Looping = false
	dying.MaximumLife = 0
	expect_eq(dying.MaximumLife, 0, "a life of 0 is accepted")
	return function()
		expect_eq(dying:isValid(), false, "gone a frame later")
		expect_eq(dying.Radius, -1, "an expired particle reads the error value")
		expect_eq(dying.Looping, false)
		check(not dying.AttachedObject:isValid())
		check(p:isValid(), "a long-lived particle stays")
		-- The demo's cruiser burst, as its death hook throws it.
		expect_eq(demo_cruiser_burst(s), 8, "the demo's burst rings the wreck with fire")
	end
end
