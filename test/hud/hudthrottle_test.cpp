// The throttle gauge: its guarded divisions and readout text, and the bar drawn by the OpenGL ES
// renderer at 1024x768 from a four-frame animation whose empty bar lights the left half and whose
// full bar lights the right half, so each pixel tells which part covers it.

#include "graphics/opengl/gl_fixture.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "graphics/qf_writer.h"
#include "graphics/software/font.h"
#include "hud/hudconfig.h"
#include "hud/hudthrottle.h"
#include "localization/localize.h"
#include "object/object.h"
#include "physics/physics.h"
#include "playerman/player.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

TEST(HudThrottle, DivisionsStayFiniteForDegenerateSpeeds)
{
	struct Case {
		float value, max, expected;
	} fractions[] = {{25, 50, 0.5f}, {60, 50, 1.2f}, {10, 0, 0.0f}, {10, -5, 0.0f}, {0, 50, 0.0f}};
	for (const Case& c : fractions) {
		EXPECT_FLOAT_EQ(hud_throttle_fraction(c.value, c.max), c.expected) << c.value << " of " << c.max;
	}

	struct Aburn {
		float speed, max, aburn_max, expected;
	} aburns[] = {
	    {60, 50, 70, 0.5f}, {200, 50, 70, 1.0f}, {40, 50, 70, 0.0f},
	    {60, 50, 50, 0.0f}, // afterburner no faster than the engines
	    {60, 50, 30, 0.0f}, // afterburner slower than the engines
	};
	for (const Aburn& c : aburns) {
		const float f = hud_throttle_aburn_fraction(c.speed, c.max, c.aburn_max);
		EXPECT_TRUE(std::isfinite(f));
		EXPECT_FLOAT_EQ(f, c.expected) << c.speed << " " << c.max << " " << c.aburn_max;
	}

	EXPECT_EQ(hud_throttle_orbit_chord(50, 30), 40);
	EXPECT_EQ(hud_throttle_orbit_chord(50, 50), 0);
	EXPECT_EQ(hud_throttle_orbit_chord(50, 80), 0) << "a fill point beyond the arc";
	EXPECT_EQ(hud_throttle_orbit_chord(50, -80), 0);
}

TEST(HudThrottle, TheTargetReadoutShowsSpeedPercentOrAfterburner)
{
	struct Case {
		bool percent, aburn;
		float desired, max;
		const char* text;
	} cases[] = {
	    {false, false, 37.4f, 50, "37"}, {false, true, 37.4f, 50, "37"}, {true, false, 40, 50, "80%"},
	    {true, true, 40, 50, "A/B"},      {true, false, 40, 0, "0%"},
	};
	for (const Case& c : cases) {
		char buf[32];
		hud_throttle_target_text(buf, sizeof(buf), c.percent, c.aburn, c.desired, c.max);
		EXPECT_STREQ(buf, c.text);
	}
}

constexpr int Bar_w = 20;
constexpr int Bar_h = 100;
constexpr int Gx = 200;
constexpr int Gy = 100;

bool lit(unsigned px)
{
	return (px & 0xFFFFFFu) != 0 && ((px >> 8) & 0xFFu) > 60;
}

// Lit where x0 <= x < x1.
imgtest::image columns(int x0, int x1)
{
	imgtest::image img = imgtest::image::solid(Bar_w, Bar_h, 0x00000000u);
	for (int y = 0; y < Bar_h; ++y) {
		for (int x = x0; x < x1; ++x) {
			uint8_t* p = img.at(x, y);
			p[0] = p[1] = p[2] = p[3] = 255;
		}
	}
	return img;
}

std::string solid_font()
{
	graphicstest::qf_file f;
	f.first_ascii = ' ';
	f.nominal_w = 5;
	f.h = 7;
	f.glyphs.push_back({5, 1, std::vector<unsigned char>(7, 0)});
	for (int c = '!'; c <= '~'; ++c) {
		f.glyphs.push_back(graphicstest::solid(5, 4, 7));
	}
	return f.bytes();
}

class HudThrottleGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		Objects[0].flags = {};
		Objects[0].phys_info = physics_info();
		Objects[0].type = OBJ_SHIP;
		Objects[0].instance = 0;
		Ships[0] = ship();
		Ships[0].objnum = 0;
		saved_player_ = Player;
		Player = &pilot_;
		// A language without special characters: plain digits and an "m" match-speed icon.
		saved_languages_ = Lcl_languages;
		Lcl_languages.assign(1, Lcl_builtin_languages[0]);
		Lcl_languages[0].special_char_indexes.assign(3, 0);
		Player_obj = &Objects[0];
	}
	void TearDown() override
	{
		Player_obj = nullptr;
		Player = saved_player_;
		Lcl_languages = saved_languages_;
		Ships[0] = ship();
		Objects[0].phys_info = physics_info();
		Objects[0].type = OBJ_NONE;
		font::FontManager::close();
		GlRenderer::TearDown();
	}

	bool load(bmtest::ImageFolder& images)
	{
		std::vector<imgtest::apng_frame> frames(4);
		frames[0].img = columns(0, Bar_w);
		frames[1].img = columns(0, Bar_w / 2);
		frames[2].img = columns(Bar_w / 2, Bar_w);
		frames[3].img = columns(0, Bar_w);
		images.put("data/hud/testthrottle.png", imgtest::apng(Bar_w, Bar_h, frames));
		const std::string qf = solid_font();
		images.put("data/fonts/solid.qf", imgtest::bytes(qf.begin(), qf.end()));
		const auto loaded = font::FontManager::loadQFNTFont("solid.qf");
		if (loaded.first == nullptr) {
			return false;
		}
		loaded.first->computeFontMetrics();

		gauge.initBaseResolution(1024, 768);
		gauge.initPosition(Gx, Gy);
		gauge.initFont(loaded.second);
		gauge.initBitmaps("testthrottle");
		gauge.initThrottleStartY(90)->initThrottleSizes(Bar_w, 80)->initAburnHeight(10);
		gauge.initMaxSpeedOffsets(-80, 0, false)->initZeroSpeedOffsets(-80, 90, false);
		// The number and readouts sit well left of the bar.
		gauge.initOrbitCenterOffsets(-60, 0, false)->initOrbitRadius(0);
		gauge.initTargetSpeedOffsets(-60, 40, true, true)->initGlideOffsets(-60, 60, false);
		gauge.showBackground(true)->initMatchSpeedOffsets(-60, 70, false);
		gauge.initialize();
		return gauge.throttle_frames.num_frames == 4;
	}

	void fly(float speed, float max, float forward, float aburn_max = 70.0f, bool aburn_on = false)
	{
		physics_info& pi = Player_obj->phys_info;
		pi.fspeed = pi.speed = speed;
		pi.max_vel = vm_vec_new(0, 0, max);
		pi.afterburner_max_vel = vm_vec_new(0, 0, aburn_max);
		pi.flags = aburn_on ? PHYS_AFTERBURNER_ON : 0;
		pilot_.ci.forward = forward;
		gr_clear();
		gauge.render(0.016f);
	}
	// Whether the empty bar's half (left) and the full bar's half (right) are lit at a row.
	static bool back(int row) { return lit(pixel(Gx + 5, Gy + row)); }
	static bool fore(int row) { return lit(pixel(Gx + 15, Gy + row)); }

	HudGaugeThrottle gauge;
	player pilot_;

  private:
	player* saved_player_ = nullptr;
	TQX_vector<lang_info> saved_languages_;
};

TEST_F(HudThrottleGl, TheBarFillsToTheSpeedWithTheMarkerAtTheAskedSpeed)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));

	// Half speed: fill line at row 90 - 40 = 50, marker at 90 - 80 - 1 = 9.
	fly(25, 50, 1.0f);
	EXPECT_TRUE(back(0));
	EXPECT_TRUE(back(50));
	EXPECT_FALSE(back(51));
	EXPECT_TRUE(fore(50));
	EXPECT_TRUE(fore(99));
	EXPECT_FALSE(fore(49));
	EXPECT_TRUE(fore(9)) << "the marker line spans the bar";
	EXPECT_FALSE(fore(8));
	EXPECT_FALSE(fore(10));
	EXPECT_FALSE(lit(pixel(Gx + 5, Gy + Bar_h + 2))) << "nothing below the gauge";

	// Half way into the afterburner range with it burning: fill at 90 - 80 - 5, marker at the top.
	fly(60, 50, 0.5f, 70, true);
	EXPECT_TRUE(fore(0));
	EXPECT_FALSE(fore(3));
	EXPECT_TRUE(fore(5));
	EXPECT_FALSE(back(6));

	// Far beyond the afterburner top speed the fill stops at the top of its range.
	fly(500, 50, 0.0f);
	EXPECT_TRUE(fore(0));
	EXPECT_FALSE(lit(pixel(Gx + 15, Gy - 2)));
}

TEST_F(HudThrottleGl, AtRestOnTheLastRowOnlyTheEmptyBarIsDrawn)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	gauge.initThrottleStartY(Bar_h - 1);

	fly(0, 50, 0.0f);
	EXPECT_TRUE(back(0));
	EXPECT_TRUE(back(Bar_h - 1));
	for (const int row : {Bar_h - 1, Bar_h - 3}) {
		EXPECT_FALSE(fore(row)) << row;
	}

	// No top speed at all: the bar stays empty and nothing divides by zero.
	gauge.initThrottleStartY(90);
	fly(30, 0, 1.0f, 0);
	EXPECT_TRUE(back(0));
	EXPECT_TRUE(fore(95));
	EXPECT_FALSE(fore(60));
}

