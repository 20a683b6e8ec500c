// The lock gauge drawn by the OpenGL ES renderer at 1024x768: a locking box sits at its target's
// screen point offset by the indicator's remaining distance, a locked slot without a locked
// animation shows four triangles around its target, and nothing is drawn for hidden slots or an
// empty bank.

#include "graphics/opengl/gl_fixture.h"

#include <cmath>

#include "bmpman/bitmap_fixture.h"
#include "bmpman/bmpman.h"
#include "hud/hudlock.h"
#include "iff_defs/iff_defs.h"
#include "io/timer.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "ship/ship.h"

namespace {

using gltest::GlRenderer;

constexpr int Box = 20;

bool red(unsigned px)
{
	return ((px >> 16) & 0xFFu) > 100 && (px & 0x00FFFFu) == 0;
}

class HudLockGl : public GlRenderer {
  protected:
	void SetUp() override
	{
		GlRenderer::SetUp();
		for (int i = 0; i < 2; ++i) {
			Objects[i].flags = {};
			Objects[i].type = OBJ_SHIP;
			Objects[i].instance = i;
			Ships[i] = ship();
			Ships[i].objnum = i;
			Ships[i].team = i;
		}
		Player_obj = &Objects[0];
		Player_ship = &Ships[0];
		Player_ship->weapons.num_secondary_banks = 1;
		Player_ship->weapons.current_secondary_bank = 0;
		Player_ship->weapons.secondary_bank_ammo[0] = 4;
		saved_iff_ = Iff_info;
		saved_colors_ = Iff_colors;
		Iff_info.assign(2, iff_info());
		Iff_info[1].color_index = 1;
		Iff_colors.assign(2, {});
		gr_init_alphacolor(&Iff_colors[0].first, 0, 0, 255, 255);
		gr_init_alphacolor(&Iff_colors[1].first, 255, 0, 0, 255);
		Iff_colors[0].second = Iff_colors[0].first;
		Iff_colors[1].second = Iff_colors[1].first;
	}
	void TearDown() override
	{
		Player_obj = nullptr;
		Player_ship = nullptr;
		for (int i = 0; i < 2; ++i) {
			Ships[i] = ship();
			Objects[i].type = OBJ_NONE;
			Objects[i].flags = {};
		}
		Iff_info = saved_iff_;
		Iff_colors = saved_colors_;
		GlRenderer::TearDown();
	}

	lock_info& add_slot(const vec3d& pos)
	{
		lock_info l;
		l.obj = &Objects[1];
		l.world_pos = pos;
		l.indicator_visible = true;
		Player_ship->missile_locks.push_back(l);
		return Player_ship->missile_locks.back();
	}

	// Draws the gauge in a 3D frame looking along +z from the origin; the screen point of pos
	// into *x, *y.
	void draw(HudGaugeLock& gauge, const vec3d& pos, int* x, int* y, float frametime = 0.016f)
	{
		gr_clear();
		g3_start_frame(0);
		g3_set_view_matrix(&vmd_zero_vector, &vmd_identity_matrix, 0.75f);
		vertex v;
		g3_rotate_vertex(&v, &pos);
		g3_project_vertex(&v);
		*x = static_cast<int>(v.screen.x);
		*y = static_cast<int>(v.screen.y);
		gauge.render(frametime);
		g3_end_frame();
	}

