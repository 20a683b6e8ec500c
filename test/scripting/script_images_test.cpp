// The image members of the Graphics library on the OpenGL ES renderer: drawing into a texture and
// capturing it as a PNG, textures drawn back onto the screen, and a streamed animation stepped by
// its frame delays, each seen as pixels read back from the offscreen context.

#include "graphics/opengl/gl_fixture.h"

#include "bmpman/image_writers.h"
#include "cutscene/movie_writer.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "osapi/dialogs.h"
#include "pngutils/pngutils.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/api/objs/declared_types.h"
#include "scripting/scripting.h"
#include "vantor2/vantor2.h"

#include <lua.hpp>

#include <chrono>
#include <fstream>
#include <thread>
#include <string>
#include <vector>

namespace {

using gltest::GlRenderer;

enum class hue { red, green, blue };
// Within a tolerance: llvmpipe may blend an edge.
bool shows(unsigned r, unsigned g, unsigned b, hue h)
{
	switch (h) {
	case hue::red:
		return r >= 0xC0 && g < 0x40 && b < 0x40;
	case hue::green:
		return g >= 0xC0 && r < 0x40 && b < 0x40;
	default:
		return b >= 0xC0 && r < 0x40 && g < 0x40;
	}
}
bool shows(unsigned px, hue h)
{
	return shows(px >> 16, (px >> 8) & 0xFFu, px & 0xFFu, h);
}

class ScriptImages : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		os::dialogs::set_lua_error_recorder(&errors);
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		flFrametime = 0.0f;
		GlRenderer::TearDown();
	}
	bool begin(bool with_files = false)
	{
		if (!start(320, 240, with_files)) {
			return false;
		}
		Script_system.Clear();
		scripting::api::lua_ResizeMode = GR_RESIZE_NONE;
		return Script_system.GetLuaSession() != nullptr;
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// With the debug log written, as outside tests.
	bool run_logged(const std::string& code)
	{
		const bool saved = running_unittests;
		running_unittests = false;
		const bool ok = run(code);
		running_unittests = saved;
		return ok;
	}
	int num(const std::string& expr)
	{
		int out = -12345;
		Script_system.EvalStringWithReturn(expr.c_str(), "|i", &out);
		return out;
	}
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	void put(const std::string& relative, const std::vector<uint8_t>& bytes)
	{
		std::ofstream out(folder.file(relative), std::ios::binary);
		out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
	}

	// A timespan value of that many nanoseconds as the Lua global of that name.
	static void set_timespan(const char* name, long ns)
	{
		lua_State* L = Script_system.GetLuaSession();
		scripting::ade_set_args(L, "o", scripting::api::l_TimeSpan.Set(ns));
		lua_setglobal(L, name);
	}

	std::vector<std::string> errors;
};

// A PNG data text decoded: B G R A rows, top row first.
struct decoded {
	int w = 0, h = 0;
	std::vector<ubyte> bgra;
	bool at(int x, int y, hue h) const
	{
		const ubyte* p = &bgra[(static_cast<size_t>(y) * w + x) * 4];
		return shows(p[2], p[1], p[0], h);
	}
};
bool decode_blob(const std::string& blob, decoded& out)
{
	const std::string prefix = "data:image/png;base64,";
	if (blob.rfind(prefix, 0) != 0) {
		return false;
	}
	const std::string b64 = blob.substr(prefix.size());
	int bpp = 0;
	if (png_read_header(b64, &out.w, &out.h, &bpp) != PNG_ERROR_NONE || out.w <= 0 || out.h <= 0) {
		return false;
	}
	out.bgra.assign(static_cast<size_t>(out.w) * out.h * 4, 0);
	return png_read_bitmap(b64, out.bgra.data(), &bpp, out.bgra.size()) == PNG_ERROR_NONE;
}

