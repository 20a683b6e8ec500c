-- The single-player pause: the library pauses the sounds and sets the pause flag; Resume, Escape
-- or the Pause key lift it and go back to the mission.
local pause = ui.PauseScreen

local KEY_ESCAPE = 81
local KEY_PAUSE = 73

pause.initPause()
ba.print("DEMO-UI: pause document shown\n")

local function resume()
	if pause.isPaused then
		pause.closePause()
		ba.print("DEMO-UI: pause lifted\n")
		ba.postGameEvent(ba.GameEvents["GS_EVENT_PREVIOUS_STATE"])
	end
end

-- Document code runs in the document's own environment; event code reaches it through these.
demoui_pause_resume = resume
function demoui_pause_key(event)
	local key = tonumber(event.parameters.key_identifier)
	if key == KEY_ESCAPE or key == KEY_PAUSE then
		resume()
	end
end

-- Left some other way (the mission ended): the pause is lifted all the same.
demoui_config.on_close = function()
	if pause.isPaused then
		pause.closePause()
	end
end
