#include "object/objectshield.h"
#include "collide_fixture.h"

#include "ai/ai.h"
#include "decals/decals.h"
#include "hud/hudshield.h"
#include "hud/hudwingmanstatus.h"
#include "globalincs/systemvars.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "scripting/collision_hooks.h"
#include "ship/fixed_warp_plane.h"
#include "playerman/player.h"
#include "vantor2/vantor2.h"

#include <algorithm>

namespace object_test {

namespace {

// A ship at the origin with a hull of radius 10 inside a shield of radius 12, and a laser
// crossing the shield and the hull from -x this frame.
class ShipWeaponTest : public CollideTest {
  protected:
	void SetUp() override
	{
		CollideTest::SetUp();
		set_shield(12.0f);
		Frametime = 65536 / 60;
		The_mission.profile = ai_profile_t();
		ship_obj = add_ship(vm_vec_new(0, 0, 0));
		// Not the weapon's team, so its hits are no friendly fire.
		Ships[Objects[ship_obj].instance].team = 1;
		Objects[ship_obj].shield_quadrant.assign(4, 50.0f);
		Ships[Objects[ship_obj].instance].ai_index = 0;
		Ai_info[0] = ai_info();
		Game_skill_level = 2;
		weapon_obj = add_weapon(vm_vec_new(-20, 0, 0), vm_vec_new(-5, 0, 0));
	}
	void TearDown() override
	{
		The_mission.profile = ai_profile_t();
		Game_skill_level = saved_skill;
		set_shield(0.0f);
		CollideTest::TearDown();
	}
	int saved_skill = Game_skill_level;
	ship_weapon_check check() const { return ship_weapon_check_collision(ship(), weap(), 0.0f, nullptr); }
	object* ship() const { return &Objects[ship_obj]; }
	object* weap() const { return &Objects[weapon_obj]; }
	weapon& wp() const { return Weapons[Objects[weapon_obj].instance]; }
	void process(const ship_weapon_check& c) const
	{
		obj_pair pair{ship(), weap(), 0};
		ship_weapon_process_collision(&pair, c.data);
	}

	int ship_obj = -1;
	int weapon_obj = -1;
};

} // namespace

// An up quadrant takes the hit on the shield; a down one lets it through to the hull and, with
// the AI fix, tells the AI which quadrant was down. Dying ships and piercing weapons never hit
// the shield, though the piercing shot still shows its shield effect.
TEST_F(ShipWeaponTest, ShieldQuadrantRules)
{
	const ship_weapon_check up = check();
	ASSERT_TRUE(up.process);
	ASSERT_TRUE(up.data.mc.has_value());
	EXPECT_EQ(up.data.quadrant_num, 3);
	EXPECT_NEAR(up.data.mc->hit_point_world.xyz.x, -12.0f, 1e-3f);
	// The shield box's -x face is triangles 8 and 9; the ray on their shared edge ends on 9.
	EXPECT_EQ(up.data.shield_tri_hit, 9);
	EXPECT_EQ(up.data.notify_ai_shield_down, -1);

	ship()->shield_quadrant[3] = 0.0f;
	const ship_weapon_check down = check();
	EXPECT_EQ(down.data.quadrant_num, -1);
	EXPECT_NEAR(down.data.mc->hit_point_world.xyz.x, -10.0f, 1e-3f);
	EXPECT_EQ(down.data.notify_ai_shield_down, -1);
	The_mission.profile.flags.set(AI::Profile_Flags::Fix_AI_shield_management_bug);
	EXPECT_EQ(check().data.notify_ai_shield_down, 3);
	process(check());
	EXPECT_EQ(Ai_info[0].danger_shield_quadrant, 3);

	ship()->shield_quadrant[3] = 50.0f;
	Ships[ship()->instance].flags.set(Ship::Ship_Flags::Dying);
	EXPECT_EQ(check().data.quadrant_num, -1);
	Ships[ship()->instance].flags.remove(Ship::Ship_Flags::Dying);

	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Pierce_shields);
	const ship_weapon_check pierce = check();
	EXPECT_EQ(pierce.data.quadrant_num, -1);
	EXPECT_NEAR(pierce.data.mc->hit_point_world.xyz.x, -10.0f, 1e-3f);
	EXPECT_EQ(pierce.data.shield_tri_hit, 9);
}

