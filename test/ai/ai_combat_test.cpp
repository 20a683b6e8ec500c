// Fighter combat: primary choice and linking, lead prediction with its aim error, and chase mode's
// target validation and submode timers.

#include "ai/ai_fixture.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "ai/aicode_weapons.h"
#include "globalincs/systemvars.h"
#include "cfile/cfile.h"
#include "cfile/cfilesystem.h"
#include "osapi/osapi.h"
#include "osapi/outwnd.h"
#include "parse/sexp.h"
#include "test_util.h"

namespace {

// Opens the debug log with the "AI" category on for the life of the record.
class AiLog {
  public:
	// running_unittests keeps the log quiet, so it is lowered just while the log opens and raised
	// again at once. The filters are loaded first so that they are there when the log starts, and
	// the history is cleared so that lines from opening it are not counted.
	AiLog()
	{
		test::load_log_filters("+AI\n+general\n");
		running_unittests = false;
		outwnd_init();
		running_unittests = true;
		outwnd_clear_log_history();
	}
	~AiLog()
	{
		running_unittests = false;
		outwnd_close();
		running_unittests = true;
		outwnd_clear_log_history();
	}
	// A copy would close the log a second time when it is destroyed.
	AiLog(const AiLog&) = delete;
	AiLog& operator=(const AiLog&) = delete;

	// Runs the call with the log writing.
	template <typename F>
	void run(F&& call)
	{
		running_unittests = false;
		call();
		running_unittests = true;
	}
};

// Puts a fighter at the origin and an enemy of the same class 300 m straight ahead of it, with the
// AI already targeting the enemy. Tests then change one condition and call either a single combat
// function or, through run_chase, a whole chase frame. As both ships are class 0, a change to
// Ship_info[0] affects attacker and target alike.
class AiCombatTest : public AiShipTest {
  protected:
	void SetUp() override
	{
		AiShipTest::SetUp();
		saved_types_ = Ship_types;
		outwnd_clear_log_history();
		attacker = create(0, "Alpha 1", vm_vec_new(0.0f, 0.0f, 0.0f));
		target = create(0, "Kilo 1", vm_vec_new(0.0f, 0.0f, 300.0f));
		ship_of_obj(target).team = 1;
		aip = &ai_of(attacker);
		aip->target_objnum = OBJ_INDEX(target);
		// Object slots are reused, so the target is known by its number together with its
		// signature.
		aip->target_signature = target->signature;
	}
	void TearDown() override
	{
		Ship_types = saved_types_;
		// The tests overwrite these globals by hand. Pl_objp and En_objp in particular would go on
		// pointing at ships of a finished test.
		Num_weapons = 0;
		Preferred_primary_info.clear();
		Pl_objp = nullptr;
		En_objp = nullptr;
		outwnd_clear_log_history();
		AiShipTest::TearDown();
	}

	// Counts log entries that contain the text; an entry with the text in it twice still counts
	// once.
	static int log_count(const std::string& text)
	{
		int n = 0;
		for (const auto& entry : outwnd_get_log_history()) {
			n += std::string(entry.text.c_str()).find(text) != std::string::npos ? 1 : 0;
		}
		return n;
	}

	// A weapon class appended to the table, its index returned.
	static int add_weapon(const char* name, float damage, float fire_wait)
	{
		// Growing the table can move it, so references to weapon classes taken earlier may no
		// longer be valid. That is why an index is returned.
		Weapon_info.emplace_back();
		const int i = static_cast<int>(Weapon_info.size()) - 1;
		set_weapon(i, name, WP_LASER);
		Weapon_info[static_cast<size_t>(i)].damage = damage;
		Weapon_info[static_cast<size_t>(i)].fire_wait = fire_wait;
		return i;
	}

	void run_chase()
	{
		Pl_objp = attacker;
		En_objp = target;
		// Set on each call because a chase that drops its target leaves the mode at AIM_NONE. The
		// submode is left as the test set it.
		aip->mode = AIM_CHASE;
		ai_chase();
	}

	object* attacker = nullptr;
	object* target = nullptr;
	ai_info* aip = nullptr;

