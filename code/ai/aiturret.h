#pragma once

// Turrets: the weapons in a turret's banks, its field of view, where its guns are and where it
// aims, the target it chooses, and its aiming and firing each frame. A turret names its banks by
// one weapon number, 0 to 2 for the primary banks and 3 to 6 for the secondary banks.

#include "ai/ai.h"
#include "weapon/weapon.h"

struct model_subsystem;
struct turret_swarm_info;
struct polymodel;

// ---- Weapons of a turret ------------------------------------------------------------------------

// The weapon number to aim with: the first bank that holds a weapon, -1 for none.
int turret_select_best_weapon(const ship_subsys* turret, const object* target);
bool all_turret_weapons_have_flags(const ship_weapon* swp, const flagset<Weapon::Info_Flags>& flags);
bool all_turret_weapons_have_flags(const ship_weapon* swp, Weapon::Info_Flags flag);
bool turret_weapon_has_flags(const ship_weapon* swp, Weapon::Info_Flags flag);
flagset<Weapon::Info_Flags> turret_weapon_aggregate_flags(const ship_weapon* swp);
bool turret_weapon_has_subtype(const ship_weapon* swp, int subtype);
weapon_info* get_turret_weapon_wip(const ship_weapon* swp, int weapon_num);
int get_turret_weapon_next_fire_stamp(const ship_weapon* swp, int weapon_num);
void set_turret_weapon_next_fire_stamp(ship_weapon* swp, int weapon_num, int delta_ms);
float longest_turret_weapon_range(const ship_weapon* swp);
// The reach of one weapon: its lock range for a local subspace missile, else how far it flies.
float turret_weapon_reach(const weapon_info* wip);
bool bomb_headed_towards_ship(const object* bomb_objp, const object* ship_objp);

// ---- Field of view ------------------------------------------------------------------------------

// gvec: the turret's world normal; v2e: a unit direction; size_mod widens the test (negative
// narrows it).
bool turret_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod = 0.0f);
bool turret_std_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod = 0.0f);
bool turret_adv_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float size_mod = 0.0f);
bool object_in_turret_fov(const object* objp, const ship_subsys* ss, const vec3d* tvec, const vec3d* tpos, float dist);
void turret_instance_find_world_orient(matrix* out_mat, int model_instance_num, int submodel_num,
                                       const matrix* objorient);

// ---- Attack points on large ships ---------------------------------------------------------------

// A point on the hull of the big ship objp for attacker_objp (a ship or a weapon), cached per
// attacker in objp's frame for 2 to 2.5 s; fov is the cosine of the attacker's cone of interest.
// ai_big_pick_attack_point (declared with the AI record) picks it for a ship; this one for a turret.
void ai_big_pick_attack_point_turret(const object* objp, ship_subsys* ssp, const vec3d* gpos, const vec3d* gvec,
                                     vec3d* attack_point, float fov, float weapon_travel_dist);
void ai_bpap(const object* objp, const vec3d* attacker_objp_pos, const vec3d* attacker_objp_fvec, vec3d* attack_point,
             vec3d* local_attack_point, float fov, float weapon_travel_dist, vec3d* surface_normal,
             const ship_subsys* ss);

// ---- Target choice ------------------------------------------------------------------------------

// Values of turret_targeting_order.
#define TURRET_TARGET_BOMBS 0
#define TURRET_TARGET_SHIPS 1
#define TURRET_TARGET_ASTEROIDS 2
extern const char* Turret_target_order_names[3];
extern const char* Turret_valid_types[4];

// Developer switches of the target choice.
extern int Use_parent_target;
extern float Lethality_range_const;
extern float Player_lethality_bump[NUM_SKILL_LEVELS];
extern int aifft_max_checks;

#define EEOF_BIG_ONLY (1 << 0)
#define EEOF_SMALL_ONLY (1 << 1)
#define EEOF_TAGGED_ONLY (1 << 2)
#define EEOF_BEAM (1 << 3)
#define EEOF_FLAK (1 << 4)
#define EEOF_LASER (1 << 5)
#define EEOF_MISSILE (1 << 6)

