-- The controls screen: one tab of actions with their two bindings; a click on an action waits for
-- the next input and binds it as the action's first binding. Accepting bindings that match no
-- preset saves them as a preset of their own first.
local cc = ui.ControlConfig

local KEY_ESCAPE = 81
local PRESET_NAME = "demoui"

demoui_cc = {}
local closed = false
local tab = 0
local binding = nil
local searching = false
local selected = nil
local shown = false

cc.initControlConfig()
ba.print("DEMO-UI: control configuration document shown\n")

local function status(text)
	document:GetElementById("status").inner_rml = text
end

local function row_text(control)
	local b = control.Bindings
	return control.Name .. ": " .. b[1] .. " / " .. b[2]
end

local function refresh_row(i)
	local row = document:GetElementById("control_" .. i)
	if row ~= nil then
		local control = cc.ControlConfigs[i]
		row.inner_rml = row_text(control)
		row:SetClass("conflict", control.Conflicted ~= nil)
		row:SetClass("selected", i == selected)
	end
end

local function refresh_all()
	for i = 1, #cc.ControlConfigs do
		refresh_row(i)
	end
end

function demoui_cc.show_tab(t)
	tab = t
	for k = 0, 3 do
		document:GetElementById("tab_" .. k):SetClass("current", k == t)
	end
	local box = document:GetElementById("controls")
	box.inner_rml = ""
	local shown = 0
	for i = 1, #cc.ControlConfigs do
		local control = cc.ControlConfigs[i]
		if control.Tab == t and not control.Disabled then
			local row = document:CreateElement("div")
			row.id = "control_" .. i
			row:SetClass("control", true)
			row.style.top = (shown * 10) .. "px"
			row:AddEventListener("click", function() demoui_cc.bind(i) end)
			box:AppendChild(row)
			shown = shown + 1
			refresh_row(i)
		end
	end
end

-- The engine reads the key itself while a binding or a search waits, so the document lets go of
-- the input until it has one.
function demoui_cc.bind(i)
	if binding ~= nil or searching then
		return
	end
	binding = i
	selected = i
	refresh_row(i)
	status("Press the input for " .. cc.ControlConfigs[i].Name)
	ui.disableInput()
end

function demoui_cc.search()
	if binding ~= nil or searching then
		return
	end
	searching = true
	status("Press an input to find its control")
	ui.disableInput()
end

function demoui_cc.undo()
	cc.undoLastChange()
	refresh_all()
end

function demoui_cc.reset()
	cc.resetToPreset()
	refresh_all()
end

function demoui_cc.clear_all()
	cc.clearAll()
	refresh_all()
end

local function leave()
	closed = true
	ba.postGameEvent(ba.GameEvents["GS_EVENT_PREVIOUS_STATE"])
end

function demoui_cc.accept()
	if closed then
		return
	end
	local accepted = cc.acceptBinding()
	if not accepted and cc.getCurrentPreset() == nil and cc.createPreset(PRESET_NAME, true) then
		accepted = cc.acceptBinding()
	end
	if not accepted then
		status("Conflicting bindings: clear them first")
		return
	end
	ba.print("DEMO-UI: controls accepted as " .. tostring(cc.getCurrentPreset()) .. "\n")
	cc.closeControlConfig()
	leave()
end

function demoui_cc.cancel()
	if closed then
		return
	end
	cc.cancelBinding()
	cc.closeControlConfig()
	ba.print("DEMO-UI: controls cancelled\n")
	leave()
end

function demoui_cc.key(event)
	if tonumber(event.parameters.key_identifier) == KEY_ESCAPE then
		demoui_cc.cancel()
	end
end

demoui_config.on_frame = function()
	if closed then
		return
	end
	-- The script runs as the document's head is read, before its body exists.
	if not shown then
		shown = true
		demoui_cc.show_tab(0)
	end
	if binding ~= nil then
		local control = cc.ControlConfigs[binding]
		local done = control:detectKeypress(2)
		if done ~= 0 then
			ui.enableInput(demoui_config.context)
			if done == 1 then
				ba.print("DEMO-UI: " .. control.Name .. " bound to " .. control.Bindings[1] .. "\n")
				status("")
			else
				status("That input cannot be bound")
			end
			binding = nil
			refresh_all()
		end
	elseif searching then
		local found = cc.searchBinds()
		if found ~= 0 then
			ui.enableInput(demoui_config.context)
			searching = false
			if found > 0 then
				selected = found
				demoui_cc.show_tab(cc.ControlConfigs[found].Tab)
				status("Found " .. cc.ControlConfigs[found].Name)
			else
				status("")
			end
		end
	end
end

demoui_config.on_close = function()
	if not closed then
		closed = true
		cc.cancelBinding()
		cc.closeControlConfig()
	end
end
