// The Graphics script library: 2D shapes and text drawn from Lua on the OpenGL ES renderer and read
// back by pixels, the script drawing context against the engine's own state, colours, the library
// settings, and the font handle.

#include "graphics/opengl/gl_fixture.h"

#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hudgauge.h"
#include "osapi/dialogs.h"
#include "scripting/api/libs/graphics.h"
#include "scripting/global_hooks.h"
#include "scripting/scripting.h"
#include "globalincs/systemvars.h"
#include "osapi/outwnd.h"
#include "vantor2/vantor2.h"
#include "graphics/fixed_font.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using gltest::GlRenderer;

// Pixels are packed as 0xRRGGBB with nothing above red, so the shift needs no mask: 0xC80000 gives
// 0xC8, or 200.
unsigned red_of(unsigned px)
{
	return px >> 16;
}
unsigned green_of(unsigned px)
{
	return (px >> 8) & 0xFFu;
}
unsigned blue_of(unsigned px)
{
	return px & 0xFFu;
}

// Lines at whole coordinates straddle two pixel rows; either shows the colour.
enum class hue { red, green, blue, dark };
// The colour asked for needs only a quarter of full brightness, because a thin line may share its
// light between two rows, while the other two channels must stay near zero. A pixel between the
// limits, such as 0x300000, shows no hue at all, not even dark.
bool shows(unsigned px, hue h)
{
	const unsigned r = red_of(px), g = green_of(px), b = blue_of(px);
	switch (h) {
	case hue::red:
		return r >= 0x40 && g < 0x20 && b < 0x20;
	case hue::green:
		return g >= 0x40 && r < 0x20 && b < 0x20;
	case hue::blue:
		return b >= 0x40 && r < 0x20 && g < 0x20;
	default:
		return r < 0x10 && g < 0x10 && b < 0x10;
	}
}

// The state of the library and of the script drawing context as the program starts.
void reset_library_state()
{
	// A fresh value drops everything a previous test left in the context. Only the four channels
	// are then written, so the rest of the colour stays as constructed; the gradient test relies
	// on this first colour not being an alpha colour.
	gr_lua_screen = lua_screen();
	gr_lua_screen.current_color.red = gr_lua_screen.current_color.green = gr_lua_screen.current_color.blue =
		gr_lua_screen.current_color.alpha = 255;
	// These two settings live outside the context, so replacing gr_lua_screen does not touch them.
	// A resize mode left over from one test would move the shapes of the next.
	scripting::api::lua_ResizeMode = GR_RESIZE_NONE;
	scripting::api::lua_Opacity_type = GR_ALPHABLEND_FILTER;
}

// Runs Lua chunks against a real renderer and collects what they report. The script state, the
// drawing context, the fonts and the recorders are global, so they are reset both before and after
// each test. Tests call start() themselves, because the screen size differs between them.
class ScriptGraphics : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		reset_library_state();
		Script_system.Clear();
		// The recorders keep pointers to this fixture's vectors, so TearDown() has to detach them
		// before the fixture goes away. While one is attached, a script error is collected and the
		// chunk carries on.
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
	}
	void TearDown() override
	{
		// The scripts are closed while the recorders are still attached, so the vectors they point
		// to are alive for anything reported on the way.
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		font::FontManager::close();
		reset_library_state();
		GlRenderer::TearDown();
	}

	// True means that the chunk ran to its end, not that it was free of reports: an error taken by
	// the recorder still gives true. Tests that care also look at errors and warnings.
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	// With the debug log written, as outside tests.
	bool run_logged(const std::string& code)
	{
		const bool saved = running_unittests;
		// The flag is global and is put back after the chunk, so only this one chunk runs with
		// logging on.
		running_unittests = false;
		const bool ok = run(code);
		running_unittests = saved;
		return ok;
	}
	int num(const std::string& expr)
	{
		// The odd start value survives when the script hands back no number, so a failed call
		// cannot pass for 0, which gr.drawString returns as a real line count.
		int out = -12345;
		Script_system.EvalStringWithReturn(expr.c_str(), "|i", &out);
		return out;
	}
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		// The inner parentheses cut the expression down to its first value, and turn no value at
		// all into nil. So select(1, gr.getColor()), which yields all four channels, comes out as
		// "255" for red alone.
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int warned(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}
	// Any of the pixel and its upper and left neighbours shows the hue.
	static bool near(int x, int y, hue h)
	{
		// Reads up to one pixel to the left and above, so x and y must be at least 1.
		return shows(pixel(x, y), h) || shows(pixel(x - 1, y), h) || shows(pixel(x, y - 1), h) ||
		       shows(pixel(x - 1, y - 1), h);
	}

	std::vector<std::string> errors;
	std::vector<std::string> warnings;
};

// ---- Shapes ---------------------------------------------------------------------------------------

