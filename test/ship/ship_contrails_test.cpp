/*
 * Covers the two kinds of trail a ship leaves: contrails defined by its class, and afterburner
 * trails derived from the engine glow points of its model. The helpers shape the model and class
 * first, because creating a ship already works out its afterburner points. The cases then set
 * speeds and physics flags by hand and call the per-ship update, following each trail from its
 * first points until it is handed over to fade.
 */
#include "ship_instance_fixture.h"

#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "physics/physics.h"
#include "ship/shipcontrails.h"
#include "weapon/trails.h"

namespace {

class ShipContrailsTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		// The threshold of 45 is the speed that the cases below stay under or exceed, and the
		// mission flags start empty so that each case sets just the ones it needs.
		ShipInstanceTest::SetUp();
		saved_extras = Detail.weapon_extras;
		Detail.weapon_extras = true;
		trail_level_init();
		The_mission.flags.reset();
		The_mission.contrail_threshold = 45;
		Contrails_use_absolute_speed = false;
	}
	void TearDown() override
	{
		// Ships hold pointers to trails, so the objects go before the trail system is closed.
		obj_delete_all();
		trail_level_close();
		Detail.weapon_extras = saved_extras;
		The_mission.flags.reset();
		Contrails_use_absolute_speed = false;
		ShipInstanceTest::TearDown();
	}
	// Engine glow points of one bank: n facing backwards, then sideways ones.
	void thrusters(int rear, int sideways)
	{
		pm->n_thrusters = 1;
		pm->thrusters.reset(1);
		thruster_bank& bank = pm->thrusters[0];
		bank.num_points = rear + sideways;
		bank.points.reset(static_cast<size_t>(bank.num_points));
		for (int i = 0; i < bank.num_points; ++i) {
			glow_point& gp = bank.points[static_cast<size_t>(i)];
			// Each point's x is its index, which lets a case tell which glow a trail point came
			// from.
			gp.pnt = vm_vec_new(static_cast<float>(i), 0.0f, -5.0f);
			// The sideways normal still leans slightly backwards, so a negative z alone is not
			// enough to count as a rear glow.
			gp.norm = i < rear ? vm_vec_new(0.0f, 0.0f, -1.0f) : vm_vec_new(1.0f, 0.0f, -0.2f);
			gp.radius = 2.0f;
		}
	}
	void afterburner_class()
	{
		ship_info& si = Ship_info[0];
		si.flags.set(Ship::Info_Flags::Afterburner);
		si.model_num = pm->id;
		strcpy_s(si.afterburner_trail.filename, "abtrail");
		si.afterburner_trail.bitmap_id = 7; // stands for a loaded image; the trails only carry it
		si.afterburner_trail_width_factor = 0.5f;
		si.afterburner_trail_life = 2.0f;
	}
	// Forward and total speed are set separately because a sliding ship has different values for
	// them, and which one counts depends on a setting.
	static void set_speed(object* obj, float forward, float total)
	{
		obj->phys_info.fspeed = forward;
		obj->phys_info.speed = total;
	}
	bool saved_extras = true;
};

} // namespace

TEST_F(ShipContrailsTest, AfterburnerTrailPointsComeFromRearGlowsUpToTheCap)
{
	afterburner_class();
	thrusters(30, 2);
	object* obj = create();
	ship& s = ship_of_obj(obj);
	EXPECT_EQ(s.ab_count, MAX_SHIP_CONTRAILS) << "set up at creation, the first 24 rear glows";
	EXPECT_FLOAT_EQ(s.ab_info[3].pt.xyz.x, 3.0f);
	// The glow radius of 2 times the width factor of 0.5 gives a starting width of 1, and the end
	// width is a twentieth of that.
	EXPECT_FLOAT_EQ(s.ab_info[0].w_start, 1.0f);
	EXPECT_FLOAT_EQ(s.ab_info[0].w_end, 0.05f);
	EXPECT_EQ(s.ab_info[0].spew_duration, 60);
	EXPECT_EQ(s.ab_info[0].texture.bitmap_id, 7);

	// Running the setup again must replace the earlier 24 points, not add to them or leave them
	// standing.
	thrusters(0, 3);
	ship_init_afterburners(&s);
	EXPECT_EQ(s.ab_count, 0) << "sideways glows make no trails";
	Ship_info[0].afterburner_trail.bitmap_id = -1;
	thrusters(3, 0);
	ship_init_afterburners(&s);
	EXPECT_EQ(s.ab_count, 0) << "no loaded trail image";
}

