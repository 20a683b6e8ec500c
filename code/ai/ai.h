#pragma once

// The AI of every ship: its record in the pool of 500, the AI classes and skill levels, the
// per-frame driver with its modes, steering and aim, targets, threats and orders.

#include "ai/ai_profiles.h"
#include "ai/aigoals.h"
#include "math/vecmat.h"
#include "physics/physics.h"

namespace Weapon {
enum class Info_Flags;
}

class object;
class ship;
class ship_subsys;
class ship_info;

#define MAX_AI_INFO 500

// ---- Modes --------------------------------------------------------------------------------------

#define AIM_CHASE 0
#define AIM_EVADE 1
#define AIM_GET_BEHIND 2
#define AIM_STAY_NEAR 3
#define AIM_STILL 4
#define AIM_GUARD 5
#define AIM_AVOID 6
#define AIM_WAYPOINTS 7
#define AIM_DOCK 8
#define AIM_NONE 9
#define AIM_BIGSHIP 10
#define AIM_PATH 11
#define AIM_BE_REARMED 12
#define AIM_SAFETY 13
#define AIM_EVADE_WEAPON 14
#define AIM_STRAFE 15
#define AIM_PLAY_DEAD 16
#define AIM_BAY_EMERGE 17
#define AIM_BAY_DEPART 18
#define AIM_SENTRYGUN 19
#define AIM_WARP_OUT 20
#define AIM_FLY_TO_SHIP 21
#define AIM_LUA 22
#define MAX_AI_BEHAVIORS 23

// Chase submodes.
#define SM_CONTINUOUS_TURN 1
#define SM_ATTACK 2
#define SM_EVADE_SQUIGGLE 3
#define SM_EVADE_BRAKE 4
#define SM_EVADE 5
#define SM_SUPER_ATTACK 6
#define SM_AVOID 7
#define SM_GET_BEHIND 8
#define SM_GET_AWAY 9
#define SM_EVADE_WEAPON 10
#define SM_FLY_AWAY 11
#define SM_ATTACK_FOREVER 12
#define SM_STEALTH_FIND 13
#define SM_STEALTH_SWEEP 14
#define SM_BIG_APPROACH 15
#define SM_BIG_CIRCLE 16
#define SM_BIG_PARALLEL 17
#define SM_GLIDE_ATTACK 18
#define SM_CIRCLE_STRAFE 19

// Guard submodes.
#define SM_GUARD_ORBIT 101
#define SM_GUARD_ATTACK 102
#define SM_GUARD_START 104

// Strafe submodes.
#define AIS_STRAFE_ATTACK 201
#define AIS_STRAFE_AVOID 202
#define AIS_STRAFE_RETREAT1 203
#define AIS_STRAFE_RETREAT2 204
#define AIS_STRAFE_POSITION 205
#define AIS_STRAFE_GLIDE_ATTACK 206

// Warp-out stages.
#define AIS_WARP_1 300
#define AIS_WARP_2 301
#define AIS_WARP_3 302
#define AIS_WARP_4 303
#define AIS_WARP_5 304

// Docking stages; AIS_DOCK_0 and AIS_UNDOCK_0, which goals start in, are in aigoals.h.
#define AIS_DOCK_1 21
#define AIS_DOCK_2 22
#define AIS_DOCK_3 23
#define AIS_DOCK_4 24
#define AIS_DOCK_5 25
#define AIS_UNDOCK_1 31
#define AIS_UNDOCK_2 32
#define AIS_UNDOCK_3 33
#define AIS_UNDOCK_4 34

#define UNUSED_OBJNUM (-10000)
#define MAX_IGNORE_NEW_OBJECTS 7

// Display texts of the AI modes and of the chase and strafe submodes, by number.
extern const char* Mode_text[];
extern const int Num_mode_text;
extern const char* Submode_text[];
extern const int Num_submode_text;
extern const char* Strafe_submode_text[];
// The display name of a strafe submode; the glide attack and unknown values have names too.
const char* strafe_submode_name(int submode);

namespace AI {
enum class AI_Flags {
	Formation_wing,
	Awaiting_repair,
	Being_repaired,
	Repairing,
	Seek_lock,
	Formation_object,
	Temporary_ignore,
	Use_exit_path,
	Use_static_path,
	Target_collision,
	Unload_secondaries,
	On_subsys_path,
	Avoid_shockwave_ship,
	Avoid_shockwave_weapon,
	Avoid_shockwave_started,
	Attack_slowly,
	Repair_obstructed,
	Kamikaze,
	No_dynamic,
	Avoiding_small_ship,
	Avoiding_big_ship,
	Big_ship_collide_recover_1,
	Big_ship_collide_recover_2,
	Stealth_pursuit,
	Unload_primaries,
	Trying_unsuccessfully_to_warp,
	Free_afterburner_use,
	Waypoints_no_formation,
	NUM_VALUES
};

enum class Maneuver_Override_Flags {
	Full_rot,
	Roll,
	Pitch,
	Heading,
	Full_lat,
	Up,
	Sideways,
	Forward,
	Dont_bank_when_turning,
	Dont_clamp_max_velocity,
	Instantaneous_acceleration,
	Lateral_never_expire,
	Rotational_never_expire,
	Dont_override_old_maneuvers,
	NUM_VALUES
};
} // namespace AI

// AI flags that mission formulas may set by name.
struct ai_flag_name {
	AI::AI_Flags flag;
	const char* name;
	const char* description;
};
extern const ai_flag_name Ai_flag_names[];
extern const size_t Num_ai_flag_names;

// A volley of missile locks being fired.
struct ai_missile_lock {
	int objnum = -1;
	ship_subsys* subsys = nullptr;
};

// ---- The AI record ------------------------------------------------------------------------------

