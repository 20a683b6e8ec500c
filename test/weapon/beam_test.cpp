// Beams over in-memory classes and writer-made models: the pool, stages, aim points, touches and
// hits, and a turret beam cutting through a fighter's shield and hull.

#include <cmath>

#include "ship/ship_instance_fixture.h"

#include "ai/ai_profiles.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "object/objcollide.h"
#include "object/objectshield.h"
#include "scripting/beam_hooks.h"
#include "ship/shield.h"
#include "vantor2/vantor2.h"
#include "weapon/beam.h"
#include "weapon/weapon_frame.h"
#include "scripting/hook_test_actions.h"

namespace {

// Index of the beam in Weapon_info. SetUp must size that table past it, so three entries make 2
// the last valid index.
constexpr int Beam_class = 2;

// Puts a beam class and an empty beam pool on top of the ship fixture. Most cases build a ship
// with target(), fire with fire_floating(), feed touches in by hand with touch() and let
// beam_handle_collisions() settle them, so no collision pass is needed. The last two cases run the
// real collision code instead.
class BeamTest : public ShipInstanceTest {
  protected:
	void SetUp() override
	{
		ShipInstanceTest::SetUp();
		weapon_level_init();
		beam_level_init();
		shield_hit_init();
		shield_frame_init();
		Missiontime = 0;
		The_mission.profile = ai_profile_t();
		Armor_types.clear();
		// 65536 is 1.0 in 16.16 fixed point, so time runs at normal speed.
		Game_time_compression = 65536;
		// 34 ms is a fifth of the 170 ms damage tick, which the expected damage values rely on.
		flFrametime = 0.034f;
		// Touches deal no damage while physics is paused, and other machines own some hits.
		Game_mode = GM_NORMAL;
		physics_paused = 0;
		Viewer_obj = nullptr;
		// The table has to grow before set_weapon() fills the entry at index 2.
		Weapon_info.resize(3);
		set_weapon(Beam_class, "Beam", WP_BEAM);
		weapon_info& w = Weapon_info[Beam_class];
		w.wi_flags.set(Weapon::Info_Flags::Beam);
		w.damage = 10.0f;
		w.mass = 0.0f;
		w.b_info.beam_type = BeamType::DIRECT_FIRE;
		w.b_info.beam_life = 3.0f;
		// Stages of zero length are wanted: StagesOfNoLengthNeverDivide reads their progress
		// without setting them itself.
		w.b_info.beam_warmup = 0;
		w.b_info.beam_warmdown = 0;
		w.b_info.range = 1000.0f;
		w.b_info.beam_num_sections = 1;
		w.b_info.sections[0].width = 1.0f;
	}
	void TearDown() override
	{
		beam_level_close();
		// TickDelayFollowsTimeCompression leaves a changed value behind, which would otherwise
		// leak into later tests.
		Game_time_compression = 65536;
		Armor_types.clear();
		ShipInstanceTest::TearDown();
	}

	// A beam from a free point at coordinates: no shooter, no turret.
	static int fire_floating(const vec3d& from, const vec3d& to)
	{
		// Gives the object number of the beam, not its slot in Beams, and a negative number if the
		// request is refused. Callers check for that before they index Objects with it.
		beam_fire_info fi;
		fi.beam_info_index = Beam_class;
		fi.fire_method = BEAM_FIRE_FLOATING;
		fi.bfi_flags = BFI_FLAG_FLOATING | BFI_FLAG_AT_COORDS;
		fi.starting_pos = from;
		fi.target_pos1 = fi.target_pos2 = to;
		return beam_fire(&fi);
	}

	// A target ship of class 0 with a plain hull and no shield.
	object* target(const vec3d& pos, float hull = 100.0f)
	{
		object* objp = create(0, nullptr, pos);
		// Current and maximum strength are set together, so the ship counts as undamaged whatever
		// its class says.
		objp->hull_strength = hull;
		ship_of_obj(objp).ship_max_hull_strength = hull;
		objp->flags.set(Object::Object_Flags::No_shields);
		obj_merge_created_list();
		return objp;
	}

