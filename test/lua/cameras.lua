-- expect-warning: The enumeration VM_EXTERNAL_CAMERA_LOCKED has been deprecated
-- Cameras made, named, looked up, moved and viewed through; the view-mode tests.
local long = gr.createCamera(string.rep("c", 40))
check(long:isValid(), "a new camera is valid")
expect_eq(long.Name, string.rep("c", 31), "a name keeps 31 characters")
expect_eq(tostring(long), long.Name)
long.Name = string.rep("d", 40)
expect_eq(long.Name, string.rep("d", 31), "an assigned name too")

local count = #gr.Cameras
local cam = gr.createCamera("Pass", ba.createVector(1, 2, 3))
expect_eq(#gr.Cameras, count + 1, "a camera takes a new slot")
expect_eq(gr.Cameras["pass"].Name, "Pass", "names are looked up without regard to case")
expect_eq(gr.Cameras[tostring(count + 1)].Name, "Pass", "a number text that is no name picks the slot")
expect_eq(gr.Cameras[count + 1].Name, "Pass", "and so does a number")
for _, bad in ipairs({"0", "-1", "abc", tostring(count + 50)}) do
	expect_eq(gr.Cameras[bad]:isValid(), false, "no camera for " .. bad)
end
local p = cam.Position
expect_eq(p.x, 1) expect_eq(p.y, 2) expect_eq(p.z, 3)

-- The default handle and handles to deleted cameras are invalid.
expect_eq(gr.Cameras["no such camera"]:isValid(), false)
expect_eq(gr.Cameras["no such camera"].Name, "", "an invalid camera has no name")
expect_eq(gr.Cameras["no such camera"].Orientation, 0, "the orientation's error value is a number")
expect_eq(gr.Cameras["no such camera"].Position.x, 0, "the position's is the null vector")
expect_eq(gr.Cameras["no such camera"]:setFOV(1), nil)

-- Field of view: assigned at once, zoomed over time.
cam.FOV = 0.5
check(math.abs(cam.FOV - 0.5) < 1e-5, "FOV takes a value at once")
expect_eq(cam:setFOV(1.0, 2, 0.5, 0.5), true)
expect_eq(cam:setPosition(ba.createVector(1, 2, 103), 1), true)
expect_eq(cam:setOrientation(nil, 5, 1, 1), true, "no orientation stops the rotation")

-- Hosts and targets: an invalid object or nil changes nothing.
local alpha1 = ships["Alpha 1"]
expect_eq(cam.Self:isValid(), false, "no host yet")
cam.Self = alpha1
expect_eq(cam.Self.Name, "Alpha 1")
check(cam.Self:getBreedName() == "Ship", "the host comes back as a ship")
cam.Self = nil
expect_eq(cam.Self.Name, "Alpha 1", "nil leaves the host")
expect_eq(cam.SelfSubsystem:isValid(), false, "a camera on a whole ship has no subsystem")
local engine = alpha1["engine"]
cam.TargetSubsystem = engine
expect_eq(cam.Target.Name, "Alpha 1", "a subsystem's ship becomes the target")
expect_eq(cam.TargetSubsystem:isValid(), false, "the engine has no submodel of its own to aim at")
cam.Self = nil
cam.Target = nil

-- Switching the view.
expect_eq(gr.setCamera(cam), true)
expect_eq(gr.hasViewmode(VM_FREECAMERA), true, "a set camera is the free camera")
expect_eq(gr.getCurrentCamera().Name, "Pass")
expect_eq(gr.getCurrentCamera(true).Name, "Pass", "the free camera is the current one either way")
expect_eq(gr.hasViewmode(VM_INTERNAL), false)
expect_eq(gr.setCamera(), nil)
expect_eq(gr.hasViewmode(VM_FREECAMERA), false, "no argument resets the view")
expect_eq(gr.getCurrentCamera().Name, "Pass", "the module keeps the last camera as current")
expect_eq(gr.hasViewmode(VM_INTERNAL), true, "the cockpit again")
expect_eq(gr.hasViewmode(VM_EXTERNAL_CAMERA_LOCKED), false)
expect_eq(gr.hasViewmode(VM_EXTERNAL_CAMERA_LOCKED), false, "the deprecation warns once")
expect_eq(gr.hasViewmode(ALPHABLEND_FILTER), false)
expect_eq(reported("Attempted to use hasViewmode with an invalid enumeration! Only VM_* enumerations are allowed!"), 1)

-- Screen queries and the eye.
check(gr.getScreenWidth() > 0 and gr.getScreenHeight() > 0, "the screen has a size")
check(gr.getCenterWidth() <= gr.getScreenWidth())
expect_eq(gr.getCenterOffsetX() >= 0, true)
expect_eq(gr.isVR(), false)
expect_eq(type(gr.isMenuStretched()), "boolean")
check(gr.getEyeFOV() > 0, "the eye sees")
expect_eq(gr.getEyeFOV(false), gr.getEyeFOV(true), "the flag does not change the field of view")
check(gr.getEyePosition() ~= nil and gr.getEyeOrientation() ~= nil)

-- Orientations: assigned at once (on a camera without a host, whose frame is the world's).
long.Orientation = ba.createOrientation(0, 0, 1.5)
check(math.abs(long.Orientation.h - 1.5) < 1e-3, "an assigned orientation reads back")
expect_eq(long:setOrientation(ba.createOrientation(0, 0, 0.5)), true)
check(math.abs(long.Orientation.h - 0.5) < 1e-3, "without times the camera turns at once")

-- A camera moving over time: the position read follows the game clock; assigning a field of view
-- during a zoom ends the zoom.
local start_z = cam.Position.z
local zoom_start = cam.FOV
return function()
	check(cam.Position.z > start_z, "the camera moves towards its end point")
	check(cam.Position.z < 103, "and is not there yet")
	check(cam.FOV > zoom_start, "the zoom is under way")
	cam.FOV = 0.3
	return function()
		check(math.abs(cam.FOV - 0.3) < 1e-5, "an assigned field of view stays")
	end
end