struct ai_info {
	flagset<AI::AI_Flags> ai_flags;
	// The ship the record flies, -1 while the slot is free.
	int shipnum = -1;
	int mode = AIM_NONE;
	int previous_mode = AIM_NONE;
	int mode_time = -1;
	int target_objnum = -1;
	int target_signature = -1;
	int previous_target_objnum = -1;
	int stealth_last_cheat_visible_stamp = 0;
	int stealth_last_visible_stamp = 0;
	float stealth_sweep_box_size = 0.0f;
	vec3d stealth_last_pos = vmd_zero_vector;
	vec3d stealth_velocity = vmd_zero_vector;
	float previous_dot_to_enemy = 0.0f;
	float target_time = 0.0f;
	int enemy_wing = -1;
	int attacker_objnum = -1;
	int goal_objnum = -1;
	int goal_signature = -1;
	int guard_objnum = -1;
	int guard_signature = -1;
	int guard_wingnum = -1;
	int ignore_objnum = UNUSED_OBJNUM;
	int ignore_signature = -1;
	int ignore_new_objnums[MAX_IGNORE_NEW_OBJECTS] = {UNUSED_OBJNUM, UNUSED_OBJNUM, UNUSED_OBJNUM, UNUSED_OBJNUM,
	                                                  UNUSED_OBJNUM, UNUSED_OBJNUM, UNUSED_OBJNUM};
	int ignore_new_signatures[MAX_IGNORE_NEW_OBJECTS] = {-1, -1, -1, -1, -1, -1, -1};
	int ai_class = 0;
	int wp_list_index = -1;
	int wp_index = 2147483647;
	int wp_flags = 0;
	int waypoint_speed_cap = -1;
	int path_start = -1;
	int path_cur = -1;
	int path_length = 0;
	int path_dir = 1;
	int path_flags = 0;
	int path_objnum = -1;
	int path_goal_obj_hash = 0;
	fix path_next_create_time = 0;
	vec3d path_create_pos = vmd_zero_vector;
	matrix path_create_orient = vmd_identity_matrix;
	int mp_index = -1;
	int mp_randomized_vert = -1;
	fix path_next_check_time = 0;
	int path_goal_dist = -1;
	int path_subsystem_next_check = 1;
	vec3d path_depart_rvec = vmd_zero_vector;
	int submode = 0;
	int previous_submode = 0;
	float best_dot_to_enemy = -1.0f;
	float best_dot_from_enemy = -1.0f;
	fix best_dot_to_time = 0;
	fix best_dot_from_time = 0;
	fix submode_start_time = 0;
	int submode_parm0 = 0;
	int submode_parm1 = 0;
	float submode_float0 = 0.0f;
	fix next_predict_pos_time = 0;
	int next_dynamic_path_check_time = 0;
	vec3d last_dynamic_path_goal = vmd_zero_vector;
	fix next_aim_pos_time = 0;
	vec3d last_aim_enemy_pos = vmd_zero_vector;
	vec3d last_aim_enemy_vel = vmd_zero_vector;
	ai_goal goals[MAX_AI_GOALS];
	int active_goal = AI_ACTIVE_GOAL_NONE;
	int goal_check_time = 0;
	vec3d last_predicted_enemy_pos = vmd_zero_vector;
	float time_enemy_in_range = 0.0f;
	float time_enemy_near = 0.0f;
	fix last_attack_time = 0;
	fix last_hit_time = 0;
	int danger_shield_quadrant = 0;
	fix last_hit_target_time = 0;
	int hitter_objnum = -1;
	int hitter_signature = -1;
	fix resume_goal_time = -1;
	float prev_accel = 0.0f;
	float prev_dot_to_goal = 0.0f;
	vec3d goal_point = vmd_zero_vector;
	vec3d prev_goal_point = vmd_zero_vector;

	// Skill values at the current skill level, from the AI class or the mission's profile.
	float ai_accuracy = 0.0f;
	float ai_evasion = 0.0f;
	float ai_courage = 0.0f;
	float ai_patience = 0.0f;
	int ai_aburn_use_factor = 0;
	float ai_shockwave_evade_chance = 0.0f;
	float ai_get_away_chance = 0.0f;
	float ai_secondary_range_mult = 0.0f;
	bool ai_class_autoscale = false;
	float ai_cmeasure_fire_chance = 0.0f;
	float ai_in_range_time = 0.0f;
	float ai_link_ammo_levels_maybe = 0.0f;
	float ai_link_ammo_levels_always = 0.0f;
	float ai_primary_ammo_burst_mult = 0.0f;
	float ai_link_energy_levels_maybe = 0.0f;
	float ai_link_energy_levels_always = 0.0f;
	fix ai_predict_position_delay = 0;
	float ai_shield_manage_delay = 0.0f;
	float ai_ship_fire_delay_scale_friendly = 1.0f;
	float ai_ship_fire_delay_scale_hostile = 1.0f;
	float ai_ship_fire_secondary_delay_scale_friendly = 1.0f;
	float ai_ship_fire_secondary_delay_scale_hostile = 1.0f;
	float ai_turn_time_scale = 1.0f;
	float ai_glide_attack_percent = 0.0f;
	float ai_circle_strafe_percent = 0.0f;
	float ai_glide_strafe_percent = 0.0f;
	float ai_random_sidethrust_percent = 0.0f;
	float ai_stalemate_time_thresh = 0.0f;
	float ai_stalemate_dist_thresh = 0.0f;
	int ai_chance_to_use_missiles_on_plr = 0;
	float ai_max_aim_update_delay = 0.0f;
	float ai_turret_max_aim_update_delay = 0.0f;

	flagset<AI::Profile_Flags> ai_profile_flags;
	ship_subsys* targeted_subsys = nullptr;
	ship_subsys* last_subsys_target = nullptr;
	int targeted_subsys_parent = -1;
	float aspect_locked_time = 0.0f;
	int support_ship_objnum = -1;
	int support_ship_signature = -1;
	// The weapon that will reach the ship soonest.
	int danger_weapon_objnum = -1;
	int danger_weapon_signature = -1;
	vec3d guard_vec = vmd_zero_vector;
	int nearest_locked_object = -1;
	float nearest_locked_distance = 99999.0f;
	float current_target_distance = 0.0f;
	int current_target_is_locked = 0;
	int current_target_dist_trend = 0;
	int current_target_speed_trend = 0;
	float last_dist = 0.0f;
	float last_speed = 0.0f;
	int last_secondary_index = -1;
	int last_target = -1;
	int rearm_first_missile = 1;
	int rearm_first_ballistic_primary = 1;
	int rearm_release_delay = 0;
	fix afterburner_stop_time = 0;
	int last_objsig_hit = -1;
	int ignore_expire_timestamp = 1;
	int warp_out_timestamp = 0;
	int next_rearm_request_timestamp = 1;
	int primary_select_timestamp = 1;
	int secondary_select_timestamp = 1;
	int scan_for_enemy_timestamp = 1;
	int choose_enemy_timestamp = 1;
	int force_warp_time = 0;
	int shockwave_object = -1;
	int shield_manage_timestamp = 1;
	int self_destruct_timestamp = -1;
	int ok_to_target_timestamp = 1;
	int kamikaze_damage = 0;
	vec3d big_attack_point = vmd_zero_vector;
	vec3d big_attack_surface_normal = vmd_zero_vector;
	int pick_big_attack_point_timestamp = 1;
	int avoid_ship_num = -1;
	vec3d avoid_goal_point = vmd_zero_vector;
	fix avoid_check_timestamp = 1;
	vec3d big_collision_normal = vmd_zero_vector;
	vec3d big_recover_1_direction = vmd_zero_vector;
	vec3d big_recover_2_pos = vmd_zero_vector;
	int big_recover_timestamp = 0;
	int abort_rearm_timestamp = -1;
	int artillery_objnum = -1;
	int artillery_sig = -1;
	float artillery_lock_time = 0.0f;
	vec3d artillery_lock_pos = vmd_zero_vector;
	float lethality = 0.0f;
	flagset<AI::Maneuver_Override_Flags> ai_override_flags;
	control_info ai_override_ci;
	int ai_override_lat_timestamp = 0;
	int ai_override_rot_timestamp = 0;
	int form_obj_slotnum = -1;
	int multilock_check_timestamp = 1;
	TQX_vector<ai_missile_lock> ai_missile_locks_firing;
	ai_lua_parameters lua_ai_target;
};