	// A touch of the beam on the object at distance dist along the beam.
	static void touch(beam& b, const object* objp, float dist)
	{
		// Builds the single hit a collision check would have reported. The world point is measured
		// from last_start towards last_shot, so a case that cares about positions sets both before
		// calling this.
		mc_info mc;
		mc.num_hits = 1;
		mc.hit_dist = dist;
		vec3d dir;
		vm_vec_normalized_dir(&dir, &b.last_shot, &b.last_start);
		vm_vec_scale_add(&mc.hit_point_world, &b.last_start, &dir, dist);
		beam_add_collision(&b, objp, &mc, -1, false);
	}

	// Goes from the object to its beam through the instance index, so objnum must be a valid beam
	// object.
	static beam& beam_of(int objnum) { return Beams[Objects[objnum].instance]; }
};

// Slots 0 and 1 are taken and 0 is freed. The next beam gets slot 2, not 0, because a freed slot
// waits behind the ones that are still unused. The count ends at 2 + 1 - 1 = 2.
TEST_F(BeamTest, FreedSlotGoesToTheTailOfTheFreeList)
{
	const int a = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	const int b = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(a, 0);
	ASSERT_GE(b, 0);
	EXPECT_EQ(Objects[a].instance, 0);
	EXPECT_EQ(Objects[b].instance, 1);
	beam_delete(&Beams[0]);
	const int c = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(c, 0);
	EXPECT_EQ(Objects[c].instance, 2);
	EXPECT_EQ(Beam_count, 2);
}

// A refusal must not use up a slot: the count stays 0 and the next good request still gets slot 0.
TEST_F(BeamTest, RefusedRequestsKeepTheTable)
{
	object* shooter = target(vmd_zero_vector);
	// A targeting laser of a class that is not a targeting beam.
	fighter_beam_fire_info fi;
	fi.beam_info_index = Beam_class;
	fi.shooter = shooter;
	EXPECT_EQ(beam_fire_targeting(&fi), -1);
	// A turret request without its turret.
	beam_fire_info turret;
	turret.beam_info_index = Beam_class;
	turret.shooter = shooter;
	turret.target = shooter;
	EXPECT_EQ(beam_fire(&turret), -1);
	EXPECT_EQ(Beam_count, 0);
	const int next = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(next, 0);
	EXPECT_EQ(Objects[next].instance, 0);
}

// A life of 3 s with 3 shots gives intervals of 1 s. At 1.2 s the beam is 0.2 into interval 1 and
// fires; at 1.7 s it is 0.7 in and waits. At exactly 3.0 s the shot stays at the last index, 2,
// instead of becoming 3.
TEST_F(BeamTest, AntifighterShotsFireInTheFirstHalfOfEachInterval)
{
	beam b;
	b.life_total = 3.0f;
	b.binfo.shot_count = 3;
	struct Case {
		float elapsed;
		int shot;
		int wait;
	};
	const Case cases[] = {{0.0f, 0, 0}, {0.4f, 0, 0}, {0.6f, 0, 1}, {1.2f, 1, 0}, {1.7f, 1, 1},
	                      {2.3f, 2, 0}, {2.8f, 2, 1}, {3.0f, 2, 1}};
	for (const Case& c : cases) {
		// The status is worked out from the life left, so the elapsed time is turned around here.
		b.life_left = b.life_total - c.elapsed;
		int shot = -1, wait = -1;
		beam_type_antifighter_get_status(&b, &shot, &wait);
		EXPECT_EQ(shot, c.shot) << c.elapsed;
		EXPECT_EQ(wait, c.wait) << c.elapsed;
	}
}

// Each length that serves as a divisor is zero here. A stage of no length counts as complete, 1.0,
// and the aim point must stay a finite vector.
TEST_F(BeamTest, StagesOfNoLengthNeverDivide)
{
	const int objnum = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(objnum, 0);
	beam& b = beam_of(objnum);
	// The class has no warm-up or warm-down; the beam has no life and no shots.
	b.life_total = b.life_left = 0.0f;
	b.binfo.shot_count = 0;
	b.warmdown_stamp = timestamp(0);
	EXPECT_FLOAT_EQ(beam_get_warmup_lifetime_pct(&b), 1.0f);
	EXPECT_FLOAT_EQ(beam_get_warmdown_lifetime_pct(&b), 1.0f);
	EXPECT_FLOAT_EQ(beam_get_lifetime_pct(&b), 1.0f);
	int shot = -1, wait = -1;
	beam_type_antifighter_get_status(&b, &shot, &wait);
	EXPECT_EQ(shot, 0);
	// Clears the stamp set above, so the slashing move is not tried on a beam in its warm-down.
	b.warmdown_stamp = -1;
	beam_type_slashing_move(&b);
	EXPECT_TRUE(is_valid_vec(&b.last_shot));
}

// Seeds wrap around after 26 values: 51 picks the same pair as 25. Seed 0 gives the two ends along
// x with y and z at zero, seed 25 the two extreme corners.
TEST_F(BeamTest, OctantSeedPicksOppositeCorners)
{
	object* objp = target(vm_vec_new(10, 0, 0));
	const int model_num = Ship_info[0].model_num;
	const polymodel* model = model_get(model_num);
	struct Case {
		int seed;
		vec3d t1, t2; // in the model's frame
	};
	const Case cases[] = {
	    {25, model->maxs, model->mins},
	    {0, vm_vec_new(model->mins.xyz.x, 0, 0), vm_vec_new(model->maxs.xyz.x, 0, 0)},
	    {26 + 25, model->maxs, model->mins},
	};
	for (const Case& c : cases) {
		vec3d p1, p2, e1, e2;
		beam_get_octant_points(model_num, objp, c.seed, &p1, &p2);
		// Adding the position is enough to reach world space, since the ship is created without a
		// rotation.
		vm_vec_add(&e1, &c.t1, &objp->pos);
		vm_vec_add(&e2, &c.t2, &objp->pos);
		EXPECT_LT(vm_vec_dist(&p1, &e1), 1e-4f) << c.seed;
		EXPECT_LT(vm_vec_dist(&p2, &e2), 1e-4f) << c.seed;
	}
}

TEST_F(BeamTest, AFrameDealsItsShareOfTheTick)
{
	object* ship = target(vm_vec_new(0, 0, 100));
	const int objnum = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(objnum, 0);
	beam& b = beam_of(objnum);
	b.last_start = vmd_zero_vector;
	b.last_shot = vm_vec_new(0, 0, 1000);
	touch(b, ship, 95.0f);
	beam_handle_collisions(&b);
	// 34 / 170 x 10.
	EXPECT_NEAR(ship->hull_strength, 98.0f, 1e-3f);
	// The ship is remembered after the hit, with a stamp that times its next tick.
	EXPECT_EQ(b.r_collision_count, 1);
}

// The delay is 170 ms divided by the compression: 131072 is 2.0 and gives 85 ms, 16384 is 0.25 and
// gives 680 ms.
TEST_F(BeamTest, TickDelayFollowsTimeCompression)
{
	object* ship = target(vm_vec_new(0, 0, 100));
	const int objnum = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(objnum, 0);
	beam& b = beam_of(objnum);
	struct Case {
		fix compression;
		int delay_ms;
	};
	for (const Case c : {Case{65536, 170}, Case{131072, 85}, Case{16384, 680}}) {
		Game_time_compression = c.compression;
		// Without this the ship would still be on record from the previous case, with a stamp made
		// under the old compression.
		b.r_collision_count = 0;
		b.f_collision_count = 0;
		touch(b, ship, 95.0f);
		beam_handle_collisions(&b);
		ASSERT_EQ(b.r_collision_count, 1);
		EXPECT_EQ(timestamp_until(b.r_collisions[0].c_stamp), c.delay_ms) << c.compression;
	}
}

// Touches have to be handled by distance, not in the order they were added. The near ship survives
// its 2 points of damage, so the beam ends there: last_shot is pulled back from 1000 to 95 and the
// far ship is neither hurt nor recorded.
TEST_F(BeamTest, NarrowBeamStopsAtTheFirstShipItCannotCut)
{
	object* near_ship = target(vm_vec_new(0, 0, 100));
	object* far_ship = target(vm_vec_new(0, 0, 200));
	const int objnum = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 300));
	ASSERT_GE(objnum, 0);
	beam& b = beam_of(objnum);
	b.last_start = vmd_zero_vector;
	b.last_shot = vm_vec_new(0, 0, 1000);
	// Found in the order the pass met them: the far ship first.
	touch(b, far_ship, 195.0f);
	touch(b, near_ship, 95.0f);
	beam_handle_collisions(&b);
	EXPECT_LT(near_ship->hull_strength, 100.0f);
	EXPECT_FLOAT_EQ(far_ship->hull_strength, 100.0f);
	EXPECT_EQ(b.r_collision_count, 1);
	EXPECT_NEAR(b.last_shot.xyz.z, 95.0f, 1e-3f);
}

