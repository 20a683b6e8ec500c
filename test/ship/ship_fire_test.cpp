/*
 * Fires guns, missiles and countermeasures from ships built by the instance fixture and checks
 * what comes out: how many shots, where they point, what they cost and when the next one may
 * follow. A test first edits the shared class tables and the model's banks, then creates the ship,
 * and moves the game clock with advance to get past fire delays and animations. The helpers find a
 * ship's shots by scanning the global weapon slots for objects whose parent is that ship.
 * Selection of banks, afterburners, muzzle effects, script hooks and sensor levels are tested on
 * the same kind of ship. Tests that change globals such as the game mode or the viewer save them
 * and put them back.
 */
#include "ship_instance_fixture.h"

#include "network/multi.h"
#include "physics/physics.h"
#include "ship/awacs.h"
#include "globalincs/systemvars.h"
#include "hud/hud.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "model/animation/modelanimation.h"
#include "nebula/neb.h"
#include "particle/ParticleManager.h"
#include "scripting/weapon_hooks.h"
#include "scripting/hook_test_actions.h"

#include <set>

namespace {

using ShipFireTest = ShipInstanceTest;

// Positions of the weapons the ship has fired, in creation order.
std::vector<vec3d> shots_of(const object* parent)
{
	// Slots with a negative objnum are free and are skipped. The scan goes by slot, as in
	// headings_of, so entry i of both lists is the same shot if nothing is fired or deleted in
	// between.
	std::vector<vec3d> out;
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		if (Weapons[i].objnum >= 0 && Objects[Weapons[i].objnum].parent == OBJ_INDEX(parent)) {
			out.push_back(Objects[Weapons[i].objnum].pos);
		}
	}
	return out;
}

TEST_F(ShipFireTest, LinkedFireSkipsNolinkBanks)
{
	// Three banks of two guns, with the Nolink weapon in the middle one. The linked volley is
	// therefore 2 + 0 + 2 = 4 shots, and at one unit of energy per shot the ship drops from 20 to
	// 16.
	set_banks(pm->gun_banks, pm->n_guns, {2, 2, 2});
	Ship_info[0].num_primary_banks = 3;
	// The other weapons used here are 0 and 1, so the table grows by one entry before set_weapon
	// fills index 2.
	Weapon_info.push_back(weapon_info());
	set_weapon(2, "Solo", WP_LASER);
	Weapon_info[2].wi_flags.set(Weapon::Info_Flags::Nolink);
	Ship_info[0].primary_bank_weapons[0] = 0;
	Ship_info[0].primary_bank_weapons[1] = 2;
	Ship_info[0].primary_bank_weapons[2] = 0;
	object* objp = create();
	ship& s = ship_of_obj(objp);
	s.flags.set(Ship::Ship_Flags::Primary_linked);
	EXPECT_EQ(ship_fire_primary(objp), 4);
	// The count of 4 alone would not show which banks fired, so the weapon class of every live
	// shot is checked as well.
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		if (Weapons[i].objnum >= 0) {
			EXPECT_NE(Weapons[i].weapon_info_index, 2);
		}
	}
	EXPECT_FLOAT_EQ(s.weapon_energy, 20.0f - 4.0f);
	EXPECT_EQ(ship_fire_primary(objp), 0) << "the banks wait out their fire delay";
}

// Forward vectors of the weapons the ship has fired.
std::vector<vec3d> headings_of(const object* parent)
{
	// Uses the same slot order and the same parent test as shots_of, which lets the aiming test
	// pair a heading with its muzzle position.
	std::vector<vec3d> out;
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		if (Weapons[i].objnum >= 0 && Objects[Weapons[i].objnum].parent == OBJ_INDEX(parent)) {
			out.push_back(Objects[Weapons[i].objnum].orient.vec.fvec);
		}
	}
	return out;
}

