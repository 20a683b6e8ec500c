// Fighters against large ships: the attack run's switch to strafing, the strafe retreat and its
// end, the broadside chase, subsystem repositioning and large-hull avoidance.

#include "ai/ai_fixture.h"

#include <cmath>

#include "globalincs/systemvars.h"
#include "model/model.h"
#include "weapon/weapon_frame.h"

namespace {

// Mission time is 16.16 fixed point, in which 65536 is one second.
constexpr fix Second = 65536;
constexpr int Cruiser_slot = 22;
// Half the edge of the cruiser's box hull, which spans -150 to 150 m on each axis around its
// centre.
constexpr float Cruiser_half = 150.0f;

// Class 0 is the fighter and class 1 a slow, unarmed cruiser with a box for a hull, which keeps
// the expected distances easy to work out. The mode functions take no arguments: a test must set
// Pl_objp to the acting ship and En_objp to its target before it calls them.
class AiBigTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		weapon_level_init();
		saved_missiontime_ = Missiontime;
		// With the clock at 100 s, a time field left at zero lies 100 s in the past.
		Missiontime = 100 * Second;
		Ship_info[0].flags.set(Ship::Info_Flags::Fighter);
		cruiser_pm = model_test::install_mesh_model(Cruiser_slot, qmf::box(Cruiser_half));
		cruiser_pm->mass = 10000.0f;
		// Resizing can move the table, so no reference to a Ship_info entry may be held across it.
		Ship_info.resize(2);
		fighter(Ship_info[1], "Cruiser");
		// The class finds its mesh by file name, so the model has to be installed before the name
		// is copied.
		strcpy_s(Ship_info[1].qmf_file, cruiser_pm->filename);
		Ship_info[1].flags.set(Ship::Info_Flags::Cruiser);
		Ship_info[1].max_vel = vm_vec_new(0.0f, 0.0f, 20.0f);
		Ship_info[1].num_primary_banks = 0;
		Ship_info[1].num_secondary_banks = 0;
	}
	void TearDown() override
	{
		Missiontime = saved_missiontime_;
		AiShipTest::TearDown();
		// The model goes last, after the base fixture's teardown, because the cruisers made in a
		// test refer to it.
		model_unload(Cruiser_slot, 1);
	}

	object* ship_at(int cls, const char* name, int team, const vec3d& pos)
	{
		object* objp = create(cls, name, pos);
		ship_of_obj(objp).team = team;
		// New objects wait on a list of their own; until they are merged, code that walks the
		// objects in use, such as the avoidance sweep, does not see them.
		obj_merge_created_list();
		return objp;
	}

	// Catches the NaN or infinity that comes out of normalising a zero-length vector.
	static bool finite(const vec3d& v)
	{
		return std::isfinite(v.xyz.x) && std::isfinite(v.xyz.y) && std::isfinite(v.xyz.z);
	}

	polymodel* cruiser_pm = nullptr;

  private:
	fix saved_missiontime_ = 0;
};

