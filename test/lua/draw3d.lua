-- expect-warning: Can't open model file <no_such_model.qmf>
-- 3D members outside the engine's frame: rays through screen points, models, lines and spheres,
-- targeting marks and post-processing effects.
local s = ships["Alpha 1"]

-- Rays: the unit point, 100 m along the same ray, and back to one metre when normalised.
local unit = gr.getVectorFromCoords(100, 100)
local far = gr.getVectorFromCoords(100, 100, 100)
local near = gr.getVectorFromCoords(100, 100, 100, true)
check(math.abs((far - unit):getMagnitude() - 99) < 0.01, "100 m along the ray")
check((near - unit):getMagnitude() < 0.001, "normalised, one metre out again")
local centre = gr.getVectorFromCoords()
check((centre - unit):getMagnitude() > 0.01, "the centre's ray is another")

-- Models: drawn from a frame of their own; refusals by their codes.
local model = tb.ShipClasses["Dart"].Model
local ahead = gr.getVectorFromCoords(100, 100, 200)
local turned = ba.createOrientation(0, 0, 0)
expect_eq(gr.drawModel(model, ahead, turned), 0, "drawn")
expect_eq(gr.drawModelOOR(model, ahead, turned), 0, "drawn into the current frame")
expect_eq(gr.drawModelOOR(model, ahead, turned, 0), 0, "with default flags")
local bad = gr.loadModel("")
check(not bad:isValid(), "an empty name loads nothing")
expect_eq(gr.drawModel(bad, ahead, turned), 3, "no such model")
expect_eq(gr.drawModelOOR(bad, ahead, turned), 3, "no such model")
expect_eq(gr.drawModel(nil, ahead, turned), 1, "arguments that do not read")
-- A name that does not load is a warning and an invalid handle, never the end of the program.
check(not gr.loadModel("no_such_model.qmf"):isValid(), "a missing model file")
local again = gr.loadModel("DEMO_DART.qmf")
check(again:isValid(), "a loaded model is reused, whatever the case of its name")
expect_eq(again.Filename, model.Filename)

-- Freeing every model under a live mission is refused.
gr.freeAllModels()
expect_eq(reported("freeAllModels can not be used while a mission is loaded!"), 1)
check(model:isValid(), "the models stay")
expect_eq(gr.drawModel(model, ahead, turned), 0, "and still draw")

-- Lines of no thickness: reported once in the run, then dropped without a word.
local line_text = "At least one end of a 3D line must be greater than zero!"
gr.draw3dLine(unit, far, true, -1, -1)
gr.draw3dLine(unit, far, true, 0, 0)
expect_eq(reported(line_text), 1, "the warning comes once")
gr.draw3dLine(unit, far, true, 0, 2)
gr.draw3dLine(unit, far)
expect_eq(reported(line_text), 1, "a line that widens from nothing is fine")

-- Spheres say true in front of the viewer and behind.
expect_eq(gr.drawSphere(5, ahead), true)
expect_eq(gr.drawSphere(5, unit + (unit - far)), true, "behind the viewer")
expect_eq(gr.drawSphere(), true)

-- Targeting marks: the padding widens the bound; marks of on-screen things stay on the screen.
local boxed = 0
for name, ship in pairs(ships) do
	local l, t, r, b = gr.drawTargetingBrackets(ship, false, 0)
	local pl, pt, pr, pb = gr.drawTargetingBrackets(ship, false)
	if l ~= nil then
		boxed = boxed + 1
		expect_eq(pl, l - 5, name)
		expect_eq(pt, t - 5, name)
		expect_eq(pr, r + 5, name)
		expect_eq(pb, b + 5, name)
		check(r >= l and b >= t, name .. " has a proper box")
	end
	local x, y = gr.drawOffscreenIndicator(ship)
	if x ~= nil then
		check(x >= 0 and y >= 0, name .. "'s indicator is on the screen")
	end
	local engine = ship["engine"]
	if engine ~= nil and engine:isValid() then
		local sl, st, sr, sb = gr.drawSubsystemTargetingBrackets(engine, false)
		if sl ~= nil then
			-- The floor is 24 units of the HUD's base screen: fewer pixels on a smaller screen.
			local floor = 24 * math.min(1, gr.getScreenHeight() / 480)
			check(sr - sl >= floor and sb - st >= floor, name .. "'s engine brackets are at least 24 HUD units")
		end
	end
end
check(boxed > 0, "some ship of the wing is in view")
expect_eq(gr.drawTargetingBrackets(nil), nil, "no object")

-- Post-processing effects: the table's and light shafts last.
local n = #gr.PostEffects
check(n >= 1)
expect_eq(gr.PostEffects[n], "lightshafts")
expect_eq(gr.PostEffects[0], "")
expect_eq(gr.PostEffects[n + 1], "")
expect_eq(gr.setPostEffect("lightshafts", 50), true)
expect_eq(gr.setPostEffect(gr.PostEffects[1], -1), false, "a negative value is refused")
expect_eq(gr.setPostEffect(gr.PostEffects[1], 10, 2.0, -1.0, 0.5), true)
expect_eq(gr.setPostEffect("no such effect", 10), true, "an unknown name changes nothing")
expect_eq(gr.resetPostEffects(), true)
gr.flashScreen(0, 0, 0)
gr.flashScreenAlpha(0, 0, 0, 128)
gr.flashScreen(gr.createColor(40, 0, 0))
