// The HUD drawn by the OpenGL ES renderer at 1024x768: the classic energy gauge's bars read back
// filled to the player's indices and nothing green outside the gauge, and gauges bound to a
// cockpit display drawn only in that display's pass.

#include "graphics/opengl/gl_fixture.h"

#include <epoxy/gl.h>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "ai/ai.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "hud/hud_damage.h"
#include "hud/hudets.h"
#include "hud/hudgauges.h"
#include "model/modelrender.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

constexpr int Bar_w = 12;
constexpr int Bar_h = 41;

// Frame 0 the empty bar (nothing), frames 1 and 2 the filled upper and lower pieces.
imgtest::bytes energy_bars()
{
	std::vector<imgtest::apng_frame> frames(3);
	frames[0].img = imgtest::image::solid(Bar_w, Bar_h, 0x00000000u);
	frames[1].img = imgtest::image::solid(Bar_w, Bar_h, 0xFFFFFFFFu);
	frames[2].img = imgtest::image::solid(Bar_w, Bar_h, 0xFFFFFFFFu);
	return imgtest::apng(Bar_w, Bar_h, frames);
}

// Red and blue must be exactly zero and the green byte above 100, in 0xRRGGBB order: 0x00C800
// (200) passes, 0x005000 (80) does not, nor does white, whose red and blue are set.
bool green(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 100;
}

// Any green at the gauge's normal brightness.
bool lit(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 40;
}

// Logs the render target in force at each render call instead of drawing. The length of passes
// counts the draws and its values tell where they went, -1 being the screen.
class RecordingGauge : public HudGauge {
  public:
	using HudGauge::HudGauge;
	void render(float, bool) override { passes.push_back(gr_screen.rendering_to_texture); }
	std::vector<int> passes;
};

// Sets up one ship class and one ship as the player's, and moves the default gauges aside so that
// a test draws only the gauges it adds.
class HudRenderGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		saved_gauges_ = std::move(default_hud_gauges);
		// A moved-from container is valid but its content is unspecified, so it is emptied
		// explicitly.
		default_hud_gauges.clear();
		Ship_info.clear();
		Ship_info.resize(1);
		Ship_info[0].max_weapon_reserve = 20.0f;
		Ship_info[0].max_speed = 50.0f;
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		// Object and ship point at each other by index: instance leads from the object to
		// Ships[0], objnum on the ship leads back to Objects[0].
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		Ships[0].objnum = 0;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Viewer_mode = 0;
		Game_detail_flags = 0xFFFFFFFFu;
	}
	void TearDown() override
	{
		// Putting the saved list back also drops the gauges a test added, while the renderer is
		// still up; the base class tears down last.
		default_hud_gauges = std::move(saved_gauges_);
		hud_class_gauges(0).clear();
		Player_displays.clear();
		Player_cockpit_textures.reset();
		Player_obj = nullptr;
		Player_ship = nullptr;
		Ships[0] = ship();
		Objects[0].type = OBJ_NONE;
		Objects[0].flags = {};
		Ship_info.clear();
		GlRenderer::TearDown();
	}
	TQX_vector<TQX_polymorphic<HudGauge>> saved_gauges_;
};

