-- expect-log: Trying to set invalid bitmap (handle:
-- Textures made to draw into, the switch between them and the screen, captures and image draws.
local screen_w = gr.getScreenWidth()
local tex = gr.createTexture(256, 128)
check(tex:isValid(), "a render target is made")
expect_eq(gr.setTarget(tex), true)
expect_eq(gr.getScreenWidth(), 256, "the screen queries describe the target")
expect_eq(gr.getScreenHeight(), 128)
expect_eq(gr.getCenterOffsetX(), 0)
check(gr.CurrentRenderTarget == tex, "the property names the target")
gr.clearScreen(255, 0, 0, 255)
gr.setColor(0, 255, 0, 255)
gr.drawRectangle(10, 10, 20, 20)
local blob = gr.screenToBlob()
expect_eq(blob:sub(1, 22), "data:image/png;base64,", "a capture is a PNG data text")
check(#blob > 40, "with a picture in it")
expect_eq(gr.drawImage(tex, 0, 0, 32, 32), true, "a texture draws")
expect_eq(gr.drawImageCentered(tex, 64, 64, 21, 21), true)
expect_eq(gr.setTarget(), true)
expect_eq(gr.getScreenWidth(), screen_w, "back on the screen")
expect_eq(gr.CurrentRenderTarget:isValid(), false, "the screen is no texture")

-- Assigning to the property; nil goes back to the screen.
local static = gr.createTexture(64, 64, TEXTURE_STATIC)
gr.CurrentRenderTarget = static
expect_eq(gr.getScreenWidth(), 64)
gr.CurrentRenderTarget = nil
expect_eq(gr.getScreenWidth(), screen_w)
expect_eq(gr.CurrentRenderTarget:isValid(), false)
local default = gr.createTexture()
gr.setTarget(default)
expect_eq(gr.getScreenWidth(), 512, "the default size is 512 by 512")
expect_eq(gr.getScreenHeight(), 512)
gr.setTarget()

-- A loaded image is no render target: refused, and the screen stays.
local name = "demo_planet"
local loaded = gr.loadTexture(name)
if loaded:isValid() then
	expect_eq(gr.setTarget(loaded), false, "a plain image cannot be drawn into")
	expect_eq(gr.getScreenWidth(), screen_w)
	check(gr.getImageWidth(name) > 0, "an image's width")
	check(gr.getImageHeight(name) > 0, "and height")
	expect_eq(gr.drawImage(name, 10, 10, 110, 60), true, "an image draws by name")
	expect_eq(gr.drawImage(name, 0, 0, 2147483647), true, "the largest number means no corner")
	expect_eq(gr.drawMonochromeImage(loaded, 0, 0), true)
	check(gr.loadTexture(name, true):isValid(), "a still image loads when an animation was asked for")
else
	check(false, "the demo has an image named " .. name)
end
expect_eq(gr.drawImage("no image has this name"), false, "a missing image draws nothing")
expect_eq(gr.loadTexture("no image has this name"):isValid(), false)
expect_eq(gr.getImageWidth("no image has this name"), 0)
expect_eq(gr.openMovie("no movie has this name"):isValid(), false)
