// Lock and range queries of secondaries against a fighter 100 m ahead with one engine on its
// nose, and the random pick of a player weapon.

#include "ai/ai_fixture.h"

#include "weapon/weapon.h"

namespace {

// Well inside the 1000 m that the test missile can fly, so range does not decide the lock tests.
constexpr float Target_dist = 100.0f;

class WeaponLockTest : public AiShipTest {
  protected:
	// Both ships share one ship class, which must have its engine before they are created. The
	// pointer engine_ss is the target's own copy of that engine.
	void SetUp() override
	{
		AiShipTest::SetUp();
		saved_sec_range_ = Nebula_sec_range;
		saved_flags_ = The_mission.flags;
		weapon_info& m = Weapon_info[1];
		// 500 m/s for 2 s gives a flight of 1000 m, shorter than the table range of 5000 m below.
		m.max_speed = 500.0f;
		m.lifetime = 2.0f;
		m.weapon_range = 5000.0f;
		// The smallest dot between the shooter's heading and the line to the target at which a
		// lock is allowed.
		m.lock_fov = 0.9f;
		add_subsystem(Ship_info[0], SUBSYSTEM_ENGINE, "engine", 50.0f);
		model_subsystem& engine = Ship_info[0].subsystems.back();
		engine.pnt = vm_vec_new(0.0f, 0.0f, -5.0f);
		engine.radius = 2.0f;
		shooter = create(0, "Shooter");
		target = create(0, "Target", vm_vec_new(0.0f, 0.0f, Target_dist));
		// The shooter stays on team 0. A target on the same team would be refused, as a later test
		// shows.
		ship_of_obj(target).team = 1;
		obj_merge_created_list();
		engine_ss = &*ship_of_obj(target).subsys_list.begin();
	}
	void TearDown() override
	{
		Nebula_sec_range = saved_sec_range_;
		The_mission.flags = saved_flags_;
		AiShipTest::TearDown();
	}

	object* shooter = nullptr;
	object* target = nullptr;
	ship_subsys* engine_ss = nullptr;

