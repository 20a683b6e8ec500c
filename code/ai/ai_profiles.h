#pragma once

// Least version of the AI profiles: the profile flags the object layer tests. The AI subsystem
// fills in the table and the remaining flags in place.

#include "globalincs/flagset.h"

namespace AI {
enum class Profile_Flags {
	Smart_shield_management,
	Glide_decay_requires_thrust,
	Dont_limit_change_in_speed_due_to_physics_whack,
	Fixed_ship_weapon_collision,
	Fix_AI_shield_management_bug,
	Aspect_invulnerability_fix,
	No_shield_damage_from_ship_collisions,
	Debris_respects_big_damage,
	No_warp_camera, // the player's warp-out keeps the current view
	Carry_shield_difficulty_scaling_bug,
	Disable_weapon_damage_scaling,
	Player_weapon_scale_fix,
	Use_additive_weapon_velocity,
	Include_beams_in_stat_calcs,
	Shockwaves_damage_small_ship_subsystems,
	Fix_shockwave_expire_before_do_damage,
	Vantor_1_missile_behavior,
	Aspect_lock_countermeasure,
	Fix_ignore_if_dead_flag,
	Fix_heat_seeker_stealth_bug,
	NUM_VALUES
};
} // namespace AI

#define NUM_SKILL_LEVELS 5

struct ai_profile_t {
	flagset<AI::Profile_Flags> flags;
	// Highest damage of one weapon hit on a ship of its own team, by skill level; negative: no cap.
	float weapon_friendly_damage_cap[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
	// The same for a ship hit by its own weapon.
	float weapon_self_damage_cap[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
	// Seconds after launch before a bomb can be shot down, by skill level.
	float delay_bomb_arm_timer[NUM_SKILL_LEVELS] = {};
	// Damage weapons deal to player ships, damage the player's weapons deal, and subsystem damage on
	// the player's ship, by skill level.
	float player_damage_scale[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float player_damage_inflicted_scale[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float subsys_damage_scale[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	// Life of the player's countermeasures, by skill level.
	float cmeasure_life_scale[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	// Scales the rotation collisions give the player's ship.
	float rot_fac_multiplier_ply_collisions = 1.0f;
};

void ai_profiles_init();
