-- The Controls library and control-info handle in flight: key bindings by name, the mouse
-- headless, and the player's control records that the next frame's control reading replaces.
expect_eq(#io.Keybinding, 141)
local fire = io.Keybinding["FIRE_PRIMARY"]
expect_eq(fire.Name, "FIRE_PRIMARY")
expect_eq(tostring(fire), "FIRE_PRIMARY")
check(fire:getInputName() ~= "", "the primary fire action is bound by default")
expect_eq(io.Keybinding["fire_primary"].Name, "")
expect_eq(select("#", io.Keybinding["NOPE"]:isLocked()), 0)
expect_eq(fire:isLocked(), false)

-- A continuous action's override runs every frame, pressed or not.
local overridden = 0
fire:registerHook(function() overridden = overridden + 1 return true end, true, true)

expect_eq(io.isMouseButtonDown(MOUSE_LEFT_BUTTON, MOUSE_RIGHT_BUTTON), false)
expect_eq(io.isMouseButtonDown(FLIGHTMODE_SHIPLOCKED), false)
expect_eq(io.mouseButtonDownCount(MOUSE_LEFT_BUTTON, false), io.mouseButtonDownCount(MOUSE_LEFT_BUTTON, false))
expect_eq(io.mouseButtonDownCount(FLIGHTMODE_SHIPLOCKED), -1)
expect_eq(io.forceMousePosition(-1, 0), false)
expect_eq(io.forceMousePosition(gr.getScreenWidth(), gr.getScreenHeight()), true)
expect_eq(io.updateTrackIR(), false)
expect_eq(io.getTrackIRPitch(), 0)
io.FlightCursorSensitivity = 1.5
expect_eq(io.FlightCursorSensitivity, 1.5)

local ci = ba.getControlInfo()
ci.Pitch = 2.5
expect_eq(ci.Pitch, 2.5)
ci.ForwardCruise = 0.5
expect_eq(ci.ForwardCruise, 0.5)
ci:clearLuaButtonInfo()
ci:useButtonControl(-1, "FIRE_PRIMARY")
local w0 = ci:getButtonInfo()
expect_eq(w0, 2 ^ 17)
expect_eq(ci:getButtonControlName(105), "TOGGLE_HUD_SHADOWS")
expect_eq(ci:getButtonControlNumber("TOGGLE_HUD_SHADOWS"), 132)
expect_eq(ci.AllButtonPolling, false)

return function()
	-- In the normal modes the frame's own input replaces what the script wrote.
	expect_eq(ci.Pitch ~= 2.5, true, "the player's own pitch replaced the script's")
	local words = ci:getButtonInfo()
	expect_eq(words, 0, "the player's own buttons replaced the script's")
	check(overridden >= 1, "the override ran in the frame between")
	ci.AllButtonPolling = true
	return function()
		local polled = select("#", ci:pollAllButtons())
		expect_eq(polled, 4)
		ci.AllButtonPolling = false
		expect_eq(select("#", ci:pollAllButtons()), 0)
		fire:registerHook(nil, false, true)
	end
end