TEST_F(ScriptImages, ATextureTargetIsDrawnIntoCapturedAndDrawnBack)
{
	ASSERT_TRUE(begin());
	ASSERT_TRUE(run("tex = gr.createTexture(256, 128) ok = gr.setTarget(tex)"));
	EXPECT_EQ(str("ok"), "true");
	EXPECT_EQ(num("gr.getScreenWidth()"), 256);
	EXPECT_EQ(num("gr.getScreenHeight()"), 128);
	EXPECT_EQ(num("gr.getCenterOffsetX()"), 0);
	ASSERT_TRUE(run("gr.clearScreen(255, 0, 0, 255) gr.setColor(0, 255, 0, 255) gr.drawRectangle(10, 10, 20, 20) "
	                "blob = gr.screenToBlob()"));
	decoded png;
	ASSERT_TRUE(decode_blob(str("blob"), png)) << str("blob").substr(0, 40);
	EXPECT_EQ(png.w, 256);
	EXPECT_EQ(png.h, 128);
	EXPECT_TRUE(png.at(2, 2, hue::red));
	EXPECT_TRUE(png.at(15, 15, hue::green));
	EXPECT_TRUE(png.at(15, 100, hue::red)) << "the capture's top row is the target's top row";

	// Back on the screen, the texture drawn whole and, through UVs, its top-left quarter stretched.
	ASSERT_TRUE(run("gr.setTarget() gr.clearScreen(0, 0, 0, 255) "
	                "a = gr.drawImage(tex, 0, 0, 256, 128) "
	                "b = gr.drawImage(tex, 0, 130, 256, 230, 0, 0, 0.25, 0.5)"));
	EXPECT_EQ(str("a"), "true");
	EXPECT_EQ(str("b"), "true");
	EXPECT_EQ(num("gr.getScreenWidth()"), 320);
	EXPECT_TRUE(shows(pixel(2, 2), hue::red));
	EXPECT_TRUE(shows(pixel(15, 15), hue::green));
	EXPECT_EQ(pixel(300, 50), 0u) << "nothing drawn past the rectangle";
	// The quarter is 64 x 64 texels over 256 x 100 pixels: the green square spans x 40..80.
	EXPECT_TRUE(shows(pixel(60, 130 + 23), hue::green));
	EXPECT_TRUE(shows(pixel(120, 130 + 23), hue::red));
	// Centred: a 20 x 20 copy about (200, 200) covers 190..210.
	ASSERT_TRUE(run("gr.drawImageCentered(tex, 200, 200, 20, 20)"));
	EXPECT_TRUE(shows(pixel(191, 191), hue::red));
	EXPECT_EQ(pixel(260, 200), 0u);
	EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptImages, TheRenderTargetPropertyAndRefusedTargets)
{
	std::filesystem::create_directories(folder.file("data/maps"));
	put("data/maps/plain.png", imgtest::png(imgtest::image::solid(8, 4, 0xFFFFFFFFu)));
	ASSERT_TRUE(begin(true));
	ASSERT_TRUE(run("t = gr.createTexture(64, 32, TEXTURE_STATIC) gr.CurrentRenderTarget = t"));
	EXPECT_EQ(num("gr.getScreenWidth()"), 64);
	EXPECT_EQ(str("gr.CurrentRenderTarget == t"), "true");
	ASSERT_TRUE(run("gr.CurrentRenderTarget = nil"));
	EXPECT_EQ(num("gr.getScreenWidth()"), 320);
	EXPECT_EQ(str("gr.CurrentRenderTarget:isValid()"), "false");
	// Sizes no render target can have make none.
	for (const char* size : {"0, 0", "-1, 8", "8, -1", "8, 0"}) {
		EXPECT_EQ(str(std::string("gr.createTexture(") + size + "):isValid()"), "false") << size;
	}
	EXPECT_EQ(num("gr.getScreenWidth()"), 320);
	// A loaded image is not a target: refused, logged, and the screen stays.
	ASSERT_TRUE(run_logged("plain = gr.loadTexture('plain') refused = gr.setTarget(plain)"));
	ASSERT_EQ(str("plain:isValid()"), "true");
	EXPECT_EQ(str("refused"), "false");
	EXPECT_EQ(num("gr.getScreenWidth()"), 320);
	EXPECT_TRUE(logged("Trying to set invalid bitmap (handle: ")) << log();
	EXPECT_EQ(num("gr.getImageWidth('plain')"), 8);
	EXPECT_EQ(num("gr.getImageHeight('plain')"), 4);
	EXPECT_EQ(num("gr.getImageWidth('no such image')"), 0);
	EXPECT_EQ(str("gr.drawImage('no such image')"), "false");
	// By name: the unscaled size at the origin, or stretched to the corners given.
	ASSERT_TRUE(run("gr.clearScreen(0, 0, 0, 255) gr.drawImage('plain') gr.drawImage('plain', 100, 100, 200, 150)"));
	EXPECT_EQ(pixel(6, 2), 0xFFFFFFu);
	EXPECT_EQ(pixel(10, 2), 0x000000u);
	EXPECT_EQ(pixel(190, 140), 0xFFFFFFu);
	EXPECT_EQ(pixel(205, 140), 0x000000u);
}

