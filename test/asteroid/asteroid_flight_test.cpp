// Asteroids in flight: throws at big ships, wrapping round the field, collision marks, hits,
// deaths and break-ups, over in-memory rock and ship models and a clock moved by hand.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ai/ai_profiles.h"
#include "asteroid/asteroid.h"
#include "fireball/fireballs.h"
#include "globalincs/linklist.h"
#include "hud/hudescort.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "model/model_helpers.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "osapi/dialogs.h"
#include "render/3d.h"
#include "scripting/weapon_hooks.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"
#include "weapon/weapon.h"

namespace {

// The counter lives in a function so that the plain function pointer given to the timer and the
// fixture's advance() share one value.
uint64& fake_now()
{
	static uint64 now = 0;
	return now;
}
uint64 fake_counter()
{
	return fake_now();
}

// Replaces the timer's counter with a number moved by hand and builds one field, one rock model
// and one hull model for each test. Tests place ships and asteroids directly, run single steps of
// the asteroid code and read the results. Everything global that is changed, the clock source
// included, is put back in TearDown.
class AsteroidFlightTest : public ::testing::Test {
  protected:
	static constexpr int Rock_slot = 23;
	static constexpr int Hull_slot = 24;

	void SetUp() override
	{
		fake_now() = 1000000;
		// One million ticks a second makes a tick one microsecond. The source is set before the
		// timer is closed and started again, so that it starts from the fake counter.
		timer_set_counter_source(fake_counter, 1000000);
		timer_close();
		timer_init();
		timestamp_unpause(true);
		timer_start_frame();
		advance(1000);
		obj_init();
		ship_obj_list_init();
		model_load(nullptr);
		model_test::install_mesh_model(Rock_slot, qmf::box(10.0f));
		model_test::install_mesh_model(Hull_slot, qmf::box(100.0f));
		Asteroid_info.clear();
		Asteroid_info.resize(4);
		const char* const names[] = {"Small", "Medium", "Large", "Junk"};
		for (int i = 0; i < 4; ++i) {
			asteroid_info& info = Asteroid_info[static_cast<size_t>(i)];
			strcpy_s(info.name, names[i]);
			info.type = i < 3 ? i : ASTEROID_TYPE_DEBRIS;
			info.max_speed = 50.0f;
			info.initial_asteroid_strength = 100.0f;
			info.num_detail_levels = 1;
			asteroid_subtype_info sub;
			sub.type_name = "Brown";
			sub.model_number = Rock_slot;
			info.subtypes.push_back(sub);
		}
		// Four fireball types exist, so a type of 9 is out of range in the warning test.
		Fireball_info.resize(4);
		Ship_info.clear();
		Ship_info.resize(1);
		Ship_info[0].model_num = Hull_slot;
		Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
		The_mission.profile = ai_profile_t();
		// Every entry gets the limit of 2, whichever one the skill level selects.
		for (int& n : The_mission.profile.max_incoming_asteroids) {
			n = 2;
		}
		The_mission.gravity = vmd_zero_vector;
		saved_skill_ = Game_skill_level;
		// A skill of 1 makes the divisor in the throw interval 1 + 1 = 2, which the expected gaps
		// rely on.
		Game_skill_level = 1;
		flFrametime = 0.05f;
		// The viewer looks away from everything.
		Eye_position = vm_vec_new(0, 0, 1.0e6f);
		Eye_matrix = vmd_identity_matrix;
		asteroid_level_init();
		Asteroid_field.bound_rad = 3000.0f;
		Asteroid_field.field_asteroid_type = {"Brown"};
		// A fixed seed makes the random break-ups repeat from run to run.
		asteroid_set_breakup_seed(1234u);
	}
	void TearDown() override
	{
		// The hook functions capture locals of the test by reference and must not outlive it.
		scripting::hooks::OnDeath->clearActions();
		asteroid_set_breakup_seed(std::nullopt);
		remove_all_asteroids();
		asteroid_level_init();
		obj_delete_all();
		ship_obj_list_init();
		Asteroid_info.clear();
		Fireball_info.clear();
		Ship_info.clear();
		for (ship& s : Ships) {
			s = ship();
		}
		The_mission.profile = ai_profile_t();
		Game_skill_level = saved_skill_;
		model_unload(Rock_slot, 1);
		model_unload(Hull_slot, 1);
		os::dialogs::set_warning_recorder(nullptr);
		timer_close();
		// The timer is closed first, so it is not running while its source is taken away.
		timer_set_counter_source(nullptr, 0);
	}