extern ai_info Ai_info[MAX_AI_INFO];
// The local player's AI record; null outside a mission.
extern ai_info* Player_ai;

// The lowest free slot, owned by shipnum from now on; a full pool is fatal.
int ai_get_slot(int shipnum);
void ai_free_slot(int ai_index);
// The pooled copy of name (any case matches); index receives its place in the pool.
const char* ai_get_goal_target_name(const char* name, int* index);

// ---- AI classes and skill levels ----------------------------------------------------------------

#define AI_CLASS_UNSET_FLOAT 1.17549435e-38f
#define AI_CLASS_UNSET_INT (-2147483647 - 1)

struct ai_class {
	char name[NAME_LENGTH] = {};
	float ai_accuracy[NUM_SKILL_LEVELS] = {};
	float ai_evasion[NUM_SKILL_LEVELS] = {};
	float ai_courage[NUM_SKILL_LEVELS] = {};
	float ai_patience[NUM_SKILL_LEVELS] = {};
	float ai_cmeasure_fire_chance[NUM_SKILL_LEVELS] = {};
	float ai_in_range_time[NUM_SKILL_LEVELS] = {};
	float ai_link_ammo_levels_maybe[NUM_SKILL_LEVELS] = {};
	float ai_link_ammo_levels_always[NUM_SKILL_LEVELS] = {};
	float ai_primary_ammo_burst_mult[NUM_SKILL_LEVELS] = {};
	float ai_link_energy_levels_maybe[NUM_SKILL_LEVELS] = {};
	float ai_link_energy_levels_always[NUM_SKILL_LEVELS] = {};
	fix ai_predict_position_delay[NUM_SKILL_LEVELS] = {};
	float ai_shield_manage_delay[NUM_SKILL_LEVELS] = {};
	float ai_ship_fire_delay_scale_friendly[NUM_SKILL_LEVELS] = {};
	float ai_ship_fire_delay_scale_hostile[NUM_SKILL_LEVELS] = {};
	float ai_ship_fire_secondary_delay_scale_friendly[NUM_SKILL_LEVELS] = {};
	float ai_ship_fire_secondary_delay_scale_hostile[NUM_SKILL_LEVELS] = {};
	float ai_turn_time_scale[NUM_SKILL_LEVELS] = {};
	float ai_glide_attack_percent[NUM_SKILL_LEVELS] = {};
	float ai_circle_strafe_percent[NUM_SKILL_LEVELS] = {};
	float ai_glide_strafe_percent[NUM_SKILL_LEVELS] = {};
	float ai_random_sidethrust_percent[NUM_SKILL_LEVELS] = {};
	float ai_stalemate_time_thresh[NUM_SKILL_LEVELS] = {};
	float ai_stalemate_dist_thresh[NUM_SKILL_LEVELS] = {};
	int ai_chance_to_use_missiles_on_plr[NUM_SKILL_LEVELS] = {};
	float ai_max_aim_update_delay[NUM_SKILL_LEVELS] = {};
	float ai_turret_max_aim_update_delay[NUM_SKILL_LEVELS] = {};
	flagset<AI::Profile_Flags> ai_profile_flags;
	flagset<AI::Profile_Flags> ai_profile_flags_set;
	int ai_aburn_use_factor[NUM_SKILL_LEVELS] = {};
	float ai_shockwave_evade_chance[NUM_SKILL_LEVELS] = {};
	float ai_get_away_chance[NUM_SKILL_LEVELS] = {};
	float ai_secondary_range_mult[NUM_SKILL_LEVELS] = {};
	bool ai_class_autoscale = true;
};

extern TQX_vector<ai_class> Ai_classes;
extern int Num_ai_classes;
// AI class names in table order; a class's index is its AI class.
extern TQX_vector<TQX_string> Ai_class_names;

// Start-up: loads the class table once, then reseeds the semi-random table and resets the level.
void ai_init();
// Mission start: every slot free, goal signatures from 0, the rearm timers and fire lists reset.
void ai_level_init();
void parse_aitbl(const char* filename);
ai_class* get_ai_class_pointer(const char* name);
// The autoscale position of a class: how many autoscaled classes come before it.
int ai_get_autoscale_index(int absolute_index);
int ai_maybe_autoscale(int absolute_index);

// The name of a skill level, Very Easy to Insane; translated when translate is set.
const char* Skill_level_names(int level, int translate = 1);

// ---- Set-up of a ship ---------------------------------------------------------------------------

void ai_object_init(object* obj, int ai_index);
void init_ai_object(int objnum);
void init_aip_from_class_and_profile(ai_info* aip, const ai_class* aicp, const ai_profile_t* profile);
void init_ai_system();
void ai_reset_order_state(ai_info* aip);

// ---- The driver ---------------------------------------------------------------------------------

// The control record the handler of the ship being processed fills, that ship and its enemy.
extern control_info AI_ci;
extern object* Pl_objp;
extern object* En_objp;
extern float AI_frametime;
extern int AI_FrameCount;

// Formation scales of the debug console.
extern float Wing_scale;
extern float Wing_y_scale;