// Automatic aim turns the shots towards the target inside its cone and leaves them straight
// outside it; convergence points each gun at a spot ahead, the first at 100 m straight ahead.
TEST_F(ShipFireTest, AutomaticAimAndConvergencePointTheShots)
{
	// Seen from the ship the target is atan(30 / 200), about 0.149 rad, off the nose. That falls
	// between the two cone sizes in the table, 0.1 and 0.5.
	const vec3d target_at = vm_vec_new(30.0f, 0.0f, 200.0f);
	struct row {
		const char* name;
		Object::Aiming_Flags flag;
		float fov;
		bool at_target;      // every shot heads for the target's centre from the ship's centre
		bool converges;      // each shot heads for the point 100 m along the previous shot's heading
	};
	const row rows[] = {
	    {"autoaim inside its cone", Object::Aiming_Flags::Autoaim, 0.5f, true, false},
	    {"autoaim outside its cone", Object::Aiming_Flags::Autoaim, 0.1f, false, false},
	    {"standard convergence", Object::Aiming_Flags::Std_convergence, 0.0f, false, true},
	};
	for (const auto& r : rows) {
		SCOPED_TRACE(r.name);
		// Clears the flag of the previous row, so one aiming mode is active at a time.
		Ship_info[0].aiming_flags.reset();
		Ship_info[0].aiming_flags.set(r.flag);
		Ship_info[0].convergence_distance = 100.0f;
		object* objp = create();
		object* target = create(0, "Target", target_at);
		ship& s = ship_of_obj(objp);
		// Different teams make the target an enemy of the shooter, and its index in the AI info
		// makes it the current target.
		s.team = 1;
		ship_of_obj(target).team = 2;
		s.autoaim_fov = r.fov;
		Ai_info[s.ai_index].target_objnum = OBJ_INDEX(target);
		ASSERT_GT(ship_fire_primary(objp), 0);
		const std::vector<vec3d> headings = headings_of(objp);
		const std::vector<vec3d> shots = shots_of(objp);
		ASSERT_EQ(headings.size(), shots.size());
		for (size_t i = 0; i < headings.size(); ++i) {
			// Straight ahead is the expectation for rows that set neither of the two booleans.
			vec3d want = vmd_z_vector;
			if (r.at_target) {
				// Measured from the ship's centre rather than from the gun, so all shots of the
				// volley are expected to run parallel.
				vm_vec_normalized_dir(&want, &target_at, &objp->pos);
			} else if (r.converges) {
				vec3d ahead;
				// The aim point is an offset from the world origin, which is right as long as the
				// ship stands there. Shot 0 must head for (0, 0, 100), and shot 1 for the point
				// 100 m along the heading of shot 0.
				vm_vec_copy_scale(&ahead, i == 0 ? &vmd_z_vector : &headings[i - 1], 100.0f);
				vm_vec_normalized_dir(&want, &ahead, &shots[i]);
			}
			// A dot product of 0.9999 allows an error of about 0.8 degrees.
			EXPECT_GT(vm_vec_dot(&headings[i], &want), 0.9999f) << "shot " << i;
		}
		// Removes ships and shots, so the next row creates its own pair and the scans find its
		// volley alone.
		obj_delete_all();
	}
	Ship_info[0].aiming_flags.reset();
}

TEST_F(ShipFireTest, RandomNonrepeatingNeverRepeatsAPointInAVolley)
{
	// Three shots are drawn from a bank of four guns, so a pattern that allowed repeats would soon
	// fire twice from one point within 30 volleys. With no energy cost the many volleys cannot run
	// the ship dry.
	Weapon_info[0].firing_pattern = FiringPattern::RANDOM_NONREPEATING;
	Weapon_info[0].shots = 3;
	Weapon_info[0].energy_consumed = 0.0f;
	object* objp = create();
	for (int volley = 0; volley < 30; ++volley) {
		const std::vector<vec3d> before = shots_of(objp);
		ASSERT_EQ(ship_fire_primary(objp), 3) << volley;
		std::vector<vec3d> shots = shots_of(objp);
		// The guns differ in x, so three distinct x values mean three distinct firing points.
		std::set<float> xs;
		for (size_t i = before.size(); i < shots.size(); ++i) {
			xs.insert(shots[i].xyz.x);
		}
		EXPECT_EQ(xs.size(), 3u) << "volley " << volley;
		obj_delete_all_that_should_be_dead();
		// Spent shots are deleted by hand, because 90 of them would otherwise pile up in the
		// weapon slots. Setting objnum to -1 makes shots_of pass over the slot.
		for (int i = 0; i < MAX_WEAPONS; ++i) {
			if (Weapons[i].objnum >= 0) {
				obj_delete(Weapons[i].objnum);
				Weapons[i].objnum = -1;
			}
		}
		// One second is enough for the fire delay to run out before the next volley.
		advance(1000);
	}
}

