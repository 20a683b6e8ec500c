/*
 * Checks the full-screen colour effects (damage flash, sun glare, explosion flash, shudder and
 * mission fades) by their state and by what they draw. ScreenEffects replaces the timer's source
 * with a counter that moves only when a test says so, which makes timed effects exact. Drawing
 * goes to a recording backend, and flashes() turns its draws into plain colour values. A typical
 * test sets an effect, calls advance_ms, runs the effect's frame function and then compares.
 */
#include <gtest/gtest.h>

#include <vector>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "graphics/post_processing.h"
#include "graphics/recording_backend.h"
#include <memory>
#include "io/timer.h"
#include "render/3d.h"
#include "vantor2/vantor2.h"

namespace {

// Counts microseconds, since the timer is given a rate of 1000000 per second. It is not reset
// between tests, so time never runs backwards.
uint64 Counter = 0;
uint64 counter()
{
	return Counter;
}

struct flash_call {
	int r, g, b, a;
};
std::unique_ptr<graphicstest::RecordingBackend> Backend;

// The flashes drawn so far: additive ones report alpha -1.
std::vector<flash_call> flashes()
{
	std::vector<flash_call> out;
	for (const auto& d : Backend->draws) {
		const bool additive = d.mat.get_blend_mode() == ALPHA_BLEND_ALPHA_ADDITIVE;
		out.push_back({d.channel(0), d.channel(1), d.channel(2), additive ? -1 : d.channel(3)});
	}
	return out;
}

class ScreenEffects : public ::testing::Test {
  protected:
	void SetUp() override
	{
		// The source is installed before the timer is closed and started again, so the timer
		// starts on the fake clock.
		timer_set_counter_source(counter, 1000000);
		timer_close();
		timer_init();
		Counter += 10000000;
		timer_start_frame();
		// The whole screen structure is copied before the geometry changes, so assigning it back
		// in TearDown undoes everything at once.
		saved = gr_screen;
		gr_init_screen_geometry(640, 480, 32, -1.0f);
		Backend = std::make_unique<graphicstest::RecordingBackend>();
		game_flash_reset();
		game_reset_shade_frame();
	}
	void TearDown() override
	{
		Backend.reset();
		gr_screen = saved;
		game_flash_reset();
		game_reset_shade_frame();
		Game_mode = saved_mode;
		timer_close();
		timer_set_counter_source(nullptr, 0);
		timer_init();
	}
	// Moving the counter alone is not enough; starting a frame makes the timer take up the new
	// time.
	static void advance_ms(int ms)
	{
		Counter += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}
	screen saved;
	int saved_mode = Game_mode;
};

TEST_F(ScreenEffects, FlashSaturatesAndFades)
{
	// Red would reach 4.0 but is held at 1.0, while blue keeps its negative value.
	game_flash(2.0f, 0.0f, -0.5f);
	game_flash(2.0f, 0.0f, 0.0f);
	EXPECT_FLOAT_EQ(Game_flash_red, 1.0f);
	EXPECT_FLOAT_EQ(Game_flash_blue, -0.5f);
	// Channels move towards 0 by 0.75 per second, so two thirds of a second takes 0.5 off: red
	// falls from 1.0 to 0.5 and blue rises from -0.5 to 0. The small extra time in the next call
	// makes up for rounding.
	game_flash_diminish(2.0f / 3.0f);
	EXPECT_NEAR(Game_flash_red, 0.5f, 1e-6f);
	EXPECT_FLOAT_EQ(Game_flash_blue, 0.0f) << "a negative channel stops at 0";
	game_flash_diminish(2.0f / 3.0f + 1e-4f);
	EXPECT_FLOAT_EQ(Game_flash_red, 0.0f);
}

TEST_F(ScreenEffects, BigExplosionFlashRisesAndFalls)
{
	big_explosion_flash(0.8f);
	// The flash rises to its peak in 1500 ms and falls for 2500 ms. The steps end at 750, 1500,
	// 2750 and 4000 ms, which are half way up, the peak, half way down and the end.
	const std::pair<int, float> steps[] = {{750, 0.4f}, {750, 0.8f}, {1250, 0.4f}, {1250, 0.0f}};
	for (const auto& [ms, expected] : steps) {
		advance_ms(ms);
		// A frame time of 0 stops the ordinary fade; the explosion flash follows the clock
		// instead.
		game_flash_diminish(0.0f);
		EXPECT_NEAR(Big_expl_flash.cur_flash_intensity, expected, 1e-3f) << ms;
	}
	advance_ms(1000);
	game_flash_diminish(0.0f);
	EXPECT_NEAR(Big_expl_flash.cur_flash_intensity, 0.0f, 1e-3f) << "left alone after 4 s";
	big_explosion_flash(3.0f);
	EXPECT_FLOAT_EQ(Big_expl_flash.max_flash_intensity, 1.0f);
}

TEST_F(ScreenEffects, FlashGlareAndExplosionAddUpAndSaturate)
{
	game_flash_draw();
	EXPECT_TRUE(flashes().empty()) << "nothing to draw";

	game_flash(0.5f, 1.0f, -1.0f);
	Sun_spot = 0.5f;
	Big_expl_flash.cur_flash_intensity = 0.75f;
	Post_processing_enable_lightshafts = false; // the glare flash stands in for shafts
	game_flash_draw();
	Post_processing_enable_lightshafts = true;
	ASSERT_EQ(flashes().size(), 1u);
	// A strength of 1.0 counts as 128. Glare adds 64 and the explosion 96 to each channel, so red
	// is 64 + 64 + 96 = 224, green would be 288 and stops at 255, and blue is -128 + 64 + 96 = 32.
	EXPECT_EQ(flashes()[0].r, 64 + 64 + 96);
	EXPECT_EQ(flashes()[0].g, 255);
	EXPECT_EQ(flashes()[0].b, 32);

	Use_palette_flash = 0;
	game_flash_draw();
	// Still the one earlier draw: with palette flashes switched off nothing is added.
	EXPECT_EQ(flashes().size(), 1u);
	Use_palette_flash = 1;
}

TEST_F(ScreenEffects, GlareFlashOnlyWhenTheRendererShowsNoShafts)
{
	struct Case {
		bool sunglare;
		bool lightshafts;
		int expected; // red channel drawn
	};
	// Glare is drawn only with sun glare on and light shafts off; 0.5 of 128 gives the 64.
	const Case cases[] = {{true, false, 64}, {false, false, 0}, {true, true, 0}};
	Sun_spot = 0.5f;
	for (const auto& c : cases) {
		Post_processing_enable_sunglare = c.sunglare;
		Post_processing_enable_lightshafts = c.lightshafts;
		Backend->draws.clear();
		game_flash_draw();
		const int drawn = flashes().empty() ? 0 : flashes()[0].r;
		EXPECT_EQ(drawn, c.expected) << c.sunglare << c.lightshafts;
	}
	Post_processing_enable_sunglare = true;
	Post_processing_enable_lightshafts = true;
}

TEST_F(ScreenEffects, ShakeFollowsTheShudderTent)
{
	for (int i = 0; i < 200; ++i) {
		// An elapsed time of -1 means no tent, so the shake may reach half its intensity. With a
		// tent it is 0 at both ends, and half way through the bound here is 0.25.
		const float free = get_shake(1.0f, -1, 0);
		EXPECT_LE(std::fabs(free), 0.5f);
		EXPECT_FLOAT_EQ(get_shake(1.0f, 0, 1000), 0.0f);
		EXPECT_FLOAT_EQ(get_shake(1.0f, 1000, 1000), 0.0f);
		EXPECT_LE(std::fabs(get_shake(1.0f, 500, 1000)), 0.25f);
	}
	game_shudder_apply(1000, 2.0f, false, true);
	EXPECT_EQ(Game_shudder_total, 1000);
	EXPECT_EQ(timestamp_until(Game_shudder_time), 1000);
	EXPECT_TRUE(Game_shudder_everywhere);
}

TEST_F(ScreenEffects, FadesEndAtTheirFinalAlpha)
{
	Game_mode = GM_IN_MISSION;
	struct Case {
		int type;
		int mid_alpha;
		int end_alpha;
	};
	// Type 2 darkens to 255 and type 1 clears to 0. After 1000 of 2000 ms both are near 127; at
	// 2500 ms the end has passed, so the alpha must land exactly on its final value and the fade
	// type must return to 0.
	for (const Case& c : {Case{2, 127, 255}, Case{1, 127, 0}}) {
		Backend->draws.clear();
		Fade_type = c.type;
		Fade_start_timestamp = _timestamp();
		Fade_end_timestamp = _timestamp(2000);
		advance_ms(1000);
		game_shade_frame(0.0f);
		EXPECT_NEAR(Viewer_shader.c, c.mid_alpha, 1) << c.type;
		advance_ms(1500);
		game_shade_frame(0.0f);
		EXPECT_EQ(Viewer_shader.c, c.end_alpha) << c.type;
		EXPECT_EQ(Fade_type, 0);
		Backend->draws.clear();
		game_shade_frame(0.0f);
		if (c.end_alpha == 0) {
			EXPECT_TRUE(flashes().empty()) << "a clear shade draws nothing";
		} else {
			ASSERT_FALSE(flashes().empty());
			EXPECT_EQ(flashes().back().a, c.end_alpha) << "the shade stays after the fade";
		}
	}
	Game_mode = 0;
	Backend->draws.clear();
	game_shade_frame(0.0f);
	EXPECT_TRUE(flashes().empty()) << "no shading outside a mission";
}

} // namespace