TEST_F(AiBigTest, SlowFighterStrafesRetreatsOffTheBoxAndReturnsToChaseUnhit)
{
	The_mission.profile.flags.set(AI::Profile_Flags::Standard_strafe_used_more);
	object* cruiser = ship_at(1, "Cruiser", 1, vmd_zero_vector);
	object* fighter = ship_at(0, "Alpha", 0, vm_vec_new(0.0f, 0.0f, -600.0f));
	ai_info& aip = ai_of(fighter);
	aip.mode = AIM_CHASE;
	aip.submode = SM_ATTACK;
	aip.last_attack_time = Missiontime;
	aip.target_time = 5.0f;
	set_target_objnum(&aip, OBJ_INDEX(cruiser));
	// Set again after the target change, so the value holds whatever that call does to it.
	aip.target_time = 5.0f;
	fighter->phys_info.speed = 1.0f;
	Pl_objp = fighter;
	En_objp = cruiser;

	ai_big_chase();
	EXPECT_EQ(aip.mode, AIM_STRAFE);
	EXPECT_EQ(aip.submode, AIS_STRAFE_ATTACK);
	EXPECT_EQ(aip.previous_mode, AIM_CHASE);

	// Flying at the hull fast and close: break off to a point 300 m off the bounding box.
	fighter->pos = vm_vec_new(0.0f, 0.0f, -Cruiser_half - 60.0f);
	// At 80 m/s the 60 m to the hull face would be flown in 0.75 s.
	fighter->phys_info.speed = 80.0f;
	fighter->phys_info.vel = vm_vec_new(0.0f, 0.0f, 80.0f);
	// Starts the unhit clock at the same moment as the strafe, so one jump in mission time tests
	// both waits.
	aip.last_hit_time = Missiontime;
	ai_big_strafe();
	EXPECT_EQ(aip.submode, AIS_STRAFE_RETREAT1);
	// The face towards the fighter is at z = -150, so the retreat point is -150 - 300 = -450, back
	// the way it came.
	EXPECT_NEAR(aip.goal_point.xyz.z, -Cruiser_half - 300.0f, 1.0f);

	// Unhit for the profile's 20 s after 20 s in the mode: back to chase.
	fighter->pos = vm_vec_new(0.0f, 0.0f, -2000.0f);
	// Far away and at rest, the fighter has no cause for another retreat, which leaves the clock
	// to decide.
	fighter->phys_info.speed = 0.0f;
	fighter->phys_info.vel = vmd_zero_vector;
	aip.submode = AIS_STRAFE_ATTACK;
	// 19 s and then 21 s lie on either side of the 20 s wait.
	Missiontime += 19 * Second;
	ai_big_strafe();
	EXPECT_EQ(aip.mode, AIM_STRAFE) << "19 s unhit is not enough";
	Missiontime += 2 * Second;
	ai_big_strafe();
	EXPECT_EQ(aip.mode, AIM_CHASE);
	EXPECT_EQ(aip.submode, SM_ATTACK);
}

TEST_F(AiBigTest, StrafeAgainstASmallTargetEndsAtOnceAndBadSubmodesAreFatal)
{
	object* other = ship_at(0, "Small", 1, vm_vec_new(0.0f, 0.0f, 500.0f));
	object* fighter = ship_at(0, "Alpha", 0, vmd_zero_vector);
	ai_info& aip = ai_of(fighter);
	Pl_objp = fighter;
	En_objp = other;
	aip.mode = AIM_STRAFE;
	aip.submode = AIS_STRAFE_ATTACK;
	ai_big_strafe();
	EXPECT_EQ(aip.mode, AIM_CHASE);

	object* cruiser = ship_at(1, "Cruiser", 1, vm_vec_new(0.0f, 0.0f, 2000.0f));
	// The target is now a real cruiser, so the strafe is not ended for its size and the submode
	// gets looked at. The mode has to be set again because the first half left the ship in chase.
	En_objp = cruiser;
	aip.mode = AIM_STRAFE;
	aip.submode = 207;
	EXPECT_THROW(ai_big_strafe(), os::dialogs::ErrorException);

	// Looking up a name is milder than flying the submode: an unknown number yields UNKNOWN
	// instead of an error.
	for (const auto& [submode, name] : {std::pair{201, "ATTACK"}, std::pair{205, "POSITION"},
	                                    std::pair{206, "GLIDE_ATTACK"}, std::pair{300, "UNKNOWN"}}) {
		EXPECT_STREQ(strafe_submode_name(submode), name);
	}
}

