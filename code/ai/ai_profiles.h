#pragma once

// AI profiles: the per-mission bundle of difficulty values and behaviour switches, read from the
// built-in table, "ai_profiles.tbl" (or "mission_profiles.tbl") and their modular tables.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"

namespace AI {
enum class Profile_Flags {
#define AI_PROFILE_FLAG(name, key, major, minor, build, builtin_no) name,
#include "ai/ai_profile_flags.def"
#undef AI_PROFILE_FLAG
	NUM_VALUES
};
} // namespace AI

#define NUM_SKILL_LEVELS 5

#define AI_PATH_MODE_NORMAL 0
#define AI_PATH_MODE_ALT1 1
#define AI_PATH_MODE_ALT2 2
#define AI_RANGE_AWARE_SEC_SEL_MODE_RETAIL 0
#define AI_RANGE_AWARE_SEC_SEL_MODE_AWARE 1

struct ai_profile_t {
	char profile_name[NAME_LENGTH] = {};
	flagset<AI::Profile_Flags> flags;

	int max_incoming_asteroids[NUM_SKILL_LEVELS] = {};
	int max_allowed_player_homers[NUM_SKILL_LEVELS] = {};
	int max_attackers[NUM_SKILL_LEVELS] = {};
	fix predict_position_delay[NUM_SKILL_LEVELS] = {};
	float in_range_time[NUM_SKILL_LEVELS] = {};
	float shield_manage_delay[NUM_SKILL_LEVELS] = {};
	float link_energy_levels_always[NUM_SKILL_LEVELS] = {};
	float link_energy_levels_maybe[NUM_SKILL_LEVELS] = {};
	float link_ammo_levels_always[NUM_SKILL_LEVELS] = {};
	float link_ammo_levels_maybe[NUM_SKILL_LEVELS] = {};
	float primary_ammo_burst_mult[NUM_SKILL_LEVELS] = {};
	float cmeasure_life_scale[NUM_SKILL_LEVELS] = {};
	float cmeasure_fire_chance[NUM_SKILL_LEVELS] = {};
	float weapon_energy_scale[NUM_SKILL_LEVELS] = {};
	float shield_energy_scale[NUM_SKILL_LEVELS] = {};
	float afterburner_recharge_scale[NUM_SKILL_LEVELS] = {};
	float player_damage_scale[NUM_SKILL_LEVELS] = {};
	float player_damage_inflicted_scale[NUM_SKILL_LEVELS] = {};
	float subsys_damage_scale[NUM_SKILL_LEVELS] = {};
	float beam_friendly_damage_cap[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
	// Highest damage of one weapon hit on a ship of its own team, by skill level; negative: no cap.
	float weapon_friendly_damage_cap[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
	// The same for a ship hit by its own weapon.
	float weapon_self_damage_cap[NUM_SKILL_LEVELS] = {-1.0f, -1.0f, -1.0f, -1.0f, -1.0f};
	float turn_time_scale[NUM_SKILL_LEVELS] = {};
	float glide_attack_percent[NUM_SKILL_LEVELS] = {};
	float circle_strafe_percent[NUM_SKILL_LEVELS] = {};
	float glide_strafe_percent[NUM_SKILL_LEVELS] = {};
	float random_sidethrust_percent[NUM_SKILL_LEVELS] = {};
	float stalemate_time_thresh[NUM_SKILL_LEVELS] = {};
	float stalemate_dist_thresh[NUM_SKILL_LEVELS] = {};
	float max_aim_update_delay[NUM_SKILL_LEVELS] = {};
	float turret_max_aim_update_delay[NUM_SKILL_LEVELS] = {};
	// A profile not read from a table fires at the tabled rates; reset() clears these as well.
	float ship_fire_delay_scale_hostile[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float ship_fire_delay_scale_friendly[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float ship_fire_secondary_delay_scale_hostile[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	float ship_fire_secondary_delay_scale_friendly[NUM_SKILL_LEVELS] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
	int max_turret_ownage_target[NUM_SKILL_LEVELS] = {};
	int max_turret_ownage_player[NUM_SKILL_LEVELS] = {};
	float kill_percentage_scale[NUM_SKILL_LEVELS] = {};
	float assist_percentage_scale[NUM_SKILL_LEVELS] = {};
	float assist_award_percentage_scale[NUM_SKILL_LEVELS] = {};
	int repair_penalty[NUM_SKILL_LEVELS] = {};
	// Seconds after launch before a bomb can be shot down, by skill level.
	float delay_bomb_arm_timer[NUM_SKILL_LEVELS] = {};
	int chance_to_use_missiles_on_plr[NUM_SKILL_LEVELS] = {};
	// Radians.
	float player_autoaim_fov[NUM_SKILL_LEVELS] = {};
	// Indexed by the model detail level of the options menu, not by skill level.
	float detail_distance_mult[NUM_SKILL_LEVELS] = {};

	int max_allies_rearming_threshold = 2;
	float los_min_detection_radius = 10.0f;
	int ai_path_mode = AI_PATH_MODE_NORMAL;
	int subsystem_path_radii = 0;
	float bay_arrive_speed_mult = 1.0f;
	float bay_depart_speed_mult = 1.0f;
	float second_order_lead_predict_factor = 0.0f;
	int ai_range_aware_secondary_select_mode = AI_RANGE_AWARE_SEC_SEL_MODE_RETAIL;
	float turret_target_recheck_time = 2000.0f;
	// Scales the rotation collisions give the player's ship.
	float rot_fac_multiplier_ply_collisions = 1.0f;
	float better_collision_avoid_aggression_combat = 3.5f;
	float better_collision_avoid_aggression_guard = 3.5f;
	float standard_strafe_when_below_speed = 3.0f;
	float strafe_retreat_box_dist = 300.0f;
	float strafe_max_unhit_time = 20.0f;
	float strafe_retreat_collide_time = 2.0f;
	float strafe_retreat_collide_distance = 100.0f;
	float guard_big_orbit_above_target_radius = 500.0f;
	float guard_big_orbit_max_speed_percent = 1.0f;
	float attack_any_idle_circle_distance = 100.0f;
	int default_form_on_wing_priority = 99;

	// The table defaults, with the flags the installed mod's declared version turns on.
	void reset();
};

extern TQX_vector<ai_profile_t> Ai_profiles;
extern int Default_ai_profile;
extern char Default_profile_name[NAME_LENGTH];

// Words of "$ai path mode:" and "$AI secondary range awareness:".
extern const char* const AI_path_types[3];
extern const char* const AI_secondary_range_aware_select_modes[2];
int ai_path_type_match(const char* p);
int ai_secondary_range_select_mode_match(const char* p);

// Start-up: the built-in table, then "ai_profiles.tbl" or "mission_profiles.tbl", then the
// "*-aip.tbm" and "*-msp.tbm" modular tables.
void ai_profiles_init();
// Reads one profile table; null reads the built-in one.
void parse_ai_profiles_tbl(const char* filename);
// Index of the profile named name (any case), else -1.
int ai_profile_lookup(const char* name);

// The table key of a flag, and the flag a key names (any case); false when unknown.
const char* ai_profile_flag_key(AI::Profile_Flags flag);
bool ai_profile_flag_lookup(const char* key, AI::Profile_Flags* flag);

// The built-in table text, generated at build time.
extern const char* const Ai_profiles_builtin_text;