// The scoring record of one search; distances are compensated, smaller is more attractive.
struct eval_enemy_obj_struct {
	int turret_parent_objnum = -1;
	float weapon_travel_dist = 0.0f;
	int enemy_team_mask = 0;
	bool weapon_system_ok = false;
	int eeo_flags = 0;
	const vec3d* tpos = nullptr;
	const vec3d* tvec = nullptr;
	const ship_subsys* turret_subsys = nullptr;
	int current_enemy = -1;
	float nearest_attacker_dist = 99999.0f;
	int nearest_attacker_objnum = -1;
	float nearest_homing_bomb_dist = 99999.0f;
	int nearest_homing_bomb_objnum = -1;
	float nearest_bomb_dist = 99999.0f;
	int nearest_bomb_objnum = -1;
	float nearest_dist = 99999.0f;
	int nearest_objnum = -1;
};

int find_turret_enemy(ship_subsys* turret_subsys, int objnum, const vec3d* tpos, const vec3d* tvec, int current_enemy);
int get_nearest_turret_objnum(int turret_parent_objnum, ship_subsys* turret_subsys, int enemy_team_mask,
                              const vec3d* tpos, const vec3d* tvec, int current_enemy, bool big_only_flag,
                              bool small_only_flag, bool tagged_only_flag, bool beam_flag, bool flak_flag,
                              bool laser_flag, bool missile_flag);
void evaluate_obj_as_target(object* objp, eval_enemy_obj_struct* eeo);
bool valid_turret_enemy(const object* objp, const object* turret_parent);
ship_subsys* aifft_find_turret_subsys(const object* objp, const ship_subsys* ssp, const vec3d* global_gun_pos,
                                      const object* enemy_objp, float* dot_out);
float aifft_compute_turret_dot(const object* objp, const object* enemy_objp, const vec3d* abs_gunposp,
                               const ship_subsys* turret_subsysp, ship_subsys* enemy_subsysp);

// ---- Aiming and firing --------------------------------------------------------------------------

void ship_get_global_turret_info(const object* objp, const model_subsystem* tp, vec3d* gpos, vec3d* gvec);
void ship_get_global_turret_gun_info(const object* objp, const ship_subsys* ssp, vec3d* gpos, bool avg_origin,
                                     vec3d* gvec, bool use_angles, const vec3d* targetp);
void turret_ai_update_aim(const ai_info* aip, const object* En_Objp, ship_subsys* ss);
void aifft_update_predicted_enemy_pos(const object* objp, const ship* shipp, ship_subsys* ss,
                                      const vec3d* global_gun_pos, const vec3d* global_gun_vec, const object* lep,
                                      vec3d* predicted_enemy_pos);
bool aifft_rotate_turret(object* objp, ship* shipp, ship_subsys* ss, const vec3d* global_gun_pos,
                         const vec3d* global_gun_vec, const vec3d* predicted_enemy_pos);
void turret_set_next_fire_timestamp(int weapon_num, const weapon_info* wip, ship_subsys* turret, const ai_info* aip,
                                    const WeaponLaunchCurveData& launch_curve_data);
float get_adjusted_turret_rof(ship_subsys* ss);
bool turret_fire_weapon(int weapon_num, ship_subsys* turret, int parent_objnum,
                        const WeaponLaunchCurveData& launch_curve_data, const vec3d* orig_firing_pos,
                        const vec3d* orig_firing_vec, const vec3d* predicted_pos = nullptr,
                        float flak_range_override = 100.0f, bool play_sound = true);
// Launches one missile of a turret's swarm or corkscrew volley.
void turret_swarm_fire_from_turret(turret_swarm_info* tsi);

// ---- Per frame ----------------------------------------------------------------------------------

void ai_turret_execute_behavior(ship* shipp, ship_subsys* ss);
bool turret_should_pick_new_target(const ship_subsys* turret);
void turret_update_enemy_in_range(ship_subsys* turret, float seconds);
bool turret_should_fire_aspect(const ship_subsys* turret, const weapon_info* wip, bool in_sight);