TEST_F(AiBigTest, CruisersHoldABroadsideSeparationAndTheParallelGoalIsFinite)
{
	object* target = ship_at(1, "Target", 1, vmd_zero_vector);
	object* cruiser = ship_at(1, "Hunter", 0, vm_vec_new(800.0f, 0.0f, -300.0f));
	vec3d horz;
	float desired = 0.0f;
	float cur = 0.0f;
	// Separation is measured sideways from the target's course line along z. The hunter's 300 m
	// lag does not count, which leaves 800 m.
	ai_chase_big_get_separations(cruiser, target, &horz, &desired, &cur);
	// 1000 m plus both half widths: 1000 + 150 + 150 = 1300.
	EXPECT_FLOAT_EQ(desired, 1000.0f + Cruiser_half + Cruiser_half);
	EXPECT_NEAR(cur, 800.0f, 1.0e-3f);

	vec3d goal;
	float accel = 0.0f;
	ai_chase_big_parallel_set_goal(&goal, cruiser, target, &accel);
	EXPECT_NEAR(goal.xyz.x, desired, 1.0e-2f);
	// The goal lies 2000 m ahead of the target, not of the hunter, which is at z = -300.
	EXPECT_NEAR(goal.xyz.z, 2000.0f, 1.0e-2f);

	// Right on the target's course line the sideways direction is undefined.
	cruiser->pos = vm_vec_new(0.0f, 0.0f, -1500.0f);
	ai_chase_big_parallel_set_goal(&goal, cruiser, target, &accel);
	EXPECT_TRUE(finite(goal));
	EXPECT_TRUE(std::isfinite(accel));

	// Approach turns into a circle near a still target, and into a parallel run beside it.
	ai_info& aip = ai_of(cruiser);
	Pl_objp = cruiser;
	En_objp = target;
	aip.mode = AIM_CHASE;
	aip.submode = SM_ATTACK;
	// The three positions are a sequence: each call starts from the submode the one before left
	// behind.
	cruiser->pos = vm_vec_new(0.0f, 0.0f, -3000.0f);
	ai_cruiser_chase();
	EXPECT_EQ(aip.submode, SM_BIG_APPROACH);
	cruiser->pos = vm_vec_new(0.0f, 0.0f, -400.0f);
	ai_cruiser_chase();
	EXPECT_EQ(aip.submode, SM_BIG_CIRCLE);
	// 1250 m to the side is above 0.9 * 1300 = 1170 m, and z = -100 puts the hunter behind the
	// target.
	cruiser->pos = vm_vec_new(1250.0f, 0.0f, -100.0f);
	ai_cruiser_chase();
	EXPECT_EQ(aip.submode, SM_BIG_PARALLEL) << "behind, same heading, at 90 % of the separation";
}

TEST_F(AiBigTest, CruiserChaseExceptionIsOffUntilConfigured)
{
	object* target = ship_at(1, "Target", 1, vmd_zero_vector);
	object* cruiser = ship_at(1, "Hunter", 0, vm_vec_new(0.0f, 0.0f, -400.0f));
	Pl_objp = cruiser;
	En_objp = target;
	EXPECT_EQ(maybe_hack_cruiser_chase_abort(), 0);
	// The names differ from the real ones in case, so a match here also shows that case is
	// ignored. The ship named is the one being chased, not the chaser.
	Cruiser_chase_abort_mission = "Scripted.vt2";
	Cruiser_chase_abort_ship = "TARGET";
	strcpy_s(Mission_filename, "scripted.vt2");
	EXPECT_EQ(maybe_hack_cruiser_chase_abort(), 1);
	EXPECT_EQ(ai_of(cruiser).mode, AIM_NONE);
	// These are globals; left set, they would switch the exception on for later tests.
	Cruiser_chase_abort_mission.clear();
	Cruiser_chase_abort_ship.clear();
	Mission_filename[0] = '\0';
}