TEST_F(ShipFireTest, NextCyclesFromBankOneThroughLinkedToBankZero)
{
	object* objp = create();
	ship& s = ship_of_obj(objp);
	// Bank 1 is the last of the two, so the next step is the linked state, in which
	// current_primary_bank stays at 1. One more step ends linking and wraps to bank 0.
	s.weapons.current_primary_bank = 1;
	EXPECT_TRUE(ship_select_next_primary(objp, 1));
	EXPECT_TRUE(s.flags[Ship::Ship_Flags::Primary_linked]);
	EXPECT_EQ(s.weapons.current_primary_bank, 1);
	EXPECT_TRUE(ship_select_next_primary(objp, 1));
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Primary_linked]);
	EXPECT_EQ(s.weapons.current_primary_bank, 0);

	// Without linking the cycle loses its middle step, and a single call goes from bank 1 to bank
	// 0.
	Ship_info[0].flags.set(Ship::Info_Flags::No_primary_linking);
	s.weapons.current_primary_bank = 1;
	EXPECT_TRUE(ship_select_next_primary(objp, 1));
	EXPECT_FALSE(s.flags[Ship::Ship_Flags::Primary_linked]);
	EXPECT_EQ(s.weapons.current_primary_bank, 0);
}

// A bank that deploys holds its fire until its animation has run; a bank left stows again.
TEST_F(ShipFireTest, SelectedBanksDeployTheirAnimationsAndTheOthersStow)
{
	// The animation is a bare wait of half a second: it moves nothing but keeps the bank busy for
	// a known time. The ship class owns it, so it has to be added before the ship is created.
	const auto add_wait = [](animation::ModelAnimationTriggerType type, int bank, unsigned id) {
		auto proto = std::make_shared<animation::ModelAnimation>(false);
		proto->setAnimation(std::make_shared<animation::ModelAnimationSegmentWait>(0.5f));
		Ship_info[0].animations.emplace(proto, "test", "bank", type, bank, id);
	};
	// Only bank 1 of either kind gets an animation. Bank 0 has nothing to wait for and is ready as
	// soon as it is selected.
	add_wait(animation::ModelAnimationTriggerType::PrimaryBank, 1, 1);
	add_wait(animation::ModelAnimationTriggerType::SecondaryBank, 1, 2);
	set_banks(pm->missile_banks, pm->n_missiles, {2, 2});
	Ship_info[0].num_secondary_banks = 2;
	Ship_info[0].secondary_bank_weapons[1] = 1;
	Ship_info[0].secondary_bank_ammo_capacity[1] = 40;
	object* objp = create();
	ship_weapon& swp = ship_of_obj(objp).weapons;
	ASSERT_EQ(swp.current_primary_bank, 0);

	ASSERT_TRUE(ship_select_next_primary(objp, 1));
	// SET means the animation has been started, READY that the bank may fire, and NOT_SET that it
	// is stowed.
	EXPECT_EQ(swp.primary_animation_position[1], MA_POS_SET);
	EXPECT_EQ(swp.primary_animation_position[0], MA_POS_NOT_SET);
	EXPECT_EQ(ship_fire_primary(objp), 0) << "the bank is still deploying";
	// 600 ms is just past the 0.5 s wait. The shot that follows goes through, and the position
	// then reads READY.
	advance(600);
	EXPECT_EQ(ship_fire_primary(objp), 4);
	EXPECT_EQ(swp.primary_animation_position[1], MA_POS_READY);

	ASSERT_TRUE(ship_select_next_primary(objp, 1));
	ASSERT_TRUE(ship_of_obj(objp).flags[Ship::Ship_Flags::Primary_linked]);
	EXPECT_EQ(swp.primary_animation_position[0], MA_POS_READY) << "linked deploys every bank; bank 0 has no animation";
	ASSERT_TRUE(ship_select_next_primary(objp, 1));
	EXPECT_EQ(swp.current_primary_bank, 0);
	// Leaving the linked state for bank 0 must stow bank 1, which was deployed a moment ago.
	EXPECT_EQ(swp.primary_animation_position[1], MA_POS_NOT_SET);
	EXPECT_EQ(swp.primary_animation_position[0], MA_POS_READY);

	ASSERT_EQ(ship_select_next_secondary(objp), 1);
	EXPECT_EQ(swp.secondary_animation_position[1], MA_POS_SET);
	ASSERT_EQ(ship_select_next_secondary(objp), 1);
	EXPECT_EQ(swp.secondary_animation_position[1], MA_POS_NOT_SET);
	EXPECT_EQ(swp.secondary_animation_position[0], MA_POS_READY);
	// The call is static and not tied to one ship, so it ends whatever still runs before the next
	// test begins.
	animation::ModelAnimationSet::stopAnimations();
}

