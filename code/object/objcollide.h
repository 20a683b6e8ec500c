#pragma once

// The collision pass: a sort-and-sweep broad phase over the colliders, a pair cache that
// remembers when each pair next needs a test, the dispatch to the handler of each type pair, and
// the worker threads that run the narrow phase of ship-weapon pairs.

#include <any>
#include <cstddef>
#include <optional>
#include <utility>

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "math/fix.h"
#include "math/vecmat.h"
#include "object/collider_pair_cache.h"
#include "model/model.h"
#include "scripting/collision_hooks.h"
#include "sound/sound.h"

#include <functional>

class object;
struct ship_info;

// ---- Records -----------------------------------------------------------------------------------

struct obj_pair {
	object* a = nullptr;
	object* b = nullptr;
	int next_check_time = 0;
};

struct collider_pair {
	object* a = nullptr;
	object* b = nullptr;
	int signature_a = -1;
	int signature_b = -1;
	// Legacy timestamp; -1: never test again.
	int next_check_time = -1;
	bool initialized = false;
};

struct collision_info_struct {
	object* heavy;
	object* light;
	vec3d light_collision_cm_pos;
	vec3d r_heavy;
	vec3d r_light;
	vec3d hit_pos;
	vec3d collision_normal;
	float hit_time;
	float impulse;
	vec3d light_rel_vel;
	bool collide_rotate;
	int heavy_model_num;
	int heavy_submodel_num;
	bool edge_hit;
	bool submodel_move_hit;
	bool is_landing;
	bool player_involved;
};

// What a narrow-phase check found; processing always happens on the game thread.
using collision_process_fn = void (*)(obj_pair*, const std::any&);
struct collision_result {
	bool never_recheck = false;
	std::any collision_data;
	collision_process_fn process_collision = nullptr;
};

// The result of a ship-weapon (or prop-weapon) check.
struct ship_weapon_collision_data {
	std::optional<mc_info> mc;
	int notify_ai_shield_down = -1;
	bool shield_collision = false;
	int quadrant_num = -1;
	int shield_tri_hit = -1;
	vec3d shield_hitpos = vmd_zero_vector;
	bool should_update_danger_weapon = false;
	bool should_detonate = false;
};

// (process, no_hit, data) of the ship-weapon and prop-weapon narrow tests.
struct ship_weapon_check {
	bool process = false;
	bool no_hit = true;
	ship_weapon_collision_data data;
};

constexpr int collision_cache_bitshift = 16;

extern TQX_vector<int> Collision_sort_list;
using collision_pair_cache = pair_cache<collider_pair>;
extern collision_pair_cache Collision_cached_pairs;
extern TQX_set<object*> Collision_cache_stale_objects;

// ---- Collider list and pass --------------------------------------------------------------------

void obj_add_collider(int obj_index);
void obj_remove_collider(int obj_index);
void obj_reset_colliders();
void obj_collide_obj_cache_stale(object* objp);
void obj_collide_retime_stale_pairs();
// One pass over list, or over the colliders when null.
void obj_sort_and_collide(TQX_vector<int>* Collision_list = nullptr);

void init_collision_info_struct(collision_info_struct* cis);
void set_hit_struct_info(collision_info_struct* hit, const mc_info* mc, bool submodel_move_hit);

// Internals of the pass, open for their tests.
float obj_get_collider_endpoint(int obj_num, int axis, bool min);
void obj_quicksort_colliders(TQX_vector<int>* list, int left, int right, int axis);
void obj_find_overlap_colliders(TQX_vector<int>& overlap_list_out, const TQX_vector<int>& list, int axis,
                                bool collide);
void obj_collide_pair(object* A, object* B);
// The broad phase alone: sorts list on x and gives every pair the z sweep meets (known to overlap
// on z only), in the order the sweep meets them.
void obj_find_collision_pairs(TQX_vector<int>& list, TQX_vector<std::pair<int, int>>& pairs);
// Dispatches pairs in order through the cache and their handlers, as the pass does.
void obj_collide_pairs(const TQX_vector<std::pair<int, int>>& pairs);
// Drops the cache entries that behave as missing ones; unless always, only once the cache has
// doubled since the last time.
void obj_collide_prune_cache(bool always = false);