	static void advance(int ms)
	{
		// Milliseconds become microsecond ticks, and starting a frame makes the timer take in the
		// new value.
		fake_now() += static_cast<uint64>(ms) * 1000;
		timer_start_frame();
	}

	// A cruiser of radius 100 (its model a box of half extent 100), facing +z.
	int add_ship(const vec3d& pos)
	{
		// Slots are handed out in order from 0 and not reused within a test, so the names stay
		// distinct too.
		const int slot = next_ship_++;
		Ships[slot] = ship();
		Ships[slot].ship_info_index = 0;
		snprintf(Ships[slot].ship_name, sizeof(Ships[slot].ship_name), "Cruiser %d", slot);
		const int objnum = obj_create(OBJ_SHIP, -1, slot, nullptr, &pos, 100.0f,
		                              {Object::Object_Flags::Physics, Object::Object_Flags::Collides}, true);
		// Object and ship point at each other: the object's instance is the slot, and the ship
		// keeps the object number.
		Ships[slot].objnum = objnum;
		Ships[slot].ship_list_index = ship_obj_list_add(objnum);
		// Equal positions mean the ship has not moved during the last frame.
		Objects[objnum].last_pos = pos;
		return objnum;
	}
	static object* add_asteroid(int kind, const vec3d& pos, const vec3d& vel = vmd_zero_vector)
	{
		object* objp = asteroid_create(&Asteroid_field, kind, 0, false);
		EXPECT_NE(objp, nullptr);
		// Overwrites the place and speed chosen at creation. The last position is set as well, so
		// that no long path from the old place is left behind.
		objp->pos = objp->last_pos = pos;
		// With velocity and desired velocity equal, the easing step has nothing to change until a
		// test sets them apart.
		objp->phys_info.vel = objp->phys_info.desired_vel = vel;
		return objp;
	}
	static int thrown_at(int objnum)
	{
		int n = 0;
		for (const asteroid& a : Asteroids) {
			// The used flag is checked first, since a freed entry may still hold its old target.
			n += (a.flags & AF_USED) && a.target_objnum == objnum ? 1 : 0;
		}
		return n;
	}
	static std::map<int, int> live_by_kind()
	{
		std::map<int, int> out;
		for (const asteroid& a : Asteroids) {
			// Asteroids waiting for deletion still have a used entry, so they are left out through
			// their object's flag.
			if ((a.flags & AF_USED) && !Objects[a.objnum].flags[Object::Object_Flags::Should_be_dead]) {
				++out[a.asteroid_type];
			}
		}
		return out;
	}
	static void delete_dead()
	{
		// New objects are merged first, so that those already marked dead are found by the
		// deletion.
		obj_merge_created_list();
		obj_delete_all_that_should_be_dead();
	}

