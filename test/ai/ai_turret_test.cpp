// Turrets on a 1000 m cruiser with a collision tree and a four-point laser turret facing +z:
// bank queries, field of view, attack points, and the per-frame target choice and firing.

#include "ai/ai_fixture.h"

#include "ai/aiturret.h"
#include "ai/aidebug.h"
#include "bmpman/bitmap_fixture.h"
#include "graphics/2d.h"
#include "graphics/grstub.h"
#include "graphics/matrix.h"
#include "graphics/recording_backend.h"
#include "model/animation/modelanimation.h"
#include "network/multi.h"
#include "render/3d.h"
#include "scripting/weapon_hooks.h"
#include "weapon/beam.h"
#include "weapon/flak.h"
#include "weapon/swarm.h"

// The renderer's immediate buffer, dropped between recording backends.
void gr_immediate_buffer_forget();

namespace {

constexpr int Cruiser_slot = 22;
// Half the box's edge, so the hull's front face lies at z = 500. The gun points are placed 10
// further out at z = 510, and the enemy at z = 1300, 790 in front of them.
constexpr float Cruiser_half = 500.0f;

// Puts one turret and one hostile ship on the same +z axis and hands the tests a pointer to each.
// Time stands still unless a test calls advance(), so stamps can be compared exactly between
// calls. The pointers are set afresh in SetUp for every test.
class AiTurretTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		// The client test switches Game_mode to multiplayer, so the old value is put back in
		// TearDown.
		saved_mode_ = Game_mode;
		// The same limit goes into every entry, so the result does not depend on which entry the
		// turret code reads.
		for (int& m : The_mission.profile.max_turret_ownage_target) {
			m = 3;
		}
		cruiser_pm = model_test::install_mesh_model(Cruiser_slot, qmf::box(Cruiser_half));
		cruiser_pm->mass = 100000.0f;
		Weapon_info.emplace_back();
		// The class is remembered by index because load_turret appends to Weapon_info again, which
		// can move the elements and leave an old reference dangling.
		turret_laser = static_cast<int>(Weapon_info.size()) - 1;
		set_weapon(turret_laser, "Turret Laser", WP_LASER);
		weapon_info& tl = Weapon_info[static_cast<size_t>(turret_laser)];
		tl.fire_wait = 2.0f;
		// Speed times lifetime gives the reach: 1000 x 2 = 2000 units. That covers the 790 to the
		// enemy and is the range the bank query test expects.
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
		// Both limits are cosines of the angle to the normal: 0 is 90 degrees, and a maximum of 1
		// leaves no blind cone around the normal.
		turret.turret_fov = 0.0f; // the front hemisphere
		turret.turret_max_fov = 1.0f;
		turret.turret_num_firing_points = 4;
		// The index picks the corners of a 4 x 4 square: 0 is (-2,-2), 1 is (2,-2), 2 is (-2,2)
		// and 3 is (2,2). The number of points must agree with turret_num_firing_points, since the
		// next-shot wait can be divided by it.
		for (int i = 0; i < 4; ++i) {
			turret.turret_firing_point.push_back(
			    vm_vec_new(i % 2 == 0 ? -2.0f : 2.0f, i < 2 ? -2.0f : 2.0f, Cruiser_half + 10.0f));
		}
		turret.primary_banks[0] = turret_laser;
		// The local turret is moved from here on and must not be read again; n_subsystems has to
		// match the vector's size.
		ci.subsystems.push_back(std::move(turret));
		ci.n_subsystems = 1;