// The list is filled with distances from 100 upwards. The touch at 500 is farther than all of them
// and is dropped; the one at 50 pushes out the farthest, 109. The expected 108 therefore assumes
// ten slots and has to follow MAX_FRAME_COLLISIONS.
TEST_F(BeamTest, AFullTouchListKeepsItsNearestTouches)
{
	object* ship = target(vm_vec_new(0, 0, 100));
	const int objnum = fire_floating(vmd_zero_vector, vm_vec_new(0, 0, 100));
	ASSERT_GE(objnum, 0);
	beam& b = beam_of(objnum);
	for (int i = 0; i < MAX_FRAME_COLLISIONS; ++i) {
		touch(b, ship, 100.0f + static_cast<float>(i));
	}
	touch(b, ship, 500.0f);
	touch(b, ship, 50.0f);
	ASSERT_EQ(b.f_collision_count, MAX_FRAME_COLLISIONS);
	// The whole list is scanned because the test makes no assumption about the order of its
	// entries.
	float nearest = 1e9f, farthest = 0.0f;
	for (int i = 0; i < MAX_FRAME_COLLISIONS; ++i) {
		nearest = std::min(nearest, b.f_collisions[i].cinfo.hit_dist);
		farthest = std::max(farthest, b.f_collisions[i].cinfo.hit_dist);
	}
	EXPECT_FLOAT_EQ(nearest, 50.0f);
	EXPECT_FLOAT_EQ(farthest, 108.0f);
}