TEST_F(ScriptImages, AStreamedAnimationStepsByItsFrameDelaysAndDraws)
{
	std::vector<imgtest::apng_frame> frames(3);
	const uint32_t colours[] = {0xFF0000FFu, 0x00FF00FFu, 0x0000FFFFu};
	for (size_t i = 0; i < frames.size(); ++i) {
		frames[i].img = imgtest::image::solid(4, 4, colours[i]);
		frames[i].delay_num = static_cast<uint16_t>(i + 1);
	}
	std::filesystem::create_directories(folder.file("data/maps"));
	put("data/maps/anim.png", imgtest::apng(4, 4, frames));
	ASSERT_TRUE(begin(true));
	ASSERT_TRUE(run_logged("a = gr.loadStreamingAnim('anim.png', true)"));
	ASSERT_EQ(str("a:isValid()"), "true");
	EXPECT_EQ(str("a:getFilename()"), "anim") << "stored without its extension";
	EXPECT_TRUE(logged("Someone passed an extension to streaminganim_h for file 'anim.png'")) << log();
	EXPECT_EQ(num("a:getFrameCount()"), 3);

	// Frames show from 0, 100 and 300 ms; each process call moves on by one frame time.
	struct step {
		float frametime;
		int frame;
		hue colour;
	};
	const step steps[] = {{0.0f, 1, hue::red},   {0.05f, 1, hue::red},  {0.06f, 2, hue::green},
	                      {0.15f, 2, hue::green}, {0.1f, 3, hue::blue}, {0.2f, 3, hue::blue}};
	float t = 0.0f;
	for (const auto& s : steps) {
		t += s.frametime;
		SCOPED_TRACE("at " + std::to_string(t) + " s");
		flFrametime = s.frametime;
		gr_clear();
		ASSERT_TRUE(run("drawn = a:process(20, 20, 60, 60)"));
		EXPECT_EQ(str("drawn"), "true");
		EXPECT_EQ(num("a:getFrameIndex()"), s.frame);
		EXPECT_TRUE(shows(pixel(40, 40), s.colour)) << std::hex << pixel(40, 40);
	}
	// Not drawn, but advanced.
	gr_clear();
	flFrametime = 0.1f;
	ASSERT_TRUE(run("a:process(20, 20, 60, 60, 0, 0, 1, 1, 1, false)"));
	EXPECT_FALSE(shows(pixel(40, 40), hue::blue));
	EXPECT_FALSE(shows(pixel(40, 40), hue::red));
	ASSERT_TRUE(run("a.Reverse = true"));
	EXPECT_EQ(str("a.Reverse"), "true");
	ASSERT_TRUE(run("a:reset() a:unload()"));
	EXPECT_EQ(str("a:isValid()"), "false");
	EXPECT_EQ(str("a:getWidth()"), "nil");
}