// A shield hit ends the weapon, damages the ship and keeps the hit record for scripts.
TEST_F(ShipWeaponTest, HitOnShieldEndsTheWeaponAndDamages)
{
	process(check());
	// The quadrant holds the whole hit; the hull keeps its strength.
	EXPECT_FLOAT_EQ(ship()->hull_strength, 100.0f);
	EXPECT_FLOAT_EQ(shield_get_strength(ship()), 190.0f);
	EXPECT_TRUE(weap()->flags[Object::Object_Flags::Should_be_dead]);
	ASSERT_NE(wp().collisionInfo, nullptr);
	EXPECT_NEAR(wp().collisionInfo->hit_point_world.xyz.x, -12.0f, 1e-3f);
}

// A hull hit leaves the weapon's decal; a shield hit and a weapon without a decal leave none.
TEST_F(ShipWeaponTest, OnlyHullHitsLeaveDecals)
{
	struct Case {
		bool shield;
		int decal;
		size_t decals;
	};
	const Case cases[] = {
	    {false, 3, 1},
	    {true, 3, 0},
	    {false, -1, 0},
	};
	for (const char* name : {"a", "b", "c", "d"}) {
		decals::DecalDefinitions.emplace_back(name);
	}
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.shield << " " << c.decal);
		decals::active_decals.clear();
		set_shield(c.shield ? 12.0f : 0.0f);
		Weapon_info[0].impact_decal.definition_handle = c.decal;
		Weapon_info[0].impact_decal.radius = util::UniformFloatRange(2.0f);
		weap()->flags.remove(Object::Object_Flags::Should_be_dead);
		process(check());
		ASSERT_EQ(decals::active_decals.size(), c.decals);
		if (c.decals > 0) {
			const decals::Decal& d = decals::active_decals[0];
			EXPECT_EQ(std::get<int>(d.definition_handle), 3);
			EXPECT_EQ(d.submodel, 0);
			EXPECT_FLOAT_EQ(d.scale.xyz.x, 2.0f);
		}
	}
	decals::active_decals.clear();
	decals::DecalDefinitions.clear();
	Weapon_info[0].impact_decal = decals::creation_info();
}

// Damage fading with life, then the friendly and self caps by skill level.
TEST_F(ShipWeaponTest, DamageFadesAndFriendlyFireIsCapped)
{
	struct Case {
		float self_cap, friendly_cap;
		bool self_hit, same_team;
		float expected;
	};
	const Case cases[] = {
	    {-1, -1, false, true, 60},   // no caps
	    {5, -1, true, true, 5},      // self cap
	    {-1, 7, true, true, 7},      // a self hit without self cap falls to the friendly cap
	    {5, 7, false, true, 7},      // friendly cap
	    {5, 7, false, false, 60},    // enemies are never capped
	};
	Weapon_info[0].damage = 100.0f;
	Weapon_info[0].atten_damage = 20.0f;
	Weapon_info[0].damage_time = 2.0f;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.expected);
		ship()->hull_strength = 100.0f;
		The_mission.profile.weapon_self_damage_cap[2] = c.self_cap;
		The_mission.profile.weapon_friendly_damage_cap[2] = c.friendly_cap;
		wp().lifeleft = 1.0f;
		wp().team = c.same_team ? Ships[ship()->instance].team : Ships[ship()->instance].team + 1;
		wp().target_num = ship_obj; // aimed at the ship, so friendly fire still lands
		weap()->parent = c.self_hit ? ship_obj : -1;
		ship_weapon_do_hit_stuff(ship(), weap(), &ship()->pos, &ship()->pos, -1, 0, &vmd_x_vector);
		EXPECT_FLOAT_EQ(ship()->hull_strength, 100.0f - c.expected);
	}
}

// A homing weapon that has flown past its target within the inner blast radius detonates,
// unless it is too young or the fixed-detonation setting is on.
TEST_F(ShipWeaponTest, ProximityDetonation)
{
	set_shield(0.0f);
	Weapon_info[0].wi_flags.set(Weapon::Info_Flags::Homing_heat);
	Weapon_info[0].shockwave.inner_rad = 30.0f;
	// Past the ship along +x, missing its hull.
	weap()->last_pos = vm_vec_new(-5, 20, 0);
	weap()->pos = vm_vec_new(5, 20, 0);
	wp().homing_object = ship();
	Missiontime = 0x10000;
	wp().creation_time = 0x10000 - 0x8000;
	EXPECT_FALSE(check().data.should_detonate);

	wp().creation_time = 0;
	const ship_weapon_check c = check();
	EXPECT_TRUE(c.data.should_detonate);
	EXPECT_TRUE(c.process);
	EXPECT_FALSE(c.no_hit);
	EXPECT_FALSE(c.data.mc.has_value());
	process(c);
	EXPECT_FLOAT_EQ(wp().lifeleft, 0.001f);
	EXPECT_TRUE(wp().weapon_flags[Weapon::Weapon_Flags::Begun_detonation]);
	EXPECT_FLOAT_EQ(ship()->hull_strength, 100.0f);

	Fixed_missile_detonation = true;
	EXPECT_FALSE(check().data.should_detonate);
	Fixed_missile_detonation = false;
	Missiontime = 0;
}