  private:
	bool saved_sec_range_ = false;
	flagset<Mission::Mission_Flags> saved_flags_;
};

TEST_F(WeaponLockTest, SecondaryRangeIsTheShorterReachAndShrinksInFullNebula)
{
	weapon_info& m = Weapon_info[1];
	struct Case {
		const char* name;
		float weapon_range;
		bool lssm;
		bool nebula;
		float dist;
		bool in_range;
	};
	// The reach is the smaller of flight and table range: min(5000, 1000) = 1000, which still
	// counts as in range, and min(800, 1000) = 800. A local subspace missile uses its 3000 m lock
	// range instead. In full nebula 850 of 1000 m is too far and 750 m is not, so the reduction
	// lies between the two.
	const Case cases[] = {
	    {"flight shorter than table range", 5000.0f, false, false, 1000.0f, true},
	    {"just past the flight", 5000.0f, false, false, 1001.0f, false},
	    {"table range shorter", 800.0f, false, false, 900.0f, false},
	    {"local subspace missile uses its lock range", 800.0f, true, false, 2900.0f, true},
	    {"85% of range in full nebula", 5000.0f, false, true, 850.0f, false},
	    {"75% of range in full nebula", 5000.0f, false, true, 750.0f, true},
	};
	for (const Case& c : cases) {
		// Every case sets the range, the flag and both nebula switches anew, so nothing carries
		// over from the case before.
		m.weapon_range = c.weapon_range;
		m.wi_flags.set(Weapon::Info_Flags::Local_ssm, c.lssm);
		m.lssm_lock_range = 3000.0f;
		The_mission.flags.set(Mission::Mission_Flags::Fullneb, c.nebula);
		Nebula_sec_range = c.nebula;
		const vec3d pos = vm_vec_new(0.0f, 0.0f, c.dist);
		EXPECT_EQ(weapon_secondary_world_pos_in_range(shooter, &m, &pos), c.in_range) << c.name;
	}
}

TEST_F(WeaponLockTest, SubsystemLocksNeedALiveOrPermittedTargetInTheCone)
{
	weapon_info& m = Weapon_info[1];
	float dot = 0.0f;
	EXPECT_TRUE(weapon_multilock_can_lock_on_subsys(shooter, target, engine_ss, &m, &dot));
	EXPECT_NEAR(dot, 1.0f, 1e-4f);

	engine_ss->current_hits = 0.0f;
	// The dot is optional: callers that only want the verdict pass nullptr.
	EXPECT_FALSE(weapon_multilock_can_lock_on_subsys(shooter, target, engine_ss, &m, nullptr));
	m.wi_flags.set(Weapon::Info_Flags::Multilock_target_dead_subsys);
	EXPECT_TRUE(weapon_multilock_can_lock_on_subsys(shooter, target, engine_ss, &m, nullptr));

	// Untargetable wins even though the weapon may lock on dead subsystems, a permission that
	// stays on from here.
	engine_ss->flags.set(Ship::Subsystem_Flags::Untargetable);
	EXPECT_FALSE(weapon_multilock_can_lock_on_subsys(shooter, target, engine_ss, &m, nullptr));
	// Cleared again so that the refusal below can only come from the cone.
	engine_ss->flags.remove(Ship::Subsystem_Flags::Untargetable);

	// Straight behind the shooter: dot -1, outside any cone.
	const angles turned{0.0f, 0.0f, PI};
	// Half a turn in heading points the shooter's nose away from the target.
	vm_angles_2_matrix(&shooter->orient, &turned);
	EXPECT_FALSE(weapon_multilock_can_lock_on_subsys(shooter, target, engine_ss, &m, &dot));
	EXPECT_NEAR(dot, -1.0f, 1e-4f);
}

TEST_F(WeaponLockTest, TargetLocksFollowTeamsDeathAndBombState)
{
	weapon_info& m = Weapon_info[1];
	float dot = 0.0f;
	EXPECT_TRUE(weapon_multilock_can_lock_on_target(shooter, target, &m, &dot, false));
	EXPECT_NEAR(dot, 1.0f, 1e-4f);
	// A ship is not a weapon, and a friend is not attacked.
	EXPECT_FALSE(weapon_multilock_can_lock_on_target(shooter, target, &m, nullptr, true));
	ship_of_obj(target).team = 0;
	EXPECT_FALSE(weapon_multilock_can_lock_on_target(shooter, target, &m, nullptr, false));
	// Each state is undone before the next is set, so every refusal has a single cause.
	ship_of_obj(target).team = 1;
	ship_of_obj(target).flags.set(Ship::Ship_Flags::Dying);
	EXPECT_FALSE(weapon_multilock_can_lock_on_target(shooter, target, &m, nullptr, false));
	ship_of_obj(target).flags.remove(Ship::Ship_Flags::Dying);

	// A bomb from the other team, then the same bomb once it is shot down.
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Bomb);
	const vec3d pos = vm_vec_new(0.0f, 0.0f, 50.0f);
	// Fired by the target, so the bomb counts as belonging to the other team.
	const int bomb = weapon_create(&pos, &vmd_identity_matrix, 0, OBJ_INDEX(target));
	ASSERT_GE(bomb, 0);
	obj_merge_created_list();
	EXPECT_TRUE(weapon_multilock_can_lock_on_target(shooter, &Objects[bomb], &m, nullptr, true));
	// The object still exists at this point; the flag alone is enough to refuse the lock.
	Weapons[Objects[bomb].instance].weapon_flags.set(Weapon::Weapon_Flags::Destroyed_by_weapon);
	EXPECT_FALSE(weapon_multilock_can_lock_on_target(shooter, &Objects[bomb], &m, nullptr, true));
}

TEST_F(WeaponLockTest, RandomPlayerWeaponComesFromThePlayerAllowedClasses)
{
	// No class is allowed to the player yet, and the empty choice is reported as -1.
	EXPECT_EQ(weapon_get_random_player_usable_weapon(), -1);
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Player_allowed);
	// With one allowed class the random pick has a single possible result, so repeated draws must
	// agree.
	for (int i = 0; i < 10; ++i) {
		EXPECT_EQ(weapon_get_random_player_usable_weapon(), 1);
	}
}

} // namespace