void ai_process(object* obj, int ai_index, float frametime);
void ai_frame(int objnum);
void ai_execute_behavior(ai_info* aip);
int ai_need_new_target(const object* pl_objp, int target_objnum);
void ai_preprocess_ignore_objnum(ai_info* aip);
void validate_mode_submode(const ai_info* aip);
void ai_sentrygun();

// ---- Steering and aim ---------------------------------------------------------------------------

#define TURN_NO_SKILL_SCALE (1 << 0)
#define TURN_FORCED (1 << 1)
#define TURN_NO_BANK (1 << 2)
#define TURN_SLOW_BANK (1 << 3)
#define TURN_SET_BANK (1 << 4)

// Turns a ship or homing weapon one frame towards dest within its turn-rate and acceleration
// limits; with rvec the whole goal orientation is asked for.
void ai_turn_towards_vector(const vec3d* dest, object* objp, const vec3d* slide_vec, const vec3d* rel_pos,
                            float bank_override, int flags, const vec3d* rvec = nullptr,
                            const vec3d* turnrate_mod = nullptr);
vec3d ai_get_acc_limit(vec3d* vel_limit, const object* objp);
void ai_compensate_for_retail_turning(vec3d* vel_limit, vec3d* acc_limit, float rotdamp, bool is_weapon);
void turn_towards_point(object* objp, const vec3d* point, const vec3d* slide_vec, float bank_override,
                        const matrix* target_orient = nullptr, int flags = 0);
void turn_away_from_point(object* objp, const vec3d* point, float bank_override);
float turn_towards_tangent(object* objp, const vec3d* point, float radius);
void get_tangent_point(vec3d* goal_point, const object* objp, const vec3d* point, float radius);
void accelerate_ship(ai_info* aip, float accel);
void change_acceleration(ai_info* aip, float delta_accel);
void set_accel_for_target_speed(object* objp, float tspeed);
void adjust_accel_for_docking(ai_info* aip);
bool ai_willing_to_afterburn_hard(const ai_info* aip);
void ai_afterburn_hard(object* objp, ai_info* aip);

// Seconds until a shot at weapon_speed from attackpos meets the target; 0 when it never does.
float compute_collision_time(const vec3d* targpos, const vec3d* targvel, const vec3d* attackpos, float weapon_speed);
// The attacker's position and the enemy position the AI believes in, refreshed at its predict rate.
void ai_set_positions(const object* pl_objp, const object* en_objp, ai_info* aip, vec3d* player_pos,
                      vec3d* enemy_pos);
// Keeps the aim position and velocity of En_objp current.
void ai_update_aim(ai_info* aip);

// ---- Targets, threats and orders ----------------------------------------------------------------

// A team's permission to fire a number of one secondary at a named ship.
struct huge_fire_info {
	int team = -1;
	int weapon_index = -1;
	int max_fire_count = 0;
	int ship_registry_index = -1;
};
// A preferred primary weapon of a ship, wing or team against another.
struct primary_fire_info {
	object_ship_wing_point_team subject;
	object_ship_wing_point_team target;
	int weapon_index = -1;
};
extern TQX_vector<huge_fire_info> Ai_huge_fire_info;
extern TQX_vector<primary_fire_info> Preferred_primary_info;

// Sets the AI's target unless an order holds the current one; returns the target after the call.
int set_target_objnum(ai_info* aip, int objnum);
ship_subsys* set_targeted_subsys(ai_info* aip, ship_subsys* new_subsys, int parent_objnum);
bool object_is_targetable(const object* target, const ship* viewer);
int num_enemies_attacking(int objnum);
int num_turrets_attacking(const object* turret_parent, int target_objnum);
int find_ignore_new_object_index(ai_info* aip, int objnum);
int is_ignore_object(ai_info* aip, int objnum, int just_the_original = 0);
bool ai_targets_for_pursuit(const ai_info* aip);
// The pursuit rule of ship types: true when the attacker's type does not pursue the target's.
bool ai_declines_pursuit(const object* attacker_objp, const object* target_objp);
int get_nearest_objnum(int objnum, int enemy_team_mask, int enemy_wing, float range, int max_attackers,
                       bool for_pursuit, int ship_info_index = -1, int class_type = -1);
int find_nearby_threat(int objnum, int enemy_team_mask, float range, int* count);
// Milliseconds until the next enemy choice at the current skill level.
int get_enemy_timestamp();
int find_enemy(int objnum, float range, int max_attackers, bool for_pursuit = false, int ship_info_index = -1,
               int class_type = -1);
void ai_good_secondary_time(int team, int weapon_index, int max_fire_count, const char* shipname);
int is_preferred_weapon(int weapon_num, const object* firer_objp, const object* target_objp);
void ai_init_secondary_info();

bool is_object_stealth_ship(const object* objp);
void init_ai_stealth_info(ai_info* aip, const object* stealth_objp);
float get_skill_stealth_dist_scaler();
float get_skill_stealth_dot_scaler();
// 2: seen by the sensors of the viewer's side; 1: within the skill-scaled distance and view cone;
// 0: unseen.
int ai_is_stealth_visible(const object* viewer_objp, const object* stealth_objp);
// A lost stealth target's last known position and velocity, refreshed from the target.
void update_ai_stealth_info_with_error(ai_info* aip);
float compute_dots(const object* objp, const object* other_objp, float* to_dot, float* from_dot);
void ai_update_danger_weapon(int attacked_objnum, int weapon_objnum);

void force_avoid_player_check(object* objp, ai_info* aip);
void ai_attack_object(object* attacker, object* attacked, int ship_info_index = -1, int class_type = -1);
void ai_attack_wing(object* attacker, int wingnum);
void ai_evade_object(object* evader, object* evaded);
int compact_ignore_new_objects(ai_info* aip, int force);
void ai_ignore_object(object* ignorer, object* ignored, int ignore_new);
void get_behind_ship(ai_info* aip);
float ai_guard_threshold(const object* guarded_objp, float threshold, const ship* guarder_ship);

// Holds a docked child on its parent's dock point.
void call_doa(object* objp, object* parent_objp);

// ---- Dock approach and alignment ---------------------------------------------------------------

#define DOA_APPROACH 1
#define DOA_DOCK 2
#define DOA_UNDOCK_1 3
#define DOA_UNDOCK_2 4
#define DOA_UNDOCK_3 5
#define DOA_DOCK_STAY 6
// What the dock approach returns when it measured no distance; the math library's sentinel of
// the same name is another value, so this one lives in its own namespace.
namespace dock_approach {
constexpr float UNINITIALIZED_VALUE = -99999.9f;
}