TEST_F(ScriptGraphics, ShapesLandWhereAndInTheColourAsked)
{
	ASSERT_TRUE(start(320, 240));
	struct point {
		int x, y;
	};
	struct Case {
		const char* script;
		hue colour;
		// Checked through near(), so the colour may sit one pixel up or left of the point.
		std::vector<point> lit;
		// Must be exactly black, with no tolerance, so these points keep clear of the shape's
		// edge: the line at y 20 is checked at y 26.
		std::vector<point> empty;
	};
	// The turned box is 60 x 20 about (130, 110). Turning (151, 122) back by 0.5 puts it about 24
	// along and 0.5 across from the centre, inside the half sizes 30 and 10, though the flat box
	// ends at y 120. (155, 102) comes out about 19 across, so it is outside, yet the flat box
	// would cover it. For the outline, (125, 119) comes out about 10 across, right on the long
	// edge.
	const Case cases[] = {
		{"gr.setColor(255, 0, 0) gr.drawLine(10, 20, 100, 20)", hue::red, {{50, 20}, {12, 20}}, {{50, 26}, {110, 20}}},
		{"gr.setColor(0, 255, 0) gr.setLineWidth(6) gr.drawLine(10, 50, 100, 50) gr.setLineWidth()", hue::green,
		 {{50, 48}, {50, 52}},
		 {{50, 57}}},
		{"gr.setColor(0, 0, 255) gr.drawPixel(200, 200)", hue::blue, {{200, 200}}, {{205, 200}}},
		{"gr.setColor(0, 255, 0) gr.drawRectangle(10, 10, 60, 40)", hue::green, {{35, 25}, {12, 12}},
		 {{70, 25}, {35, 45}}},
		{"gr.setColor(255, 0, 0) gr.drawRectangle(10, 10, 60, 40, false)", hue::red,
		 {{35, 10}, {35, 40}, {10, 25}, {60, 25}},
		 {{35, 25}, {70, 25}}},
		// Covers x 90 to 110 and y 95 to 105.
		{"gr.setColor(0, 0, 255) gr.drawRectangleCentered(100, 100, 20, 10)", hue::blue,
		 {{100, 100}, {92, 97}, {108, 103}},
		 {{114, 100}, {100, 109}}},
		// Turned by 0.5 about (130, 110): a point off the flat box inside the turned one and back.
		{"gr.setColor(255, 0, 0) gr.drawRectangle(100, 100, 160, 120, true, 0.5)", hue::red, {{151, 122}, {130, 110}},
		 {{155, 102}}},
		{"gr.setColor(0, 255, 0) gr.drawRectangle(100, 100, 160, 120, false, 0.5)", hue::green, {{125, 119}},
		 {{130, 110}, {159, 101}}},
		{"gr.setColor(255, 0, 0) gr.drawCircle(10, 50, 50)", hue::red, {{50, 50}, {56, 50}}, {{50, 63}, {63, 50}}},
		{"gr.setColor(0, 0, 255) gr.drawCircle(10, 50, 50, false)", hue::blue, {{60, 50}, {50, 40}}, {{50, 50}}},
		// Angles run clockwise on the screen from +x: 0 to 90 is the lower right quarter, either way round.
		{"gr.setColor(0, 255, 0) gr.drawArc(20, 100, 100, 0, 90)", hue::green, {{110, 110}},
		 {{90, 90}, {110, 90}, {90, 110}}},
		{"gr.setColor(0, 255, 0) gr.drawArc(20, 100, 100, 90, 0)", hue::green, {{110, 110}},
		 {{90, 90}, {110, 90}, {90, 110}}},
		{"gr.setColor(255, 0, 0) gr.drawArc(20, 100, 100, 0, 90, false)", hue::red, {{114, 114}},
		 {{110, 110}, {86, 86}}},
		// Quarter 0 is the upper left corner of a box at 100, 100.
		{"gr.setColor(0, 0, 255) gr.drawCurve(100, 100, 20)", hue::blue, {{106, 106}}, {{100, 100}, {125, 125}}},
		{"gr.setColor(0, 0, 255) gr.drawCurve(100, 100, 20, 7)", hue::dark, {}, {}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.script);
		// The context keeps its colour between chunks, but the screen must not keep its shapes, or
		// the empty points would see the case before.
		gr_clear();
		ASSERT_TRUE(run(c.script));
		for (const auto& p : c.lit) {
			EXPECT_TRUE(near(p.x, p.y, c.colour)) << p.x << ", " << p.y << ": " << std::hex << pixel(p.x, p.y);
		}
		for (const auto& p : c.empty) {
			EXPECT_EQ(pixel(p.x, p.y), 0u) << p.x << ", " << p.y;
		}
	}
	// Nothing at all for an unknown quarter.
	std::vector<unsigned char> rgba(320 * 240 * 4);
	// The last case in the table is the unknown quarter, and nothing has cleared the screen since,
	// so it must stay last. The read covers the whole frame, and its size has to match the one
	// given to start().
	glReadPixels(0, 0, 320, 240, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	int lit = 0;
	for (size_t i = 0; i < rgba.size(); i += 4) {
		// Alpha is left out of the sum, since only visible colour counts as lit.
		lit += rgba[i] + rgba[i + 1] + rgba[i + 2] > 0 ? 1 : 0;
	}
	EXPECT_EQ(lit, 0);
	// The message is only evaluated when the check fails, and then the vector has a first element.
	EXPECT_TRUE(errors.empty()) << errors.front();
}

// Draws the same gradient line with two colours. One comes from setColor() with numbers and fades;
// the other is the context's untouched first colour, kept in the Lua global "plain" before
// anything changes it, and does not.
TEST_F(ScriptGraphics, GradientLinesFadeOnlyWithAnAlphaColour)
{
	ASSERT_TRUE(start(320, 240));
	// The context's first colour is opaque white but not an alpha colour.
	ASSERT_TRUE(run("plain = gr.getColor(true)"));
	gr_clear();
	ASSERT_TRUE(run("gr.setColor(255, 255, 255) gr.setLineWidth(4) gr.drawGradientLine(10, 100, 310, 100)"));
	// The margin is added to the far end rather than subtracted from the near one, as the values
	// are unsigned and a difference could wrap round.
	EXPECT_GT(red_of(pixel(20, 100)), red_of(pixel(290, 100)) + 100) << "fades along the line";
	gr_clear();
	// The line width of 4 set by the previous chunk still holds, so row 100 lies well inside the
	// line and can be tested for nearly full white.
	ASSERT_TRUE(run("gr.setColor(plain) gr.drawGradientLine(10, 100, 310, 100)"));
	EXPECT_EQ(pixel(20, 100), pixel(290, 100)) << "a plain colour draws a plain line";
	EXPECT_GT(red_of(pixel(290, 100)), 0xF0u);
}

TEST_F(ScriptGraphics, ResizeModeAndClipReachTheDraws)
{
	ASSERT_TRUE(start(320, 240));
	// A 160 x 120 design space doubled onto the screen: full resizing draws at twice the place.
	gr_set_screen_scale(160, 120);
	gr_clear();
	// The box from 10 to 20 lands at 20 to 40, so (30, 30) is inside it and (15, 15) is not.
	// Without scaling, the next check finds exactly the reverse.
	ASSERT_TRUE(run("gr.CurrentResizeMode = GR_RESIZE_FULL gr.setColor(255, 0, 0) gr.drawRectangle(10, 10, 20, 20)"));
	EXPECT_TRUE(near(30, 30, hue::red));
	EXPECT_EQ(pixel(15, 15), 0u);
	gr_clear();
	// Sets no colour: the red of the previous chunk still applies.
	ASSERT_TRUE(run("gr.CurrentResizeMode = GR_RESIZE_NONE gr.drawRectangle(10, 10, 20, 20)"));
	EXPECT_TRUE(near(15, 15, hue::red));
	EXPECT_EQ(pixel(30, 30), 0u);
	// The clip part below counts in screen pixels, so the scale has to go first.
	gr_reset_screen_scale();

	gr_clear();
	// The last argument is an enumeration of another kind than the resize mode expected there. The
	// clip is set all the same, as the next draw shows.
	EXPECT_EQ(str("gr.setClip(0, 0, 100, 100, ALPHABLEND_NONE)"), "true") << "a foreign enumeration is ignored";
	ASSERT_TRUE(run("gr.setColor(0, 255, 0) gr.drawRectangle(50, 50, 150, 150)"));
	EXPECT_TRUE(near(90, 90, hue::green));
	EXPECT_EQ(pixel(110, 110), 0u) << "clipped";
	EXPECT_EQ(str("gr.resetClip()"), "true");
	// The same box as before, now reaching (110, 110). This shows that the clip, and not the box's
	// own size, kept that pixel black.
	ASSERT_TRUE(run("gr.drawRectangle(50, 50, 150, 150)"));
	EXPECT_TRUE(near(110, 110, hue::green));
}

// Each case starts from a white screen, so that a clear to black can be told from no clear at all.
TEST_F(ScriptGraphics, ClearScreenTakesTheColourAndLeavesBlack)
{
	ASSERT_TRUE(start(320, 240));
	color white;
	gr_init_color(&white, 255, 255, 255);
	// This is the engine's colour, used by the gr_rect() fills below, and not the scripts' colour.
	gr_set_color_fast(&white);
	struct Case {
		const char* script;
		unsigned expected;
	};
	// 300 is clamped to 255, so the created colour clears to 0, 255, 40, which is 0x00FF28.
	// Without arguments the screen turns black, and an alpha of 128 makes no difference to that.
	const Case cases[] = {
		{"gr.clearScreen(200, 0, 0)", 0xC80000u},
		{"gr.clearScreen(gr.createColor(0, 300, 40))", 0x00FF28u},
		{"gr.clearScreen()", 0x000000u},
		{"gr.clearScreen(0, 0, 0, 128)", 0x000000u},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.script);
		gr_rect(0, 0, 320, 240, GR_RESIZE_NONE);
		ASSERT_TRUE(run(c.script));
		EXPECT_EQ(pixel(160, 120), c.expected);
		// A colour passed to one call must not stay behind as the clear colour; the plain
		// gr.clear() at the end has to give black again.
		EXPECT_EQ(gr_screen.current_clear_color.red + gr_screen.current_clear_color.green +
		              gr_screen.current_clear_color.blue,
		          0)
			<< "the clear colour goes back to black";
	}
	gr_rect(0, 0, 320, 240, GR_RESIZE_NONE);
	ASSERT_TRUE(run("gr.clear()"));
	EXPECT_EQ(pixel(160, 120), 0u);
}

