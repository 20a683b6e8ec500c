// Swarm missiles weaving toward their target, ship volleys, and the pool of turret volleys.

#include <cmath>

#include "ai/ai_fixture.h"

#include "weapon/swarm.h"
#include "weapon/weapon.h"
#include "weapon/weapon_frame.h"

namespace {

// The index of the last of the three classes that SetUp makes room for in Weapon_info.
constexpr int Swarm_class = 2;

class SwarmTest : public AiShipTest {
  protected:
	// The order matters: the class table must hold three entries before class 2 is filled in, and
	// the turret must belong to the ship class before the launcher is created, because the test
	// takes its turret from the launcher's own subsystem list.
	void SetUp() override
	{
		AiShipTest::SetUp();
		weapon_level_init();
		Missiontime = 0;
		Weapon_info.resize(3);
		set_weapon(Swarm_class, "Swarm", WP_MISSILE);
		weapon_info& w = Weapon_info[Swarm_class];
		w.wi_flags.set(Weapon::Info_Flags::Swarm);
		w.wi_flags.set(Weapon::Info_Flags::Homing_heat);
		w.swarm_count = 4;
		// In milliseconds. The ship volley test counts on this gap when it expects launches at 0,
		// 150 and 300.
		w.SwarmWait = 150;
		w.lifetime = 10.0f;
		w.max_speed = 100.0f;
		add_subsystem(Ship_info[0], SUBSYSTEM_TURRET, "turret", 100.0f);
		Ship_info[0].subsystems.back().turret_num_firing_points = 1;
		Ship_info[0].subsystems.back().turret_firing_point = {vm_vec_new(0.0f, 0.0f, 6.0f)};
		launcher = create(0, "Launcher");
		obj_merge_created_list();
		turret = &*ship_of_obj(launcher).subsys_list.begin();
	}

	// Fires from the launcher with identity orientation, so the missile flies along +z. A failed
	// creation is recorded and gives nullptr, which callers must check; ASSERT macros cannot be
	// used in a function that returns a value.
	object* missile(const vec3d& pos = vmd_zero_vector)
	{
		const int objnum = weapon_create(&pos, &vmd_identity_matrix, Swarm_class, OBJ_INDEX(launcher));
		EXPECT_GE(objnum, 0);
		obj_merge_created_list();
		return objnum >= 0 ? &Objects[objnum] : nullptr;
	}

	// Fires one turret volley of the swarm class without a target.
	void volley() { turret_swarm_set_up_info(OBJ_INDEX(launcher), turret, &Weapon_info[Swarm_class], 0, -1, 0, true); }