TEST_F(ShipFireTest, AfterburnerEngagedTwiceWithinTheRepeatTimeFails)
{
	// With a minimum start fuel of 0 and a nearly full tank, fuel never stands in the way and time
	// alone decides whether a start succeeds.
	Ship_info[0].flags.set(Ship::Info_Flags::Afterburner);
	Ship_info[0].afterburner_fuel_capacity = 100.0f;
	Ship_info[0].afterburner_min_start_fuel = 0.0f;
	Ship_info[0].afterburner_burn_rate = 10.0f;
	object* objp = create();
	objp->flags.set(Object::Object_Flags::Player_ship);
	Player_obj = objp;
	afterburner_level_init();
	advance(1000);
	afterburners_start(objp);
	EXPECT_TRUE(objp->phys_info.flags & PHYS_AFTERBURNER_ON);
	// One second at a burn rate of 10 takes the fuel from 100 to 90.
	afterburners_update(objp, 1.0f);
	EXPECT_FLOAT_EQ(ship_of_obj(objp).afterburner_fuel, 90.0f);
	afterburners_stop(objp, 1);
	EXPECT_FALSE(objp->phys_info.flags & PHYS_AFTERBURNER_ON);
	// The first retry comes 1.0 s after the last engage and fails, the second at 1.4 s and works,
	// so the limit lies between the two.
	advance(1000);
	afterburners_start(objp);
	EXPECT_FALSE(objp->phys_info.flags & PHYS_AFTERBURNER_ON) << "1.0 s after the last engage";
	advance(400);
	afterburners_start(objp);
	EXPECT_TRUE(objp->phys_info.flags & PHYS_AFTERBURNER_ON);
}

TEST_F(ShipFireTest, ReplayedShotsKeepTheRateAndPeersCannotForce)
{
	Weapon_info[0].fire_wait = 2.0f;
	object* objp = create();
	const int saved_mode = Game_mode;
	net_player* saved_net = Net_player;
	// Net_player points at this local variable for a while, so it has to be restored before the
	// function ends.
	net_player server;
	server.flags = NETINFO_FLAG_AM_MASTER;
	Net_player = &server;
	Game_mode = GM_MULTIPLAYER;
	EXPECT_EQ(ship_fire_primary(objp), 4);
	EXPECT_EQ(ship_fire_primary(objp, 0, true), 0) << "a replay two seconds early is refused";
	// 1800 ms is 200 ms short of the 2 s fire wait. An ordinary shot would be too early, but a
	// replayed one has some room for latency.
	advance(1800);
	EXPECT_EQ(ship_fire_primary(objp, 0, true), 4) << "within the latency allowance";

	// A peer's ship with no energy: force must not buy the shot.
	object* peer = create(0, "Peer");
	peer->flags.set(Object::Object_Flags::Player_ship);
	ship_of_obj(peer).weapon_energy = 0.0f;
	// The second argument is the force request. On the master of a multiplayer game it does not
	// help a player ship that is not the local one.
	EXPECT_EQ(ship_fire_primary(peer, 1), 0);
	Game_mode = saved_mode;
	Net_player = saved_net;
	// Back in the saved mode and past the 2 s wait, the same call on the same ship goes through.
	advance(2100);
	EXPECT_EQ(ship_fire_primary(peer, 1), 4) << "a locally decided shot may force";
}