TEST_F(ShipContrailsTest, MissionFlagsAndSpeedDecideContrails)
{
	struct flags_case {
		bool fullneb, toggle, shown;
	};
	// Either flag alone shows contrails and both together hide them: the toggle reverses whatever
	// the nebula setting would give.
	for (const flags_case c : {flags_case{false, false, false}, flags_case{false, true, true},
	                           flags_case{true, false, true}, flags_case{true, true, false}}) {
		The_mission.flags.set(Mission::Mission_Flags::Fullneb, c.fullneb);
		The_mission.flags.set(Mission::Mission_Flags::Toggle_ship_trails, c.toggle);
		EXPECT_EQ(ct_display_contrails(), c.shown) << c.fullneb << c.toggle;
	}

	object* obj = create();
	// The forward speed of 30 is under the threshold of 45 but the total of 67 is over it, so the
	// two ways of measuring disagree.
	set_speed(obj, 30.0f, 67.0f); // sliding sideways at 60 m/s
	EXPECT_TRUE(ct_below_limit(obj)) << "the forward speed counts";
	Contrails_use_absolute_speed = true;
	EXPECT_FALSE(ct_below_limit(obj));
}

TEST_F(ShipContrailsTest, TrailsLiveWhileTheirConditionHoldsAndFadeAfter)
{
	afterburner_class();
	thrusters(2, 0);
	ship_info& si = Ship_info[0];
	si.ct_count = 1;
	si.ct_info[0].pt = vm_vec_new(4.0f, 0.0f, 0.0f);
	si.ct_info[0].max_life = 1.0f;
	si.ct_info[0].spew_duration = 100;
	// Without a nebula, contrails are shown only when this flag is set.
	The_mission.flags.set(Mission::Mission_Flags::Toggle_ship_trails);
	object* obj = create(0, nullptr, vm_vec_new(100.0f, 0.0f, 0.0f));
	ship& s = ship_of_obj(obj);

	set_speed(obj, 60.0f, 60.0f);
	ct_ship_process(&s);
	ASSERT_NE(s.trail_ptr[0], nullptr);
	// A new trail starts with two points, which is the base for the count of 3 further down.
	EXPECT_EQ(trail_num_points(s.trail_ptr[0]), 2);
	EXPECT_FLOAT_EQ(s.trail_ptr[0]->pos[0].xyz.x, 104.0f) << "the contrail point in world space";
	EXPECT_EQ(s.ABtrail_ptr[0], nullptr) << "no afterburner, no afterburner trail";

	obj->phys_info.flags |= PHYS_AFTERBURNER_ON;
	ct_ship_process(&s);
	// Two rear glows give two afterburner trails, and the second is followed here.
	trail* const burning = s.ABtrail_ptr[1];
	ASSERT_NE(burning, nullptr);
	// This is longer than the contrail's spew duration of 100, so the next update may add a point,
	// taking the count from 2 to 3.
	advance(200);
	ct_ship_process(&s);
	EXPECT_EQ(s.ABtrail_ptr[1], burning) << "fed, not made again";
	EXPECT_EQ(trail_num_points(s.trail_ptr[0]), 3) << "one point per interval";

	obj->phys_info.flags &= ~PHYS_AFTERBURNER_ON;
	set_speed(obj, 20.0f, 20.0f);
	// The update clears the ship's slot, so the pointer is saved first to see what became of the
	// trail itself.
	trail* const contrail = s.trail_ptr[0];
	ct_ship_process(&s);
	EXPECT_EQ(s.ABtrail_ptr[1], nullptr);
	EXPECT_TRUE(burning->object_died) << "handed to the trail code to fade";
	EXPECT_EQ(s.trail_ptr[0], nullptr) << "too slow";
	EXPECT_TRUE(contrail->object_died);

	obj->phys_info.flags |= PHYS_AFTERBURNER_ON;
	ct_ship_process(&s);
	ASSERT_NE(s.ABtrail_ptr[1], nullptr);
	EXPECT_NE(s.ABtrail_ptr[1], burning) << "a new burn makes new trails";
	trail* const last = s.ABtrail_ptr[1];
	// Deleting the ship's trails while the burn is still on must release them in the same way as
	// ending the burn.
	ct_ship_delete(&s);
	EXPECT_EQ(s.ABtrail_ptr[1], nullptr);
	EXPECT_TRUE(last->object_died);
}