  private:
	TQX_vector<ship_type_info> saved_types_;
};

TEST_F(AiCombatTest, SmartPrimaryChoiceScoresBanksAgainstAnUnshieldedTarget)
{
	aip->ai_profile_flags.set(AI::Profile_Flags::Smart_primary_weapon_selection);
	const int light = add_weapon("Light", 10.0f, 0.5f);  // 20 per second
	const int heavy = add_weapon("Heavy", 30.0f, 1.0f);  // 30 per second
	const int equal = add_weapon("Equal", 20.0f, 1.0f);  // 20 per second
	// At 99 / 0.1 = 990 per second this would beat the others by far, so a choice of Light shows
	// that it was left out and not merely outscored.
	const int capital = add_weapon("Capital", 99.0f, 0.1f);
	Weapon_info[static_cast<size_t>(capital)].wi_flags.set(Weapon::Info_Flags::Capital_plus);
	struct Case {
		int bank0, bank1;
		int expected;
		const char* weapon;
	};
	const Case cases[] = {
	    {light, heavy, 1, "Heavy"},
	    {heavy, light, 0, "Heavy"},
	    {light, equal, 0, "Light"},      // equal scores: the lower bank
	    {capital, light, 1, "Light"},    // capital weapons never score against a fighter
	    {capital, capital, 0, "Capital"} // nothing scored: the first loaded bank
	};
	ship_weapon& swp = ship_of_obj(attacker).weapons;
	AiLog log;
	for (const Case& c : cases) {
		outwnd_clear_log_history();
		swp.primary_bank_weapons[0] = c.bank0;
		swp.primary_bank_weapons[1] = c.bank1;
		// Back to bank 0 for each case, so that a result of 1 must come from this choice and not
		// from the one before.
		swp.current_primary_bank = 0;
		// -2 is neither a bank nor the usual -1 for none, so a call that did not happen would
		// show.
		int chosen = -2;
		log.run([&] { chosen = ai_select_primary_weapon(attacker, target, Weapon::Info_Flags::NUM_VALUES); });
		EXPECT_EQ(chosen, c.expected) << c.weapon;
		EXPECT_EQ(swp.current_primary_bank, c.expected);
		EXPECT_EQ(log_count(std::string("Ship Alpha 1 selecting weapon ") + c.weapon + " (no shields) vs target Kilo 1"), 1)
		    << c.weapon;
	}
}

TEST_F(AiCombatTest, PreferredPrimaryOnlyMatchesBanksTheShipHas)
{
	const int favourite = add_weapon("Favourite", 5.0f, 1.0f);
	ship& s = ship_of_obj(attacker);
	s.weapons.primary_bank_weapons[2] = favourite; // a stale class beyond the two real banks
	primary_fire_info pref;
	// A preference holds for a pair of shooter and target; here both sides name a single ship.
	pref.subject = object_ship_wing_point_team(&s);
	pref.target = object_ship_wing_point_team(&ship_of_obj(target));
	pref.weapon_index = favourite;
	Preferred_primary_info.push_back(pref);

	const int chosen = ai_select_primary_weapon(attacker, target, Weapon::Info_Flags::NUM_VALUES);
	// The search has to stop at the number of banks the ship really has. A scan of the full array
	// would find the favourite in slot 2 and return a bank that does not exist.
	EXPECT_LT(chosen, s.weapons.num_primary_banks);
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Force_primary_unlinking]);

	// With the favourite in a real bank the preference applies, and it also forces the primaries
	// apart so that the chosen weapon fires alone.
	s.weapons.primary_bank_weapons[1] = favourite;
	EXPECT_EQ(ai_select_primary_weapon(attacker, target, Weapon::Info_Flags::NUM_VALUES), 1);
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Force_primary_unlinking]);
}