		// The ships are made after their class is complete, because the turret used by the tests
		// is taken from the new ship's own subsystem list.
		cruiser = create(1, "Cruiser 1");
		enemy = create(0, "Enemy 1", vm_vec_new(0.0f, 0.0f, Cruiser_half + 800.0f));
		ship_of_obj(enemy).team = 1;
		ss = &*ship_of_obj(cruiser).subsys_list.begin();
		// A failure here leaves SetUp at once and GoogleTest skips the test body, but TearDown
		// still runs.
		ASSERT_EQ(ss->system_info->type, SUBSYSTEM_TURRET);
		// Past the random start delay of the turret.
		advance(600);
	}
	void TearDown() override
	{
		// The hook actions capture locals of a finished test by reference, so they must be gone
		// before another turret can fire.
		scripting::hooks::OnTurretFired->clearActions();
		Game_mode = saved_mode_;
		// The client test points this at a local net_player, which no longer exists by now.
		Net_player = nullptr;
		model_unload(Cruiser_slot, 1);
		AiShipTest::TearDown();
	}

	// Runs one pass of the turret's behaviour without moving the clock. The first pass from a
	// fresh fixture stores a target and the next one may shoot, which is why many tests call it
	// twice.
	void frame() { ai_turret_execute_behavior(&ship_of_obj(cruiser), ss); }

	// A new class in the turret's only bank, ready to fire; weapon number 0 for a primary, 3 for a
	// secondary.
	weapon_info& load_turret(const char* name, int subtype, bool secondary)
	{
		Weapon_info.emplace_back();
		const int cls = static_cast<int>(Weapon_info.size()) - 1;
		set_weapon(cls, name, subtype);
		// The reference stays good until the next class is appended to Weapon_info, so callers
		// finish their changes through it before loading another.
		weapon_info& w = Weapon_info.back();
		w.fire_wait = 2.0f;
		w.max_speed = 1000.0f;
		w.lifetime = 2.0f;
		// The banks changed are those of this ship's turret, not of the ship class. One bank kind
		// gets a count of 1 and the other 0, with -1 marking the unused slot.
		ship_weapon& swp = ss->weapons;
		swp.num_primary_banks = secondary ? 0 : 1;
		swp.num_secondary_banks = secondary ? 1 : 0;
		swp.primary_bank_weapons[0] = secondary ? -1 : cls;
		swp.secondary_bank_weapons[0] = secondary ? cls : -1;
		// Both stamps are rewound to now, so a reload left over from the earlier weapon cannot
		// delay the first shot.
		swp.next_primary_fire_stamp[0] = swp.next_secondary_fire_stamp[0] = timestamp(0);
		return w;
	}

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
	// With no banks at all, the question about all weapons is true because nothing contradicts it,
	// while the question about having one is false.
	EXPECT_TRUE(all_turret_weapons_have_flags(&swp, Weapon::Info_Flags::Flak));
	EXPECT_FALSE(turret_weapon_has_flags(&swp, Weapon::Info_Flags::Flak));
	EXPECT_EQ(longest_turret_weapon_range(&swp), 0.0f);
	// Without a target the query still answers with a weapon number, here the first bank of the
	// fixture's turret, rather than a failure value.
	EXPECT_EQ(turret_select_best_weapon(ss, nullptr), 0);

	swp.num_primary_banks = 2;
	// Bank 0 is empty and bank 1 holds the laser, so the queries must step over the -1 instead of
	// using it as a class index.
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
		// The size modifier widens the view: it lowers the cosine a direction must reach, so a
		// large target whose centre is just outside can still count as seen.
		float fov, max_fov, size_mod;
		vec3d dir;
		bool in_view;
	};
	// The cosine between the normal and a direction 95 degrees away from it is about -0.087. That
	// fails a limit of 0, but passes once a modifier of 0.1 lowers the limit to -0.1.
	const float behind = -std::sin(5.0f * PI / 180.0f);
	const Case cases[] = {
	    {0.0f, 1.0f, 0.0f, vm_vec_new(0.0f, 0.0f, 1.0f), true},
	    {0.0f, 1.0f, 0.0f, vm_vec_new(1.0f, 0.0f, 0.0f), true},
	    {0.0f, 1.0f, 0.0f, vm_vec_new(std::cos(5.0f * PI / 180.0f), 0.0f, behind), false},
	    {0.0f, 1.0f, 0.1f, vm_vec_new(std::cos(5.0f * PI / 180.0f), 0.0f, behind), true},
	    {0.0f, 0.9f, 0.0f, vm_vec_new(0.0f, 0.0f, 1.0f), false}, // the blind cone along the normal
	};
	for (const Case& c : cases) {
		// Both limits are written for each case, so nothing carries over from the one before.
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
		// On a box centred at the origin, a surface point has its largest absolute coordinate
		// equal to the half extent. For example (120, -40, 500) gives 500, whichever face was hit.
		EXPECT_NEAR(std::max({std::fabs(point.xyz.x), std::fabs(point.xyz.y), std::fabs(point.xyz.z)}), Cruiser_half,
		            0.5f);
	}
	ai_info& eaip = ai_of(enemy);
	// The running stamp is what makes the second call below use the stored point instead of
	// casting a new ray.
	EXPECT_FALSE(timestamp_elapsed(eaip.pick_big_attack_point_timestamp));
	// Cached in the target's frame: a moved target carries the point along.
	const vec3d before = point;
	cruiser->pos.xyz.x += 100.0f;
	ai_big_pick_attack_point(cruiser, enemy, &point, 0.0f);
	// A stored offset shorter than one unit means the pick fell back to the centre, and then there
	// is no surface point to follow.
	if (vm_vec_mag_squared(&eaip.big_attack_point) >= 1.0f) {
		EXPECT_NEAR(point.xyz.x, before.xyz.x + 100.0f, 1e-3f);
	}
}