TEST_F(BeamTest, WideBeamIsASweptSphereAndRunsTheHookPerTouch)
{
	object* ship = target(vm_vec_new(0, 0, 100));
	const int objnum = fire_floating(vm_vec_new(0, 0, -100), vm_vec_new(0, 0, 100));
	ASSERT_GE(objnum, 0);
	beam& b = beam_of(objnum);
	// With both stamps unset the beam is neither warming up nor warming down, so it can collide.
	b.warmup_stamp = b.warmdown_stamp = -1;
	b.last_start = vm_vec_new(0, 0, -100);
	b.last_shot = vm_vec_new(0, 0, 900);
	int runs = 0;
	hook_test::LuaActions lua;
	lua.action(*scripting::hooks::OnBeamCollision, [&] { ++runs; });
	struct Case {
		float width;
		int touches;
	};
	// Wider than 0.4 x radius the sphere sweeps; a ray along the axis hits just the same.
	for (const Case c : {Case{1.0f, 1}, Case{ship->radius, 1}}) {
		// Each case counts from zero, while runs keeps adding up over both: one hook run per touch
		// gives 2.
		b.f_collision_count = 0;
		b.beam_collide_width = c.width;
		b.current_width_factor = 1.0f;
		obj_pair pair{&Objects[objnum], ship, 0};
		EXPECT_FALSE(beam_collide_ship(&pair));
		EXPECT_EQ(b.f_collision_count, c.touches) << c.width;
	}
	lua.reset();
	EXPECT_EQ(runs, 2);
}