TEST_F(HudThrottleGl, AShortAnimationDrawsOnlyTheFramesItHas)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	std::vector<imgtest::apng_frame> one(1);
	one[0].img = columns(0, Bar_w);
	images.put("data/hud/onethrottle.png", imgtest::apng(Bar_w, Bar_h, one));
	// Another bitmap loaded next, where a second frame would be.
	images.put("data/hud/neighbour.png", imgtest::apng(Bar_w, Bar_h, one));
	gauge.initBitmaps("onethrottle");
	ASSERT_EQ(gauge.throttle_frames.num_frames, 1);
	ASSERT_GE(bm_load_animation("neighbour"), 0);

	fly(25, 50, 1.0f);
	for (const int row : {0, 9, 50, 90}) {
		EXPECT_FALSE(back(row)) << row;
		EXPECT_FALSE(fore(row)) << row;
	}
	gauge.showBackground(false);
	fly(25, 50, 1.0f);
	EXPECT_TRUE(back(20)) << "the whole-gauge frame";
	EXPECT_TRUE(fore(20));
}

TEST_F(HudThrottleGl, ThePreviewShowsHalfSpeedAndTheMatchSpeedIcon)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	int saved_coords[6];
	std::copy(std::begin(HC_gauge_coordinates), std::end(HC_gauge_coordinates), saved_coords);
	const int saved_mode = HC_resize_mode;
	const int area[6] = {0, 1024, 0, 768, 1024, 768}; // the preview at scale 1 over the screen
	std::copy(std::begin(area), std::end(area), HC_gauge_coordinates);
	HC_resize_mode = GR_RESIZE_NONE;
	HC_gauge_mouse_coords.clear();

	const auto any = [](unsigned px) { return (px & 0xFFFFFFu) != 0; };
	// The icon goes under the speed number, which ends at x 140 with its top at the gauge's top.
	const auto icon = [&] {
		for (int y = Gy + 7; y < Gy + 16; ++y) {
			for (int x = 120; x < 146; ++x) {
				if (any(pixel(x, y))) {
					return true;
				}
			}
		}
		return false;
	};

	// In flight at rest, not matching speed: no icon.
	fly(0, 50, 0.0f);
	EXPECT_FALSE(icon());

	gr_clear();
	gauge.render(0.016f, true);
	EXPECT_TRUE(any(pixel(Gx + 5, Gy + 50)));
	EXPECT_FALSE(any(pixel(Gx + 5, Gy + 51))) << "filled to half";
	EXPECT_TRUE(any(pixel(Gx + 15, Gy + 50)));
	EXPECT_TRUE(any(pixel(Gx + 15, Gy + 9))) << "the marker at the top of the normal range";
	EXPECT_FALSE(any(pixel(Gx + 15, Gy + 10)));
	EXPECT_TRUE(icon());
	ASSERT_EQ(HC_gauge_mouse_coords.size(), 1u);
	EXPECT_EQ(HC_gauge_mouse_coords[0].second, BoundingBox(Gx, Gx + Bar_w, Gy, Gy + Bar_h));

	HC_gauge_mouse_coords.clear();
	std::copy(std::begin(saved_coords), std::end(saved_coords), HC_gauge_coordinates);
	HC_resize_mode = saved_mode;
}

TEST_F(HudThrottleGl, GlideTextAndMatchIconKeepClearOfTheSpeedNumber)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	ASSERT_TRUE(load(images));
	// Leftmost inked column of the row band under the speed number, or -1.
	const auto left_edge = [] {
		for (int x = 40; x < Gx; ++x) {
			for (int y = Gy + 8; y < Gy + 14; ++y) {
				if ((pixel(x, y) & 0xFFFFFFu) != 0) {
					return x;
				}
			}
		}
		return -1;
	};
	struct Case {
		float speed;
		bool glide;
		int shift; // from the number's left edge
	} cases[] = {{9, true, -31}, {10, true, -22}, {100, true, -13}, {9, false, 0}, {10, false, 3}};
	for (const Case& c : cases) {
		pilot_.flags = c.glide ? 0 : PLAYER_FLAGS_MATCHING_SPEED;
		Player_obj->phys_info.flags = 0;
		physics_info& pi = Player_obj->phys_info;
		pi.fspeed = pi.speed = c.speed;
		pi.max_vel = vm_vec_new(0, 0, 200);
		pi.afterburner_max_vel = pi.max_vel;
		pi.flags = c.glide ? PHYS_GLIDING : 0;
		gr_clear();
		gauge.render(0.016f);
		char num[8];
		snprintf(num, sizeof(num), "%d", static_cast<int>(c.speed));
		gauge.setFont();
		int w = 0, h = 0;
		gr_get_string_size(&w, &h, num);
		EXPECT_EQ(left_edge(), Gx - 60 - w + c.shift) << c.speed << (c.glide ? " gliding" : " matching");
	}
	pilot_.flags = 0;
}

} // namespace