// ---- The drawing context --------------------------------------------------------------------------

class TestGauge : public HudGauge {
  public:
	using HudGauge::HudGauge;
	// Draws nothing by itself. The tests call renderLine() directly, which lets them place a
	// script's drawing exactly between two draws of the gauge.
	void render(float, bool) override {}
};

TEST_F(ScriptGraphics, ScriptColourLeavesTheGaugeAloneUntilTheOverride)
{
	ASSERT_TRUE(start(1024, 768));
	TestGauge gauge;
	// The base resolution equals the screen size, so the gauge's lines land at the pixel positions
	// read back below.
	gauge.initBaseResolution(1024, 768);
	gauge.updateColor(0, 255, 0, 255);
	// Puts the gauge's green into the engine's own drawing state, which is copied next and
	// compared after the script has drawn.
	gauge.setGaugeColor(HUD_C_BRIGHT);
	const color engine_colour = gr_screen.current_color;
	gr_clear();

	// The script draws from an "On Frame" hook, between two draws of the gauge.
	script_action action;
	action.hook.hook_function.language = 1;
	// The hook only calls frame_body() by name. Lua looks the global up when the hook runs, so the
	// function may be defined after the hook has been added.
	action.hook.hook_function.function =
		luacpp::LuaFunction::createFromCode(Script_system.GetLuaSession(), "frame_body()", "frame");
	Script_system.AddConditionedHook(scripting::hooks::OnFrame->getHookId(), std::move(action));
	ASSERT_TRUE(run("function frame_body() gr.setColor(255, 0, 0) gr.drawLine(10, 10, 300, 10) end"));
	// The flag is global, so it is raised just for this run of the hook and then put back.
	const bool saved_init = Scripting_game_init_run;
	Scripting_game_init_run = true;
	ASSERT_TRUE(scripting::hooks::OnFrame->isActive());
	scripting::hooks::OnFrame->run();
	Scripting_game_init_run = saved_init;
	// The gauge does not set its colour again here. Its line is green only if the script's red
	// never reached the engine's state.
	gauge.renderLine(10, 40, 300, 40);
	EXPECT_TRUE(near(150, 10, hue::red));
	EXPECT_TRUE(near(150, 40, hue::green)) << "the gauge keeps its colour";
	EXPECT_EQ(gr_screen.current_color.red, engine_colour.red);
	// The script's red outlives the hook in the scripts' own context, although the engine is back
	// on green.
	EXPECT_EQ(str("select(1, gr.getColor())"), "255");

	// A script that never set its colour draws opaque white.
	reset_library_state();
	ASSERT_TRUE(run("gr.drawLine(10, 70, 300, 70)"));
	// The line may sit on row 69 or row 70, so the brighter one is taken. Comparing packed values
	// works because the three channels of a grey are equal.
	const unsigned grey = std::max(pixel(150, 70), pixel(150, 69));
	// White split evenly over two rows gives about half of 255, and 0x70 (112) lies just below
	// that.
	EXPECT_GT(red_of(grey), 0x70u);
	EXPECT_EQ(red_of(grey), green_of(grey));
	EXPECT_EQ(red_of(grey), blue_of(grey));

	EXPECT_EQ(str("gr.VnoContextOverride"), "false");
	ASSERT_TRUE(run_logged("gr.VnoContextOverride = true"));
	EXPECT_TRUE(logged("Lua graphics is now using VNO's context"));
	ASSERT_TRUE(run("gr.setColor(0, 0, 255) gr.drawLine(10, 100, 300, 100)"));
	// Again no call of setGaugeColor(): with the override on, both sides share one state, so the
	// script's blue carries over into the gauge's line.
	gauge.renderLine(10, 130, 300, 130);
	EXPECT_TRUE(near(150, 100, hue::blue));
	EXPECT_TRUE(near(150, 130, hue::blue)) << "the gauge draws in the script's colour";
	gauge.setGaugeColor(HUD_C_BRIGHT);
	gauge.renderLine(10, 160, 300, 160);
	EXPECT_TRUE(near(150, 160, hue::green)) << "until it sets its own";

	// Without this, the message logged by the first assignment would satisfy the next check. The
	// last message has a different ending, so it needs no clearing of its own.
	outwnd_clear_log_history();
	ASSERT_TRUE(run_logged("gr.VnoContextOverride = true"));
	EXPECT_TRUE(logged("Lua graphics is now using VNO's context")) << "logged on every assignment";
	ASSERT_TRUE(run_logged("gr.VnoContextOverride = false"));
	EXPECT_TRUE(logged("Lua graphics is now using Lua's context"));
	EXPECT_FALSE(gr_lua_screen.active) << "no draw leaves the context open";
}

