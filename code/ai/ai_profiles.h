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
	// Scales the rotation collisions give the player's ship.
	float rot_fac_multiplier_ply_collisions = 1.0f;
};

void ai_profiles_init();
