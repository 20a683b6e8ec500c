// The player shield gauge drawn by the OpenGL ES renderer at 1024x768: an icon file's quadrant
// frames go to the display quadrants (object quadrants 0 and 1 swapped) and a nearly spent
// quadrant is left out; the generated icon frames its box with four bars, and a hit quadrant's
// bar goes dark in its blink; the mini shield swaps a hit quadrant's frame for its hit look.

#include "graphics/opengl/gl_fixture.h"

#include "ai/ai.h"
#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "hud/hud.h"
#include "hud/hudshield.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

constexpr int Gx = 200;
constexpr int Gy = 300;
constexpr int Icon = 32;

bool lit(unsigned px)
{
	return (px & 0xFF00FFu) == 0 && ((px >> 8) & 0xFFu) > 40;
}

// Frame 0 the empty hull, frame i + 1 a 4x4 block at (8 * i + 2, 14) for display quadrant i.
imgtest::bytes quadrant_icon()
{
	std::vector<imgtest::apng_frame> frames(5);
	for (int f = 0; f < 5; ++f) {
		frames[static_cast<size_t>(f)].img = imgtest::image::solid(Icon, Icon, 0x00000000u);
		if (f > 0) {
			for (int y = 14; y < 18; ++y) {
				for (int x = 0; x < 4; ++x) {
					uint8_t* p = frames[static_cast<size_t>(f)].img.at(8 * (f - 1) + 2 + x, y);
					p[0] = p[1] = p[2] = p[3] = 0xFF;
				}
			}
		}
	}
	return imgtest::apng(Icon, Icon, frames);
}

class HudShieldGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		Ship_info.clear();
		Ship_info.resize(1);
		Ship_info[0].max_shield_strength = 400.0f;
		Objects[0].flags = {};
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Objects[0].shield_quadrant.assign(4, 100.0f);
		Ships[0] = ship();
		Ships[0].ship_info_index = 0;
		Ships[0].objnum = 0;
		Ships[0].ship_max_shield_strength = 400.0f;
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Hud_shield_filenames.clear();
		gauge_.initBaseResolution(1024, 768);
		gauge_.initPosition(Gx, Gy);
		gauge_.updateActive(true);
		gauge_.updateColor(0, 255, 0, 255);
		hud_shield_hit_reset(Player_obj, 1);
	}
	void TearDown() override
	{
		Shield_hit_data[SHIELD_GAUGE_PLAYER] = shield_hit_info();
		Hud_shield_filenames.clear();
		Player_obj = nullptr;
		Player_ship = nullptr;
		Ships[0] = ship();
		Objects[0].type = OBJ_NONE;
		Objects[0].flags = {};
		Objects[0].shield_quadrant.clear();
		Ship_info.clear();
		GlRenderer::TearDown();
	}

	void draw()
	{
		gr_clear();
		gauge_.render(0.016f);
	}

	HudGaugeShieldPlayer gauge_;
};

TEST_F(HudShieldGl, IconFramesFollowTheDisplayQuadrantsAndSkipASpentOne)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/hud/shieldtest.png", quadrant_icon());
	hud_shield_assign_info(&Ship_info[0], "shieldtest");

	const auto block_lit = [](int quadrant) { return lit(pixel(Gx + 8 * quadrant + 3, Gy + 15)); };
	draw();
	for (int q = 0; q < 4; ++q) {
		EXPECT_TRUE(block_lit(q)) << "display quadrant " << q;
	}
	EXPECT_FALSE(lit(pixel(Gx + 6, Gy + 15))) << "nothing between the blocks";

	// Object quadrant 1 at 5% is shown as display quadrant 0, below the skip threshold.
	Objects[0].shield_quadrant[1] = 5.0f;
	draw();
	EXPECT_FALSE(block_lit(0));
	EXPECT_TRUE(block_lit(1));
	EXPECT_TRUE(block_lit(2));
}