TEST_F(ScriptGraphics, ColourLineWidthAndFontStayWithTheScripts)
{
	ASSERT_TRUE(start(320, 240));
	const float engine_width = gr_screen.line_width;
	struct Case {
		const char* script;
		const char* result;
	};
	// The cases share one context and run in order. Channels are clamped to 0 to 255, a missing
	// alpha becomes 255, and setColor() without arguments reports an error yet still sets opaque
	// black. Widths of 0 and -1 are refused.
	const Case cases[] = {
		{"gr.setColor(255, 0, 0) return table.concat({gr.getColor()}, ',')", "255,0,0,255"},
		{"gr.setColor(300, -5, 0, 128) return table.concat({gr.getColor()}, ',')", "255,0,0,128"},
		{"gr.setColor(10, 20, 30, 40) local c = gr.getColor(true) "
		 "return table.concat({c.Red, c.Green, c.Blue, c.Alpha}, ',')",
		 "10,20,30,40"},
		{"gr.setColor(gr.createColor(1, 2, 3, 4)) return table.concat({gr.getColor()}, ',')", "1,2,3,4"},
		{"gr.setColor(5, 5, 5) gr.setColor() return table.concat({gr.getColor()}, ',')", "0,0,0,255"},
		{"return tostring(gr.setLineWidth(0)) .. tostring(gr.setLineWidth(-1))", "falsefalse"},
		{"return tostring(gr.setLineWidth(5))", "true"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.script);
		const char* out = nullptr;
		// The square brackets mark a whole chunk with its own return statement. Without them, as
		// in str(), the text is taken as an expression.
		ASSERT_TRUE(Script_system.EvalStringWithReturn(("[" + std::string(c.script) + "]").c_str(), "|s", &out));
		EXPECT_STREQ(out, c.result);
	}
	EXPECT_EQ(errors.size(), 1u) << "setColor() reports its missing argument";
	// Only the last case gave a valid width, so 5 is what stays; calling setLineWidth() without a
	// number goes back to 1.
	EXPECT_FLOAT_EQ(gr_lua_screen.line_width, 5.0f);
	EXPECT_FLOAT_EQ(gr_screen.line_width, engine_width) << "the engine's width is untouched";
	EXPECT_EQ(str("gr.setLineWidth()"), "true");
	EXPECT_FLOAT_EQ(gr_lua_screen.line_width, 1.0f);

	// Fonts: the scripts' choice is theirs alone.
	font::FontManager::close();
	// Every character of this font is 8 wide, so 'abc' measures 24; in the second font it measures
	// 3 * 16 = 48. The widths alone tell which font a script is using.
	const int first = font::FontManager::addFont(std::make_unique<graphicstest::FixedWidthFont>(8.0f));
	font::FontManager::getFont(first)->setName("narrow");
	const int second = font::FontManager::addFont(std::make_unique<graphicstest::FixedWidthFont>(16.0f));
	font::FontManager::getFont(second)->setName("wide");
	font::set_font(first);
	// The engine and the scripts each keep their own font index. Both start on the first font, so
	// a later difference can only come from the script.
	gr_lua_screen.current_font_index = first;
	EXPECT_EQ(num("gr.getStringWidth('abc')"), 24);
	// Fonts are found by name without regard to case: the font is called "wide".
	ASSERT_TRUE(run("gr.CurrentFont = gr.Fonts['WIDE']"));
	EXPECT_EQ(str("gr.CurrentFont"), "wide");
	EXPECT_EQ(num("gr.getStringWidth('abc')"), 48);
	EXPECT_EQ(str("table.concat({gr.getStringSize('abc')}, ',')"), "48,16");
	EXPECT_EQ(num("gr.getStringHeight('abc')"), 16);
	EXPECT_EQ(font::FontManager::getCurrentFontIndex(), first) << "the engine's font is untouched";
	ASSERT_TRUE(run("gr.CurrentFont = gr.Fonts[7]"));
	EXPECT_EQ(str("gr.CurrentFont"), "wide") << "an invalid font changes nothing";
}