// ---- Worker threads ----------------------------------------------------------------------------

void collide_init();
// Releases the per-worker queues; after the pool has stopped.
void collide_close();
void spin_up_mp_collision();
void queue_mp_collision(uint ctype, const obj_pair& pair);
void post_process_threaded_collisions();
void spin_down_mp_collision();
// Narrow-phase routine of pool worker threadIdx for the COLLISION task; returns once the pass is
// over and its queues are empty.
void collide_mp_worker_thread(size_t threadIdx);
// Set once the pass has stopped queueing.
void collide_mp_set_processing_done(bool done);

// ---- Pair rejection and prediction -------------------------------------------------------------

int reject_obj_pair_on_parent(const object* A, const object* B);
bool reject_due_collision_groups(const object* A, const object* B);
int weapon_will_never_hit(const object* obj_weapon, const object* other, obj_pair* current_pair);
int collide_subdivide(const vec3d* p0, const vec3d* p1, float prad, const vec3d* q0, const vec3d* q1, float qrad);
int objects_will_collide(object* A, const object* B, float duration, float radius_scale);
int vector_object_collision(const vec3d* start_pos, const vec3d* end_pos, const object* objp, float radius_scale);
// Deletes weapons that can no longer hit anything; returns how many it deleted.
int collide_remove_weapons();
void collide_apply_gravity_flags_weapons();
// Hits of a sphere of radius moving from curpos to goalpos against the ship's model.
int pp_collide(const vec3d* curpos, const vec3d* goalpos, const object* goalobjp, float radius);
// Whether the ship, flying straight ahead for distance metres, runs into a big ship or an asteroid.
int collide_predict_large_ship(const object* objp, float distance);

// ---- Collision hooks ---------------------------------------------------------------------------

// The override protocol of every pair handler's two hooks: both are asked first, the default
// handling runs only when neither overrides. True when one overrode.
bool collision_hooks_fire(const scripting::hooks::CollisionHook& primary,
                          const scripting::HookVariableList& primary_params,
                          const scripting::hooks::CollisionHook& secondary,
                          const scripting::HookVariableList& secondary_params,
                          const scripting::hooks::CollisionConditions& conditions,
                          const std::function<void()>& default_handling);

// The two steps of the protocol, for handlers whose default handling decides whether the scripts
// still run, or that only ask for overrides.
struct collision_hook_overrides {
	bool primary = false;
	bool secondary = false;
	bool any() const { return primary || secondary; }
};
collision_hook_overrides collision_hooks_ask(const scripting::hooks::CollisionHook& primary,
                                             const scripting::HookVariableList& primary_params,
                                             const scripting::hooks::CollisionHook& secondary,
                                             const scripting::HookVariableList& secondary_params,
                                             const scripting::hooks::CollisionConditions& conditions);
void collision_hooks_run(const scripting::hooks::CollisionHook& primary,
                         const scripting::HookVariableList& primary_params,
                         const scripting::hooks::CollisionHook& secondary,
                         const scripting::HookVariableList& secondary_params,
                         const scripting::hooks::CollisionConditions& conditions,
                         const collision_hook_overrides& overrides);

// ---- Pair handlers -----------------------------------------------------------------------------

bool collide_ship_ship(obj_pair* pair);
collision_result collide_ship_ship_check(obj_pair* pair);
void collide_ship_ship_process(obj_pair* pair, const std::any& data);
// Planet proximity damage; data tells whether the planet is the pair's second object.
void mcp_1(obj_pair* pair, const std::any& data);
int ship_ship_check_collision(collision_info_struct* ship_ship_hit_info);
bool check_for_docking_collision(const object* objp1, const object* objp2);
int bay_emerge_or_depart(const object* heavy_objp, const object* light_objp);
bool is_planet(const object* objp);
// (hit, the planet is obj2)
std::pair<bool, bool> maybe_collide_planet(const object* obj1, const object* obj2);
int get_ship_quadrant_from_global(const vec3d* global_pos, const object* objp);
void do_kamikaze_crash(object* obj1, object* obj2);
void maybe_push_little_ship_from_fast_big_ship(object* big_obj, object* small_obj, float impulse,
                                               const vec3d* normal);