// Where the two dock points of a docking phase were, and how a moving submodel carries the dockee's.
struct rotating_dockpoint_info {
	vec3d docker_point = vmd_zero_vector;
	vec3d dockee_point = vmd_zero_vector;
	int dock_mode = 0;
	int submodel = -1;
	vec3d submodel_pos = vmd_zero_vector;
	float submodel_r = 0.0f;
	float submodel_w = 0.0f;
};

struct polymodel;
// One step of a docking phase; 9999.9 when the docker cannot move.
float dock_orient_and_approach(object* docker_objp, int docker_index, object* dockee_objp, int dockee_index,
                               int dock_mode, rotating_dockpoint_info* rdinfo = nullptr);
float dock_move_towards_point(object* objp, const vec3d* start, const vec3d* finish, float speed_scale,
                              float other_obj_speed, const rotating_dockpoint_info* rdinfo);
void set_goal_dock_orient(matrix* dom, const matrix* docker_dock_orient, const matrix* docker_orient,
                          const matrix* dockee_dock_orient, const matrix* dockee_orient);
int find_parent_moving_submodel(const polymodel* pm, int dock_index);
void find_adjusted_dockpoint_info(vec3d* global_dock_point, matrix* global_dock_orient, const object* objp,
                                  const polymodel* pm, int submodel, int dock_index);

// Seconds until the weapon reaches the ship.
float ai_endangered_time(const object* ship_objp, const object* weapon_objp);

// Developer switches of AI target selection and firing.
extern int Player_attacking_enabled;
extern int Ai_firing_enabled;

// ---- Combat: weapon choice, lead and firing -----------------------------------------------------

struct weapon_info;
struct ship_weapon;

// The aim point and gun position of the last lead prediction.
extern vec3d G_predicted_pos;
extern vec3d G_fire_pos;

// The primary bank to fire at other_objp, -1 for none; it becomes the current bank. flags names a
// wanted weapon flag (Puncture) or is NUM_VALUES for none.
int ai_select_primary_weapon(object* objp, object* other_objp, Weapon::Info_Flags flags);
int ai_select_primary_weapon_OLD(const object* objp, Weapon::Info_Flags flags);
int ai_first_loaded_primary_bank(const ship_weapon* swp);
void ai_set_or_clear_preferred_primary_weapon(bool set, const object_ship_wing_point_team* subject,
                                              const object_ship_wing_point_team* target, int weapon_index);
void set_primary_weapon_linkage(object* objp);
bool ai_choose_secondary_weapon(object* objp, ai_info* aip, object* en_objp);
int has_preferred_secondary(object* objp, object* en_objp, ship_weapon* swp);
// ai_select_secondary_weapon, which takes weapon flag sets, is in ai/aicode_weapons.h.
// True once a full volley of locks is dealt out into ai_missile_locks_firing.
bool ai_do_multilock(ai_info* aip, weapon_info* wip);
weapon_info* ai_get_weapon(ship_weapon* swp);
float ai_get_weapon_speed(const ship_weapon* swp);
float ai_get_weapon_dist(ship_weapon* swp);

// Where to aim at a target at enemy_pos moving with enemy_vel, with the shooter's skill error.
void set_predicted_enemy_pos(vec3d* predicted_enemy_pos, object* pobjp, vec3d* enemy_pos, vec3d* enemy_vel,
                             ai_info* aip);
void set_predicted_enemy_pos_turret(vec3d* predicted_enemy_pos, const vec3d* gun_pos, const object* pobjp,
                                    const vec3d* enemy_pos, const vec3d* enemy_vel, float weapon_speed,
                                    float time_enemy_in_range);

int ai_fire_primary_weapon(object* objp);
int ai_fire_secondary_weapon(object* objp);
bool check_ok_to_fire(int objnum, int target_objnum, const weapon_info* wip, int secondary_bank,
                      const vec3d* firing_pos);
// Exactly one source: a primary bank, a secondary bank or a world position.
bool check_los(int objnum, int target_objnum, float threshold, int primary_bank, int secondary_bank,
               const vec3d* firing_pos);
// True when no ship, debris or asteroid of at least threshold radius blocks from..to.
bool test_line_of_sight(const vec3d* from, const vec3d* to, TQX_set<int>&& excluded_objects, float threshold,
                        bool test_for_shields, bool test_for_hull, float* first_intersect_dist = nullptr,
                        object** first_intersect_obj = nullptr);
float set_secondary_fire_delay(ai_info* aip, ship* shipp, weapon_info* swip, bool burst);
void update_aspect_lock_information(ai_info* aip, vec3d* vec_to_enemy, float dist_to_enemy, float enemy_radius);
int num_nearby_fighters(int enemy_team_mask, const vec3d* pos, float threshold);
int compute_num_homing_objects(const object* target_objp);
float compute_incoming_payload(object* target_objp);
void ai_maybe_announce_shockwave_weapon(object* firing_objp, int weapon_index);

// ---- Combat: chase mode (submodes with the AI modes above) ---------------------------------------

// Debug-console switch: full-nebula missions fire secondaries at 0.8 of their range.
extern bool Nebula_sec_range;

struct ship_info;
void ai_chase_attack(ai_info* aip, ship_info* sip, vec3d* predicted_enemy_pos, float dist_to_enemy, int modelnum);
void ai_chase_ct();
void ai_chase_es(ai_info* aip);
void ai_chase_eb(ai_info* aip, vec3d* predicted_enemy_pos);
void ai_chase_ga(ai_info* aip, ship_info* sip);
void ai_chase_fly_away(object* objp, ai_info* aip);
int avoid_player(object* objp, vec3d* goal_pos);

// Steps of chase mode that the evasion, stealth and big-ship code own.
void ai_cruiser_chase();
void ai_big_chase();
int might_collide_with_ship(object* obj1, object* obj2, float dot_to_enemy, float dist_to_enemy, float duration);
void ai_stealth_find();
void ai_stealth_sweep();
void evade_ship();
int ai_maybe_fire_afterburner(object* objp, ai_info* aip);
void avoid_ship();
void compute_desired_rvec(vec3d* rvec, const vec3d* goal_pos, const vec3d* cur_pos);

// ---- Steps of the frame owned by the combat, navigation, repair and departure code --------------

