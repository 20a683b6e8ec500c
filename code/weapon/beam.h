#pragma once

// Beams: straight rays of fixed range that warm up, fire and warm down, doing damage along their
// whole length. Each live beam is a slot of Beams and owns one OBJ_BEAM object whose instance is
// the slot index.

#include "math/vecmat.h"
#include "model/model.h"
#include "sound/sound.h"
#include "utils/modular_curves.h"

#define MAX_BEAMS 500
#define MAX_BEAM_SHOTS 5
#define MAX_FRAME_COLLISIONS 10
#define MAX_BEAM_LIGHT_INFO 100

enum class WeaponState : uint32_t;

// How a beam aims and sweeps.
enum class BeamType : int { DIRECT_FIRE = 0, SLASHING, TARGETING, ANTIFIGHTER, NORMAL_FIRE, OMNI };

// Request flags of beam_fire_info::bfi_flags.
#define BFI_FLAG_FIGHTER (1 << 0)
#define BFI_FLAG_FORCE_FIRE (1 << 1)
#define BFI_FLAG_AT_COORDS (1 << 2)
#define BFI_FLAG_FLOATING (1 << 3)

// Fire methods of beam_fire_info::fire_method.
#define BEAM_FIRE_TURRET 0
#define BEAM_FIRE_TURRET_ORDERED 1
#define BEAM_FIRE_FIGHTER 2
#define BEAM_FIRE_SPAWNED 3
#define BEAM_FIRE_FLOATING 4
#define BEAM_FIRE_STRIKE 5

// Bits of beam::flags.
#define BEAM_FLAG_PAUSED (1 << 0)
#define BEAM_FLAG_SHRINKING (1 << 1)
#define BEAM_FLAG_FORCE_FIRE (1 << 2)
#define BEAM_FLAG_FIGHTER (1 << 3)
#define BEAM_FLAG_AT_COORDS (1 << 4)
#define BEAM_FLAG_FLOATING (1 << 5)
#define BEAM_FLAG_GROWING (1 << 6)
#define BEAM_FLAG_GROWN (1 << 7)

class object;
class ship_subsys;
struct obj_pair;
struct weapon_info;

// Aim information generated at fire time.
struct beam_info {
	vec3d dir_a = vmd_zero_vector;
	vec3d dir_b = vmd_zero_vector;
	vec3d rot_axis = vmd_zero_vector;
	ubyte shot_count = 0;
	float shot_aim[MAX_BEAM_SHOTS] = {};
};

// One recorded touch of a beam.
struct beam_collision {
	mc_info cinfo;
	int c_objnum = -1;
	int c_sig = 0;
	int c_stamp = -1;
	int quadrant = -1;
	bool is_exit_collision = false;
};

// The request a caller fills to fire a beam.
struct beam_fire_info {
	int beam_info_index = -1;
	object* shooter = nullptr;
	vec3d local_fire_postion = vmd_zero_vector;
	ship_subsys* turret = nullptr;
	float accuracy = 1.0f;
	object* target = nullptr;
	ship_subsys* target_subsys = nullptr;
	vec3d target_pos1 = vmd_zero_vector;
	vec3d target_pos2 = vmd_zero_vector;
	vec3d starting_pos = vmd_zero_vector;
	beam_info* beam_info_override = nullptr;
	int num_shots = 0;
	int bank = 0;
	int point = 0;
	int bfi_flags = 0;
	char team = 0;
	int burst_seed = 0;
	int fire_method = BEAM_FIRE_TURRET;
	float per_burst_rotation = 0.0f;
	int burst_index = 0;
};

// The request for a targeting laser; the caller owns the stage times.
struct fighter_beam_fire_info {
	int beam_info_index = -1;
	object* shooter = nullptr;
	vec3d local_fire_postion = vmd_zero_vector;
	ship_subsys* turret = nullptr;
	float accuracy = 1.0f;
	object* target = nullptr;
	ship_subsys* target_subsys = nullptr;
	beam_info* beam_info_override = nullptr;
	int num_shots = 0;
	int fighter_beam_loop_sound = -1;
	int warmup_stamp = -1;
	int warmdown_stamp = -1;
	float life_left = 0.0f;
	float life_total = 0.0f;
};

// One live beam.
struct beam {
	int objnum = -1;
	int weapon_info_index = 0;
	int sig = 0;
	object* objp = nullptr;
	object* target = nullptr;
	ship_subsys* target_subsys = nullptr;
	vec3d target_pos1 = vmd_zero_vector;
	vec3d target_pos2 = vmd_zero_vector;
	int target_sig = 0;
	ship_subsys* subsys = nullptr;
	beam* next = nullptr;
	beam* prev = nullptr;
	vec3d local_fire_postion = vmd_zero_vector;
	int framecount = 0;
	int flags = 0;
	float current_width_factor = 0.0f;
	// Legacy game-time stamps; -1 while the stage is not running.
	int warmup_stamp = 0;
	int warmdown_stamp = 0;
	BeamType type = BeamType::DIRECT_FIRE;
	float life_left = 0.0f;
	float life_total = 0.0f;
	vec3d last_shot = vmd_zero_vector;
	vec3d last_start = vmd_zero_vector;
	int shot_index = 0;
	float beam_glow_frame = 0.0f;
	float beam_section_frame[5] = {};
	beam_collision r_collisions[MAX_FRAME_COLLISIONS];
	int r_collision_count = 0;
	beam_collision f_collisions[MAX_FRAME_COLLISIONS];
	int f_collision_count = 0;
	sound_handle beam_sound_loop;
	char team = 0;
	float range = 0.0f;
	float damage_threshold = 0.0f;
	beam_info binfo;
	int bank = 0;
	int firingpoint = 0;
	float beam_collide_width = 0.0f;
	float beam_light_width = 0.0f;
	float u_offset_local = 0.0f;
	bool rotates = false;
	float type5_rot_speed = 0.0f;
	WeaponState weapon_state{};
	modular_curves_entry_instance modular_curves_instance;
};