TEST_F(AiCombatTest, CrowdedSkiesUnlinkPrimariesAndHoldFireAtRandom)
{
	ship& s = ship_of_obj(attacker);
	s.flags.set(Ship::Ship_Flags::Primary_linked);
	// The count is set by hand; no such weapons exist as objects.
	Num_weapons = 2251;
	AiLog log;
	log.run([&] { set_primary_weapon_linkage(attacker); });
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Primary_linked]);
	EXPECT_EQ(log_count("ship Alpha 1: Unlinking primaries."), 1);

	Num_weapons = 2701;
	Ai_firing_enabled = 0; // the gate is tried before the switch, so nothing is fired either way
	constexpr int Tries = 400;
	int fired = 0;
	log.run([&] {
		for (int i = 0; i < Tries; ++i) {
			fired += ai_fire_primary_weapon(attacker);
		}
	});
	EXPECT_EQ(fired, 0);
	Ai_firing_enabled = 1;
	const int held = log_count("Alpha 1 not fire.");
	// The hold is random, so the bounds are wide. With an even chance, 400 tries give about 200
	// holds with a standard deviation of 10, which leaves the limits of 100 and 300 ten deviations
	// away.
	EXPECT_GT(held, Tries / 4);
	EXPECT_LT(held, 3 * Tries / 4);
}

// The table follows a settled error of 4 * (1 - accuracy) times a factor that falls evenly from 5
// to 1 over 2T = 4 s. For accuracy 0.5 at 2 s, the settled error is 2 and the factor 3, which
// makes 6. In the last case accuracy 1 would leave no error, so the 25 is due to the EMP alone.
TEST_F(AiCombatTest, AimErrorShrinksFromFiveTimesToTheSettledError)
{
	struct Case {
		float accuracy, time_in_range, emp;
		float expected_error;
	};
	// Settling takes T = 2 s without a player; the error is settled after 2T.
	const Case cases[] = {
	    {0.0f, 0.0f, 0.0f, 20.0f}, {0.0f, 5.0f, 0.0f, 4.0f},   {1.0f, 5.0f, 0.0f, 0.0f},
	    {0.5f, 2.0f, 0.0f, 6.0f},  {0.75f, 4.0f, 0.0f, 1.0f}, {1.0f, 5.0f, 0.2f, 25.0f},
	};
	vec3d enemy_pos = target->pos;
	// A target at rest needs no lead, so the distance between aim point and target is purely the
	// aim error.
	vec3d enemy_vel = vmd_zero_vector;
	for (const Case& c : cases) {
		aip->ai_accuracy = c.accuracy;
		aip->time_enemy_in_range = c.time_in_range;
		ship_of_obj(attacker).emp_intensity = c.emp;
		vec3d aim;
		set_predicted_enemy_pos(&aim, attacker, &enemy_pos, &enemy_vel, aip);
		EXPECT_NEAR(vm_vec_dist(&aim, &enemy_pos), c.expected_error, 1e-3f)
		    << c.accuracy << " " << c.time_in_range << " " << c.emp;
		// The result is also kept in a global, which must agree with the returned point.
		EXPECT_TRUE(vm_vec_same(&aim, &G_predicted_pos));
	}
}

TEST_F(AiCombatTest, LeadGrowsWithTimeInRangeAndMeetsTheTargetOnceSettled)
{
	// Full accuracy removes the aim error, so the sideways offset of the aim point is the lead
	// alone.
	aip->ai_accuracy = 1.0f;
	ship_of_obj(attacker).weapons.current_primary_bank = 0; // shots at 500 m/s
	vec3d enemy_pos = target->pos;                          // 300 m ahead
	vec3d enemy_vel = vm_vec_new(50.0f, 0.0f, 0.0f);
	vec3d aim;
	aip->time_enemy_in_range = 0.0f;
	set_predicted_enemy_pos(&aim, attacker, &enemy_pos, &enemy_vel, aip);
	EXPECT_NEAR(aim.xyz.x, 0.0f, 1e-3f);
	aip->time_enemy_in_range = 1.0f;
	set_predicted_enemy_pos(&aim, attacker, &enemy_pos, &enemy_vel, aip);
	// After one second the lead is the plain estimate from the present distance: 300 / 500 = 0.6 s
	// of flight at 50 m/s makes 30 m.
	EXPECT_NEAR(aim.xyz.x, 50.0f * 300.0f / 500.0f, 1e-2f);
	aip->time_enemy_in_range = 5.0f;
	set_predicted_enemy_pos(&aim, attacker, &enemy_pos, &enemy_vel, aip);
	// The shot from the first gun point reaches the aim point when the target does.
	const float t = aim.xyz.x / 50.0f;
	// Settled aim solves the real meeting point from the gun instead. The time comes from the
	// target's side of the problem, the distance from the shot's, and the two have to agree.
	EXPECT_NEAR(vm_vec_dist(&G_fire_pos, &aim), 500.0f * t, 0.5f);
}