void ai_chase();
void ai_evade();
void evade_weapon();
void ai_guard();
void ai_big_strafe();
void ai_chase_circle(object* objp);
bool is_instructor(const object* objp);
bool better_collision_avoidance_triggered(bool enabled, float aggression, object* objp, object* ignore_objp);
void maybe_evade_dumbfire_weapon(ai_info* aip);
void ai_maybe_launch_cmeasure(object* objp, ai_info* aip);
void ai_maybe_evade_locked_missile(object* objp, ai_info* aip);
void ai_manage_shield(object* objp, ai_info* aip);
// The nearest mine threatening against_objp (null: from_objp itself), nearest to from_objp.
object* ai_find_nearby_mine_threat(object* from_objp, object* against_objp, bool imminent);
void ai_do_default_behavior(object* obj);
int ai_set_attack_subsystem(object* objp, int subnum);
void ai_set_guard_object(object* objp, object* other_objp);
void ai_set_guard_wing(object* objp, int wingnum);
void ai_big_subsys_path_cleanup(ai_info* aip);

// ---- Evasion, afterburner, shields, countermeasures, stealth hunting ----------------------------

// 1 during one four-second window in every modulus windows, phased by num.
int static_rand_timed(int num, int modulus);
int ai_maybe_fire_afterburner(object* objp, ai_info* aip);
void maybe_afterburner_after_ship_hit(object* objp, ai_info* aip, object* en_objp);
void evade_ship();
// Seconds until the AI record's danger weapon may hit its ship, or -1.
float ai_endangered_by_weapon(ai_info* aip);
int ai_near_full_strength(object* objp);
void ai_manage_shield(object* objp, ai_info* aip);
void ai_transfer_shield(object* objp, int quadrant_num);
void ai_balance_shield(object* objp);
void ai_stealth_find();
void ai_stealth_sweep();

// ---- Avoiding large ships -----------------------------------------------------------------------

int might_collide_with_ship(object* obj1, object* obj2, float dot_to_enemy, float dist_to_enemy, float duration);
int will_collide_pp(const vec3d* p0, const vec3d* p1, float radius, object* big_objp, vec3d* collision_point);
int will_collide_with_big_ship(object* objp, const vec3d* goal_point, object* big_objp, vec3d* collision_point,
                               float delta_time);
int will_collide_with_big_ship_all(object* objp, const object* ignore_objp, const vec3d* goal_point,
                                   vec3d* collision_point, float* distance, float delta_time);
void mabs_pick_goal_point(object* objp, object* big_objp, vec3d* collision_point, vec3d* avoid_pos);
bool maybe_avoid_big_ship(object* objp, object* ignore_objp, ai_info* aip, const vec3d* goal_point, float delta_time,
                          float time_scale);
void compute_desired_rvec(vec3d* rvec, const vec3d* goal_pos, const vec3d* cur_pos);

// ---- Attacker limits and guarding ---------------------------------------------------------------

int num_ships_attacking(int target_objnum);
// 1: a new attacker is refused; 0: one was sent away to make room; -1: no limit applies.
int ai_maybe_limit_attackers(int attacked_objnum);
void remove_farthest_attacker(int objnum);
void ai_set_guard_vec(object* objp, object* guard_objp);
void ai_big_guard();
float get_cylinder_points(object* other_objp, object* cyl_objp, vec3d* axis_pt, vec3d* r_vec, float* radius);
void ai_guard_find_nearby_object();
int ai_guard_find_nearby_bomb(object* guarding_objp, object* guarded_objp);
void ai_guard_find_nearby_ship(object* guarding_objp, object* guarded_objp);
void ai_guard_find_nearby_asteroid(object* guarding_objp, object* guarded_objp);
void guard_object_was_hit(object* guard_objp, object* hitter_objp);
void maybe_update_guard_object(object* hit_objp, object* hitter_objp);

// ---- Large ships: attack runs, strafing, subsystem approach, broadside chase --------------------

void ai_big_chase();
void ai_big_chase_attack(ai_info* aip, ship_info* sip, vec3d* enemy_pos, float dist_to_enemy, int modelnum);
void ai_big_chase_ct();
void ai_big_evade_ship();
void ai_big_avoid_ship();
void ai_big_switch_to_chase_mode(ai_info* aip);
bool ai_big_maybe_start_strafe(ai_info* aip, const ship_info* sip);
bool ai_big_maybe_enter_strafe_mode(object* pl_objp, int weapon_objnum);
void ai_big_strafe_maybe_attack_turret(object* ship_objp, object* weapon_objp);
void ai_big_strafe_position();
bool ai_big_maybe_follow_subsys_path(bool do_dot_check);
bool ai_new_maybe_reposition_attack_subsys();
void ai_cruiser_chase();
void ai_chase_big_get_separations(object* attack_objp, object* target_objp, vec3d* horz_vec_to_target,
                                  float* desired_separation, float* cur_separation);
void ai_chase_big_approach_set_goal(vec3d* goal_pos, object* attack_objp, object* target_objp, float* accel);
void ai_chase_big_circle_set_goal(vec3d* goal_pos, object* attack_objp, object* target_objp, float* accel);
void ai_chase_big_parallel_set_goal(vec3d* goal_pos, object* attack_objp, object* target_objp, float* accel);
int maybe_hack_cruiser_chase_abort();
// The one mission and ship name of the cruiser chase exception; empty leaves it off.
extern TQX_string Cruiser_chase_abort_mission;
extern TQX_string Cruiser_chase_abort_ship;

// ---- Chase manoeuvres, aim and firing that the attacks share ------------------------------------

struct ship_weapon;
struct weapon_info;
void set_predicted_enemy_pos(vec3d* predicted_enemy_pos, object* pobjp, const vec3d* enemy_pos,
                             const vec3d* enemy_vel, ai_info* aip);
void set_predicted_enemy_pos_turret(vec3d* predicted_enemy_pos, const vec3d* gun_pos, const object* pobjp,
                                    const vec3d* enemy_pos, const vec3d* enemy_vel, float weapon_speed,
                                    float time_enemy_in_range);
void update_aspect_lock_information(ai_info* aip, vec3d* vec_to_enemy, float dist_to_enemy, float enemy_radius);
int ai_fire_primary_weapon(object* objp);
int ai_fire_secondary_weapon(object* objp);
float set_secondary_fire_delay(ai_info* aip, ship* shipp, weapon_info* swip, bool burst);
weapon_info* ai_get_weapon(ship_weapon* swp);
float ai_get_weapon_dist(ship_weapon* swp);
float ai_get_weapon_speed(const ship_weapon* swp);
bool ai_choose_secondary_weapon(object* objp, ai_info* aip, object* en_objp);
void ai_chase_ct();
void do_random_sidethrust(ai_info* aip, const ship_info* sip);
void attack_set_accel(ai_info* aip, const ship_info* sip, float dist_to_enemy, float dot_to_enemy,
                      float dot_from_enemy);
