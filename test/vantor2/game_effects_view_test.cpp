/*
 * Checks effects tied to the viewer's eye: sun glare, view shake and the cutscene bars.
 * ViewEffects starts each test with the identity eye matrix, so the view looks along +z, and with
 * no lights, glare or bars. The effects keep their progress in globals, so tests feed frame times
 * step by step and read the result after each one. The same globals are cleared again in TearDown,
 * because a shudder or a bar left over would show up in later tests.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "physics/physics.h"
#include "render/3d.h"
#include "ship/ship.h"
#include "test_util.h"
#include "vantor2/vantor2.h"

namespace {

vec3d direction(float x, float y, float z)
{
	vec3d v = vmd_zero_vector;
	v.xyz.x = x;
	v.xyz.y = y;
	v.xyz.z = z;
	vm_vec_normalize(&v);
	return v;
}

// Screen size and game mode are saved and restored, while the effect globals are set to their
// resting values. An invalid shudder time means that no shudder is running.
class ViewEffects : public ::testing::Test {
  protected:
	void SetUp() override
	{
		timer_init();
		Static_light.clear();
		Eye_matrix = vmd_identity_matrix;
		Sun_spot = 0.0f;
		Sun_drew = 0;
		saved_h = gr_screen.max_h;
		saved_w = gr_screen.max_w;
		game_reset_view_clip();
	}
	void TearDown() override
	{
		Static_light.clear();
		Sun_spot = 0.0f;
		Sun_drew = 0;
		gr_screen.max_h = saved_h;
		gr_screen.max_w = saved_w;
		game_reset_view_clip();
		Game_shudder_time = TIMESTAMP::invalid();
		Game_shudder_perpetual = Game_shudder_everywhere = false;
		// The shake test points these at an object on its own stack, so they must not outlive it.
		Player_obj = Viewer_obj = nullptr;
		Screenshake_enabled = true;
		Game_mode = saved_mode;
	}
	int saved_h = 0;
	int saved_w = 0;
	int saved_mode = Game_mode;
};

// A sun's light, given by the direction towards it.
static light sun(const vec3d& towards, int sun_index, bool glare)
{
	light l;
	// The stored vector is the direction in which the light travels, the opposite of the direction
	// towards the sun.
	vm_vec_copy_scale(&l.vec, &towards, -1.0f);
	l.sun_index = sun_index;
	l.flags = glare ? 0 : LF_NO_GLARE;
	return l;
}

TEST_F(ViewEffects, GlareGoalOfTheLightsInView)
{
	const float cos60 = 0.5f;
	struct Case {
		const char* what;
		TQX_vector<light> lights;
		int sun_drew;
		float goal;
	};
	// For a cosine d between view and sun, the goal is ((d + 1) / 2) to the power 85. Straight
	// ahead gives 1; at 60 degrees the base is 0.75 and the result is practically 0. The goals of
	// several suns add up and are not capped at 1.
	const Case cases[] = {
	    {"straight into a glaring sun", {sun(direction(0, 0, 1), 0, true)}, 1, 1.0f},
	    {"two suns ahead add up", {sun(direction(0, 0, 1), 0, true), sun(direction(0, 0, 1), 1, true)}, 1, 2.0f},
	    {"60 degrees away", {sun(direction(0, std::sqrt(1 - cos60 * cos60), cos60), 0, true)}, 1,
	     std::pow(0.75f, 85.0f)},
	    {"a light without glare", {sun(direction(0, 0, 1), 0, false)}, 1, 0.0f},
	    {"no sun drawn this frame", {sun(direction(0, 0, 1), 0, true)}, 0, 0.0f},
	};
	for (const Case& c : cases) {
		Static_light = c.lights;
		Sun_spot = 0.0f;
		Sun_drew = c.sun_drew;
		game_sunspot_process(10.0f); // long enough to reach any goal below 60
		EXPECT_NEAR(Sun_spot, c.goal, 1e-6f) << c.what;
		EXPECT_EQ(Sun_drew, 0) << c.what;
	}
}

TEST_F(ViewEffects, GlareFollowsItsGoalAtSixPerSecond)
{
	Static_light = {sun(direction(0, 0, 1), 0, true)};
	// At 6 per second, a twelfth of a second moves the glare by 0.5. The third step could move it
	// by 6 but has to stop at the goal of 1.
	const std::pair<float, float> steps[] = {{1.0f / 12.0f, 0.5f}, {1.0f / 12.0f, 1.0f}, {1.0f, 1.0f}};
	for (const auto& [frametime, expected] : steps) {
		// Each call clears this flag, so it has to be set again before the next one.
		Sun_drew = 1;
		game_sunspot_process(frametime);
		EXPECT_NEAR(Sun_spot, expected, 1e-5f) << frametime;
	}
	// The flag is still clear from the last call, so the goal is 0 and the glare drops by 6 * 0.1
	// from 1.0 to 0.4.
	game_sunspot_process(0.1f);
	EXPECT_NEAR(Sun_spot, 0.4f, 1e-5f) << "falls back when no sun is drawn";
}

TEST_F(ViewEffects, ShakeSourcesFollowTheViewAndTheOption)
{
	object player;
	player.type = OBJ_NONE;
	player.phys_info.afterburner_decay = timestamp(1000);
	Player_obj = Viewer_obj = &player;
	struct Case {
		const char* what;
		bool shake_option;
		bool everywhere;
		bool shakes;
	};
	const Case cases[] = {
	    {"afterburner in the cockpit", true, false, true},
	    {"screen shake off: afterburner and shudder vanish", false, false, false},
	    {"screen shake off: a shudder for everywhere", false, true, true},
	};
	for (const Case& c : cases) {
		Screenshake_enabled = c.shake_option;
		game_shudder_apply(1000, 50.0f, true, c.everywhere);
		bool moved = false;
		// One shake may happen to be too small to show, so up to 20 tries are made and a single
		// movement is enough. The afterburner time is renewed on each try so that it does not run
		// out.
		for (int i = 0; i < 20 && !moved; ++i) {
			matrix eye = vmd_identity_matrix;
			player.phys_info.afterburner_decay = timestamp(750);
			apply_view_shake(&eye);
			moved = !vm_matrix_same(&eye, &vmd_identity_matrix);
		}
		EXPECT_EQ(moved, c.shakes) << c.what;
	}
	// Engine wash shakes the player's ship without an afterburner or a shudder.
	game_shudder_apply(0, 0.0f, false, false);
	player.phys_info.afterburner_decay = 0;
	player.type = OBJ_SHIP;
	player.instance = 3;
	Ships[3].ship_info_index = -1;
	for (const float wash : {0.0f, 40.0f}) {
		Ships[3].wash_intensity = wash;
		Screenshake_enabled = true;
		bool moved = false;
		for (int i = 0; i < 20 && !moved; ++i) {
			matrix eye = vmd_identity_matrix;
			apply_view_shake(&eye);
			moved = !vm_matrix_same(&eye, &vmd_identity_matrix);
		}
		EXPECT_EQ(moved, wash > 0.0f) << wash;
	}
	Ships[3].wash_intensity = 0.0f;

	// This shudder lasts 0 ms and is over at once; the next shake call has to notice that and
	// invalidate its time.
	game_shudder_apply(0, 50.0f, false, true);
	matrix eye = vmd_identity_matrix;
	apply_view_shake(&eye);
	EXPECT_FALSE(Game_shudder_time.isValid()) << "an elapsed shudder ends";
}

TEST_F(ViewEffects, CutsceneBarsGrowOverTheirTime)
{
	gr_screen.max_h = 1080;
	EXPECT_EQ(bars_advance(0.5f), 0) << "no bars";
	Cutscene_bar_flags = CUB_CUTSCENE | CUB_GRADUAL;
	Cutscene_bars_progress = 0.0f;
	Cutscene_delta_time = 1.0f;
	// Fully grown bars take an eighth of the height, 1080 / 8 = 135. Progress rises by frame time
	// over total time, so half a second of one gives 67.5, cut to 67. Further time keeps the bars
	// at 135.
	const std::pair<float, int> growing[] = {{0.0f, 0}, {0.5f, 67}, {0.5f, 135}, {0.5f, 135}};
	for (const auto& [frametime, border] : growing) {
		EXPECT_EQ(bars_advance(frametime), border) << Cutscene_bars_progress;
	}
	EXPECT_FLOAT_EQ(Cutscene_delta_time, 1.0f);

	Cutscene_bar_flags = CUB_GRADUAL;
	Cutscene_bars_progress = 0.0f;
	Cutscene_delta_time = 2.0f;
	// Without the cutscene flag the bars shrink: 0.5 of 2 seconds is a quarter, 33.75 cut to 33,
	// which leaves 102.
	EXPECT_EQ(bars_advance(0.5f), 135 - 33) << "disappearing bars shrink";
	EXPECT_EQ(bars_advance(2.0f), 0);
	Cutscene_bar_flags = CUB_CUTSCENE;
	EXPECT_EQ(bars_advance(0.1f), 135) << "shown at once";
	// Has no result to compare; it simply has to run with the bars showing.
	bars_do_frame(0.1f);
}

TEST_F(ViewEffects, LevelStartClearsTheBars)
{
	Cutscene_bar_flags = CUB_CUTSCENE | CUB_GRADUAL;
	Cutscene_bars_progress = 0.3f;
	Cutscene_delta_time = 4.0f;
	game_reset_view_clip();
	EXPECT_EQ(Cutscene_bar_flags, 0);
	EXPECT_FLOAT_EQ(Cutscene_bars_progress, 1.0f);
	EXPECT_FLOAT_EQ(Cutscene_delta_time, 1.0f);
	gr_screen.max_h = 800;
	// The border here is a quarter of the screen height, 800 / 4.
	EXPECT_EQ(dead_view_letterbox_yborder(), 200);
}

} // namespace
