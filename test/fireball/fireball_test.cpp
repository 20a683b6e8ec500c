/*
 * Creates fireballs from a loaded table, moves them through time by hand, and checks the frame,
 * flags and life of their records. An object's instance number leads to its record, so most checks
 * go from the object list to the fireball list. The fixture places the images before it loads the
 * table, because the types take their frame count and speed from them. Drawing is judged by how
 * far the count of queued batches grows. The last test needs no fixture and checks the flash and
 * flicker formulas by themselves.
 */
#include <gtest/gtest.h>

#include "graphics/material/batching.h"

#include <cmath>
#include <string>
#include <vector>

#include "fireball/warpineffect.h"
#include "fireball_fixture.h"
#include "globalincs/least_calls.h"
#include "globalincs/systemvars.h"
#include "model/modelrender.h"
#include "render/3d.h"
#include "ship/ship.h"

namespace {

const vec3d Ahead = {{{0.0f, 0.0f, 100.0f}}};

// Seven types: a 30-frame 15 fps explosion, the warp hole with its glow and ball, and a cinematic one.
class ExplosionTest : public FireballTest {
  protected:
	void SetUp() override
	{
		FireballTest::SetUp();
		// Thirty frames at 15 fps make the 2.0 second life that the explosion test counts on.
		anim("boom", 30, 15);
		anim("warp", 10, 10);
		still("warpglow01");
		still("warpball01");
		// Position gives each type its number: index 1 is the warp hole and index 6 the cinematic
		// one. The repeated "boom" entries fill the places between.
		load("#Start\n$Name: boom\n$Name: warp\n$Name: boom\n$Name: boom\n$Name: boom\n$Name: boom\n"
		     "$Name: warp\n$Warp model style: cinematic\n#End\n");
	}

	// The object number must come from a creation that succeeded; a refusal returns -1, which is
	// no index into Objects.
	fireball& record(int objnum) { return Fireballs[Objects[objnum].instance]; }

