-- While a script listens to "On Object Render", models go into the scene being built: from the
-- hook they are queued, from anywhere else there is no scene to queue into.
local s = ships["Alpha 2"]
local model = gr.loadModel("demo_lance.qmf")
local turned = ba.createOrientation(0, 0, 0)
local in_hook = {}
engine.addHook("On Object Render", function()
	if #in_hook < 3 then
		in_hook[#in_hook + 1] = gr.drawModel(model, s.Position, turned)
		in_hook[#in_hook + 1] = gr.drawModelOOR(model, s.Position, turned)
	end
end)

return function()
	expect_eq(gr.drawModel(model, s.Position, turned), 4, "no scene outside the hook")
	expect_eq(gr.drawModelOOR(model, s.Position, turned), 4, "no scene outside the hook")
	return function()
		check(#in_hook > 0, "the hook ran")
		expect_eq(in_hook[1], 0, "queued from the hook")
		expect_eq(in_hook[2], 0, "queued from the hook")
	end
end