// ---- Text -----------------------------------------------------------------------------------------

// A bitmap font of solid 6 x 8 glyphs advancing 8 pixels, with a blank space.
class ScriptText : public ScriptGraphics {
  protected:
	// Builds a font whose lit pixels can be predicted, and makes it current for both the engine
	// and the scripts. The base fixture goes first, as loading and measuring the font follow
	// start().
	void SetUp() override
	{
		ScriptGraphics::SetUp();
		ASSERT_TRUE(start(320, 240));
		images = std::make_unique<bmtest::ImageFolder>();
		graphicstest::qf_file f;
		f.first_ascii = ' ';
		f.h = 8;
		f.nominal_w = 8;
		// Glyphs are stored in character order from first_ascii, so the blank space has to be
		// pushed first and the loop must not skip a code.
		f.glyphs.push_back({8, 8, std::vector<unsigned char>(64, 0)});
		// The range reaches the letters, digits and parentheses the tests draw, including those of
		// "True" and "(null)".
		for (int c = '!'; c <= 'z'; ++c) {
			f.glyphs.push_back(graphicstest::solid(8, 6, 8, 15));
		}
		const std::string qf = f.bytes();
		images->put("data/fonts/blocks.qf", imgtest::bytes(qf.begin(), qf.end()));
		font::FontManager::close();
		const auto loaded = font::FontManager::loadQFNTFont("blocks.qf");
		ASSERT_NE(loaded.first, nullptr);
		// Must come before the font is used for layout, since the line height checked below
		// depends on it.
		loaded.first->computeFontMetrics();
		font::set_font(loaded.second);
		gr_lua_screen.current_font_index = loaded.second;
		// The text tests step their rows by exactly this height, for example 10 + row * 8.
		ASSERT_EQ(gr_get_font_height(), 8);
		gr_clear();
		saved_frametime = FrametimeOverall;
		// Moves on to a new frame as next_frame() does, so the first unplaced text starts at the
		// top left.
		++FrametimeOverall;
	}
	void TearDown() override
	{
		FrametimeOverall = saved_frametime;
		// The fonts are closed before the folder that holds their file is removed.
		font::FontManager::close();
		images.reset();
		ScriptGraphics::TearDown();
	}
	// The glyph cell at a text position is lit (its middle) or dark.
	static bool glyph_at(int x, int y) { return green_of(pixel(x + 3, y + 4)) > 0x80u; }
	void next_frame()
	{
		// Both steps are needed: the frame time makes the library forget where the last text
		// ended, and the clear removes the old glyphs.
		++FrametimeOverall;
		gr_clear();
	}

	std::unique_ptr<bmtest::ImageFolder> images;
	fix saved_frametime = 0;
};

TEST_F(ScriptText, UnplacedTextFollowsThePreviousLineUntilTheNextFrame)
{
	ASSERT_TRUE(run("gr.setColor(0, 255, 0)"));
	// The result is the number of lines drawn, not a position.
	EXPECT_EQ(num("gr.drawString('a')"), 1);
	EXPECT_EQ(num("gr.drawString('b')"), 1);
	EXPECT_TRUE(glyph_at(0, 0));
	EXPECT_TRUE(glyph_at(0, 8)) << "one text height below, at x 0";
	next_frame();
	ASSERT_TRUE(run("gr.drawString('c')"));
	EXPECT_TRUE(glyph_at(0, 0));
	EXPECT_FALSE(glyph_at(0, 8));

	next_frame();
	// Only the first text has a place. The second takes over its x of 100 and goes one line of 8
	// down, to 58.
	ASSERT_TRUE(run("gr.drawString('a', 100, 50) gr.drawString('b')"));
	EXPECT_TRUE(glyph_at(100, 50));
	EXPECT_TRUE(glyph_at(100, 58)) << "below, at the x of the placed text";

	next_frame();
	// Lua receives one string with a line break. It covers the rows at 0 and 8, so the next text
	// belongs at 16.
	ASSERT_TRUE(run("gr.drawString('a\\nb') gr.drawString('c')"));
	EXPECT_TRUE(glyph_at(0, 8)) << "the line break starts a new line";
	EXPECT_TRUE(glyph_at(0, 16)) << "and the next text goes two lines down";

	next_frame();
	// Values that are not strings are drawn as words: true becomes the four letters "True", so the
	// cell at 32 stays dark, and nil becomes the six characters "(null)".
	EXPECT_EQ(num("gr.drawString(true)"), 1);
	EXPECT_EQ(num("gr.drawString(nil, 5, 50)"), 1);
	for (int i = 0; i < 4; ++i) {
		EXPECT_TRUE(glyph_at(i * 8, 0)) << "True, letter " << i;
	}
	EXPECT_FALSE(glyph_at(32, 0));
	for (int i = 0; i < 6; ++i) {
		EXPECT_TRUE(glyph_at(5 + i * 8, 50)) << "(null), letter " << i;
	}
}