TEST_F(AiCombatTest, ChaseDropsTargetsItsTypeDoesNotPursue)
{
	Ship_types.assign(3, ship_type_info());
	strcpy_s(Ship_types[0].name, "fighter");
	strcpy_s(Ship_types[1].name, "cargo");
	// Type 0 pursues its own type and nothing else, so type 1 is the one to be dropped.
	Ship_types[0].ai_actively_pursues = {0};
	Ship_info[0].class_type = 0;
	// The new class is expected at index 1, which is right only if the table holds one class
	// before it grows.
	ASSERT_EQ(ship_info_size(), 1);
	Ship_info.resize(2);
	fighter(Ship_info[1], "Container");
	const int cls = 1;
	// The target changes class in place, while the attacker stays a class 0 fighter.
	Ships[target->instance].ship_info_index = cls;

	Ship_info[1].class_type = 1;
	run_chase();
	EXPECT_EQ(aip->mode, AIM_NONE);

	// A class without a type cannot be looked up in the pursuit list. It is chased all the same,
	// with a warning in the log.
	Ship_info[1].class_type = -1;
	AiLog log;
	log.run([&] { run_chase(); });
	EXPECT_EQ(aip->mode, AIM_CHASE);
	EXPECT_EQ(log_count("AI-WARNING: No class_type specified for 'Container', assuming that it's ok to chase!"), 1);

	Ship_info[1].class_type = 0;
	run_chase();
	EXPECT_EQ(aip->mode, AIM_CHASE);
}

// A timed submode stays until its time has run out, as the turn does at 1 s but not at 3.5 s.
// Submodes that have no place in a fighter's chase, such as 0 and SM_BIG_CIRCLE, go to the attack
// at once, and SM_ATTACK_FOREVER has no end.
TEST_F(AiCombatTest, SubmodeTimersHandOverToTheAttack)
{
	struct Case {
		int submode;
		float elapsed;
		int expected;
	};
	const Case cases[] = {
	    {SM_CONTINUOUS_TURN, 1.0f, SM_CONTINUOUS_TURN},
	    {SM_CONTINUOUS_TURN, 3.5f, SM_ATTACK},
	    {SM_GET_BEHIND, 2.5f, SM_ATTACK},
	    {0, 0.0f, SM_ATTACK},
	    {SM_BIG_CIRCLE, 0.0f, SM_ATTACK},
	    {SM_ATTACK_FOREVER, 30.0f, SM_ATTACK_FOREVER},
	};
	// Far enough and nose-on so that no other rule applies.
	target->pos = vm_vec_new(0.0f, 0.0f, 2000.0f);
	for (const Case& c : cases) {
		// Starting at 100 s keeps the start times positive: the longest case reaches back 30 s, to
		// 70 s.
		Missiontime = i2f(100);
		aip->submode = c.submode;
		// Times 65536 turns seconds into fixed point; 3.5 s becomes 229376.
		aip->submode_start_time = Missiontime - static_cast<fix>(c.elapsed * 65536.0f);
		aip->last_attack_time = Missiontime;
		run_chase();
		EXPECT_EQ(aip->submode, c.expected) << c.submode << " after " << c.elapsed;
	}
	Missiontime = 0;
}