int avoid_player(object* objp, vec3d* goal_pos);
void ai_big_pick_attack_point(const object* objp, object* attacker_objp, vec3d* attack_point, float fov = 1.0f);
void ai_set_goal_abort_support_call(object* objp, ai_info* aip);
void ai_stay_near();
void ai_still();
void ai_waypoints();
void ai_dock();
void ai_safety();
void ai_bay_emerge();
void ai_bay_depart();
void ai_lua(ai_info* aip);
int ai_return_path_num_from_dockbay(object* dockee_objp, int dockbay_index);
void ai_find_path(object* objp, int objnum, int path_num, int exit_flag, int subsys_path = 0);
float ai_path();
void ai_warp_out(object* objp);
void ai_maybe_self_destruct(object* objp, ai_info* aip);
// 1 while the ship flees a shockwave this frame.
int ai_avoid_shockwave(object* objp, ai_info* aip);
// 1 when the warned ship is in reach of the blast; safe_pos receives where to flee.
int aas_1(object* objp, ai_info* aip, vec3d* safe_pos);
int ai_find_shockwave_weapon(const object* objp);
int ai_find_shockwave_ship(object* objp);
int ai_abort_rearm_request(object* requester_objp);
// A support ship's repair of the given ship for a frame.
void ai_do_repair_frame(object* objp, ai_info* aip, float frametime);
int ai_await_repair_frame(object* objp, ai_info* aip);
int maybe_big_ship_collide_recover_frame(object* objp, ai_info* aip);
int maybe_request_support(object* objp);
void ai_maybe_depart(object* objp);
int ai_formation();
// Spreads bay launches over the bay paths.
extern int Ai_last_arrive_path;
void ai_process_subobjects(int objnum);
// One frame of a turret's behaviour: target choice, aiming, firing.
void ai_turret_execute_behavior(ship* shipp, ship_subsys* ss);
// 1 when a dynamic weapon evasion or a pursuit away from a guarded ship was ended.
int maybe_resume_previous_mode(object* objp, ai_info* aip);
// A frame of flying clear of En_objp in the chase.
void avoid_ship();
// True when the ship must swerve round the player; avoid_goal_point is then where to fly.
bool maybe_avoid_player(object* objp, const vec3d* goal_pos);
int get_enemy_team_range(const object* my_objp, float range, int enemy_team_mask, vec3d* min_vec, vec3d* max_vec);
void update_min_max(float val, float* min, float* max);
void ai_safety_pick_spot(object* objp);
float ai_safety_goto_spot(object* objp);
void ai_safety_circle_spot(object* objp);
void ai_ship_destroy(int shipnum);

// Orders the goal code starts.
#define AIDT_DOCK 1
#define AIDT_DOCK_NOW 2
#define AIDT_UNDOCK 3
#define WAYPOINTS_REPEAT (1 << 0)
#define WAYPOINTS_REVERSE (1 << 1)
void ai_dock_with_object(object* docker, int docker_index, object* dockee, int dockee_index, int dock_type);
void ai_start_waypoints(object* objp, int wp_list_index, int wp_flags, int start_index, bool force);
// Flies Pl_objp a frame towards the point; done_p tells whether it got there, treat_as_ship_p
// whether that finishes the ship's own goal rather than its wing's.
void ai_fly_to_target_position(const vec3d* target_pos, bool* pl_done_p, bool* pl_treat_as_ship_p);
void ai_form_on_wing(object* objp, object* goal_objp);
void ai_do_stay_near(object* objp, object* other_objp, float dist, int additional_data);
void ai_do_safety(object* objp);
void ai_rearm_repair(object* objp, int docker_index, object* goal_objp, int dockee_index);
void ai_stay_still(object* still_objp, const vec3d* view_pos);
void ai_lua_start(ai_goal* aigp, object* objp);
ai_achievability ai_lua_is_achievable(const ai_goal* aigp, int objnum);
void ai_formation_object_recalculate_slotnums(int form_objnum, int exiting_objnum);

// The AI's debug drawing of the 3D frame (paths, targets) while its console switch is on.
void ai_debug_render_stuff();

// ---- Paths ---------------------------------------------------------------------------------------

#define MAX_PATH_POINTS 1000

// One point of a path in the shared pool.
struct pnode {
	vec3d pos = vmd_zero_vector;
	int path_num = -1;   // the model path it belongs to; -1 for approach points
	int path_index = -1; // the vertex within that model path; -1 when it is none
};
extern pnode Path_points[MAX_PATH_POINTS];
// The first free slot: paths are only appended, dead ones stay until a compaction.
extern pnode* Ppfp;

void reset_ai_path_points();
// Appends (modify_index -1) or overwrites a point; null when the pool has no room for it.
pnode* add_path_point(const vec3d* pos, int path_num, int path_index, int modify_index);
void garbage_collect_path_points();
void project_point_to_perimeter(vec3d* perim_point, const vec3d* pos, float radius, const vec3d* from);
void get_tangent_point(vec3d* tan1, const vec3d* p0, const vec3d* centerp, const vec3d* p1, float radius);
pnode* bisect_chord(const vec3d* p0, const vec3d* p1, const vec3d* centerp, float radius);
void create_path_to_point(const vec3d* curpos, const vec3d* goalpos, const object* curobjp, const object* goalobjp,
                          int subsys_path);
struct model_path;
void copy_xlate_model_path_points(const object* objp, const model_path* mp, int dir, int count, int path_num,
                                  pnode* pnp, int randomize_pnt);
// A path that does not fit in the pool even after compaction leaves the ship without a path.
void create_model_path(object* pl_objp, object* mobjp, int path_num, int subsys_path);
void create_model_exit_path(object* pl_objp, object* mobjp, int path_num, int count);
int pp_collide_any(const vec3d* curpos, const vec3d* goalpos, float radius, const object* ignore_objp1,
                   const object* ignore_objp2, int big_only_flag);

float ai_path_0();
float ai_path_1_or_2(bool allow_path_shortcut);
float maybe_recreate_path(object* objp, ai_info* aip, int force_recreate_flag, int override_hash);
void modify_model_path_points(object* objp);
float ai_matrix_dist(const matrix* mat1, const matrix* mat2);
uint hash(uint curval, uint newval);
uint create_object_hash(const object* objp);