// When 0, ships of one team only collide with the player's ship, and then are only nudged apart.
extern int Collide_friendly;
// Mission time of the last planet-proximity message.
extern fix Last_planet_damage_time;
// The last collision sound started on each channel.
extern sound_handle Player_collide_sound, AI_collide_sound;
extern sound_handle Player_collide_shield_sound, AI_collide_shield_sound;
void collide_ship_ship_sounds_init();
gamesnd_id choose_collision_sound(GameSounds default_snd, const object* A, const object* B);
void collide_ship_ship_do_sound(const vec3d* world_hit_pos, const object* A, const object* B, bool player_involved);

// ---- Collision response ------------------------------------------------------------------------

void calculate_ship_ship_collision_physics(collision_info_struct* hit);
int check_special_cruiser_asteroid_collision(const object* heavy, const object* lighter, float* cruiser_mass,
                                             int* cruiser_light);
bool check_subsystem_landing_allowed(const ship_info* heavy_sip, const collision_info_struct* hit);
void get_I_inv(matrix* I_inv, const matrix* I_inv_body, const matrix* orient);
// Milliseconds before a network client lets the same ship be collided with again.
int calculate_next_multiplayer_client_collision_time(float impulse);

bool collide_ship_weapon(obj_pair* pair);
collision_result collide_ship_weapon_check(obj_pair* pair);
ship_weapon_check ship_weapon_check_collision(const object* ship_objp, const object* weapon_objp, float time_limit,
                                              int* next_hit);
ship_weapon_check check_inside_radius_for_big_ships(const object* big_objp, const object* weapon_objp,
                                                    obj_pair* pair, bool* never_recheck);
float estimate_ship_speed_upper_limit(const object* objp, float time);
void ship_weapon_process_collision(obj_pair* pair, const std::any& data);
void ship_weapon_process_collision(obj_pair* pair, const ship_weapon_collision_data& data);
void update_danger_weapon(object* ship_objp, const object* weapon_objp);
// hitpos and hit_dir are in the frame of the hit submodel.
void ship_weapon_do_hit_stuff(object* ship_objp, object* weapon_objp, const vec3d* world_hitpos, const vec3d* hitpos,
                              int quadrant_num, int submodel_num, const vec3d* hit_dir);

bool collide_weapon_weapon(obj_pair* pair);

// Shared by the solid-object handlers.
// Collision damage above 5 grows at half rate.
float compress_collision_damage(float damage);
// The ship's top speed, or its warp-out speed when greater while it speeds up for a warp-out.
float ship_top_speed_estimate(const object* ship_objp);
// On the host, a client's ship that collided is moved by interpolation until the client reports.
void collide_force_player_interpolation(int objnum);
// The shield quadrant of a world point.
int get_ship_quadrant_from_global(const vec3d* global_pos, const object* objp);
// Collision sounds of two objects meeting at world_hit_pos.
void collide_ship_ship_do_sound(const vec3d* world_hit_pos, const object* A, const object* B, bool player_involved);

bool collide_debris_weapon(obj_pair* pair);
bool collide_asteroid_weapon(obj_pair* pair);
bool collide_debris_ship(obj_pair* pair);
bool collide_asteroid_ship(obj_pair* pair);
bool collide_debris_prop(obj_pair* pair);
bool collide_asteroid_prop(obj_pair* pair);

bool collide_prop_ship(obj_pair* pair);
bool collide_prop_weapon(obj_pair* pair);
ship_weapon_check prop_weapon_check_collision(const object* prop_objp, const object* weapon_objp, float time_limit,
                                              int* next_hit);
void prop_weapon_process_collision(obj_pair* pair, const std::any& data);


void collide_init();