TEST_F(AiTurretTest, LaserTurretStoresItsEnemyThenFiresOnItsReload)
{
	frame();
	// The first pass picks the enemy but does not shoot, so the shot in the loop's first step is
	// the turret's earliest one.
	EXPECT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
	EXPECT_EQ(weapons_of(cruiser), 0);

	std::vector<int> shot_times;
	int now = 0;
	// 200 steps of 20 ms cover 4000 ms, room for the shot at 0 and at least one more after the
	// longest allowed gap.
	for (int step = 0; step < 200; ++step) {
		// The count is taken right before the pass, so shells that expire between steps cannot
		// hide a new shot.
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
		// The 2000 ms reload varies by a tenth either way, giving 1800 to 2200. The upper check
		// adds 20 because a shot is noticed at the next step.
		EXPECT_GE(gap, 1800);
		EXPECT_LE(gap, 2220);
	}
}

TEST_F(AiTurretTest, TurretFiredHookSeesShipWeaponAndTarget)
{
	std::vector<std::string> seen;
	const object* target_seen = nullptr;
	scripting::hooks::OnTurretFired->addAction(
	    [&](const scripting::hooks::WeaponUsedConditions& c, const scripting::HookVariableList& vars) {
		    for (const auto& v : vars) {
			    seen.push_back(v.name.c_str());
		    }
		    target_seen = c.target;
	    });
	frame();
	frame();
	// Comparing the whole list also proves that the hook ran once, since a second shot would
	// append the three names again.
	EXPECT_EQ(seen, (std::vector<std::string>{"Ship", "Weapon", "Target"}));
	EXPECT_EQ(target_seen, enemy);
	// A small ship has no subsystem worth aiming at: the enemy is checked again after one recheck time.
	EXPECT_EQ(ss->targeted_subsys, nullptr);
	// The clock has not moved since the check, so the time left is the full recheck time apart
	// from rounding.
	EXPECT_NEAR(timestamp_until(ss->turret_next_enemy_check_stamp), The_mission.profile.turret_target_recheck_time, 2.0f);
}