TEST_F(AiCombatTest, LineOfSightIgnoresBlockersOffTheSegment)
{
	object* blocker = create(0, "Blocker", vm_vec_new(0.0f, 0.0f, 150.0f));
	// The blocker has to be on the list of objects in use, or the line-of-sight test would not
	// come across it.
	obj_merge_created_list();
	const vec3d from = attacker->pos;
	const vec3d to = target->pos;
	struct Case {
		vec3d blocker_pos;
		float threshold;
		bool clear;
	};
	const Case cases[] = {
	    {vm_vec_new(0.0f, 0.0f, 150.0f), 0.0f, false},   // in the way
	    {vm_vec_new(0.0f, 0.0f, -150.0f), 0.0f, true},   // behind the gun
	    {vm_vec_new(0.0f, 0.0f, 450.0f), 0.0f, true},    // beyond the target
	    {vm_vec_new(0.0f, 50.0f, 150.0f), 0.0f, true},   // beside the line
	    {vm_vec_new(0.0f, 0.0f, 150.0f), 100.0f, true},  // too small to count
	};
	for (const Case& c : cases) {
		blocker->pos = c.blocker_pos;
		// Both ends of the line lie inside ships, so attacker and target are excluded or they
		// would block it themselves.
		EXPECT_EQ(test_line_of_sight(&from, &to, {OBJ_INDEX(attacker), OBJ_INDEX(target)}, c.threshold, false, true),
		          c.clear)
		    << c.blocker_pos.xyz.y << " " << c.blocker_pos.xyz.z << " " << c.threshold;
	}
	blocker->pos = vm_vec_new(0.0f, 0.0f, 150.0f);
	float first = 0.0f;
	object* hit = nullptr;
	EXPECT_FALSE(test_line_of_sight(&from, &to, {OBJ_INDEX(attacker), OBJ_INDEX(target)}, 0.0f, false, true, &first,
	                                &hit));
	EXPECT_EQ(hit, blocker);
	// The distance is to the blocker's surface, not its centre: 150 m less 5 m of hull.
	EXPECT_NEAR(first, 145.0f, 0.5f);
}

TEST_F(AiCombatTest, AspectLockBuildsInTheConeAndDecaysTwiceAsFastOutside)
{
	weapon_info& missile = Weapon_info[1];
	missile.wi_flags.set(Weapon::Info_Flags::Homing_aspect);
	missile.min_lock_time = 2.0f;
	ship& s = ship_of_obj(attacker);
	s.weapons.current_secondary_bank = 0;
	ASSERT_GT(s.weapons.secondary_bank_ammo[0], 0);
	Pl_objp = attacker;
	En_objp = target;
	vec3d ahead = vmd_z_vector;
	vec3d aside = vmd_x_vector;
	// The frames last 0.05 s, so 41 of them come to 2.05 s.
	for (int i = 0; i < 41; ++i) { // just over the 2 s lock time
		update_aspect_lock_information(aip, &ahead, 300.0f, 10.0f);
	}
	EXPECT_EQ(aip->current_target_is_locked, 1);
	EXPECT_TRUE(aip->ai_flags[AI::AI_Flags::Seek_lock]);
	for (int i = 0; i < 10; ++i) {
		update_aspect_lock_information(aip, &aside, 300.0f, 10.0f);
	}
	EXPECT_EQ(aip->current_target_is_locked, 0);
	// Ten frames outside at double rate take off 10 * 0.05 * 2 = 1 s. That 1 s remains shows that
	// the timer had stopped at the 2 s lock time and not run on to 2.05.
	EXPECT_NEAR(aip->aspect_locked_time, 1.0f, 1e-3f);

	missile.wi_flags.remove(Weapon::Info_Flags::Homing_aspect);
	// The target is still dead ahead, so the reset comes from the weapon no longer being an aspect
	// seeker.
	update_aspect_lock_information(aip, &ahead, 300.0f, 10.0f);
	EXPECT_EQ(aip->aspect_locked_time, 0.0f);
	EXPECT_FALSE(aip->ai_flags[AI::AI_Flags::Seek_lock]);
}

TEST_F(AiCombatTest, SecondarySpacingIsTheReloadOrTwiceItPlusTwo)
{
	weapon_info& missile = Weapon_info[1];
	missile.fire_wait = 4.0f;
	aip->ai_class_autoscale = false;
	int near_reload = 0;
	int doubled = 0;
	for (int i = 0; i < 400; ++i) {
		const float t = set_secondary_fire_delay(aip, &ship_of_obj(attacker), &missile, false);
		// The reload of 4 s is spread by 20 % either way, 3.2 to 4.8. The longer wait doubles the
		// spread value and adds 2, from 2 * 3.2 + 2 = 8.4 to 2 * 4.8 + 2 = 11.6.
		if (t >= 3.2f && t <= 4.8f) {
			++near_reload;
		} else if (t >= 8.4f && t <= 11.6f) {
			++doubled;
		} else {
			ADD_FAILURE() << t;
		}
	}
	// Which of the two waits comes up is random, so the test asks that both turn up in more than a
	// quarter of the 400 draws.
	EXPECT_GT(near_reload, 100);
	EXPECT_GT(doubled, 100);
}

