// Drawing live weapons: laser bolts into the effect batches, their head-on blend and alpha cycle.

#include <cmath>

#include "ship/ship_instance_fixture.h"

#include "ai/ai_profiles.h"
#include "graphics/material/batching.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "render/3d.h"
#include "weapon/trails.h"
#include "weapon/weapon_frame.h"

namespace {

// Each test starts from a side-on view of a bolt 10 long and 1 in radius at both ends, with both
// size minima at zero so that neither hides it. The base SetUp() runs first because weapon class
// 0, edited here, has to exist by then.
class WeaponRenderTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		weapon_level_init();
		Missiontime = 0;
		The_mission.profile = ai_profile_t();
		saved_eye = Eye_position;
		saved_length = Do_not_render_lasers_below_length;
		saved_radius = Do_not_render_lasers_below_radius;
		Do_not_render_lasers_below_length = 0.0f;
		Do_not_render_lasers_below_radius = 0.0f;
		weapon_info& wip = Weapon_info[0];
		wip.render_type = WRT_LASER;
		wip.laser_bitmap.first_frame = 7;
		wip.laser_bitmap.num_frames = 1;
		wip.laser_length = 10.0f;
		wip.laser_head_radius = 1.0f;
		wip.laser_tail_radius = 1.0f;
		// Side on: the eye looks across a bolt flying along z.
		Eye_position = vm_vec_new(100.0f, 0.0f, 5.0f);
	}
	void TearDown() override
	{
		Eye_position = saved_eye;
		Do_not_render_lasers_below_length = saved_length;
		Do_not_render_lasers_below_radius = saved_radius;
		trail_level_close();
		ShipInstanceTest::TearDown();
	}

	object& fire()
	{
		const int objnum = weapon_create(&vmd_zero_vector, &vmd_identity_matrix, 0, -1);
		EXPECT_GE(objnum, 0);
		// EXPECT_GE records a failed creation but does not return, so object 0 is used instead of
		// a negative index.
		return Objects[objnum >= 0 ? objnum : 0];
	}
	// Counts what this one draw queued; bolts drawn earlier are already in the first reading.
	static size_t render(object& obj)
	{
		const size_t before = batching_queued_count();
		weapon_render(&obj, nullptr);
		return batching_queued_count() - before;
	}

	vec3d saved_eye;
	float saved_length = 0.0f, saved_radius = 0.0f;
};

TEST_F(WeaponRenderTest, LasersBelowTheGameSettingsMinimaAreNotDrawn)
{
	struct Case {
		const char* name;
		float min_length, min_radius, head_radius;
		size_t queued;
	};
	const Case cases[] = {
	    {"plain bolt", 0.0f, 0.0f, 1.0f, 1},
	    {"shorter than the minimum length", 20.0f, 0.0f, 1.0f, 0},
	    {"both ends thinner than the minimum radius", 0.0f, 2.0f, 1.0f, 0},
	    {"one end thinner: widened, drawn", 0.0f, 2.0f, 3.0f, 1},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Do_not_render_lasers_below_length = c.min_length;
		Do_not_render_lasers_below_radius = c.min_radius;
		// The tail stays at radius 1. With a minimum of 2, a head of 1 leaves both ends under it
		// and the bolt is dropped, while a head of 3 leaves one end over it and the bolt is drawn.
		Weapon_info[0].laser_head_radius = c.head_radius;
		object& obj = fire();
		EXPECT_EQ(render(obj), c.queued);
	}
}

TEST_F(WeaponRenderTest, HeadOnBitmapTakesTheShareOfItsApparentArea)
{
	object& obj = fire();
	const vec3d head = vm_vec_new(0.0f, 0.0f, 10.0f), tail = vmd_zero_vector;
	struct Case {
		const char* name;
		vec3d eye;
		float switch_ang, switch_rate;
		float side_share;
	};
	// At a hundred times the bolt's length the viewing angle hardly changes along it. The eye is
	// placed relative to z = 5, the middle of the bolt, so equal y and z offsets give 45 degrees.
	const float d = 1000.0f;
	const Case cases[] = {
	    // Areas 1 x cos 45 and 10 x sin 45: the head-on view gets 1/11.
	    {"45 degrees by area", vm_vec_new(0.0f, d, 5.0f + d), -1.0f, 1.0f, 10.0f / 11.0f},
	    {"side on, hard switch", vm_vec_new(d, 0.0f, 5.0f), 0.5f, 20.0f, 1.0f},
	    {"head on, hard switch", vm_vec_new(0.0f, 0.0f, 5.0f + d), 0.5f, 20.0f, 0.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Eye_position = c.eye;
		const size_t before = batching_queued_count();
		const float side =
		    weapon_render_headon_bitmap(&obj, &head, &tail, c.switch_ang, c.switch_rate, 9, 1.0f, 1.0f, 255, 255, 255);
		EXPECT_NEAR(side, c.side_share, 1e-3f);
		// The bitmap is queued in all three rows, even side on, where the side view's share is 1.
		EXPECT_EQ(batching_queued_count() - before, 1u);
	}
}

TEST_F(WeaponRenderTest, TransparentBoltsCycleTheirAlphaEachDraw)
{
	weapon_info& wip = Weapon_info[0];
	wip.wi_flags.set(Weapon::Info_Flags::Transparent);
	wip.alpha_max = 0.8f;
	wip.alpha_min = 0.2f;
	wip.alpha_cycle = 0.0f;
	object& still = fire();
	render(still);
	render(still);
	EXPECT_FLOAT_EQ(Weapons[still.instance].alpha_current, 0.8f) << "no cycle: stays at the maximum";

	wip.alpha_cycle = 0.5f;
	object& cycling = fire();
	// The first draw shows the maximum, then each draw moves by 0.5 and turns at the limits: 0.8 -
	// 0.5 = 0.3, then -0.2 is held at 0.2, up to 0.7, 1.2 is held at 0.8, and down again to 0.3.
	const float expected[] = {0.8f, 0.3f, 0.2f, 0.7f, 0.8f, 0.3f};
	for (const float a : expected) {
		render(cycling);
		EXPECT_FLOAT_EQ(Weapons[cycling.instance].alpha_current, a);
	}
}

TEST_F(WeaponRenderTest, UnknownRenderTypesWarnAndDrawNothing)
{
	object& obj = fire();
	Weapon_info[0].render_type = 0;
	// The count is taken by hand because the exception would leave render() before its
	// subtraction.
	const size_t before = batching_queued_count();
	EXPECT_THROW(weapon_render(&obj, nullptr), os::dialogs::WarningException);
	EXPECT_EQ(batching_queued_count(), before);
}

} // namespace