// Inside a big ship's radius a weapon no faster than the ship has no look-ahead horizon: the pair
// is checked this frame and again the next, never with an infinite or negative wait.
TEST_F(ShipWeaponTest, BigShipLookAheadWithASlowWeaponChecksEveryFrame)
{
	set_shield(0.0f);
	for (const float ship_speed : {5.0f, 50.0f}) {
		SCOPED_TRACE(ship_speed);
		ship()->phys_info.max_vel = vm_vec_new(0, 0, ship_speed);
		ship()->phys_info.speed = ship_speed;
		weap()->phys_info.max_vel = vm_vec_new(0, 0, 5.0f);
		weap()->phys_info.vel = vm_vec_new(0, 0, 0);
		// Near the hull but missing it this frame.
		weap()->last_pos = vm_vec_new(-5, 11, 0);
		weap()->pos = vm_vec_new(-4, 11, 0);
		obj_pair pair{ship(), weap(), 0};
		pair.next_check_time = 1;
		bool never = true;
		const ship_weapon_check c = check_inside_radius_for_big_ships(ship(), weap(), &pair, &never);
		EXPECT_TRUE(c.no_hit);
		EXPECT_FALSE(never);
		EXPECT_EQ(pair.next_check_time, 1);
	}
}

// Behind its warp portal a departing ship cannot be hit; in front of it, it can.
TEST_F(ShipWeaponTest, WarpPortalClipsHits)
{
	::ship& sh = Ships[ship()->instance];
	sh.flags.set(Ship::Ship_Flags::Depart_warp);
	auto plane = std::make_shared<FixedWarpPlane>();
	sh.warpout_effect = plane;
	plane->orient.vec.fvec = vm_vec_new(1, 0, 0);
	EXPECT_FALSE(check().data.mc.has_value());
	plane->orient.vec.fvec = vm_vec_new(-1, 0, 0);
	EXPECT_TRUE(check().data.mc.has_value());
}

// An arriving ship is never hit.
TEST_F(ShipWeaponTest, ArrivingShipIsNeverHit)
{
	Ships[ship()->instance].flags.set(Ship::Ship_Flags::Arriving_stage_1);
	const ship_weapon_check c = check();
	EXPECT_FALSE(c.process);
	EXPECT_TRUE(c.no_hit);
}

// Auto-spread shields: the hull grown by the spread is the shield, except near the firing point,
// where a bypassing class takes the shot on the hull.
TEST_F(ShipWeaponTest, AutoSpreadShields)
{
	set_shield(0.0f);
	Ship_info[0].flags.set(Ship::Info_Flags::Auto_spread_shields);
	Ship_info[0].auto_shield_spread = 3.0f;
	wp().start_pos = vm_vec_new(-40, 0, 0);
	const ship_weapon_check far = check();
	EXPECT_EQ(far.data.quadrant_num, 3);
	EXPECT_NEAR(far.data.mc->hit_point_world.xyz.x, -13.0f, 0.5f);

	// Fired from inside the minimum span: the first part of the path ignores the shield.
	wp().start_pos = vm_vec_new(-20, 0, 0);
	Ship_info[0].auto_shield_spread_min_span = 12.0f;
	Ship_info[0].auto_shield_spread_bypass = true;
	const ship_weapon_check near = check();
	EXPECT_EQ(near.data.quadrant_num, -1);
	EXPECT_NEAR(near.data.mc->hit_point_world.xyz.x, -10.0f, 1e-3f);
}

// Both hooks are asked first; an override suppresses the hit effects, and decides whose
// scripts still run.
TEST_F(ShipWeaponTest, CollisionHookOverrides)
{
	struct Case {
		bool weapon_override, ship_override;
		bool weapon_runs, ship_runs;
	};
	const Case cases[] = {
	    {false, false, true, true},
	    {true, false, true, false},
	    {false, true, false, true},
	    {true, true, true, false},
	};
	for (const Case& c : cases) {
		SCOPED_TRACE(testing::Message() << c.weapon_override << c.ship_override);
		lua.reset();
		int weapon_runs = 0, ship_runs = 0;
		const object* self = nullptr;
		lua.override_action(*scripting::hooks::OnWeaponCollision, [&] { return c.weapon_override; }, [&] {
			++weapon_runs;
			self = hookvar::object_of("Self");
		});
		lua.override_action(*scripting::hooks::OnShipCollision, [&] { return c.ship_override; }, [&] { ++ship_runs; });
		ship()->hull_strength = 100.0f;
		ship()->shield_quadrant.assign(4, 50.0f);
		process(check());
		EXPECT_EQ(weapon_runs, c.weapon_runs ? 1 : 0);
		EXPECT_EQ(ship_runs, c.ship_runs ? 1 : 0);
		if (c.weapon_runs) {
			EXPECT_EQ(self, ship());
		}
		const bool overridden = c.weapon_override || c.ship_override;
		EXPECT_FLOAT_EQ(ship()->hull_strength + shield_get_strength(ship()), overridden ? 300.0f : 290.0f);
	}
}

} // namespace object_test