TEST_F(HudRenderGl, EnergyBarsFillToTheIndicesAndStayInsideTheGauge)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/hud/energy1.png", energy_bars());

	// The holder owns the gauge until it is moved into the default list; the typed pointer is
	// there to reach the setup calls of the derived class.
	auto holder = TQX_polymorphic<HudGauge>::make<HudGaugeEtsRetail>();
	auto* ets = static_cast<HudGaugeEtsRetail*>(holder.get());
	const int x = 1024 - 144, y = 768 - 120;
	// With x at 880 the bars start at 880, 898 and 916. Each is 12 wide, which leaves 6 dark
	// columns between neighbours.
	const int slots[3] = {x, x + 18, x + 36};
	ets->initBaseResolution(1024, 768);
	ets->initPosition(x, y);
	ets->initBitmaps("energy1");
	ASSERT_GE(ets->Ets_bar.first_frame, 0);
	ets->initBarHeight(Bar_h);
	// The letters go above the bars so the bar columns hold bar pixels only.
	ets->initLetterOffsets(2, -20);
	// The lower pieces start 50 rows below the upper ones. A piece is 41 high, so 9 rows stay
	// empty between the two.
	ets->initBottomOffsets(0, 50);
	ets->initGaugePositions(slots);
	ets->updateActive(true);
	ets->updateColor(0, 255, 0, 255);
	default_hud_gauges.push_back(std::move(holder));
	hud_page_in();

	// Three different indices, so that bars drawn in the wrong order would fail the checks below.
	Ships[0].weapon_recharge_index = 6;
	Ships[0].shield_recharge_index = 2;
	Ships[0].engine_recharge_index = 4;
	gr_clear();
	hud_render_all(0.016f);

	const int indices[3] = {6, 2, 4};
	for (int bar = 0; bar < 3; ++bar) {
		// c counts the empty rows at the top of the upper piece. A level of 0.5 would give 20: the
		// upper piece is filled from row 20 down and the lower piece over its first 41 - 20 = 21
		// rows.
		const int c = static_cast<int>((1.0f - Energy_levels[indices[bar]]) * Bar_h);
		const int bx = slots[bar] + Bar_w / 2;
		const int top = y;
		const int bottom = y + 50;
		SCOPED_TRACE(bar);
		// The probes stay a row or two away from the computed edge, so a rounding difference of
		// one row does not decide the result.
		EXPECT_FALSE(green(pixel(bx, top + c - 2))) << "the upper piece is empty above the fill";
		EXPECT_TRUE(green(pixel(bx, top + c + 1)));
		EXPECT_TRUE(green(pixel(bx, top + Bar_h - 2)));
		EXPECT_TRUE(green(pixel(bx, bottom + 1)));
		EXPECT_TRUE(green(pixel(bx, bottom + (Bar_h - c) - 2)));
		EXPECT_FALSE(green(pixel(bx, bottom + (Bar_h - c) + 1))) << "the lower piece is empty below the fill";
	}

	// Nothing green outside the gauge: its bars and the letters above them.
	std::vector<unsigned char> rgba(1024 * 768 * 4);
	glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
	int stray = 0;
	for (int py = 0; py < 768; ++py) {
		for (int px = 0; px < 1024; ++px) {
			// OpenGL returns the bottom row first, so screen row py is found at row 767 - py of
			// the buffer.
			const unsigned char* p = &rgba[(static_cast<size_t>(767 - py) * 1024 + px) * 4];
			const unsigned colour = (unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2];
			// The box spans columns 878 to 939 and rows 624 to 740. The letters start at row 628,
			// 20 above the bars, so they fall inside it.
			const bool inside = px >= x - 2 && px < x + 36 + Bar_w + 12 && py >= y - 24 && py < y + 50 + Bar_h + 2;
			// Stricter than green(): a single step of green outside the box counts as stray.
			if (!inside && (colour & 0x00FF00u) != 0) {
				++stray;
			}
		}
	}
	EXPECT_EQ(stray, 0);

	// A ship without shields shows weapons and engines in the first two slots.
	Objects[0].flags.set(Object::Object_Flags::No_shields);
	// Index 12 must fill the bar up to its first rows and index 0 must leave even its lowest rows
	// dark. The shield index is still 2 and must not show.
	Ships[0].weapon_recharge_index = 12;
	Ships[0].engine_recharge_index = 0;
	// Without this clear the third bar of the previous frame would still be there and fail the
	// last check.
	gr_clear();
	hud_render_all(0.016f);
	EXPECT_TRUE(green(pixel(slots[0] + Bar_w / 2, y + 1)));
	EXPECT_FALSE(green(pixel(slots[1] + Bar_w / 2, y + Bar_h - 2))) << "engines at 0 in the second slot";
	EXPECT_FALSE(green(pixel(slots[2] + Bar_w / 2, y + Bar_h - 2))) << "no third bar";
}