TEST_F(HudShieldGl, GeneratedIconBarsFrameTheBoxAndAHitBarBlinksOff)
{
	ASSERT_TRUE(start(1024, 768));
	Ship_info[0].flags.set(Ship::Info_Flags::Generate_hud_icon);

	// Middles of the top, right, bottom and left bars, 3 pixels in from the box's edge.
	const int probes[4][2] = {{Gx + 56, Gy + 3}, {Gx + 109, Gy + 46}, {Gx + 56, Gy + 90}, {Gx + 3, Gy + 46}};
	draw();
	for (int q = 0; q < 4; ++q) {
		EXPECT_TRUE(lit(pixel(probes[q][0], probes[q][1]))) << "bar " << q;
	}
	EXPECT_FALSE(lit(pixel(Gx + 30, Gy + 46))) << "inside the box";
	EXPECT_FALSE(lit(pixel(Gx + 56, Gy + 97))) << "below the box";

	// A hit on object quadrant 0 blinks the right bar; the others stay.
	hud_shield_quadrant_hit(Player_obj, 0);
	hud_shield_hit_update();
	draw();
	EXPECT_FALSE(lit(pixel(probes[1][0], probes[1][1])));
	EXPECT_TRUE(lit(pixel(probes[0][0], probes[0][1])));
	EXPECT_TRUE(lit(pixel(probes[3][0], probes[3][1])));

	Objects[0].flags.set(Object::Object_Flags::No_shields);
	draw();
	EXPECT_FALSE(lit(pixel(probes[0][0], probes[0][1]))) << "no bars without shields";
}

// Frames 0-3 the quadrants, 4-7 their hit look: frame f a 4x4 block at (6 * f + 2, 2).
imgtest::bytes mini_icon()
{
	std::vector<imgtest::apng_frame> frames(8);
	for (int f = 0; f < 8; ++f) {
		frames[static_cast<size_t>(f)].img = imgtest::image::solid(Icon * 2, 8, 0x00000000u);
		for (int y = 2; y < 6; ++y) {
			for (int x = 0; x < 4; ++x) {
				uint8_t* p = frames[static_cast<size_t>(f)].img.at(6 * f + 2 + x, y);
				p[0] = p[1] = p[2] = p[3] = 0xFF;
			}
		}
	}
	return imgtest::apng(Icon * 2, 8, frames);
}

TEST_F(HudShieldGl, MiniShieldShowsAHitQuadrantInItsHitLook)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	images.put("data/hud/minitest.png", mini_icon());
	ai_info pilot_ai;
	ai_info* const saved_ai = Player_ai;
	Player_ai = &pilot_ai;
	Player_ai->target_objnum = 0;
	hud_shield_hit_reset(&Objects[0], 0);
	Ships[0].ship_max_hull_strength = 100.0f;
	Objects[0].hull_strength = 100.0f;

	HudGaugeShieldMini mini;
	mini.initBaseResolution(1024, 768);
	mini.initPosition(Gx, Gy);
	mini.updateActive(true);
	mini.updateColor(0, 255, 0, 255);
	mini.initBitmaps("minitest");
	ASSERT_EQ(mini.Shield_mini_gauge.num_frames, 8);
	const auto frame_lit = [](int f) { return lit(pixel(Gx + 6 * f + 3, Gy + 3)); };

	gr_clear();
	mini.render(0.016f);
	for (int f = 0; f < 8; ++f) {
		EXPECT_EQ(frame_lit(f), f < 4) << "frame " << f;
	}

	// Object quadrant 0 is display quadrant 1: frame 5 in place of frame 1 while it is bright.
	hud_shield_quadrant_hit(&Objects[0], 0);
	hud_shield_hit_update();
	gr_clear();
	mini.render(0.016f);
	for (int f = 0; f < 8; ++f) {
		EXPECT_EQ(frame_lit(f), f == 0 || f == 2 || f == 3 || f == 5) << "frame " << f;
	}
	Shield_hit_data[SHIELD_GAUGE_TARGET] = shield_hit_info();
	Player_ai = saved_ai;
}

} // namespace