// The throttle of a ship flying a model path.
void set_accel_for_docking(object* objp, ai_info* aip, float dot, float dot_to_next, float dist_to_next,
                           float dist_to_goal, const ship_info* sip, float max_allowed_speed, object* gobjp);

// ---- Formations ----------------------------------------------------------------------------------

// The player's leadership turns chaotic for followers above 1; it decays with time.
extern float Leader_chaos;
extern int Chaos_frame;
// Slots flown this frame, one bit per slot, for the debug drawing.
extern int Debug_render_wing_phantoms;

int get_wing_index(const object* objp, int wingnum);
// The first member with working engines, moved to the front of the wing.
object* get_wing_leader(int wingnum);
void get_wing_delta(vec3d* delta_vec, int wing_index);
float get_wing_largest_radius(const object* objp, bool formation_object_flag);
float get_wing_lowest_max_speed(const object* objp);
float get_wing_lowest_av_ab_speed(const object* objp);
bool formation_is_leader_chaotic(const object* objp);
// Wing-wide values are worked out once a frame; a caller that changes a wing mid-frame drops them.
void ai_formation_invalidate_cache();

// ---- Hits, threats and deaths -------------------------------------------------------------------

// Safety submodes.
#define AIS_SAFETY_PICK_SPOT 41
#define AIS_SAFETY_GOTO_SPOT 42
#define AIS_SAFETY_CIRCLE_SPOT 43

void ai_ship_hit(object* ship_objp, object* other_obj, const vec3d* hit_normal);
// Friendly damage past which the player at a skill level becomes a traitor.
float ai_friendly_treason_threshold(int skill_level);

void maybe_process_friendly_hit(object* objp_hitter, object* objp_hit, object* objp_weapon);
void process_friendly_hit_message(int message, object* objp);
// A fighter or bomber turns on its attacker for 20 seconds.
void maybe_set_dynamic_chase(ai_info* aip, int hitter_objnum);
int firing_aspect_seeking_bomb(object* objp);
void ai_update_lethality(const object* ship_objp, const object* other_obj, float damage);
void big_ship_collide_recover_start(const object* objp, const object* big_objp, const vec3d* collision_normal);
void ai_announce_ship_dying(object* dying_objp);
void ai_deathroll_start(object* dying_objp);
void maybe_cheat_fire_synaptic(object* objp);
void ai_update_danger_weapon(int attacked_objnum, int weapon_objnum);

// Enemy fighters of the team mask within the range of the position.
int num_nearby_fighters(int enemy_team_mask, const vec3d* pos, float threshold);

// ---- Docking -------------------------------------------------------------------------------------

// Joins (separates) two objects and keeps the AI side of a rearm partnership in step.
void ai_do_objects_docked_stuff(object* docker, int docker_point, object* dockee, int dockee_point,
                                bool update_clients);
void ai_do_objects_undocked_stuff(object* docker, object* dockee);
void ai_get_dock_goal_indexes(object* objp, ai_info* aip, ai_goal* aigp, object* goal_objp, int& docker_index,
                              int& dockee_index);
// Plays one ship's dock stage animations from one submode to another.
void ai_dock_do_animations(ship* shipp, int from_dockstage, int to_dockstage, int dock_index);
// Breaks off the docking of one ship; the objective form does it for every ship docked with objp.
void ai_cleanup_dock_mode_subjective(object* objp);
void ai_cleanup_dock_mode_objective(object* objp);
// The object blocking the way to the player's ship, or -1.
int maybe_dock_obstructed(object* cur_objp, object* goal_objp, int big_only_flag);

// ---- Rearm and repair ----------------------------------------------------------------------------

#define REPAIR_INFO_BEGIN 1
#define REPAIR_INFO_END 2
#define REPAIR_INFO_UPDATE 3
#define REPAIR_INFO_QUEUE 4
#define REPAIR_INFO_ABORT 5
#define REPAIR_INFO_BROKEN 6
#define REPAIR_INFO_WARP_ADD 7
#define REPAIR_INFO_WARP_REMOVE 8
#define REPAIR_INFO_ONWAY 9
#define REPAIR_INFO_KILLED 10
#define REPAIR_INFO_COMPLETE 11
// Names of the repair-info codes by code, "unknown" at 0.
extern const char* repair_text[];

// The object number of the support ship that will come, or -1 when one has to arrive.
int ai_issue_rearm_request(object* requester_objp);
void ai_add_rearm_goal(object* requester_objp, object* support_objp);
// Applies a repair-info code to the served ship and its support ship (which may be null).
void ai_do_objects_repairing_stuff(object* repaired_objp, object* repair_objp, int how);
void ai_set_good_rearm_time(int team, int time);
void ai_set_bad_rearm_time(int team, int time);
bool ai_good_time_to_rearm(object* objp);
bool ai_bad_time_to_rearm(object* objp);
int num_allies_rearming(object* objp);
// How badly a subsystem type needs repair, 0 to 3.
int mrs_subsystem(ship* shipp, int type);
// Ends whatever rearm the ship takes part in, when it dies or leaves.
void ai_cleanup_rearm_mode(object* objp, bool deathroll);

// ---- Hangar bays ---------------------------------------------------------------------------------

void ai_manage_bay_doors(object* pl_objp, ai_info* aip, bool done);
void ai_emerge_bay_path_cleanup(ai_info* aip);
int ai_find_closest_depart_path(ai_info* aip, polymodel* pm, int allowed_path_mask);

// ---- Bay paths, warp-out and formations (least until the AI navigation lands) -----------------
struct vec3d;
// 0 when the ship was put on a bay path out of (into) the parent's hangar, else -1.
int ai_acquire_emerge_path(object* pl_objp, int parent_objnum, int allowed_path_mask);
int ai_acquire_depart_path(object* pl_objp, int parent_objnum, int allowed_path_mask);
void ai_set_mode_warp_out(object* objp, ai_info* aip);
void get_absolute_wing_pos(vec3d* result_pos, object* leader_objp, int wingnum, int wing_index,
                           bool formation_object_flag, bool autopilot);

// ---- General orders of scripted AI ------------------------------------------------------------
void ai_lua_reset_general_orders();
// The id of the general order of that name, or -1.
int ai_lua_find_general_order_id(const TQX_string& name);
void ai_lua_enable_general_order(int id, bool enable);
void ai_lua_validate_general_order(int id, bool validity);