TEST_F(ScriptImages, AGrayscaleAnimationIsTintedAndReverseCountsTheTimePlayed)
{
	std::vector<imgtest::apng_frame> frames(2);
	for (auto& f : frames) {
		f.img = imgtest::image::solid(4, 4, 0xFFFFFFFFu);
	}
	std::filesystem::create_directories(folder.file("data/maps"));
	put("data/maps/grey.png", imgtest::apng(4, 4, frames));
	ASSERT_TRUE(begin(true));
	ASSERT_TRUE(run("g = gr.loadStreamingAnim('grey', true, false, false, true, true)"));
	ASSERT_EQ(str("g:isValid()"), "true");
	EXPECT_EQ(str("g.Grayscale"), "true");
	flFrametime = 0.0f;
	gr_clear();
	// Twice the animation's width and height: drawn through a halved screen scale.
	// Tinted with the engine's current colour, as the HUD draws.
	color green;
	gr_init_alphacolor(&green, 0, 255, 0, 255);
	gr_set_color_fast(&green);
	ASSERT_TRUE(run("drawn = g:process(20, 20, 28, 28)"));
	EXPECT_EQ(str("drawn"), "true");
	EXPECT_TRUE(shows(pixel(26, 26), hue::green)) << std::hex << pixel(26, 26);
	EXPECT_EQ(pixel(31, 26), 0u) << "no wider than asked";
	EXPECT_EQ(pixel(18, 18), 0u);
	// Corners before the start would need a screen of negative size: nothing is drawn.
	gr_clear();
	ASSERT_TRUE(run("drawn = g:process(20, 20, 10, 10)"));
	EXPECT_EQ(str("drawn"), "true");
	EXPECT_EQ(pixel(15, 15), 0u);
	EXPECT_EQ(pixel(22, 22), 0u);

	flFrametime = 0.05f;
	ASSERT_TRUE(run("g:process(0, 0, 8, 8, 0, 0, 1, 1, 1, false)"));
	EXPECT_EQ(str("string.format('%.2f', g:timeLeft())"), "0.15");
	ASSERT_TRUE(run("g.Reverse = true"));
	EXPECT_EQ(str("string.format('%.2f', g:timeLeft())"), "0.05") << "in reverse, the time already played";
}

TEST_F(ScriptImages, AMovieIsStepped_DrawnAtItsSizeOrStretched_AndEnds)
{
	movie_test::MovieSpec spec;
	spec.width = 64;
	spec.height = 48;
	spec.fps = 10;
	spec.frames = 10;
	spec.audio = false;
	const std::vector<uint8_t> movie = movie_test::make_movie(spec);
	ASSERT_FALSE(movie.empty()) << "the media library has its encoders";
	std::filesystem::create_directories(folder.file("data/movies"));
	put("data/movies/clip.webm", movie);
	ASSERT_TRUE(begin(true));
	ASSERT_TRUE(run("m = gr.openMovie('clip')"));
	ASSERT_EQ(str("m:isValid()"), "true");
	EXPECT_EQ(num("m.Width"), 64);
	EXPECT_EQ(num("m.Height"), 48);
	EXPECT_EQ(str("string.format('%.1f', m.Duration)"), "1.0");
	ASSERT_TRUE(run("m.Width = 5"));
	EXPECT_EQ(errors.size(), 1u) << "Tried to modify read-only member!";
	EXPECT_EQ(num("m.Width"), 64);

	// The decoder buffers on its own thread; until it has, updates keep the clock where it is.
	set_timespan("none", 0);
	const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
	while (str("m:isPlaybackReady()") != "true" && std::chrono::steady_clock::now() < give_up) {
		ASSERT_TRUE(run("assert(m:update(none))"));
		std::this_thread::yield();
	}
	ASSERT_EQ(str("m:isPlaybackReady()"), "true");
	set_timespan("step", 100000000L);
	ASSERT_TRUE(run("m:update(step)"));
	gr_clear();
	ASSERT_TRUE(run("m:drawMovie(0, 0) m:drawMovie(100, 100, 228, 196)"));
	// The picture's left half is darker than its right half.
	const unsigned left = pixel(10, 24) & 0xFFu, right = pixel(54, 24) & 0xFFu;
	EXPECT_GT(right, left + 60) << std::hex << pixel(10, 24) << " " << pixel(54, 24);
	EXPECT_GT(left, 20u) << "the movie's own size at the origin";
	EXPECT_EQ(pixel(70, 24), 0u);
	EXPECT_GT(pixel(220, 148) & 0xFFu, (pixel(110, 148) & 0xFFu) + 60) << "stretched to the corners given";
	EXPECT_EQ(pixel(235, 148), 0u);

	// 100 ms a step: a one-second movie has nothing left after about ten.
	int steps = 0;
	while (str("m:update(step)") == "true" && steps < 40) {
		++steps;
		std::this_thread::yield();
	}
	EXPECT_GE(steps, 7);
	EXPECT_LE(steps, 20);
	ASSERT_TRUE(run("m:stop()"));
	EXPECT_EQ(str("m:isValid()"), "true") << "a stopped player stays valid";
	EXPECT_EQ(str("gr.openMovie('none such'):isValid()"), "false");
	EXPECT_EQ(num("gr.openMovie('none such').Width"), -1);
}

} // namespace