TEST_F(AiTurretTest, ProtectedEnemyGetsNoShotsAndIsDropped)
{
	frame();
	ASSERT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
	enemy->flags.set(Object::Object_Flags::Protected);
	// The 20 passes spread over two seconds let the running stamps elapse, so the missing shots
	// are not just a reload still in progress.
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
	// A target with a matching signature is set by hand, so the lack of shots cannot be due to the
	// lack of an enemy. The last check shows that the client pass neither replaces nor drops it.
	ss->turret_enemy_objnum = OBJ_INDEX(enemy);
	ss->turret_enemy_sig = enemy->signature;
	// Five seconds is more than two reloads of the laser.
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
	// The class must be copied to bank 1 before bank 0 is cleared, or it would be lost.
	swp.primary_bank_weapons[1] = swp.primary_bank_weapons[0];
	swp.primary_bank_weapons[0] = -1;
	swp.next_primary_fire_stamp[1] = timestamp(0);
	EXPECT_EQ(turret_select_best_weapon(ss, enemy), 1);
	frame();
	frame();
	EXPECT_EQ(weapons_of(cruiser), 1);
	// The reload is charged to the bank that fired, not to the empty bank 0.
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
	// The laser's 2.0 s wait gives 2000 ms at a scaler of 1 and 2000 / 4 = 500 ms when divided by
	// the four points. The burst delay of 0.2 s gives 200 ms. Each range allows a tenth either
	// way.
	const Case cases[] = {
	    {1.0f, 0, 1800, 2200},
	    {0.0f, 0, 450, 550}, // 0 means "divide by the number of firing points"
	    {1.0f, 2, 180, 220}, // inside a burst: the burst delay
	};
	for (const Case& c : cases) {
		ss->rof_scaler = c.rof_scaler;
		tl.burst_shots = c.burst_shots;
		tl.burst_delay = 0.2f;
		// The counter is reset so that the burst case starts at the first shot of its burst, where
		// the short delay applies.
		ss->weapons.burst_counter[0] = 0;
		turret_set_next_fire_timestamp(0, &tl, ss, &aip, launch);
		const int wait = timestamp_until(ss->weapons.next_primary_fire_stamp[0]);
		EXPECT_GE(wait, c.min_ms) << c.rof_scaler << " " << c.burst_shots;
		EXPECT_LE(wait, c.max_ms) << c.rof_scaler << " " << c.burst_shots;
	}
}

// Beams are handed to the beam layer, and only once the turret's beams are freed.
TEST_F(AiTurretTest, BeamTurretFiresThroughTheBeamLayerOnceFreed)
{
	// The beam lists are set up before any pass, because Beam_count and Beam_used_list are read
	// below.
	beam_level_init();
	weapon_info& bw = load_turret("Turret Beam", WP_BEAM, false);
	bw.wi_flags.set(Weapon::Info_Flags::Beam);
	bw.weapon_range = 2000.0f;
	bw.b_info.beam_type = BeamType::DIRECT_FIRE;
	bw.b_info.beam_life = 1.0f;
	bw.b_info.range = 2000.0f;
	bw.b_info.beam_num_sections = 1;
	bw.b_info.sections[0].width = 1.0f;
	std::vector<std::string> seen;
	scripting::hooks::OnTurretFired->addAction(
	    [&](const scripting::hooks::WeaponUsedConditions&, const scripting::HookVariableList& vars) {
		    for (const auto& v : vars) {
			    seen.push_back(v.name.c_str());
		    }
	    });

	// One second of passes with an enemy in range yields no beam while the turret lacks the
	// Beam_Free flag.
	for (int i = 0; i < 10; ++i) {
		frame();
		advance(100);
	}
	EXPECT_EQ(Beam_count, 0);

	ss->weapons.flags.set(Ship::Weapon_Flags::Beam_Free);
	int fired_at = -1;
	// The loop stops at the first pass that made a beam, so the count of exactly 1 below belongs
	// to a single shot.
	for (int i = 0; i < 10 && fired_at < 0; ++i) {
		frame();
		fired_at = Beam_count > 0 ? i : -1;
		advance(20);
	}
	// Must hold before the list is read: on an empty list GET_FIRST would give the list head,
	// which is not a beam in use.
	ASSERT_GE(fired_at, 0);
	EXPECT_EQ(Beam_count, 1);
	const beam& b = *GET_FIRST(&Beam_used_list);
	EXPECT_EQ(b.target, enemy);
	EXPECT_EQ(b.subsys, ss);
	EXPECT_EQ(ship_of_obj(cruiser).last_fired_turret, ss);
	EXPECT_EQ(seen, (std::vector<std::string>{"Ship", "Beam", "Target"}));
	EXPECT_EQ(weapons_of(cruiser), 0);
	beam_level_close();
}