  private:
	int next_ship_ = 0;
	int saved_skill_ = 0;
};

// Throws come 500 to 2000 ms after a ship becomes the target, then after
// (incoming x 1200) / (skill + 1) + 1000 ms, while no more than the profile's limit is incoming.
TEST_F(AsteroidFlightTest, ThrowsAreSpacedAndBoundedByTheIncomingLimit)
{
	Asteroid_field.num_initial_asteroids = 1;
	// The field needs a member of its own; it sits in a corner, far from the ship at the centre.
	add_asteroid(ASTEROID_TYPE_SMALL, vm_vec_new(900, 900, 900));
	const int cruiser = add_ship(vmd_zero_vector);

	// The first frame registers the ship as a target and sets its stamp, but throws nothing.
	asteroid_frame();
	ASSERT_EQ(Asteroid_targets.size(), 1u);
	EXPECT_EQ(Asteroid_targets[0].objnum, cruiser);
	const int first = timestamp_until(Asteroid_targets[0].throw_stamp);
	EXPECT_GE(first, 500);
	EXPECT_LE(first, 2000);
	EXPECT_EQ(thrown_at(cruiser), 0);

	advance(first);
	// Each gap uses the count from before the throw: 0 x 1200 / 2 + 1000 = 1000, then 1600 with
	// one incoming and 2200 with two.
	for (const int expected_gap : {1000, 1600, 2200}) {
		asteroid_frame();
		EXPECT_EQ(timestamp_until(Asteroid_targets[0].throw_stamp), expected_gap);
		advance(expected_gap);
	}
	// The third throw was made with two incoming, which equals the limit of 2; with three incoming
	// the next one is held back.
	EXPECT_EQ(thrown_at(cruiser), 3) << "equality with the limit still allows a throw";
	EXPECT_EQ(Asteroid_targets[0].incoming_asteroids, 3);

	// Thrown asteroids come at the ship from the side it faces.
	for (const asteroid& a : Asteroids) {
		if ((a.flags & AF_USED) && a.target_objnum == cruiser) {
			const object& o = Objects[a.objnum];
			EXPECT_EQ(a.asteroid_type, ASTEROID_TYPE_LARGE);
			EXPECT_GT(o.pos.xyz.z, 0.0f);
			EXPECT_LT(o.phys_info.vel.xyz.z, 0.0f);
		}
	}

	asteroid_frame();
	EXPECT_EQ(thrown_at(cruiser), 3) << "over the limit: no throw";
	for (asteroid& a : Asteroids) {
		if ((a.flags & AF_USED) && a.target_objnum == cruiser) {
			Objects[a.objnum].flags.set(Object::Object_Flags::Should_be_dead);
			// One rock is enough: deletion brings the count from 3 to 2, back within the limit.
			break;
		}
	}
	delete_dead();
	EXPECT_EQ(Asteroid_targets[0].incoming_asteroids, 2);
	asteroid_frame();
	// Two rocks are left and one new one is thrown, so the total is 3 again.
	EXPECT_EQ(thrown_at(cruiser), 3) << "the elapsed stamp throws as soon as one is gone";
}

TEST_F(AsteroidFlightTest, FieldsThatNeverThrow)
{
	struct Case {
		const char* name;
		field_type_t type;
		debris_genre_t genre;
		bool named_targets;
		vec3d ship_pos;
	};
	const Case cases[] = {
		{"passive field", FT_PASSIVE, DG_ASTEROID, false, vmd_zero_vector},
		{"debris field", FT_ACTIVE, DG_DEBRIS, false, vmd_zero_vector},
		{"named targets that never arrived", FT_ACTIVE, DG_ASTEROID, true, vmd_zero_vector},
		{"ship outside the field", FT_ACTIVE, DG_ASTEROID, false, vm_vec_new(5000, 0, 0)},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// The cases share one fixture, so objects, ship list and field are cleared here, and the
		// settings the reset has undone are made again.
		obj_delete_all();
		ship_obj_list_init();
		asteroid_level_init();
		Asteroid_field.field_asteroid_type = {"Brown"};
		Asteroid_field.num_initial_asteroids = 1;
		Asteroid_field.field_type = c.type;
		Asteroid_field.debris_genre = c.genre;
		if (c.named_targets) {
			Asteroid_field.target_names = {"Somebody Else"};
		}
		add_asteroid(ASTEROID_TYPE_SMALL, vm_vec_new(900, 900, 900));
		const int cruiser = add_ship(c.ship_pos);
		// Five seconds is well past the longest first delay of 2000 ms, so a throw would have
		// happened by then.
		for (int i = 0; i < 5; ++i) {
			asteroid_frame();
			advance(1000);
		}
		EXPECT_EQ(thrown_at(cruiser), 0);
		// Just the rock placed by hand remains, so nothing was thrown at any other target either.
		EXPECT_EQ(Num_asteroids, 1);
		remove_all_asteroids();
	}
}

// An asteroid aimed into the inner box is dropped and never counted as incoming.
TEST_F(AsteroidFlightTest, AThrowIntoTheInnerBoxIsDropped)
{
	Asteroid_field.num_initial_asteroids = 1;
	Asteroid_field.min_bound = vm_vec_new(-10000, -10000, -10000);
	Asteroid_field.max_bound = vm_vec_new(10000, 10000, 10000);
	Asteroid_field.has_inner_bound = true;
	// The inner box fills the space from z = 400 upwards. Throws come from the +z side the ship
	// faces, so they start in it.
	Asteroid_field.inner_min_bound = vm_vec_new(-9000, -9000, 400);
	Asteroid_field.inner_max_bound = vm_vec_new(9000, 9000, 9000);
	add_asteroid(ASTEROID_TYPE_SMALL, vm_vec_new(0, 0, -5000));
	const int cruiser = add_ship(vmd_zero_vector);
	asteroid_frame();
	// Waits out the longest possible first delay, whatever value was drawn.
	advance(2000);
	asteroid_frame();
	EXPECT_EQ(Asteroid_targets[0].incoming_asteroids, 0);
	// Rocks marked for deletion are not counted, so a dropped throw shows up as zero even before
	// the object is gone.
	EXPECT_EQ(live_by_kind()[ASTEROID_TYPE_LARGE], 0);
	EXPECT_EQ(thrown_at(cruiser), 0);
}

TEST_F(AsteroidFlightTest, WrappingRoundTheField)
{
	struct Case {
		const char* name;
		field_type_t type;
		vec3d pos;
		vec3d eye;
		int live;
		bool deleted;
		vec3d expected_pos;
		float expected_vel_z;
	};
	const vec3d away = vm_vec_new(0, 0, 1.0e6f);
	// The box is 2000 deep, so leaving at z = -1050 brings the rock back at -1050 + 2000 = 950
	// with its speed kept. If the viewer would see it appear there, it stays where it is and its
	// velocity is reversed instead.
	const Case cases[] = {
		{"out through z min reappears at z max", FT_ACTIVE, vm_vec_new(0, 0, -1050), away, 1, false,
		 vm_vec_new(0, 0, 950), -10.0f},
		{"a passive field without gravity stays", FT_PASSIVE, vm_vec_new(0, 0, -1050), away, 1, false,
		 vm_vec_new(0, 0, -1050), -10.0f},
		{"over 1990 asteroids a wrap deletes", FT_ACTIVE, vm_vec_new(0, 0, -1050), away, 1991, true,
		 vm_vec_new(0, 0, -1050), -10.0f},
		{"a new place in view turns it round", FT_ACTIVE, vm_vec_new(0, 0, -1050), vmd_zero_vector, 1, false,
		 vm_vec_new(0, 0, -1050), 10.0f},
		{"inside the field nothing happens", FT_ACTIVE, vm_vec_new(0, 0, -950), away, 1, false,
		 vm_vec_new(0, 0, -950), -10.0f},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		Asteroid_field.field_type = c.type;
		Eye_position = c.eye;
		object* objp = add_asteroid(ASTEROID_TYPE_LARGE, c.pos, vm_vec_new(0, 0, -10));
		const int saved = Num_asteroids;
		// The counter is faked to get past the limit of 1990 without making that many rocks. It is
		// restored before the removal below, which works with the real count.
		Num_asteroids = c.live;
		asteroid_maybe_reposition(objp, &Asteroid_field);
		Num_asteroids = saved;
		EXPECT_EQ(objp->flags[Object::Object_Flags::Should_be_dead], c.deleted);
		EXPECT_TRUE(vm_vec_same(&objp->pos, &c.expected_pos))
		    << objp->pos.xyz.x << " " << objp->pos.xyz.y << " " << objp->pos.xyz.z;
		EXPECT_FLOAT_EQ(objp->phys_info.vel.xyz.z, c.expected_vel_z);
		remove_all_asteroids();
	}
}

// The mark of an asteroid on course for a protected big ship, refreshed every two seconds.
TEST_F(AsteroidFlightTest, CollisionMarksOnProtectedShips)
{
	struct Case {
		const char* name;
		// The flag counts only when set_flag is true; the first two cases name one just to fill
		// the field.
		Ship::Ship_Flags flag;
		bool set_flag;
		float lateral;
		bool marked;
	};
	const Case cases[] = {
		{"on course", Ship::Ship_Flags::Dying, false, 0.0f, true},
		{"passing wide", Ship::Ship_Flags::Dying, false, 400.0f, false},
		{"dying", Ship::Ship_Flags::Dying, true, 0.0f, false},
		{"leaving by warp", Ship::Ship_Flags::Depart_warp, true, 0.0f, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		const int cruiser = add_ship(vmd_zero_vector);
		if (c.set_flag) {
			Ships[Objects[cruiser].instance].flags.set(c.flag);
		}
		// Being on the escort list is what makes the ship one whose attackers are marked.
		hud_add_ship_to_escort(cruiser, 1);
		object* rock = add_asteroid(ASTEROID_TYPE_LARGE, vm_vec_new(c.lateral, 0, 800), vm_vec_new(0, 0, -50));
		// One millisecond past the two-second refresh, so the mark is due to be worked out in this
		// step.
		advance(2001);
		asteroid_process_post(rock);
		EXPECT_EQ(asteroid_collide_objnum(rock), c.marked ? cruiser : -1);
		if (c.marked) {
			// 800 m to the hull's face at z = 100, less the rock's own size, at 50 m/s.
			const float t = asteroid_time_to_impact(rock);
			// The gap is 800 - 100 - 10 = 690, and at 50 a second that takes about 13.8 seconds.
			EXPECT_GT(t, 10.0f);
			EXPECT_LT(t, 14.0f);
		} else {
			// Without a mark there is no ship to reach, and the time is reported as -1.
			EXPECT_FLOAT_EQ(asteroid_time_to_impact(rock), -1.0f);
		}
		remove_all_asteroids();
		obj_delete_all();
		ship_obj_list_init();
	}
}

TEST_F(AsteroidFlightTest, EasingTowardsTheDesiredVelocity)
{
	object* rock = add_asteroid(ASTEROID_TYPE_SMALL, vmd_zero_vector, vm_vec_new(0, 0, 10));
	rock->phys_info.desired_vel = vm_vec_new(0, 0, 30);
	asteroid_process_pre(rock);
	// One frame of 0.05 s closes that share of the difference: 10 + (30 - 10) x 0.05 = 11.
	EXPECT_FLOAT_EQ(rock->phys_info.vel.xyz.z, 11.0f);
	Asteroids_enabled = 0;
	// With asteroids switched off the step does nothing; otherwise the speed would rise to 11.95.
	asteroid_process_pre(rock);
	Asteroids_enabled = 1;
	EXPECT_FLOAT_EQ(rock->phys_info.vel.xyz.z, 11.0f);
}

// Hit points at exactly 0 survive; a second killing blow neither re-explodes nor moves the
// break-up; pushes only with the profile's switch.
TEST_F(AsteroidFlightTest, HitsAndDeath)
{
	Asteroid_info[ASTEROID_TYPE_LARGE].breakup_delay = 0.5f;
	object* rock = add_asteroid(ASTEROID_TYPE_LARGE, vmd_zero_vector);
	asteroid& asp = Asteroids[rock->instance];
	rock->hull_strength = 10.0f;
	// 10 - 10 leaves exactly 0, which does not start the death; the next 0.1 takes it below zero
	// and does.
	asteroid_hit(rock, nullptr, nullptr, 10.0f, nullptr);
	EXPECT_FALSE(asp.final_death_time.isValid());
	asteroid_hit(rock, nullptr, nullptr, 0.1f, nullptr);
	ASSERT_TRUE(asp.final_death_time.isValid());
	EXPECT_EQ(timestamp_until(asp.final_death_time), 500);
	// Copied, because the check after the second blow compares with this value.
	const vec3d death_pos = asp.death_hit_pos;
	EXPECT_NEAR(vm_vec_dist(&death_pos, &rock->pos), 1.0f, 1e-4f) << "no hit position: a random unit away";

	advance(200);
	const vec3d hit = vm_vec_new(5, 0, 0);
	asteroid_hit(rock, nullptr, &hit, 50.0f, nullptr);
	// Of the 500 ms, 200 have passed. The second blow has not restarted the delay.
	EXPECT_EQ(timestamp_until(asp.final_death_time), 300);
	EXPECT_TRUE(vm_vec_same(&asp.death_hit_pos, &death_pos));
	// Damage is still taken off while the rock is dying: -0.1 - 50 = -50.1.
	EXPECT_FLOAT_EQ(rock->hull_strength, -50.1f);

	for (const bool whackable : {false, true}) {
		SCOPED_TRACE(whackable);
		object* other = add_asteroid(ASTEROID_TYPE_LARGE, vm_vec_new(500, 0, 0));
		The_mission.profile.flags.set(AI::Profile_Flags::Whackable_asteroids, whackable);
		const vec3d at = vm_vec_new(500, 10, 0);
		const vec3d force = vm_vec_new(0, 0, 1000);
		asteroid_hit(other, nullptr, &at, 1.0f, &force);
		EXPECT_EQ(vm_vec_mag(&other->phys_info.vel) > 0.0f, whackable);
		// A push changes both velocities alike; otherwise the easing step would slow the rock back
		// to its old course.
		EXPECT_TRUE(vm_vec_same(&other->phys_info.vel, &other->phys_info.desired_vel));
	}
}

TEST_F(AsteroidFlightTest, BadExplosionTypeWarnsAndBreaksUpAtOnce)
{
	std::vector<std::string> warnings;
	os::dialogs::set_warning_recorder(&warnings);
	Asteroid_info[ASTEROID_TYPE_MEDIUM].explosion_bitmap_anims = {9};
	object* rock = add_asteroid(ASTEROID_TYPE_MEDIUM, vmd_zero_vector);
	asteroid_hit(rock, nullptr, nullptr, 1000.0f, nullptr);
	ASSERT_EQ(warnings.size(), 1u);
	EXPECT_NE(warnings[0].find("Invalid fireball type 9 specified for an asteroid; only 4 fireball types are defined."),
	          std::string::npos);
	// No time passes between the killing blow and this call, so the bad type must leave no delay
	// before the break-up.
	asteroid_maybe_break_up(rock);
	EXPECT_TRUE(rock->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(live_by_kind()[ASTEROID_TYPE_SMALL], 2);
}

TEST_F(AsteroidFlightTest, BreakUpPieces)
{
	struct Case {
		const char* name;
		int kind;
		TQX_vector<asteroid_split_info> rules;
		int min_pieces, max_pieces;
	};
	const auto rule = [](int kind, int mn, int mx) {
		asteroid_split_info r;
		r.asteroid_type = kind;
		r.min = mn;
		r.max = mx;
		return r;
	};
	const Case cases[] = {
		{"a large asteroid gives two mediums and some smalls", ASTEROID_TYPE_LARGE, {}, 2, 20},
		{"a small asteroid gives nothing", ASTEROID_TYPE_SMALL, {}, 0, 0},
		{"min 2, max 2", ASTEROID_TYPE_MEDIUM, {rule(0, 2, 2)}, 2, 2},
		{"min 1, max 3 never reaches 3", ASTEROID_TYPE_MEDIUM, {rule(0, 1, 3)}, 1, 2},
		{"debris kinds never split", 3, {rule(0, 2, 2)}, 0, 0},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(c.name);
		// An empty list leaves the kind to its built-in way of splitting.
		Asteroid_info[static_cast<size_t>(c.kind)].split_info = c.rules;
		std::set<int> seen;
		// The number of pieces can be random, so each case is repeated to cover its range.
		for (int run = 0; run < 20; ++run) {
			object* rock = add_asteroid(c.kind, vmd_zero_vector, vm_vec_new(0, 0, 5));
			asteroid_hit(rock, nullptr, nullptr, 1000.0f, nullptr);
			asteroid_maybe_break_up(rock);
			ASSERT_TRUE(rock->flags[Object::Object_Flags::Should_be_dead]);
			// The broken rock is marked but not yet deleted, so it still counts and is subtracted.
			const int pieces = Num_asteroids - 1;
			EXPECT_GE(pieces, c.min_pieces);
			EXPECT_LE(pieces, c.max_pieces);
			if (c.kind == ASTEROID_TYPE_LARGE) {
				EXPECT_EQ(live_by_kind()[ASTEROID_TYPE_MEDIUM], 2);
			}
			seen.insert(pieces);
			remove_all_asteroids();
		}
		if (c.min_pieces == 1 && c.max_pieces == 2) {
			// A rule's maximum is left out of the draw when it is above the minimum: 1 to 3 gives
			// 1 or 2, and both must turn up in 20 runs. Equal bounds give that very number.
			EXPECT_EQ(seen.size(), 2u) << "both counts occur";
		}
		Asteroid_info[static_cast<size_t>(c.kind)].split_info.clear();
	}
}

TEST_F(AsteroidFlightTest, AnOverridingDeathHookKeepsTheAsteroid)
{
	bool keep = true;
	int runs = 0;
	// The override reads keep by reference, so changing the variable later lets the same rock die.
	scripting::hooks::OnDeath->addOverride([&](const auto&, const auto&) { return keep; });
	scripting::hooks::OnDeath->addAction([&](const auto&, const auto&) { ++runs; });
	object* rock = add_asteroid(ASTEROID_TYPE_MEDIUM, vmd_zero_vector);
	asteroid_hit(rock, nullptr, nullptr, 1000.0f, nullptr);
	asteroid_maybe_break_up(rock);
	// The refused death stays pending, so asking again runs the hooks a second time.
	asteroid_maybe_break_up(rock);
	EXPECT_FALSE(rock->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(runs, 2) << "an overridden death still runs its actions, in every frame it is asked";
	keep = false;
	asteroid_maybe_break_up(rock);
	EXPECT_TRUE(rock->flags[Object::Object_Flags::Should_be_dead]);
	EXPECT_EQ(runs, 3);
}

// A weapon path through the rock's model hits its face; one past its corners misses, though it
// crosses the bounding sphere.
TEST_F(AsteroidFlightTest, WeaponsMeetTheModel)
{
	object* rock = add_asteroid(ASTEROID_TYPE_LARGE, vmd_zero_vector);
	// Turns the rock so that its faces line up with the axes; the expected hit point and normal
	// depend on it.
	rock->orient = rock->last_orient = vmd_identity_matrix;
	const int wobj = obj_create(OBJ_WEAPON, -1, 0, nullptr, &vmd_zero_vector, 1.0f, {}, true);
	object* weapon_objp = &Objects[wobj];
	struct Case {
		float y;
		int hits;
	};
	// At y = 0 the path meets the face at x = -10. At y = 12 it passes above the box, whose top is
	// at 10, but still within the sphere through its corners, of radius about 17.3.
	for (const Case c : {Case{0.0f, 1}, Case{12.0f, 0}}) {
		weapon_objp->last_pos = vm_vec_new(-50, c.y, 0);
		weapon_objp->pos = vm_vec_new(50, c.y, 0);
		vec3d hitpos = vmd_zero_vector;
		vec3d normal = vmd_zero_vector;
		// Only hit or miss is compared, not the number the check returns.
		EXPECT_EQ(asteroid_check_collision(rock, weapon_objp, &hitpos, nullptr, &normal) > 0, c.hits > 0) << c.y;
		if (c.hits > 0) {
			EXPECT_NEAR(hitpos.xyz.x, -10.0f, 1e-3f);
			EXPECT_NEAR(normal.xyz.x, -1.0f, 1e-3f);
		}
	}
	// The path is the one that hit before, so the miss comes from the switch alone.
	Asteroids_enabled = 0;
	weapon_objp->last_pos = vm_vec_new(-50, 0, 0);
	weapon_objp->pos = vm_vec_new(50, 0, 0);
	vec3d hitpos;
	EXPECT_EQ(asteroid_check_collision(rock, weapon_objp, &hitpos, nullptr, nullptr), 0);
	Asteroids_enabled = 1;
}

} // namespace