// A light a beam casts this frame: source 0 the muzzle, 1 along the beam, 2 at a touch.
struct beam_light_info {
	beam* bm = nullptr;
	int objnum = -1;
	ubyte source = 0;
	vec3d c_point = vmd_zero_vector;
};

extern beam Beams[MAX_BEAMS];
extern beam Beam_free_list;
extern beam Beam_used_list;
extern int Beam_count;
extern beam_light_info Beam_lights[MAX_BEAM_LIGHT_INFO];
extern int Beam_light_count;
// Console-tuned push values of beams of legacy mass.
extern float b_whack_small;
extern float b_whack_big;
extern float b_whack_damage;

// ---- Pool and queries ---------------------------------------------------------------------------

void beam_init();
void beam_level_init();
void beam_level_close();
void beam_delete(beam* b);
void beam_delete_all();

int beam_get_parent(const object* bm);
int beam_get_weapon_info_index(const object* bm);
int beam_get_num_collisions(int objnum);
int beam_get_collision(int objnum, int num, int* collision_objnum, mc_info** cinfo);

void beam_pause_sounds();
void beam_unpause_sounds();
void beam_recalc_sounds(beam* b);

// Inputs of the beam curves; a stage of zero length counts as complete.
float beam_get_warmup_lifetime_pct(const beam* b);
float beam_get_warmdown_lifetime_pct(const beam* b);
float beam_get_warmdown_age(const beam* b);
// Elapsed fraction of the firing life; 1 for a beam of no life.
float beam_get_lifetime_pct(const beam* b);

// ---- Firing and stages --------------------------------------------------------------------------

int beam_fire(beam_fire_info* fire_info);
int beam_fire_targeting(fighter_beam_fire_info* fire_info);
bool beam_has_valid_params(const beam_fire_info* fire_info);
// 1 may fire, 0 must power down, -1 must be removed.
int beam_ok_to_fire(const beam* b);
void beam_start_warmup(beam* b);
int beam_start_firing(beam* b);
void beam_start_warmdown(beam* b);
void beam_set_state(const weapon_info* wip, beam* b, WeaponState state);
void beam_get_global_turret_gun_info(const object* objp, ship_subsys* ssp, vec3d* gpos, bool avg_origin, vec3d* gvec,
                                     bool use_angles, const vec3d* targetp, bool fighter_beam);
void beam_move_all_pre();
void beam_move_all_post();

// ---- Aiming -------------------------------------------------------------------------------------

void beam_get_binfo(beam* b, float accuracy, int num_shots, int burst_seed, float burst_shot_rotation,
                    float per_burst_shot_rotation);
void beam_aim(beam* b);
void beam_jitter_aim(beam* b, float aim);
void beam_get_octant_points(int modelnum, const object* objp, int seed, vec3d* out1, vec3d* out2);
int beam_get_model(const object* objp);
float beam_get_widest(const beam* b);
void beam_type_antifighter_get_status(const beam* b, int* shot_index, int* fire_wait);
void beam_type_direct_fire_move(beam* b);
void beam_type_slashing_move(beam* b);
void beam_type_targeting_move(beam* b);
void beam_type_antifighter_move(beam* b);
void beam_type_normal_move(beam* b);
void beam_type_omni_move(beam* b);

// ---- Collisions and hits ------------------------------------------------------------------------

// True when the pair need not be tested this frame.
bool beam_collide_early_out(const object* a, const object* b);
// Pair handlers of the collision pass, the beam first: false test again, true never again.
bool beam_collide_ship(obj_pair* pair);
bool beam_collide_missile(obj_pair* pair);
bool beam_collide_debris(obj_pair* pair);
bool beam_collide_asteroid(obj_pair* pair);
bool beam_collide_prop(obj_pair* pair);
void beam_add_collision(beam* b, const object* hit_object, const mc_info* cinfo, int quadrant_num, bool exit_flag);
// 1 when the beam cuts through the object and goes on.
int beam_will_tool_target(const beam* b, const object* objp);
bool beam_sort_collisions_func(const beam_collision& b1, const beam_collision& b2);
void beam_handle_collisions(beam* b);
float beam_get_ship_damage(const beam* b, const object* objp, const vec3d* hitpos = nullptr);
void beam_apply_whack(const beam* b, object* objp, const vec3d* hit_point);

// ---- Drawing and lights -------------------------------------------------------------------------

void beam_render_all();
void beam_add_light(beam* b, int objnum, int source, const vec3d* c_point);
void beam_apply_lighting();