TEST_F(AiBigTest, RepositioningGoalIsFiniteOppositeAndAsideOfAHiddenSubsystem)
{
	// The engine goes into the class before the cruiser is created, since a ship gets its
	// subsystems from its class at creation.
	add_subsystem(Ship_info[1], SUBSYSTEM_ENGINE, "engine", 50.0f);
	Ship_info[1].subsystems[0].pnt = vm_vec_new(0.0f, 0.0f, -Cruiser_half);
	Ship_info[1].subsystems[0].radius = 20.0f;
	object* cruiser = ship_at(1, "Cruiser", 1, vmd_zero_vector);
	object* fighter = ship_at(0, "Alpha", 0, vm_vec_new(0.0f, 0.0f, 600.0f));
	ai_info& aip = ai_of(fighter);
	aip.target_objnum = OBJ_INDEX(cruiser);
	ship_subsys* engine = ship_get_indexed_subsys(&ship_of_obj(cruiser), 0);
	ASSERT_NE(engine, nullptr);
	aip.targeted_subsys = engine;
	Pl_objp = fighter;
	En_objp = cruiser;
	// From the first position the fighter, the hull's centre and the engine are on one line, which
	// gives no hint of which side to go round. The second, 300 m up, does.
	for (const vec3d& pos : {vm_vec_new(0.0f, 0.0f, 600.0f), vm_vec_new(0.0f, 300.0f, 600.0f)}) {
		fighter->pos = pos;
		// A check time of now, followed by a step of the clock, makes the check due; otherwise the
		// second round could be skipped as too early.
		aip.next_dynamic_path_check_time = timestamp(0);
		advance(1);
		EXPECT_TRUE(ai_new_maybe_reposition_attack_subsys()) << "the engine is hidden behind the hull";
		EXPECT_TRUE(finite(aip.last_dynamic_path_goal)) << pos.xyz.z;
		// The cruiser is at the origin, so the length of the goal vector is its distance from the
		// hull's centre.
		EXPECT_GT(vm_vec_mag(&aip.last_dynamic_path_goal), Cruiser_half) << "the goal lies outside the hull";
	}
}

TEST_F(AiBigTest, AvoidanceSteersAroundAHullAcrossTheCourse)
{
	object* cruiser = ship_at(1, "Cruiser", 1, vmd_zero_vector);
	object* fighter = ship_at(0, "Alpha", 0, vm_vec_new(0.0f, 0.0f, -600.0f));
	ai_info& aip = ai_of(fighter);
	fighter->phys_info.vel = vm_vec_new(0.0f, 0.0f, 100.0f);
	fighter->phys_info.speed = 100.0f;
	Pl_objp = fighter;
	// The goal is straight behind the cruiser, so the way there runs through the hull.
	const vec3d beyond = vm_vec_new(0.0f, 0.0f, 600.0f);
	aip.avoid_check_timestamp = timestamp(0);
	advance(1);
	EXPECT_TRUE(maybe_avoid_big_ship(fighter, nullptr, &aip, &beyond, 10.0f, 1.0f));
	EXPECT_EQ(aip.avoid_ship_num, OBJ_INDEX(cruiser));
	EXPECT_TRUE(aip.ai_flags[AI::AI_Flags::Avoiding_big_ship]);
	// The detour lies off the hull, beside the cruiser as seen from the fighter.
	const float off_axis = std::hypot(aip.avoid_goal_point.xyz.x, aip.avoid_goal_point.xyz.y);
	// The fighter comes in along z, so the distance from that axis has to exceed the hull's half
	// width of 150 m.
	EXPECT_GT(off_axis, Cruiser_half);

	// A clear way: nothing in the sweep, the next test in 1.5 s.
	const vec3d aside = vm_vec_new(3000.0f, 0.0f, -600.0f);
	aip.avoid_check_timestamp = timestamp(0);
	advance(1);
	// The fighter's velocity still points at the cruiser, yet the way counts as clear: the goal
	// point sets the course that is swept.
	EXPECT_FALSE(maybe_avoid_big_ship(fighter, nullptr, &aip, &aside, 10.0f, 1.0f));
	EXPECT_EQ(aip.avoid_ship_num, -1);
	EXPECT_EQ(timestamp_until(aip.avoid_check_timestamp), 1500);
}

} // namespace