namespace object_test {

// From warp-out stage 2 on, the player's ship is out of reach of weapons; before, it is hit.
TEST_F(ShipWeaponTest, PlayerLeavingByWarpIsNotHit)
{
	player pilot;
	player* const saved_player = Player;
	object* const saved_obj = Player_obj;
	Player = &pilot;
	Player_obj = ship();
	for (const auto& [mode, hit] : {std::pair{0, true}, {1, true}, {2, false}, {3, false}}) {
		pilot.control_mode = mode;
		obj_pair pair{ship(), weap(), 0};
		EXPECT_EQ(collide_ship_weapon_check(&pair).collision_data.has_value(), hit) << "control mode " << mode;
	}
	Player = saved_player;
	Player_obj = saved_obj;
}

// A big ship's look-ahead finishes a pair hit this frame; an auto-spread shield keeps the pair
// on the per-frame test, whose hit leaves it to be tested again.
TEST_F(ShipWeaponTest, BigShipLookAheadSkipsAutoSpreadShields)
{
	Ship_info[0].flags.set(Ship::Info_Flags::Cruiser);
	weap()->phys_info.flags |= PHYS_CONST_VEL;
	for (const bool auto_spread : {false, true}) {
		Ship_info[0].flags.set(Ship::Info_Flags::Auto_spread_shields, auto_spread);
		obj_pair pair{ship(), weap(), 0};
		const collision_result r = collide_ship_weapon_check(&pair);
		EXPECT_TRUE(r.collision_data.has_value()) << auto_spread;
		EXPECT_EQ(r.never_recheck, !auto_spread) << auto_spread;
	}
	Ship_info[0].flags.remove(Ship::Info_Flags::Cruiser);
	Ship_info[0].flags.remove(Ship::Info_Flags::Auto_spread_shields);
}

// A hit lights the struck shield quadrant, flashes the ship's wingman entry and pushes the ship
// at the hit point; a client leaves the push of a primary to the server.
TEST_F(ShipWeaponTest, HitFlashesGaugesAndPushesTheShip)
{
	Ships[ship()->instance].wing_status_wing_index = 1;
	Ships[ship()->instance].wing_status_wing_pos = 2;
	Weapon_info[0].mass = 5.0f;
	const int saved_mode = Game_mode;
	ai_info pilot_ai;
	ai_info* const saved_ai = Player_ai;
	Player_ai = &pilot_ai;
	Player_ai->target_objnum = OBJ_INDEX(ship());
	for (const bool client : {false, true}) {
		Game_mode = client ? GM_MULTIPLAYER : saved_mode;
		hud_shield_hit_reset(ship(), 0);
		ship()->phys_info.vel = vmd_zero_vector;
		weap()->flags.remove(Object::Object_Flags::Should_be_dead);
		hud_wingman_status_init_flash();
		ASSERT_FALSE(hud_wingman_status_maybe_flash(1, 2));
		const ship_weapon_check c = check();
		process(c);
		ASSERT_GE(c.data.quadrant_num, 0);
		// The target's shield gauge blinks the struck quadrant (0 and 1 swap on the display).
		const int shown = c.data.quadrant_num < 2 ? 1 - c.data.quadrant_num : c.data.quadrant_num;
		EXPECT_FALSE(timestamp_elapsed(
			Shield_hit_data[SHIELD_GAUGE_TARGET].shield_hit_timers[static_cast<size_t>(shown)]));
		EXPECT_TRUE(hud_wingman_status_maybe_flash(1, 2));
		if (client) {
			EXPECT_EQ(ship()->phys_info.vel, vmd_zero_vector);
		} else {
			EXPECT_GT(ship()->phys_info.vel.xyz.x, 0.0f);
		}
	}
	Game_mode = saved_mode;
	Player_ai = saved_ai;
	Weapon_info[0].mass = 0.0f;
	Ships[ship()->instance].wing_status_wing_index = -1;
	Ships[ship()->instance].wing_status_wing_pos = -1;
}

} // namespace object_test