	static int warp_hole(float lifetime, int ship_class = -1, bool reverse = false, int type = FIREBALL_WARP)
	{
		return fireball_create(&Ahead, type, FIREBALL_WARP_EFFECT, -1, 10.0f, reverse, nullptr, lifetime,
		                       ship_class);
	}
};

TEST_F(ExplosionTest, ExplosionPlaysItsAnimationOnceOverItsLife)
{
	const int objnum = fireball_create(&Ahead, 0, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f);
	ASSERT_GE(objnum, 0);
	fireball& fb = record(objnum);
	const int first = Fireball_info[0].lod[0].bitmap_id;
	EXPECT_FLOAT_EQ(fb.total_time, 2.0f);
	EXPECT_EQ(fb.current_bitmap, first);
	EXPECT_GE(fb.orient, 0);
	EXPECT_LT(fb.orient, 8);
	EXPECT_TRUE(fireball_is_perishable(&Objects[objnum]));
	EXPECT_FALSE(fireball_is_warp(&Objects[objnum]));

	// One second of two is half the life, so frame 15 of 30 is shown.
	fireball_process_post(&Objects[objnum], 1.0f);
	EXPECT_EQ(fb.current_bitmap, first + 15);
	EXPECT_FLOAT_EQ(fireball_lifeleft_percent(&Objects[objnum]), 0.5f);
	fireball_process_post(&Objects[objnum], 1.0f);
	EXPECT_FALSE(Objects[objnum].flags[Object::Object_Flags::Should_be_dead]) << "exactly at the end it still shows";
	// At 2.01 of 2.0 seconds the frame stays on the last one, 29, and the life left stops at 0
	// instead of going negative.
	fireball_process_post(&Objects[objnum], 0.01f);
	EXPECT_TRUE(Objects[objnum].flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(fb.current_bitmap, first + 29);
	EXPECT_FLOAT_EQ(fireball_lifeleft_percent(&Objects[objnum]), 0.0f);
}

TEST_F(ExplosionTest, RecordsAreReusedAndCounted)
{
	std::vector<int> objs;
	for (int i = 0; i < 5; ++i) {
		objs.push_back(fireball_create(&Ahead, 0, FIREBALL_LARGE_EXPLOSION, -1, 5.0f));
	}
	EXPECT_EQ(fireball_get_count(), 5);
	// Deleting the fourth object frees record 3. The next creation must take that place and not
	// add a sixth record.
	obj_delete(objs[3]);
	EXPECT_EQ(fireball_get_count(), 4);
	const int again = fireball_create(&Ahead, 0, FIREBALL_LARGE_EXPLOSION, -1, 5.0f);
	EXPECT_EQ(Objects[again].instance, 3);
	EXPECT_EQ(fireball_get_count(), 5);
	// A large explosion turns by degrees, 0 to 359, whereas the medium one above picks one of
	// eight orientations.
	EXPECT_LT(record(again).orient, 360);

	// Large explosions may go early only while unseen.
	Objects[again].flags.set(Object::Object_Flags::Was_rendered);
	EXPECT_FALSE(fireball_is_perishable(&Objects[again]));

	fireball_close();
	EXPECT_EQ(fireball_get_count(), 0);
}

TEST_F(ExplosionTest, CreationRefusals)
{
	record_warnings();
	EXPECT_EQ(fireball_create(&Ahead, 99, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f), -1);
	EXPECT_EQ(fireball_create(&Ahead, -1, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f), -1);
	EXPECT_EQ(warnings.size(), 2u) << "operator and script type numbers are checked, not asserted";
	// An unknown render type throws, unlike an unknown fireball type, which only warns and returns
	// -1.
	EXPECT_THROW(fireball_create(&Ahead, 0, 3, -1, 5.0f), os::dialogs::ErrorException);

	const std::uint32_t saved = Game_detail_flags;
	// With this detail bit off explosions are refused, but a warp hole is still made. The flags
	// are global, so they are put back straight after.
	Game_detail_flags &= ~(1u << 8);
	EXPECT_EQ(fireball_create(&Ahead, 0, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f), -1);
	EXPECT_GE(warp_hole(5.0f), 0);
	Game_detail_flags = saved;

	Fireball_info[3].lod_count = 0;
	EXPECT_EQ(fireball_create(&Ahead, 3, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f), -1);
	// The one record is the warp hole's; none of the refusals left anything behind.
	EXPECT_EQ(fireball_get_count(), 1);
}

TEST_F(ExplosionTest, WarpHoleIntensityOpensAndCloses)
{
	// The hole lives 10 seconds and takes 2 to open and 2 to close. Second 1 is therefore halfway
	// open and second 9 halfway closed, both giving 0.5 to the power 0.4, about 0.758.
	const int objnum = fireball_create(&Ahead, FIREBALL_WARP, FIREBALL_WARP_EFFECT, -1, 10.0f, false, nullptr, 10.0f,
	                                   -1, nullptr, 0, 0, gamesnd_id(), gamesnd_id(), 2.0f, 2.0f);
	fireball& fb = record(objnum);
	const float half = std::pow(0.5f, 0.4f);
	const struct {
		float t, intensity;
	} cases[] = {{1.0f, half}, {2.0f, 1.0f}, {7.99f, 1.0f}, {8.0f, 1.0f}, {9.0f, half}};
	for (const auto& c : cases) {
		// The time is written directly, so each case stands alone and they need not add up frame
		// by frame.
		fb.time_elapsed = c.t;
		EXPECT_NEAR(fireball_wormhole_intensity(&fb), c.intensity, 1e-5f) << c.t;
	}

	const int defaults = warp_hole(5.0f);
	// Without durations of its own a hole opens and closes in 2.35 seconds each, which together
	// still fit into its 5 second life.
	EXPECT_FLOAT_EQ(record(defaults).warp_open_duration, 2.35f);
	EXPECT_FLOAT_EQ(record(defaults).warp_close_duration, 2.35f);
	EXPECT_FALSE(fireball_is_perishable(&Objects[defaults]));

	// A cinematic hole is exactly open at mid-life.
	const int cine = warp_hole(10.0f, -1, false, 6);
	record(cine).time_elapsed = 5.0f;
	EXPECT_NEAR(fireball_wormhole_intensity(&record(cine)), 1.0f, 1e-5f);
}

TEST_F(ExplosionTest, WarpHoleFramesLoopAndRunBackwardsWhenReversed)
{
	const int forward = warp_hole(6.0f);
	const int reversed = warp_hole(6.0f, -1, true);
	const int first = Fireball_info[FIREBALL_WARP].lod[0].bitmap_id;
	EXPECT_EQ(record(forward).current_bitmap, first);
	// The reversed hole starts on the last of its ten frames. Its forward and right axes are both
	// negated, which is a half turn about the up axis.
	EXPECT_EQ(record(reversed).current_bitmap, first + 9);
	EXPECT_FLOAT_EQ(Objects[reversed].orient.vec.fvec.xyz.z, -1.0f);
	EXPECT_FLOAT_EQ(Objects[reversed].orient.vec.rvec.xyz.x, -1.0f);
	// At 10 fps, 1.25 seconds reach frame 12, and 12 modulo 10 is 2.
	fireball_process_post(&Objects[forward], 1.25f);
	EXPECT_EQ(record(forward).current_bitmap, first + 2) << "10 fps loops after one second";
}

TEST_F(ExplosionTest, CapitalWarpHolePlaysItsClosingSoundOnce)
{
	Ship_info.clear();
	Ship_info.resize(2);
	Ship_info[0].flags.set(Ship::Info_Flags::Capital);
	Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);

	const int capital = warp_hole(10.0f, 0);
	const int cruiser = warp_hole(10.0f, 1);
	EXPECT_TRUE(record(capital).flags & FIREBALL_FLAG_CAPITAL_WARP);
	EXPECT_TRUE(record(cruiser).flags & FIREBALL_FLAG_CRUISER_WARP);

	fireball_process_post(&Objects[capital], 7.6f);
	EXPECT_FALSE(record(capital).flags & FIREBALL_FLAG_CLOSE_SOUND_PLAYED) << "2.4 s left";
	// With 2.4 seconds left the sound is not yet due; at 2.3 it is. The default closing time of
	// 2.35 seconds lies between the two.
	fireball_process_post(&Objects[capital], 0.1f);
	EXPECT_TRUE(record(capital).flags & FIREBALL_FLAG_CLOSE_SOUND_PLAYED);
	Ship_info.clear();
}

// Drawing: explosions and warp holes reach the effect batches.
using ExplosionDrawTest = ExplosionTest;

TEST_F(ExplosionDrawTest, ExplosionsAndWarpHolesReachTheBatches)
{
	const int boom = fireball_create(&Ahead, 0, FIREBALL_MEDIUM_EXPLOSION, -1, 5.0f);
	// The queue keeps what was added earlier, so only the difference across a draw counts.
	size_t before = batching_queued_count();
	fireball_render(&Objects[boom], nullptr);
	EXPECT_EQ(batching_queued_count() - before, 1u) << "one sprite";

	// The type asks for a 3D warp model that did not load: the flat fan of four triangles is drawn,
	// with the glow sprite and the flash ball's rays.
	Fireball_info[FIREBALL_WARP].use_3d_warp = true;
	Fireball_info[FIREBALL_WARP].warp_flash = true;
	const int hole = warp_hole(10.0f);
	model_draw_list scene;
	scene.init();
	// The flash has no strength at life 0, so the hole is moved on a little before it is drawn.
	fireball_process_post(&Objects[hole], 0.2f);
	before = batching_queued_count();
	fireball_render(&Objects[hole], &scene);
	// Four fan triangles, one glow sprite and twenty flash rays.
	EXPECT_EQ(batching_queued_count() - before, 4u + 1u + 20u);
	EXPECT_EQ(mon_NumFireballsRend >= 2, true);
}

TEST(WarpInEffect, FlashStrengthAndFlicker)
{
	// The flash rises steeply to more than 3.4 near the start, has sunk to 0.25 a quarter of the
	// way through, and is gone from the middle on.
	const struct {
		float life, strength;
	} cases[] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f}, {0.25f, 0.25f}};
	for (const auto& c : cases) {
		EXPECT_NEAR(warpin_flash_strength(c.life), c.strength, 1e-6f) << c.life;
	}
	EXPECT_GT(warpin_flash_strength(0.014f), 3.4f);
	EXPECT_EQ(warpin_flicker_index(9 * 15), 9);
	// The index moves on every 15 units and wraps after 15 steps: 228 / 15 is 15 in whole numbers,
	// which becomes 0.
	EXPECT_EQ(warpin_flicker_index(15 * 15 + 3), 0);
}

} // namespace