// A swarm turret schedules a volley that leaves missile by missile, SwarmWait apart.
TEST_F(AiTurretTest, SwarmTurretLaunchesItsVolleyMissileByMissile)
{
	swarm_level_init();
	weapon_info& sw = load_turret("Turret Swarm", WP_MISSILE, true);
	sw.wi_flags.set(Weapon::Info_Flags::Swarm);
	sw.swarm_count = 3;
	sw.SwarmWait = 150;
	ship& cs = ship_of_obj(cruiser);

	frame();
	frame();
	// The shot is queued on the turret and counted on the ship, but no missile exists yet.
	ASSERT_EQ(ss->turret_swarm_num, 1);
	EXPECT_EQ(cs.num_turret_swarm_info, 1);
	EXPECT_EQ(weapons_of(cruiser), 0);

	std::vector<int> launch_times;
	// Only the swarm step runs here, not the turret's pass, so no second volley can be queued and
	// the launch times belong to the first one.
	for (int now = 0; now <= 600; now += 10) {
		const int before = weapons_of(cruiser);
		turret_swarm_maybe_fire_missile(cruiser->instance);
		if (weapons_of(cruiser) > before) {
			launch_times.push_back(now);
		}
		advance(10);
	}
	// Three missiles for a swarm_count of 3: the first at the first poll, the others at multiples
	// of the 150 ms wait. After the last, the counters fall to zero and the index slot returns to
	// -1.
	EXPECT_EQ(launch_times, (std::vector<int>{0, 150, 300}));
	EXPECT_EQ(ss->turret_swarm_num, 0);
	EXPECT_EQ(cs.num_turret_swarm_info, 0);
	EXPECT_EQ(ss->turret_swarm_info_index[0], -1);
}

// A flak shell bursts at the picked range toward the aim point, else at the caller's override.
TEST_F(AiTurretTest, FlakShellRangeComesFromTheAimPointOrTheOverride)
{
	weapon_info& fw = load_turret("Turret Flak", WP_LASER, false);
	fw.wi_flags.set(Weapon::Info_Flags::Flak);
	fw.det_range = 300.0f;
	// Zero accuracy takes the random scatter out, so the ranges can be compared exactly.
	fw.flak_detonation_accuracy = 0.0f;
	frame();
	ASSERT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
	const vec3d gun = vm_vec_new(0.0f, 0.0f, Cruiser_half + 10.0f);
	// The aim point is 500 from the gun, yet the expected burst range is 300, the shell's
	// det_range. Without an aim point the 100 passed to the call is used.
	const vec3d aim = vm_vec_new(0.0f, 0.0f, Cruiser_half + 510.0f);
	struct Case {
		const vec3d* predicted;
		float expected;
	};
	for (const Case& c : {Case{&aim, 300.0f}, Case{nullptr, 100.0f}}) {
		// The stamp is rewound because the first case's shot has put the bank into reload.
		ss->weapons.next_primary_fire_stamp[0] = timestamp(0);
		const int before = weapons_of(cruiser);
		ASSERT_TRUE(turret_fire_weapon(0, ss, OBJ_INDEX(cruiser), WeaponLaunchCurveData{}, &gun, &vmd_z_vector,
		                               c.predicted, 100.0f, false));
		ASSERT_EQ(weapons_of(cruiser), before + 1);
		const object* shell = nullptr;
		// New objects wait in the create list until it is merged. The last weapon found is kept,
		// since the first case's shell may still be in the list.
		for (object* o = obj_create_list.next; o != &obj_create_list; o = o->next) {
			shell = o->type == OBJ_WEAPON ? o : shell;
		}
		ASSERT_NE(shell, nullptr);
		EXPECT_FLOAT_EQ(flak_get_range(shell), c.expected) << (c.predicted != nullptr);
	}
}