TEST_F(BeamTest, TurretBeamCutsAFightersShieldAndHull)
{
	// A capital ship with one beam turret whose gun sits at its nose, and a fighter ahead of it.
	constexpr int Capital_slot = 22;
	polymodel* cap = model_test::install_mesh_model(Capital_slot, qmf::box(50.0f));
	cap->mass = 1000.0f;
	// The shield goes on the fighter's model, pm, which the base fixture provides; the capital
	// ship's model gets none.
	model_test::set_box_shield(pm, 6.0f);
	Ship_info.resize(2);
	fighter(Ship_info[1], "Capital");
	strcpy_s(Ship_info[1].qmf_file, cap->filename);
	Ship_info[1].num_primary_banks = 0;
	Ship_info[1].num_secondary_banks = 0;
	add_subsystem(Ship_info[1], SUBSYSTEM_TURRET, "turret", 100.0f);
	model_subsystem& turret_class = Ship_info[1].subsystems[0];
	turret_class.turret_num_firing_points = 1;
	turret_class.turret_firing_point = {vm_vec_new(0, 0, 60)};
	turret_class.turret_fov = -1.0f;

	object* capital = create(1, "Capital", vmd_zero_vector);
	object* fighter_obj = create(0, "Fighter", vm_vec_new(0, 0, 300));
	obj_merge_created_list();
	fighter_obj->hull_strength = ship_of_obj(fighter_obj).ship_max_hull_strength = 100.0f;
	// Each quadrant holds 5, less than the 10 points of one full tick, so the beam can break
	// through to the hull within the frames run below.
	fighter_obj->shield_quadrant.assign(4, 5.0f);
	ship_of_obj(capital).team = 0;
	ship_of_obj(fighter_obj).team = 1;

	ship_subsys* turret = GET_FIRST(&ship_of_obj(capital).subsys_list);
	ASSERT_NE(turret, END_OF_LIST(&ship_of_obj(capital).subsys_list));
	ASSERT_EQ(turret->system_info->type, SUBSYSTEM_TURRET);
	// The turret's gun stands in the root frame: its point is the ship's nose.
	turret->system_info->subobj_num = -1;
	turret->system_info->turret_gun_sobj = -1;
	turret->system_info->turret_firing_point = {vm_vec_new(0, 0, 60)};

	beam_fire_info fi;
	fi.beam_info_index = Beam_class;
	fi.shooter = capital;
	fi.turret = turret;
	fi.target = fighter_obj;
	fi.fire_method = BEAM_FIRE_TURRET;
	fi.bfi_flags = BFI_FLAG_FORCE_FIRE;
	// Aimed dead on: no jitter.
	beam_info aim;
	aim.shot_count = 1;
	fi.beam_info_override = &aim;
	ASSERT_GE(beam_fire(&fi), 0);

	const float shield_before = shield_get_strength(fighter_obj);
	// 40 frames of 34 ms make 1360 ms, or eight ticks of 170 ms, well inside the beam's life of 3
	// s. The clock and flFrametime must advance by the same step, as the ticks run on timestamps
	// and the damage share on the frame time.
	for (int frame = 0; frame < 40; ++frame) {
		advance(34);
		flFrametime = 0.034f;
		shield_frame_init();
		obj_move_all(0.034f);
	}
	EXPECT_LT(shield_get_strength(fighter_obj), shield_before);
	EXPECT_LT(fighter_obj->hull_strength, 100.0f);
	// This test filled the slot itself, so it also empties it for the tests that follow.
	model_unload(Capital_slot, 1);
}

} // namespace