TEST_F(AiCombatTest, SecondaryChoiceFollowsTheEnemyKind)
{
	Weapon_info.resize(4);
	set_weapon(2, "Dumbfire", WP_MISSILE);
	set_weapon(3, "Interceptor", WP_MISSILE);
	Weapon_info[3].wi_flags.set(Weapon::Info_Flags::Bomber_plus);
	Weapon_info[3].wi_flags.set(Weapon::Info_Flags::Homing_heat);
	ship_weapon& swp = ship_of_obj(attacker).weapons;
	swp.num_secondary_banks = 2;
	swp.secondary_bank_weapons[0] = 2;
	swp.secondary_bank_weapons[1] = 3;
	swp.secondary_bank_ammo[0] = swp.secondary_bank_ammo[1] = 10;
	swp.secondary_bank_capacity[0] = swp.secondary_bank_capacity[1] = 20;

	// This makes the attacker a bomber too, as the class is shared, but the choice looks at the
	// target.
	Ship_info[0].flags.set(Ship::Info_Flags::Bomber);
	EXPECT_TRUE(ai_choose_secondary_weapon(attacker, aip, target));
	EXPECT_EQ(swp.current_secondary_bank, 1) << "an anti-bomber missile against a bomber";

	Ship_info[0].flags.remove(Ship::Info_Flags::Bomber);
	// Back to the dumbfire bank, so that bank 1 has to be chosen afresh for the second reason.
	swp.current_secondary_bank = 0;
	Weapon_info[3].wi_flags.remove(Weapon::Info_Flags::Bomber_plus);
	EXPECT_TRUE(ai_choose_secondary_weapon(attacker, aip, target));
	EXPECT_EQ(swp.current_secondary_bank, 1) << "a homer against a fighter";
	EXPECT_EQ(aip->aspect_locked_time, 0.0f);
}

TEST_F(AiCombatTest, ChaseFiresPrimariesWithinOneToOnePointSixSecondsOfFlight)
{
	// Shots at 500 m/s at a still target: the window reaches 1.6 s of flight, 800 m.
	struct Case {
		float distance;
		bool fires;
	};
	// 790 m is 1.58 s of flight and 830 m is 1.66 s, one on each side of the limit.
	const Case cases[] = {{400.0f, true}, {790.0f, true}, {830.0f, false}};
	for (const Case& c : cases) {
		target->pos = vm_vec_new(0.0f, 0.0f, c.distance);
		target->phys_info.vel = vmd_zero_vector;
		target->phys_info.speed = 0.0f;
		ship& s = ship_of_obj(attacker);
		s.weapons.current_primary_bank = 0;
		s.weapons.next_primary_fire_stamp[0] = timestamp(0);
		s.weapons.next_primary_fire_stamp[1] = timestamp(0);
		// Energy and fire stamps are renewed for each case, or a shot in one case could keep the
		// next from firing.
		s.weapon_energy = 20.0f;
		// A minute ahead, so no new choice of bank comes in between and bank 0 stays selected.
		aip->primary_select_timestamp = timestamp(60000);
		// The target has just been moved, so a stored aim point would be out of date; zero makes
		// both predictions due.
		aip->next_aim_pos_time = 0;
		aip->next_predict_pos_time = 0;
		aip->submode = SM_ATTACK_FOREVER;
		aip->submode_start_time = Missiontime;
		// Lets the fire stamps set above run out before the chase frame.
		advance(1000);
		// Shots from earlier cases may still be in flight, so the test looks for an increase, not
		// for a number.
		const int before = weapons_of(attacker);
		run_chase();
		EXPECT_EQ(weapons_of(attacker) > before, c.fires) << c.distance;
	}
}

} // namespace
