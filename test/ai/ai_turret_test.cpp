// Turrets on a 1000 m cruiser with a collision tree and a four-point laser turret facing +z:
// bank queries, field of view, attack points, and the per-frame target choice and firing.

#include "ai/ai_fixture.h"

#include "ai/aiturret.h"
#include "network/multi.h"
#include "scripting/weapon_hooks.h"

namespace {

constexpr int Cruiser_slot = 22;
constexpr float Cruiser_half = 500.0f;

class AiTurretTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		saved_mode_ = Game_mode;
		for (int& m : The_mission.profile.max_turret_ownage_target) {
			m = 3;
		}
		cruiser_pm = model_test::install_mesh_model(Cruiser_slot, qmf::box(Cruiser_half));
		cruiser_pm->mass = 100000.0f;
		Weapon_info.emplace_back();
		turret_laser = static_cast<int>(Weapon_info.size()) - 1;
		set_weapon(turret_laser, "Turret Laser", WP_LASER);
		weapon_info& tl = Weapon_info[static_cast<size_t>(turret_laser)];
		tl.fire_wait = 2.0f;
		tl.max_speed = 1000.0f;
		tl.lifetime = 2.0f;

		Ship_info.resize(2);
		ship_info& ci = Ship_info[1];
		fighter(ci, "Cruiser");
		strcpy_s(ci.qmf_file, cruiser_pm->filename);
		ci.flags.set(Ship::Info_Flags::Cruiser);
		// The hull model has no gun points of its own; the turret carries the guns.
		ci.num_primary_banks = 0;
		ci.num_secondary_banks = 0;
		model_subsystem turret;
		strcpy_s(turret.subobj_name, "turret01");
		turret.type = SUBSYSTEM_TURRET;
		turret.model_num = cruiser_pm->id;
		turret.max_subsys_strength = 100.0f;
		turret.turret_norm = vmd_z_vector;
		turret.turret_fov = 0.0f; // the front hemisphere
		turret.turret_max_fov = 1.0f;
		turret.turret_num_firing_points = 4;
		for (int i = 0; i < 4; ++i) {
			turret.turret_firing_point.push_back(
			    vm_vec_new(i % 2 == 0 ? -2.0f : 2.0f, i < 2 ? -2.0f : 2.0f, Cruiser_half + 10.0f));
		}
		turret.primary_banks[0] = turret_laser;
		ci.subsystems.push_back(std::move(turret));
		ci.n_subsystems = 1;

		cruiser = create(1, "Cruiser 1");
		enemy = create(0, "Enemy 1", vm_vec_new(0.0f, 0.0f, Cruiser_half + 800.0f));
		ship_of_obj(enemy).team = 1;
		ss = &*ship_of_obj(cruiser).subsys_list.begin();
		ASSERT_EQ(ss->system_info->type, SUBSYSTEM_TURRET);
		// Past the random start delay of the turret.
		advance(600);
	}
	void TearDown() override
	{
		scripting::hooks::OnTurretFired->clearActions();
		Game_mode = saved_mode_;
		Net_player = nullptr;
		model_unload(Cruiser_slot, 1);
		AiShipTest::TearDown();
	}

	void frame() { ai_turret_execute_behavior(&ship_of_obj(cruiser), ss); }

	polymodel* cruiser_pm = nullptr;
	int turret_laser = -1;
	object* cruiser = nullptr;
	object* enemy = nullptr;
	ship_subsys* ss = nullptr;

  private:
	int saved_mode_ = 0;
};