TEST_F(ShipFireTest, SecondariesSpendAmmunitionKeepLockRulesAndCountermeasuresCount)
{
	Ship_info[0].cmeasure_type = 0;
	Ship_info[0].cmeasure_max = 3;
	object* objp = create();
	ship& s = ship_of_obj(objp);
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], 20);
	EXPECT_EQ(ship_fire_secondary(objp), 1);
	EXPECT_EQ(s.weapons.secondary_bank_ammo[0], 19);
	// The launch empties the reload state of the point that fired, and 0.25 s of updating fills it
	// again.
	EXPECT_EQ(s.secondary_point_reload_pct.get(0, 0), 0.0f);
	EXPECT_EQ(ship_fire_secondary(objp), 0) << "the bank waits out its fire delay";
	update_reload_percent(&s, 0.25f);
	EXPECT_FLOAT_EQ(s.secondary_point_reload_pct.get(0, 0), 1.0f);

	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::No_dumbfire);
	// The delay has to be over here, or the refusal below could be due to it and not to the
	// missing lock.
	advance(1000);
	EXPECT_EQ(ship_fire_secondary(objp), 0) << "no lock, no launch";
	Ai_info[s.ai_index].current_target_is_locked = 1;
	// No time has passed since the refused attempt, so a refusal must not start a new fire delay.
	EXPECT_EQ(ship_fire_secondary(objp), 1);

	const bool saved = Countermeasures_use_capacity;
	// With capacity counting off, a launch costs exactly one countermeasure, which takes the count
	// from 3 to 2.
	Countermeasures_use_capacity = false;
	EXPECT_EQ(s.cmeasure_count, 3);
	EXPECT_EQ(ship_launch_countermeasure(objp), 1);
	EXPECT_EQ(s.cmeasure_count, 2);
	EXPECT_EQ(ship_launch_countermeasure(objp), 0) << "one launch per fire wait";
	Countermeasures_use_capacity = saved;
}

// The weapon the ship has fired last.
weapon* last_shot_of(const object* parent)
{
	// Picks the highest object index rather than comparing creation times. With a single missile
	// in flight the two agree. Returns null if the ship has no live shot.
	weapon* last = nullptr;
	for (int i = 0; i < MAX_WEAPONS; ++i) {
		if (Weapons[i].objnum >= 0 && Objects[Weapons[i].objnum].parent == OBJ_INDEX(parent) &&
		    (last == nullptr || Weapons[i].objnum > last->objnum)) {
			last = &Weapons[i];
		}
	}
	return last;
}

TEST_F(ShipFireTest, MissilesHomeOnTheShootersTargetPushBackAndTellScripts)
{
	// Homing makes the missile take over the shooter's target. Recoil needs the flag together with
	// a mass, a speed and a modifier that are not zero, and the test checks just the direction of
	// the push.
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Homing_heat);
	Weapon_info[1].wi_flags.set(Weapon::Info_Flags::Apply_Recoil);
	Weapon_info[1].mass = 2.0f;
	Weapon_info[1].max_speed = 100.0f;
	Weapon_info[1].recoil_modifier = 0.5f;
	object* shooter = create(0, "Shooter");
	object* target = create(0, "Target", vm_vec_new(0.0f, 0.0f, 400.0f));
	ship& s = ship_of_obj(shooter);
	s.team = 1;
	ship_of_obj(target).team = 2;
	Ai_info[s.ai_index].target_objnum = OBJ_INDEX(target);

	// Holds, for each action that ran, whether it was the primary hook and which weapon class it
	// stood for. The actions capture these locals by reference, so they are declared ahead of lua
	// and outlive it.
	std::vector<std::pair<bool, std::vector<int>>> fired;
	const object* seen_target = nullptr;
	// One action per hook and class, each held back by its "Weapon class" condition.
	strcpy(Weapon_info[0].name, "Fire Test Laser");
	strcpy(Weapon_info[1].name, "Fire Test Missile");
	hook_test::LuaActions lua;
	// Two hooks times two weapon classes give four actions. One missile launch and one gun volley
	// must trigger exactly two of them, which shows that the condition filters by weapon name.
	for (const bool primary : {false, true}) {
		for (const int wclass : {0, 1}) {
			lua.action(
				primary ? *scripting::hooks::OnPrimaryFired : *scripting::hooks::OnSecondaryFired,
				[&fired, &seen_target, primary, wclass] {
					fired.emplace_back(primary, std::vector<int>{wclass});
					// Looked up inside the action, because the hook variables are set while the
					// hook runs.
					seen_target = hookvar::object_of("Target");
				},
				{{"Weapon class", Weapon_info[wclass].name}});
		}
	}

	ASSERT_EQ(ship_fire_secondary(shooter), 1);
	const weapon* missile = last_shot_of(shooter);
	ASSERT_NE(missile, nullptr);
	EXPECT_EQ(missile->homing_object, target);
	EXPECT_LT(shooter->phys_info.vel.xyz.z, 0.0f) << "the launch pushed the ship back";
	EXPECT_EQ(ship_fire_primary(shooter, 0), 4);

	ASSERT_EQ(fired.size(), 2u);
	EXPECT_EQ(fired[0], (std::pair<bool, std::vector<int>>{false, {1}}));
	EXPECT_EQ(fired[1], (std::pair<bool, std::vector<int>>{true, {0}}));
	EXPECT_EQ(seen_target, target);
}