TEST_F(ScriptText, BoxedTextWrapsAndCountsItsLines)
{
	ASSERT_TRUE(run("gr.setColor(0, 255, 0)"));
	struct Case {
		const char* call;
		int lines;
		std::vector<std::string> rows; // the glyphs drawn from 10, 10, a row per line
	};
	// Each glyph advances 8. "aa aa" takes 40 and fits a box from 10 to 60, while all three words
	// would take 64. In the box from 10 to 30 only one word of 16 fits, and 10 to 34 leaves 24
	// pixels, or three lines. The last box is 2 pixels high, less than one line, so nothing is
	// drawn and the count is 0.
	const Case cases[] = {
		// Only the first two words fit in 50 pixels, and without Y2 the box is one line high.
		{"gr.drawString('aa aa aa', 10, 10, 60)", 1, {"aa aa"}},
		// Five lines of one word each, three of them in the box.
		{"gr.drawString('aa aa aa aa aa', 10, 10, 30, 34)", 3, {"aa", "aa", "aa"}},
		{"gr.drawString('aa aa', 10, 10, 200, 100)", 1, {"aa aa"}},
		{"gr.drawString('a\\n\\na', 10, 10, 200, 100)", 3, {"a", "", "a"}},
		{"gr.drawString('  aa', 10, 10, 200, 100)", 1, {"  aa"}},
		{"gr.drawString('aa aa aa', 10, 10, 60, 12)", 0, {}},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.call);
		next_frame();
		EXPECT_EQ(num(c.call), c.lines);
		// The grid is larger than any expected text, so glyphs drawn beyond the box or past the
		// last line are caught too.
		for (int row = 0; row < 5; ++row) {
			for (int i = 0; i < 7; ++i) {
				// The two size checks must come before the characters are read, because most cells
				// lie outside the expected rows.
				const bool lit = static_cast<size_t>(row) < c.rows.size() &&
				                 static_cast<size_t>(i) < c.rows[row].size() && c.rows[row][i] != ' ';
				EXPECT_EQ(glyph_at(10 + i * 8, 10 + row * 8), lit) << "row " << row << ", glyph " << i;
			}
		}
	}
	EXPECT_TRUE(warnings.empty());

	// An empty text in a box draws nothing but still moves the next line down.
	next_frame();
	// The count is 0, but the next text still lands at y 18, one line below the box's top at 10,
	// and keeps its x.
	EXPECT_EQ(num("gr.drawString('', 10, 10, 100)"), 0);
	ASSERT_TRUE(run("gr.drawString('a')"));
	EXPECT_TRUE(glyph_at(10, 18));
}

// A box given from 100 to 50 is drawn from 50 to 100, so the text begins at 50. The x and y
// warnings have different texts and are counted apart; each appears on the first wrong call only,
// while the swap happens on every one.
TEST_F(ScriptText, ReversedBoxesWarnOnceAndAreSwapped)
{
	ASSERT_TRUE(run("gr.setColor(0, 255, 0)"));
	EXPECT_EQ(num("gr.drawString('x', 100, 10, 50, 40)"), 1);
	EXPECT_EQ(warned("Illegal values passed to gr.drawString: x2 (50) must be greater than x (100)."), 1);
	EXPECT_TRUE(glyph_at(50, 10)) << "drawn into the swapped box";
	EXPECT_FALSE(glyph_at(100, 10));
	next_frame();
	EXPECT_EQ(num("gr.drawString('x', 100, 10, 50, 40)"), 1);
	EXPECT_TRUE(glyph_at(50, 10)) << "swapped every time";
	EXPECT_EQ(warned("Illegal values passed to gr.drawString"), 1) << "warned once";

	next_frame();
	EXPECT_EQ(num("gr.drawString('x', 10, 40, 100, 20)"), 1);
	EXPECT_EQ(warned("Illegal y2 value passed to gr.drawString: y2 (20) must be greater than y (40)."), 1);
	EXPECT_TRUE(glyph_at(10, 20));
	// The screen is not cleared for this repeat, as only the number of warnings is of interest.
	EXPECT_EQ(num("gr.drawString('x', 10, 40, 100, 20)"), 1);
	EXPECT_EQ(warned("Illegal y2 value"), 1);
}

TEST_F(ScriptText, ResizedTextTakesItsOwnMode)
{
	ASSERT_TRUE(run("gr.setColor(0, 255, 0)"));
	gr_set_screen_scale(160, 120);
	EXPECT_EQ(num("gr.drawStringResized(GR_RESIZE_FULL, 'a', 10, 10)"), 1);
	// Position 10 becomes 20 and the glyph grows to 12 x 16, so its middle lies 6 right and 8
	// down.
	EXPECT_TRUE(green_of(pixel(20 + 6, 20 + 8)) > 0x80u) << "at twice the place and size";
	EXPECT_EQ(pixel(10 + 3, 10 + 4), 0u);
	next_frame();
	// The screen scale is still set here. The text lands unscaled because the mode passed to
	// drawStringResized() held for that call only.
	EXPECT_EQ(num("gr.drawString('a', 10, 10)"), 1);
	EXPECT_TRUE(glyph_at(10, 10)) << "gr.drawString keeps the library's mode";
	gr_reset_screen_scale();

	next_frame();
	// A value of another enumeration is refused outright here: there is a warning, no line is
	// counted and nothing is drawn.
	EXPECT_EQ(num("gr.drawStringResized(ALPHABLEND_NONE, 'a', 10, 10)"), 0);
	EXPECT_EQ(warned("Invalid resize mode index 1"), 1);
	EXPECT_FALSE(glyph_at(10, 10));
}

// A font that claims no height gives boxed text one-pixel lines instead of a division by zero.
class FlatFont : public graphicstest::FixedWidthFont {
  public:
	// Set in the body, after the base constructor has given the font its normal height.
	FlatFont() { _height = 0.0f; }
};

TEST_F(ScriptText, AFontWithoutHeightStillWraps)
{
	// The block font from SetUp() is dropped first, so the new font takes index 0, which the
	// scripts' context is given below.
	font::FontManager::close();
	font::set_font(font::FontManager::addFont(std::make_unique<FlatFont>()));
	gr_lua_screen.current_font_index = 0;
	ASSERT_EQ(gr_get_font_height(), 0);
	// Only the line counts are checked. Two explicit lines fit easily in 40 pixels at one pixel
	// each, and without Y2 the box holds a single line.
	EXPECT_EQ(num("gr.drawString('a\\nb', 10, 10, 200, 50)"), 2);
	EXPECT_EQ(num("gr.drawString('aa aa', 10, 10, 200)"), 1);
}