	object* launcher = nullptr;
	ship_subsys* turret = nullptr;
};

TEST_F(SwarmTest, YoungMissileWeavesAroundItsDefaultPointAhead)
{
	object* m = missile();
	ASSERT_NE(m, nullptr);
	swarm_info* si = Weapons[m->instance].swarm_info_ptr.get();
	ASSERT_NE(si, nullptr);
	// The missile starts at the origin looking along z, so a default point 10000 m ahead has z =
	// 10000.
	EXPECT_FLOAT_EQ(si->current_target.xyz.z, 10000.0f);
	m->phys_info.speed = 100.0f;
	swarm_update_direction(m, si);
	// A new leg of 300 to 500 ms, sideways to the flight, well inside the cone of a fast missile.
	const int leg = timestamp_until(si->change_timestamp);
	EXPECT_GE(leg, 300);
	EXPECT_LE(leg, 500);
	// The flight runs along z, so an offset at right angles to it has almost no z part.
	EXPECT_NEAR(si->offset.xyz.z, 0.0f, 1e-2f);
	EXPECT_GT(vm_vec_mag(&si->offset), 0.0f);
	EXPECT_FLOAT_EQ(si->current_target.xyz.z, 10000.0f);
}

TEST_F(SwarmTest, LegOffsetsStayFiniteForSlowAndNearMissiles)
{
	struct Case {
		const char* name;
		float speed;
		float target_z;
		float max_offset;
	};
	// With legs of 300 to 500 ms, 1 m/s covers at most 0.5 m per leg. At 45 degrees the offset
	// equals the distance, 10000, and 1 m is left for rounding. At 100 m/s a leg covers 30 to 50
	// m, so four legs are at least 120 m; a target at 100 m is nearer than that and gets no
	// offset.
	const Case cases[] = {
	    // Under 2 m per leg the angle would be 90 degrees; it stays at most 45.
	    {"slow", 1.0f, 10000.0f, 10000.0f + 1.0f},
	    {"within four legs", 100.0f, 100.0f, 0.0f},
	};
	for (const Case& c : cases) {
		object* m = missile();
		ASSERT_NE(m, nullptr);
		swarm_info* si = Weapons[m->instance].swarm_info_ptr.get();
		si->current_target = vm_vec_new(0.0f, 0.0f, c.target_z);
		m->phys_info.speed = c.speed;
		swarm_update_direction(m, si);
		EXPECT_TRUE(std::isfinite(vm_vec_mag(&si->offset))) << c.name;
		EXPECT_LE(vm_vec_mag(&si->offset), c.max_offset) << c.name;
	}
}

TEST_F(SwarmTest, LosingTheTargetStartsALegAtOnceStraightAhead)
{
	object* m = missile();
	ASSERT_NE(m, nullptr);
	swarm_info* si = Weapons[m->instance].swarm_info_ptr.get();
	// A remembered target on a missile that is not homing on anything is what the update takes as
	// a lost target.
	si->homing_objnum = OBJ_INDEX(launcher);
	si->current_target = vm_vec_new(500.0f, 0.0f, 0.0f);
	// The current leg still has 10 s to run, so a new target point now comes from the loss and not
	// from the timer.
	si->change_timestamp = timestamp(10000);
	m->phys_info.speed = 100.0f;
	swarm_update_direction(m, si);
	EXPECT_EQ(si->homing_objnum, -1);
	EXPECT_NEAR(si->current_target.xyz.z, 10000.0f, 1.0f);
	EXPECT_GE(timestamp_until(si->change_timestamp), 300);
}

TEST_F(SwarmTest, ShipVolleyFiresOneMissilePerWait)
{
	ship& s = ship_of_obj(launcher);
	s.weapons.secondary_bank_weapons[0] = Swarm_class;
	// More ammunition than the three missiles asked for, so the volley ends by its count and not
	// by an empty bank.
	s.weapons.secondary_bank_ammo[0] = 10;
	s.num_swarm_missiles_to_fire = 3;
	s.swarm_missile_bank = 0;
	std::vector<int> launches;
	// Time moves on in steps of 10 ms, which divide the wait of 150 ms, so launches fall exactly
	// on a step.
	for (int now = 0; now <= 500; now += 10) {
		const int before = weapons_of(launcher);
		swarm_maybe_fire_missile(launcher->instance);
		if (weapons_of(launcher) > before) {
			launches.push_back(now);
		}
		advance(10);
	}
	EXPECT_EQ(launches, (std::vector<int>{0, 150, 300}));
	EXPECT_EQ(s.num_swarm_missiles_to_fire, 0);
	swarm_maybe_fire_missile(launcher->instance);
	// A call with no missiles left to fire leaves the bank at -1, meaning no volley is under way.
	EXPECT_EQ(s.swarm_missile_bank, -1);
}

TEST_F(SwarmTest, TurretVolleyPoolIsBoundedPerTurretAndOverall)
{
	// One volley more than the ten a turret may hold. They take pool entries 0 to 10 in order.
	for (int i = 0; i < 11; ++i) {
		volley();
	}
	// The eleventh volley drops the oldest.
	EXPECT_EQ(turret->turret_swarm_num, 10);
	EXPECT_EQ(ship_of_obj(launcher).num_turret_swarm_info, 10);
	// The list has moved up by one after losing entry 0. The newest volley sits in entry 10, so it
	// was given its entry while entry 0 was still taken.
	EXPECT_EQ(turret->turret_swarm_info_index[0], 1);
	EXPECT_EQ(turret->turret_swarm_info_index[9], 10);
	EXPECT_FALSE(Turret_swarm_info[0].flags & SWARM_INFO_USED);

	int taken = 0;
	// Drains the shared pool until creation fails with a negative index. The turret's ten entries
	// are still held, so only the rest can be taken.
	while (turret_swarm_create() >= 0) {
		++taken;
	}
	EXPECT_EQ(taken, MAX_TURRET_SWARM_INFO - 10);
	swarm_level_init();
	// The level start frees the whole pool, so the first entry is handed out again.
	EXPECT_EQ(turret_swarm_create(), 0);
}

TEST_F(SwarmTest, DestroyedTurretCountsItsVolleyDownWithoutFiring)
{
	volley();
	turret->current_hits = 0.0f;
	// Ten rounds of 150 ms make 1500 ms, more than the 600 ms that the four missiles of a volley
	// need.
	for (int i = 0; i < 10; ++i) {
		turret_swarm_maybe_fire_missile(launcher->instance);
		advance(150);
	}
	EXPECT_EQ(weapons_of(launcher), 0);
	EXPECT_EQ(turret->turret_swarm_num, 0);
	EXPECT_EQ(ship_of_obj(launcher).num_turret_swarm_info, 0);
}

TEST_F(SwarmTest, ValidityCheckDropsVolleysOfVanishedShips)
{
	volley();
	const int index = turret->turret_swarm_info_index[0];
	ASSERT_GE(index, 0);
	// The object slot is still in use, but the signature no longer matches, as if the ship had
	// gone and another object had taken its slot.
	Turret_swarm_info[index].parent_sig = launcher->signature + 1;
	turret_swarm_check_validity();
	EXPECT_TRUE(Turret_swarm_info[index].flags & SWARM_INFO_USED); // not due for 5 s
	advance(5001);
	turret_swarm_check_validity();
	EXPECT_FALSE(Turret_swarm_info[index].flags & SWARM_INFO_USED);
}

} // namespace