TEST_F(HudRenderGl, ACockpitDisplayGaugeDrawsOnlyInItsDisplaysPass)
{
	ASSERT_TRUE(start(1024, 768));
	const int screen_target = bm_make_render_target(128, 128, BMP_RT_STATIC);
	const int other_target = bm_make_render_target(64, 64, BMP_RT_STATIC);
	ASSERT_GE(screen_target, 0);
	ASSERT_GE(other_target, 0);

	Ship_info[0].cockpit_model_num = 0;
	Ship_info[0].hud_enabled = true;
	Player_cockpit_textures = std::make_shared<model_texture_replace>();
	cockpit_display mfd;
	strcpy_s(mfd.name, "mfd");
	mfd.target = screen_target;
	cockpit_display other;
	strcpy_s(other.name, "other");
	other.target = other_target;
	// The wanted display is second, so binding a gauge to the first display instead of looking up
	// its name would be noticed.
	Player_displays = {other, mfd};

	auto& list = hud_class_gauges(0);
	for (int i = 0; i < 2; ++i) {
		list.push_back(TQX_polymorphic<HudGauge>::make<RecordingGauge>(33, 19, false, false, 0, 0, 255, 0));
		list.back()->updateActive(true);
	}
	// Pointers into the list are taken only after both gauges are in it, since adding an entry can
	// move the others.
	auto* on_screen = static_cast<RecordingGauge*>(list[0].get());
	auto* on_mfd = static_cast<RecordingGauge*>(list[1].get());
	on_mfd->initCockpitTarget("mfd", 0, 0, 128, 128, 0, 0);
	// Turns the display name given to the gauge into that display's render target, so it has to
	// run after Player_displays is filled and the gauge has its name.
	ship_set_hud_cockpit_targets();
	ASSERT_EQ(on_mfd->texture_target, screen_target);

	hud_render_all(0.016f);
	// Comparing the whole vector checks the target and also that there was exactly one draw.
	EXPECT_EQ(on_screen->passes, std::vector<int>{-1});
	EXPECT_EQ(on_mfd->passes, std::vector<int>{screen_target});
	EXPECT_EQ(gr_screen.rendering_to_texture, -1) << "drawing returns to the screen";

	// A class without its own HUD draws the default list on the screen and nothing on displays.
	Ship_info[0].hud_enabled = false;
	auto holder = TQX_polymorphic<HudGauge>::make<RecordingGauge>(33, 19, false, false, 0, 0, 255, 0);
	holder->updateActive(true);
	// This pointer is used after the holder has moved into the list, so it relies on the move
	// leaving the gauge itself in place.
	auto* fallback = static_cast<RecordingGauge*>(holder.get());
	default_hud_gauges.push_back(std::move(holder));
	hud_render_all(0.016f);
	EXPECT_EQ(fallback->passes, std::vector<int>{-1});
	// The log still holds the one pass from the first frame; a second entry would mean the class
	// gauge was drawn again.
	EXPECT_EQ(on_mfd->passes.size(), 1u);

	// The displays hold the target handles, so they go before the targets are released.
	Player_displays.clear();
	bm_release(screen_target);
	bm_release(other_target);
}

TEST_F(HudRenderGl, TheSupportGaugeDrawsItsFrameAtItsPlaceOnlyWhileTheViewIsActive)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/hud/support1.png", imgtest::apng(108, 25, {imgtest::apng_frame{imgtest::image::solid(108, 25, 0xFFFFFFFFu)}}));
	Ai_info[0] = ai_info();
	Ships[0].ai_index = 0;
	Player_ai = &Ai_info[0];

	auto holder = TQX_polymorphic<HudGauge>::make<HudGaugeSupport>();
	auto* support = static_cast<HudGaugeSupport*>(holder.get());
	const int x = 459, y = 534;
	support->initBaseResolution(1024, 768);
	support->initPosition(x, y);
	support->initBitmaps("support1");
	ASSERT_GE(support->background.first_frame, 0);
	support->updateActive(true);
	support->updateColor(0, 255, 0, 255);
	default_hud_gauges.push_back(std::move(holder));
	hud_page_in();

	// Puts the view in its inactive state, so the first frame must leave the gauge's place dark.
	hud_support_view_init();
	gr_clear();
	hud_render_all(0.016f);
	EXPECT_FALSE(lit(pixel(x + 54, y + 12))) << "no support ship called";

	hud_support_view_start();
	gr_clear();
	hud_render_all(0.016f);
	EXPECT_TRUE(lit(pixel(x + 1, y + 1)));
	// The frame is 108 by 25, so its last pixel is at x + 107, y + 24. This probe is one pixel
	// inside that corner; the next three lie just outside the left, right and bottom edges.
	EXPECT_TRUE(lit(pixel(x + 106, y + 23)));
	EXPECT_FALSE(lit(pixel(x - 2, y + 12)));
	EXPECT_FALSE(lit(pixel(x + 110, y + 12)));
	EXPECT_FALSE(lit(pixel(x + 54, y + 27)));
	// The view state and Player_ai outlive the test and the fixture does not reset them, so both
	// are put back here.
	hud_support_view_init();
	Player_ai = nullptr;
}

} // namespace