// A turret that waits for its firing animation holds its first shot until the animation has run.
TEST_F(AiTurretTest, AnimationWaitHoldsFireUntilTheFiringAnimationHasRun)
{
	auto proto = std::make_shared<animation::ModelAnimation>(false);
	// The segment moves nothing and lasts half a second, so the firing animation is a pure delay.
	proto->setAnimation(std::make_shared<animation::ModelAnimationSegmentWait>(0.5f));
	Ship_info[1].animations.emplace(proto, "test", "turret01", animation::ModelAnimationTriggerType::TurretFiring,
	                                animation::ModelAnimationSet::SUBTYPE_DEFAULT, 1);
	ss->system_info->flags.set(Model::Subsystem_Flags::Turret_anim_wait);

	frame();
	ASSERT_EQ(ss->turret_enemy_objnum, OBJ_INDEX(enemy));
	frame();
	// The second pass starts the animation in place of the shot it would otherwise have fired.
	EXPECT_EQ(ss->turret_animation_position, MA_POS_SET);
	EXPECT_EQ(weapons_of(cruiser), 0);
	int first_shot = -1;
	for (int now = 0; now <= 1000 && first_shot < 0; now += 50) {
		// The clock moves before the pass, so a shot seen in this step happened at now + 50.
		advance(50);
		frame();
		first_shot = weapons_of(cruiser) > 0 ? now + 50 : -1;
	}
	EXPECT_GE(first_shot, 500);
	// The wait is 500 ms and is polled every 50 ms, so the shot may come a step or two late.
	EXPECT_LE(first_shot, 600);
	EXPECT_EQ(ss->turret_animation_position, MA_POS_READY);
	animation::ModelAnimationSet::stopAnimations();
}

// The listed turrets are drawn once, at their position and 20 units along their normal.
TEST_F(AiTurretTest, DebugDrawingShowsEachListedTurretOnceAndEmptiesTheList)
{
	gr_screen = screen{};
	gr_stub_init_function_pointers();
	gr_init_screen_geometry(1024, 768, 32, -1.0f);
	gr_screen.aspect = 1.0f;
	graphicstest::RecordingBackend backend;
	gr_immediate_buffer_forget();
	bmtest::ScopedBmpman bitmaps;
	vec3d gpos, gvec;
	ship_get_global_turret_info(cruiser, ss->system_info, &gpos, &gvec);
	// The viewer stands 200 units behind the turret and looks along +z, so both the turret and the
	// point 20 units ahead of it are in view.
	vec3d eye = gpos;
	eye.xyz.z -= 200.0f;
	g3_start_frame(1);
	g3_set_view_matrix(&eye, &vmd_identity_matrix, 0.75f);
	// The list is filled by hand, so entry and count must agree before the drawing call.
	AI_debug_render_stuff[0] = {ss, OBJ_INDEX(cruiser)};
	Num_AI_debug_render_stuff = 1;
	ai_debug_render_stuff();
	EXPECT_EQ(Num_AI_debug_render_stuff, 0);
	const size_t drawn = backend.draws.size();
	EXPECT_GE(drawn, 2u) << "two spheres and the line";
	ai_debug_render_stuff();
	// The total is compared with the first call's, since the recording keeps earlier draws.
	EXPECT_EQ(backend.draws.size(), drawn) << "an empty list draws nothing";
	g3_end_frame();
	gr_reset_matrices();
	gr_screen = screen{};
}

} // namespace