TEST_F(AiTurretTest, BankQueriesSkipEmptyAndMissingBanks)
{
	ship_weapon swp;
	EXPECT_TRUE(all_turret_weapons_have_flags(&swp, Weapon::Info_Flags::Flak));
	EXPECT_FALSE(turret_weapon_has_flags(&swp, Weapon::Info_Flags::Flak));
	EXPECT_EQ(longest_turret_weapon_range(&swp), 0.0f);
	EXPECT_EQ(turret_select_best_weapon(ss, nullptr), 0);

	swp.num_primary_banks = 2;
	swp.primary_bank_weapons[0] = -1;
	swp.primary_bank_weapons[1] = turret_laser;
	swp.primary_bank_weapons[2] = 1; // beyond the bank count: never looked at
	EXPECT_EQ(get_turret_weapon_wip(&swp, 0), nullptr);
	EXPECT_TRUE(turret_weapon_has_subtype(&swp, WP_LASER));
	EXPECT_FALSE(turret_weapon_has_subtype(&swp, WP_MISSILE));
	EXPECT_FLOAT_EQ(longest_turret_weapon_range(&swp), 2000.0f);
}

TEST_F(AiTurretTest, FieldOfViewTests)
{
	struct Case {
		float fov, max_fov, size_mod;
		vec3d dir;
		bool in_view;
	};
	const float behind = -std::sin(5.0f * PI / 180.0f);
	const Case cases[] = {
	    {0.0f, 1.0f, 0.0f, vm_vec_new(0.0f, 0.0f, 1.0f), true},
	    {0.0f, 1.0f, 0.0f, vm_vec_new(1.0f, 0.0f, 0.0f), true},
	    {0.0f, 1.0f, 0.0f, vm_vec_new(std::cos(5.0f * PI / 180.0f), 0.0f, behind), false},
	    {0.0f, 1.0f, 0.1f, vm_vec_new(std::cos(5.0f * PI / 180.0f), 0.0f, behind), true},
	    {0.0f, 0.9f, 0.0f, vm_vec_new(0.0f, 0.0f, 1.0f), false}, // the blind cone along the normal
	};
	for (const Case& c : cases) {
		ss->system_info->turret_fov = c.fov;
		ss->system_info->turret_max_fov = c.max_fov;
		EXPECT_EQ(turret_fov_test(ss, &vmd_z_vector, &c.dir, c.size_mod), c.in_view)
		    << c.dir.xyz.x << " " << c.dir.xyz.z << " " << c.size_mod;
	}
}

TEST_F(AiTurretTest, AttackPointLiesOnTheHullFacingTheAttacker)
{
	vec3d point;
	ai_big_pick_attack_point(cruiser, enemy, &point, 0.0f);
	// The enemy sits off the +z face; the ray ends on that face or the point falls back to the centre.
	if (!vm_vec_same(&point, &cruiser->pos)) {
		EXPECT_NEAR(std::max({std::fabs(point.xyz.x), std::fabs(point.xyz.y), std::fabs(point.xyz.z)}), Cruiser_half,
		            0.5f);
	}
	ai_info& eaip = ai_of(enemy);
	EXPECT_FALSE(timestamp_elapsed(eaip.pick_big_attack_point_timestamp));
	// Cached in the target's frame: a moved target carries the point along.
	const vec3d before = point;
	cruiser->pos.xyz.x += 100.0f;
	ai_big_pick_attack_point(cruiser, enemy, &point, 0.0f);
	if (vm_vec_mag_squared(&eaip.big_attack_point) >= 1.0f) {
		EXPECT_NEAR(point.xyz.x, before.xyz.x + 100.0f, 1e-3f);
	}
}

TEST_F(AiTurretTest, LaserTurretStoresItsEnemyThenFiresOnItsReload)
{
	frame();
	EXPECT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
	EXPECT_EQ(weapons_of(cruiser), 0);

	std::vector<int> shot_times;
	int now = 0;
	for (int step = 0; step < 200; ++step) {
		const int before = weapons_of(cruiser);
		frame();
		if (weapons_of(cruiser) > before) {
			shot_times.push_back(now);
		}
		advance(20);
		now += 20;
	}
	ASSERT_GE(shot_times.size(), 2u);
	EXPECT_EQ(shot_times[0], 0);
	for (size_t i = 1; i < shot_times.size(); ++i) {
		const int gap = shot_times[i] - shot_times[i - 1];
		EXPECT_GE(gap, 1800);
		EXPECT_LE(gap, 2220);
	}
}