	TQX_vector<iff_info> saved_iff_;
	TQX_vector<std::pair<color, color>> saved_colors_;
};

TEST_F(HudLockGl, TheBoxTravelsWithTheIndicatorAndLockedSlotsShowTriangles)
{
	ASSERT_TRUE(start(1024, 768));
	bmtest::ImageFolder images;
	std::vector<imgtest::apng_frame> frames(2);
	frames[0].img = imgtest::image::solid(Box, Box, 0xFFFFFFFFu);
	frames[1].img = imgtest::image::solid(Box, Box, 0xFFFFFFFFu);
	images.put("data/hud/testlock.png", imgtest::apng(Box, Box, frames));

	HudGaugeLock gauge;
	gauge.initBaseResolution(1024, 768);
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	gauge.initBitmaps("testlock", "nolockspin");
	os::dialogs::set_warning_recorder(nullptr);
	EXPECT_EQ(warnings.size(), 1u) << "the missing locked animation is reported";
	ASSERT_GT(gauge.Lock_gauge.num_frames, 0);
	ASSERT_EQ(gauge.Lock_anim.num_frames, 0);
	gauge.initGaugeHalfSize(Box / 2, Box / 2)->initTriHeight(4.0f)->initTriBase(4.0f)->initTargetBoxSize(19, 30);
	gauge.initialize();

	// Locking, 50 lock units short of the target on its right: 80 pixels at 768 lines.
	const vec3d ahead = vm_vec_new(0.0f, 0.0f, 100.0f);
	lock_info& locking = add_slot(ahead);
	locking.current_target_sx = 320;
	locking.current_target_sy = 240;
	locking.indicator_x = 370;
	locking.indicator_y = 240;
	int x = 0, y = 0;
	draw(gauge, ahead, &x, &y);
	EXPECT_EQ(x, 512);
	EXPECT_EQ(y, 384);
	EXPECT_TRUE(red(pixel(x + 80, y))) << "the box in the target's colour";
	EXPECT_TRUE(red(pixel(x + 80 - Box / 2 + 1, y - Box / 2 + 1)));
	EXPECT_FALSE(red(pixel(x + 80 - Box / 2 - 2, y)));
	EXPECT_FALSE(red(pixel(x, y))) << "nothing on the target itself";

	// Locked without a locked animation: the box on the target and four triangles around it.
	locking.locked = true;
	draw(gauge, ahead, &x, &y);
	EXPECT_TRUE(red(pixel(x, y)));
	EXPECT_FALSE(red(pixel(x + 80, y)));
	const float angle = Lock_triangle_angle;
	int triangles = 0;
	for (int k = 0; k < 4; ++k) {
		// Each triangle's centre lies 9 + 4 + 2 - 4/3 pixels out, a quarter turn from the next.
		const float a = angle + static_cast<float>(k) * PI_2;
		const float r = 13.67f;
		triangles += red(pixel(x + static_cast<int>(std::lround(std::cos(a) * r)),
		                       y - static_cast<int>(std::lround(std::sin(a) * r))))
		                 ? 1
		                 : 0;
		const float between = a + PI_2 / 2.0f;
		EXPECT_FALSE(red(pixel(x + static_cast<int>(std::lround(std::cos(between) * 18.0f)),
		                       y - static_cast<int>(std::lround(std::sin(between) * 18.0f)))))
		    << "nothing between the triangles";
	}
	EXPECT_EQ(triangles, 4);

	// A hidden slot and an empty bank draw nothing.
	locking.indicator_visible = false;
	draw(gauge, ahead, &x, &y);
	EXPECT_FALSE(red(pixel(x, y)));
	locking.indicator_visible = true;
	Player_ship->weapons.secondary_bank_ammo[0] = 0;
	draw(gauge, ahead, &x, &y);
	EXPECT_FALSE(red(pixel(x, y))) << "no ammunition hides even a lock";

	// A target behind the view has nowhere to be drawn.
	Player_ship->weapons.secondary_bank_ammo[0] = 4;
	locking.world_pos = vm_vec_new(0.0f, 0.0f, -100.0f);
	draw(gauge, ahead, &x, &y);
	EXPECT_FALSE(red(pixel(512, 384)));
}

uint64 Clock_us = 0;
uint64 clock_now()
{
	return Clock_us;
}

TEST_F(HudLockGl, TheLockedAnimationPlaysOnceThenBlinksEveryTenthOfASecond)
{
	ASSERT_TRUE(start(1024, 768));
	Clock_us = 5000000;
	timer_set_counter_source(clock_now, 1000000);
	timer_close();
	timer_init();
	timer_start_frame();
	const auto tick = [](int ms) {
		Clock_us += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	};

	bmtest::ImageFolder images;
	// The box's second frame is empty, so a drawn box shows its first.
	std::vector<imgtest::apng_frame> box(2);
	box[0].img = imgtest::image::solid(Box, Box, 0xFFFFFFFFu);
	box[1].img = imgtest::image::solid(Box, Box, 0x00000000u);
	images.put("data/hud/testlock.png", imgtest::apng(Box, Box, box));
	std::vector<imgtest::apng_frame> spin(2);
	spin[0].img = imgtest::image::solid(2 * Box, 2 * Box, 0xFFFFFFFFu);
	spin[1].img = imgtest::image::solid(2 * Box, 2 * Box, 0xFFFFFFFFu);
	images.put("data/hud/testspin.png", imgtest::apng(2 * Box, 2 * Box, spin));

	HudGaugeLock gauge;
	gauge.initBaseResolution(1024, 768);
	gauge.initBitmaps("testlock", "testspin");
	ASSERT_FLOAT_EQ(gauge.Lock_anim.total_time, 0.2f);
	gauge.initGaugeHalfSize(Box / 2, Box / 2)->initSpinHalfSize(Box, Box)->initBlinkLockedAnim(true);
	gauge.initLoopLockedAnim(false);
	gauge.initialize();

	const vec3d ahead = vm_vec_new(0.0f, 0.0f, 100.0f);
	lock_info& locked = add_slot(ahead);
	locked.locked = true;
	locked.lock_gauge_time_elapsed = 0.15f;
	// The point of the locked animation outside the box.
	const auto spin_shown = [](int x, int y) { return red(pixel(x + 15, y + 15)); };

	struct Step {
		int advance_ms;
		float frametime;
		bool spin;
	};
	const Step steps[] = {
	    {0, 0.1f, true},   // playing
	    {100, 0.15f, true}, // past its end: holds the last frame
	    {150, 0.01f, true}, // blinking starts in the drawn phase
	    {50, 0.01f, true},
	    {60, 0.01f, false}, // 110 ms on: left out
	    {50, 0.01f, false},
	    {60, 0.01f, true},
	};
	int x = 0, y = 0;
	for (size_t i = 0; i < std::size(steps); ++i) {
		tick(steps[i].advance_ms);
		draw(gauge, ahead, &x, &y, steps[i].frametime);
		EXPECT_EQ(spin_shown(x, y), steps[i].spin) << "step " << i;
		EXPECT_TRUE(red(pixel(x, y))) << "the box stays, step " << i;
	}
	EXPECT_FLOAT_EQ(locked.lock_gauge_time_elapsed, 0.0f) << "a locked box shows its first frame";

	timer_close();
	timer_set_counter_source(nullptr, 0);
	timer_init();
}

} // namespace