// Muzzle effects start on the firing ship, except where the player would see his own flash fill
// the cockpit or the weapon has none.
TEST_F(ShipFireTest, MuzzleEffectsStartPerGunUnlessFlakOrThePlayersOwnInTheCockpit)
{
	particle::ParticleEffect puff("ShipFireMuzzle");
	// One bitmap number is enough, since the test counts particle sources and draws nothing.
	puff.m_bitmap_list = {100};
	const ParticleEffectHandle effect = particle::ParticleManager::get()->addEffect(std::move(puff));
	object* objp = create();
	struct flash_case {
		// The four booleans are the whole setup of a case, and what names it in failure messages.
		const char* what;
		bool has_effect, flak, player, render_player_flash;
		size_t sources; // one primary volley of 4 guns
	};
	const flash_case cases[] = {
	    {"an AI ship's guns", true, false, false, false, 4},
	    {"no muzzle effect", false, false, false, false, 0},
	    {"flak", true, true, false, false, 0},
	    {"the player in the cockpit", true, false, true, false, 0},
	    {"the player with his flashes shown", true, false, true, true, 4},
	};
	const bool saved_flash = Render_player_mflash;
	const int saved_mode = Viewer_mode;
	// With no outside view set, the player looks out of his own cockpit, which is what the fourth
	// case needs.
	Viewer_mode = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.what);
		Weapon_info[0].muzzle_effect = c.has_effect ? effect : ParticleEffectHandle::invalid();
		// The second argument sets or clears the flag, so flak from one case does not reach the
		// next.
		Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Flak, c.flak);
		Player_obj = c.player ? objp : nullptr;
		Render_player_mflash = c.render_player_flash;
		// Drops the sources of the previous case, so the count below belongs to one volley.
		particle::ParticleManager::get()->clearSources();
		advance(1000);
		// The shot is forced, so energy spent by earlier cases does not decide the outcome. Four
		// shots leave the guns in every case, even where no effect starts.
		ASSERT_EQ(ship_fire_primary(objp, 1), 4);
		EXPECT_EQ(particle::ParticleManager::get()->getSourceCount(), c.sources);
	}
	Player_obj = nullptr;
	Render_player_mflash = saved_flash;
	Viewer_mode = saved_mode;
	particle::ParticleManager::get()->clearSources();
}

TEST_F(ShipFireTest, SensorLevelsAndTargetingRange)
{
	object* viewer = create(0, "Viewer");
	object* target = create(0, "Target", vm_vec_new(0.0f, 0.0f, 700.0f));
	ship_of_obj(target).team = 1;
	const ship* v = &ship_of_obj(viewer);
	// At 700 m with nothing in the way the target gets the full level of 1.5. Stealth drops the
	// enemy to -1, which is hidden.
	EXPECT_EQ(awacs_get_level(target, v), 1.5f);
	ship_of_obj(target).flags.set(Ship::Ship_Flags::Stealth);
	EXPECT_EQ(awacs_get_level(target, v), -1.0f);
	ship_of_obj(target).flags.remove(Ship::Ship_Flags::Stealth);

	The_mission.flags.set(Mission::Mission_Flags::Fullneb);
	const float saved_neb = Neb2_awacs;
	// In a full nebula with a sensor range of 1000, the same 700 m gives a level between hidden
	// and full.
	Neb2_awacs = 1000.0f;
	EXPECT_EQ(awacs_get_level(target, v), 0.5f);
	Neb2_awacs = saved_neb;
	The_mission.flags.remove(Mission::Mission_Flags::Fullneb);

	Hud_max_targeting_range = 5000;
	// One metre beyond the limit of 5000 hides the target, until its own flag exempts it from the
	// limit.
	target->pos = vm_vec_new(0.0f, 0.0f, 5001.0f);
	EXPECT_EQ(awacs_get_level(target, v), -1.0f);
	EXPECT_FALSE(ship_is_visible_by_team(target, v));
	ship_of_obj(target).flags.set(Ship::Ship_Flags::No_targeting_limits);
	EXPECT_EQ(awacs_get_level(target, v), 1.5f);
	Hud_max_targeting_range = 0;
}

} // namespace