// A report that unwinds the call (non-interactive runs) still closes the drawing context.
TEST_F(ScriptText, AnUnwindingReportClosesTheContext)
{
	// Without a recorder the report no longer returns to the library function but unwinds it, so
	// the context has to be closed on that way out as well.
	os::dialogs::set_lua_error_recorder(nullptr);
	EXPECT_FALSE(run("gr.drawString({}, 'not a number')"));
	// A context left open would make the engine's next draws use the scripts' colour, width and
	// font.
	EXPECT_FALSE(gr_lua_screen.active);
	EXPECT_FALSE(gr_lua_context_active());
}

// ---- Without a renderer: settings, colour values, fonts -----------------------------------------

class ScriptGraphicsLib : public ::testing::Test {
  protected:
	// Like ScriptGraphics but without start() or any renderer, so the members are seen as they
	// behave before graphics exist. Every global touched here is put back in TearDown().
	void SetUp() override
	{
		reset_library_state();
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(&errors);
		os::dialogs::set_warning_recorder(&warnings);
		ASSERT_NE(Script_system.GetLuaSession(), nullptr);
	}
	void TearDown() override
	{
		Script_system.Clear();
		os::dialogs::set_lua_error_recorder(nullptr);
		os::dialogs::set_warning_recorder(nullptr);
		font::FontManager::close();
		reset_library_state();
	}
	bool run(const std::string& code) { return Script_system.EvalString(code.c_str()); }
	std::string str(const std::string& expr)
	{
		const char* out = nullptr;
		Script_system.EvalStringWithReturn(("tostring((" + expr + "))").c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	// The values a chunk returns, joined by commas.
	std::string values(const std::string& chunk)
	{
		const char* out = nullptr;
		// The chunk runs inside a function called at once, so all its results land in a table.
		// They go through tostring first because table.concat rejects booleans. A size of 0 by 0
		// reads "0,0", and a chunk that returns nothing, or only nil, gives an empty string.
		const std::string code = "[local t = {(function() " + chunk +
		                         " end)()} for i = 1, #t do t[i] = tostring(t[i]) end return table.concat(t, ',')]";
		Script_system.EvalStringWithReturn(code.c_str(), "|s", &out);
		return out != nullptr ? out : "<none>";
	}
	int warned(const std::string& text) const
	{
		int n = 0;
		for (const auto& w : warnings) {
			n += w.find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	std::vector<std::string> errors;
	std::vector<std::string> warnings;
};

TEST_F(ScriptGraphicsLib, ResizeModeAndOpacityTypeSettings)
{
	EXPECT_EQ(str("gr.CurrentResizeMode == GR_RESIZE_NONE"), "true");
	EXPECT_EQ(str("gr.CurrentOpacityType == ALPHABLEND_FILTER"), "true");
	struct Case {
		const char* assignment;
		int opacity_type;
	};
	// Anything that is not an opacity type falls back to ALPHABLEND_NONE. The cases run in order,
	// and both wrong values follow an assignment of ALPHABLEND_FILTER, so the fallback shows as a
	// real change.
	const Case opacity[] = {
		{"gr.CurrentOpacityType = ALPHABLEND_NONE", GR_ALPHABLEND_NONE},
		{"gr.CurrentOpacityType = ALPHABLEND_FILTER", GR_ALPHABLEND_FILTER},
		{"gr.CurrentOpacityType = GR_RESIZE_FULL", GR_ALPHABLEND_NONE},
		{"gr.CurrentOpacityType = ALPHABLEND_FILTER gr.CurrentOpacityType = nil", GR_ALPHABLEND_NONE},
	};
	for (const auto& c : opacity) {
		SCOPED_TRACE(c.assignment);
		ASSERT_TRUE(run(c.assignment));
		EXPECT_EQ(scripting::api::lua_Opacity_type, c.opacity_type);
	}
	EXPECT_EQ(str("gr.CurrentOpacityType == ALPHABLEND_NONE"), "true");

	ASSERT_TRUE(run("gr.CurrentResizeMode = GR_RESIZE_MENU"));
	EXPECT_EQ(scripting::api::lua_ResizeMode, GR_RESIZE_MENU);
	EXPECT_EQ(scripting::api::get_resize_mode(), GR_RESIZE_MENU);
	EXPECT_EQ(str("gr.CurrentResizeMode == GR_RESIZE_MENU"), "true");
	// Unlike the opacity type, the resize mode has no fallback: a wrong value or nil is warned
	// about and the old mode stays.
	ASSERT_TRUE(run("gr.CurrentResizeMode = ALPHABLEND_FILTER"));
	EXPECT_EQ(warned("Invalid resize mode index 0"), 1);
	ASSERT_TRUE(run("gr.CurrentResizeMode = nil"));
	EXPECT_EQ(warned("Invalid resize mode index 257"), 1);
	EXPECT_EQ(scripting::api::lua_ResizeMode, GR_RESIZE_MENU) << "the mode stays";
	EXPECT_TRUE(errors.empty());
}

TEST_F(ScriptGraphicsLib, CreateColorClampsAndScalesFractions)
{
	struct Case {
		const char* call;
		const char* channels;
	};
	// An alpha strictly between 0 and 1 is a fraction: 0.5 of 255 is 127.5, stored as 128. An
	// alpha of 1 is already a channel value and stays 1, which is nearly transparent and not
	// opaque.
	const Case cases[] = {
		{"gr.createColor(10, 20, 30, 0.5)", "10,20,30,128"},
		{"gr.createColor(10, 20, 30, 1)", "10,20,30,1"},
		{"gr.createColor(10, 20, 30, 0)", "10,20,30,0"},
		{"gr.createColor(-5, 300, 0)", "0,255,0,255"},
		{"gr.createColor(1, 2, 3, 400)", "1,2,3,255"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.call);
		EXPECT_EQ(values(std::string("local c = ") + c.call + " return c.Red, c.Green, c.Blue, c.Alpha"), c.channels);
	}
	EXPECT_EQ(values("return gr.createColor(1, 2)"), "");
	EXPECT_EQ(errors.size(), 1u) << "the missing blue is reported";
}

// Before graphics start nothing draws and each member gives its failure result.
TEST_F(ScriptGraphicsLib, MembersWaitForGraphics)
{
	struct Case {
		const char* chunk;
		const char* result;
	};
	// The failure result follows the kind of member: false for a setter that returns success, 0
	// for counts and sizes, and nothing for the others.
	const Case cases[] = {
		{"return gr.setLineWidth(2)", "false"},
		{"return gr.setColor(1, 2, 3)", ""},
		{"return gr.getColor()", ""},
		{"return gr.drawLine(0, 0, 5, 5)", ""},
		{"return gr.drawString('a', 0, 0)", "0"},
		{"return gr.getStringSize('a')", "0,0"},
		{"return gr.getStringWidth('a')", "0"},
		{"return gr.setScreenScale(10, 10)", ""},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.chunk);
		EXPECT_EQ(values(c.chunk), c.result);
	}
	EXPECT_FALSE(gr_lua_screen.active);
	// The reset left red at 255; had setColor(1, 2, 3) taken effect, it would be 1.
	EXPECT_EQ(gr_lua_screen.current_color.red, 255) << "setColor changed nothing";
}

TEST_F(ScriptGraphicsLib, FontsListAndFontHandles)
{
	font::FontManager::close();
	// The first name appears twice on purpose: handles of fonts 1 and 3 compare equal although
	// they stand for different entries.
	const char* const names[] = {"first.qf", "Second.ttf", "first.qf"};
	for (const char* name : names) {
		// The manager counts from 0 and Lua from 1, so getFont(1) below is gr.Fonts[2] in the
		// scripts.
		const int i = font::FontManager::addFont(std::make_unique<graphicstest::FixedWidthFont>());
		font::FontManager::getFont(i)->setName(name);
	}
	font::FontManager::getFont(1)->setScaleBehavior(true);
	font::set_font(0);
	struct Case {
		const char* expr;
		const char* result;
	};
	// A string of digits is taken as a number, any other string as a name without regard to case.
	// A miss gives a handle that is not valid, whose members return empty text, 0 or false without
	// raising an error.
	const Case cases[] = {
		{"#gr.Fonts", "3"},
		{"gr.Fonts[1]", "first.qf"},
		{"gr.Fonts[2].Name", "Second.ttf"},
		{"gr.Fonts['2']", "Second.ttf"},
		{"gr.Fonts['second.TTF']", "Second.ttf"},
		{"gr.Fonts[0]:isValid()", "false"},
		{"gr.Fonts[4]:isValid()", "false"},
		{"gr.Fonts['nosuch']:isValid()", "false"},
		{"gr.Fonts['nosuch']", ""},
		{"gr.Fonts[9].Name", ""},
		{"gr.Fonts[1] == gr.Fonts['first.qf']", "true"},
		{"gr.Fonts[1] == gr.Fonts[3]", "true"},
		{"gr.Fonts[1] == gr.Fonts[2]", "false"},
		{"gr.Fonts[1] == gr.Fonts[0]", "false"},
		{"gr.Fonts[1].FamilyName", ""},
		{"gr.Fonts[1].Height", "16"},
		{"gr.Fonts[0].Height", "0"},
		{"gr.Fonts[2]:hasCanScale()", "true"},
		{"gr.Fonts[0]:hasAutoSize()", "false"},
		{"gr.CurrentFont", "first.qf"},
	};
	for (const auto& c : cases) {
		SCOPED_TRACE(c.expr);
		EXPECT_EQ(str(c.expr), c.result);
	}
	EXPECT_TRUE(errors.empty()) << errors.front();

	// The global f keeps its handle for the rest of the test, and the offset, height and family
	// cases below all write through it.
	ASSERT_TRUE(run("f = gr.Fonts[2] f.Name = 'renamed.ttf'"));
	EXPECT_EQ(str("gr.Fonts[2]"), "renamed.ttf");
	EXPECT_EQ(str("gr.Fonts[2].Filename"), "renamed.ttf") << "every handle of the font sees the new name";
	ASSERT_TRUE(run("gr.CurrentFont = gr.Fonts[2]"));
	EXPECT_EQ(gr_lua_screen.current_font_index, 1);
	EXPECT_EQ(font::FontManager::getCurrentFontIndex(), 0) << "the scripts' font only";
	ASSERT_TRUE(run("gr.CurrentFont = gr.Fonts[9]"));
	EXPECT_EQ(str("gr.CurrentFont"), "renamed.ttf") << "an invalid font keeps the current one";

	struct Offset {
		const char* assignment;
		float top;
	};
	const Offset offsets[] = {{"f.TopOffset = 0", 0.0f}, {"f.TopOffset = -3", 0.0f}, {"f.TopOffset = 2.5", 2.5f}};
	for (const auto& o : offsets) {
		SCOPED_TRACE(o.assignment);
		ASSERT_TRUE(run(o.assignment));
		EXPECT_FLOAT_EQ(font::FontManager::getFont(1)->getTopOffset(), o.top);
	}
	ASSERT_TRUE(run("f.BottomOffset = 4"));
	EXPECT_FLOAT_EQ(font::FontManager::getFont(1)->getBottomOffset(), 4.0f);

	// A height of 0 passes without a word, while 20 is reported as unavailable. Neither changes
	// the font, which still has its 16 at the end.
	ASSERT_TRUE(run("f.Height = 0"));
	EXPECT_TRUE(errors.empty()) << "a height of 0 is ignored silently";
	ASSERT_TRUE(run("f.Height = 20"));
	ASSERT_TRUE(run("f.FamilyName = 'Other'"));
	// Has to stop the test on failure, since the next two lines index the vector.
	ASSERT_EQ(errors.size(), 2u);
	EXPECT_NE(errors[0].find("Height setting isn't available anymore!"), std::string::npos);
	EXPECT_NE(errors[1].find("Setting font family name is not supported!"), std::string::npos);
	EXPECT_FLOAT_EQ(font::FontManager::getFont(1)->getHeight(), 16.0f);
}

} // namespace