TEST_F(AiTurretTest, TurretFiredHookSeesShipWeaponAndTarget)
{
	std::vector<std::string> seen;
	const object* target_seen = nullptr;
	scripting::hooks::OnTurretFired->addAction(
	    [&](const scripting::hooks::TurretFiredConditions& c, const scripting::HookVariableList& vars) {
		    for (const auto& v : vars) {
			    seen.push_back(v.name.c_str());
		    }
		    target_seen = c.target_objp;
	    });
	frame();
	frame();
	EXPECT_EQ(seen, (std::vector<std::string>{"Ship", "Weapon", "Target"}));
	EXPECT_EQ(target_seen, enemy);
	// A small ship has no subsystem worth aiming at: the enemy is checked again after one recheck time.
	EXPECT_EQ(ss->targeted_subsys, nullptr);
	EXPECT_NEAR(timestamp_until(ss->turret_next_enemy_check_stamp), The_mission.profile.turret_target_recheck_time, 2.0f);
}

TEST_F(AiTurretTest, ProtectedEnemyGetsNoShotsAndIsDropped)
{
	frame();
	ASSERT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
	enemy->flags.set(Object::Object_Flags::Protected);
	for (int i = 0; i < 20; ++i) {
		frame();
		advance(100);
	}
	EXPECT_EQ(weapons_of(cruiser), 0);
	EXPECT_EQ(ss->turret_enemy_objnum, -1);
}

TEST_F(AiTurretTest, ClientTurretsNeverFire)
{
	net_player client;
	Net_player = &client;
	Game_mode = GM_MULTIPLAYER;
	ss->turret_enemy_objnum = OBJ_INDEX(enemy);
	ss->turret_enemy_sig = enemy->signature;
	for (int i = 0; i < 50; ++i) {
		frame();
		advance(100);
	}
	EXPECT_EQ(weapons_of(cruiser), 0);
	EXPECT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
}

TEST_F(AiTurretTest, EmptyFirstBankFiresFromTheFirstLoadedBank)
{
	ship_weapon& swp = ss->weapons;
	swp.num_primary_banks = 2;
	swp.primary_bank_weapons[1] = swp.primary_bank_weapons[0];
	swp.primary_bank_weapons[0] = -1;
	swp.next_primary_fire_stamp[1] = timestamp(0);
	EXPECT_EQ(turret_select_best_weapon(ss, enemy), 1);
	frame();
	frame();
	EXPECT_EQ(weapons_of(cruiser), 1);
	EXPECT_FALSE(timestamp_elapsed(swp.next_primary_fire_stamp[1]));
}

TEST_F(AiTurretTest, NextFireTimestampFollowsRateOfFireAndBursts)
{
	const ai_info& aip = ai_of(cruiser);
	weapon_info& tl = Weapon_info[static_cast<size_t>(turret_laser)];
	const WeaponLaunchCurveData launch;
	struct Case {
		float rof_scaler;
		int burst_shots;
		int min_ms, max_ms;
	};
	const Case cases[] = {
	    {1.0f, 0, 1800, 2200},
	    {0.0f, 0, 450, 550}, // 0 means "divide by the number of firing points"
	    {1.0f, 2, 180, 220}, // inside a burst: the burst delay
	};
	for (const Case& c : cases) {
		ss->rof_scaler = c.rof_scaler;
		tl.burst_shots = c.burst_shots;
		tl.burst_delay = 0.2f;
		ss->weapons.burst_counter[0] = 0;
		turret_set_next_fire_timestamp(0, &tl, ss, &aip, launch);
		const int wait = timestamp_until(ss->weapons.next_primary_fire_stamp[0]);
		EXPECT_GE(wait, c.min_ms) << c.rof_scaler << " " << c.burst_shots;
		EXPECT_LE(wait, c.max_ms) << c.rof_scaler << " " << c.burst_shots;
	}
}

} // namespace
