-- The HUD configuration screen: the engine draws the gauge preview into the preview box; the
-- gauge list beside it turns a gauge on or off, as does a click on the gauge in the preview.
local hc = ui.HudConfig

local KEY_ESCAPE = 81
local ROWS_PER_COLUMN = 32

demoui_hud = {}
local closed = false
local listed = 0
local hot = nil

local width = gr.getScreenWidth()
local height = gr.getScreenHeight()
-- The preview box's place on the screen, as the style sheet sets it.
local px, py = math.floor(width * 0.02), math.floor(height * 0.06)
local pw, ph = math.floor(width * 0.56), math.floor(height * 0.56)
hc.initHudConfig(px, py, pw, ph)
ba.print("DEMO-UI: HUD configuration document shown\n")

local function row_text(gauge)
	return gauge.Name .. (gauge.ShowGaugeFlag and "" or " (off)")
end

local function show_rows()
	local box = document:GetElementById("gauges")
	box.inner_rml = ""
	listed = #hc.GaugeConfigs
	for i = 1, listed do
		local gauge = hc.GaugeConfigs[i]
		local row = document:CreateElement("div")
		row.id = "gauge_" .. i
		row:SetClass("gauge", true)
		row:SetClass("hidden", not gauge.ShowGaugeFlag)
		row.style.left = (math.floor((i - 1) / ROWS_PER_COLUMN) * 50) .. "%"
		row.style.top = (((i - 1) % ROWS_PER_COLUMN) * 12) .. "px"
		row.inner_rml = row_text(gauge)
		row:AddEventListener("click", function() demoui_hud.toggle(i) end)
		box:AppendChild(row)
	end
	document:GetElementById("hud_name").inner_rml = hc.getCurrentHudName()
end

function demoui_hud.toggle(i)
	local gauge = hc.GaugeConfigs[i]
	if gauge == nil or gauge.Name == "" then
		return
	end
	gauge.ShowGaugeFlag = not gauge.ShowGaugeFlag
	ba.print("DEMO-UI: gauge " .. gauge.Name .. (gauge.ShowGaugeFlag and " shown\n" or " hidden\n"))
	local row = document:GetElementById("gauge_" .. i)
	if row ~= nil then
		row:SetClass("hidden", not gauge.ShowGaugeFlag)
		row.inner_rml = row_text(gauge)
	end
end

function demoui_hud.preview_click()
	if hot == nil then
		return
	end
	for i = 1, #hc.GaugeConfigs do
		if hc.GaugeConfigs[i].Name == hot.Name then
			demoui_hud.toggle(i)
			return
		end
	end
end

function demoui_hud.cycle(next)
	if next then
		hc.selectNextHud()
	else
		hc.selectPrevHud()
	end
	listed = -1
end

function demoui_hud.defaults()
	hc.setToDefault()
	listed = -1
end

function demoui_hud.leave(keep)
	if closed then
		return
	end
	closed = true
	hc.closeHudConfig(keep)
	ba.print(keep and "DEMO-UI: HUD configuration kept\n" or "DEMO-UI: HUD configuration discarded\n")
	ba.postGameEvent(ba.GameEvents["GS_EVENT_PREVIOUS_STATE"])
end

function demoui_hud.key(event)
	if tonumber(event.parameters.key_identifier) == KEY_ESCAPE then
		demoui_hud.leave(false)
	end
end

demoui_config.on_frame = function()
	if closed then
		return
	end
	local g = hc.drawHudConfig(io.getMouseX(), io.getMouseY())
	hot = (g ~= nil and g.Name ~= "") and g or nil
	-- The list exists once a preview has been drawn, and again after a change of HUD.
	if listed ~= #hc.GaugeConfigs then
		show_rows()
	end
end

demoui_config.on_close = function()
	if not closed then
		closed = true
		hc.closeHudConfig(false)
	end
end
