-- The HUD configuration screen run by a script in flight: the preview's gauge list and hot gauge,
-- HUD cycling, colour files saved and loaded, and the changes kept or discarded at the close.
local hc = ui.HudConfig
hc.initHudConfig(0, 0, 640, 480)

expect_eq(#hc.GaugeConfigs, 0, "the first preview builds the gauge list")
expect_eq(#hc.GaugeColorPresets, 3)
expect_eq(hc.GaugeColorPresets[1].Name, "Green")
for _, i in ipairs({0, 4}) do
	expect_eq(hc.GaugeColorPresets[i].Name, "", "colour preset " .. i)
end

expect_eq(hc.drawHudConfig(-50, -50).Name, "", "no gauge outside the preview")
local gauges = #hc.GaugeConfigs
check(gauges > 10, "the HUD's gauges are listed")
expect_eq(hc.GaugeConfigs[gauges + 1].Name, "")

-- Some gauge lies under some point of the preview.
local hot
for y = 10, 470, 20 do
	for x = 10, 630, 20 do
		local g = hc.drawHudConfig(x, y)
		if g.Name ~= "" then
			hot = g
			break
		end
	end
	if hot then break end
end
check(hot ~= nil, "a gauge under the mouse")

-- The demo lists no class HUD of its own: cycling stays on the default HUD, and the list is built
-- again after each change.
for _, step in ipairs({hc.selectNextHud, hc.selectPrevHud}) do
	expect_eq(hc.getCurrentHudName(), "Default Hud")
	step()
	expect_eq(#hc.GaugeConfigs, 0, "emptied by the change of HUD")
end
expect_eq(hc.getCurrentHudName(), "Default Hud")
hc.drawHudConfig()
expect_eq(#hc.GaugeConfigs, gauges, "listed again by the next preview")

-- Saving cuts the name to 28 characters and adds the extension.
local listed = #hc.GaugePresets
hc.saveToPreset(("a"):rep(40))
check(cf.fileExists(("a"):rep(28) .. ".hcf", "data/players", true), "28 a's and .hcf")
expect_eq(#hc.GaugePresets, listed + 1)
local found = false
for i = 1, #hc.GaugePresets do
	found = found or hc.GaugePresets[i].Name == ("a"):rep(28)
end
check(found, "the saved file is listed")
expect_eq(hc.GaugePresets[#hc.GaugePresets + 1].Name, "")

-- No file for names that would leave the players folder.
for _, bad in ipairs({"../evil", "sub/evil", "sub\\evil", "C:evil", "ev\1il", ".."}) do
	hc.saveToPreset(bad)
	hc.usePresetFile(bad)
end
expect_eq(#hc.GaugePresets, listed + 1)
expect_eq(cf.fileExists("evil.hcf", "data", true), false)
expect_eq(cf.fileExists("evil.hcf", "data/players", true), false)

-- A colour changed and discarded comes back as the opening's.
local g = hc.GaugeConfigs[1]
local before = g.CurrentColor
g.CurrentColor = gr.createColor(1, 2, 3, 255)
expect_eq(g.CurrentColor.Red, 1)
hc.closeHudConfig(false)
hc.initHudConfig(0, 0, 640, 480)
hc.drawHudConfig()
local again = hc.GaugeConfigs[1].CurrentColor
expect_eq(again.Red, before.Red)
expect_eq(again.Green, before.Green)

-- The saved file and the default file both load.
g = hc.GaugeConfigs[1]
g.CurrentColor = gr.createColor(9, 9, 9, 255)
hc.usePresetFile(("a"):rep(28))
expect_eq(hc.GaugeConfigs[1].CurrentColor.Red, before.Red)
hc.setToDefault()
hc.selectAllGauges(true)
hc.selectNoGauges()
hc.closeHudConfig(true)
expect_eq(#hc.GaugePresets, 0, "the file list lives while the screen is open")
