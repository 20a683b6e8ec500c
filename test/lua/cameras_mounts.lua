-- run-for: 30
-- Cameras mounted on and aimed at the submodel of a subsystem: the corvette's turret, once it arrives.
local cam = gr.createCamera("Mount")
local frames = 0
local function wait_for_the_corvette()
	local talon = ship("Talon")
	frames = frames + 1
	if talon == nil then
		if frames < 200 then
			return wait_for_the_corvette
		end
		check(false, "the corvette arrives")
		return
	end
	local turret = talon["turret01"]
	check(turret:isValid(), "the corvette has its turret")
	expect_eq(cam.SelfSubsystem:isValid(), false, "no mount yet")
	cam.SelfSubsystem = turret
	expect_eq(cam.SelfSubsystem.Name, turret.Name, "mounted on the turret's submodel")
	expect_eq(cam.Self.Name, "Talon", "and so on its ship")
	cam.SelfSubsystem = nil
	expect_eq(cam.SelfSubsystem.Name, turret.Name, "nil changes nothing")
	cam.Self = talon
	expect_eq(cam.SelfSubsystem:isValid(), false, "on the whole ship there is no subsystem")
	cam.TargetSubsystem = turret
	expect_eq(cam.TargetSubsystem.Name, turret.Name, "aimed at the turret")
	expect_eq(cam.Target.Name, "Talon")
	local alpha1 = ships["Alpha 1"]
	cam.Target = alpha1
	expect_eq(cam.TargetSubsystem:isValid(), false, "a whole ship as the target has no subsystem")
	expect_eq(cam.Target.Name, "Alpha 1")
end
return wait_for_the_corvette
