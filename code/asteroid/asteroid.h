#pragma once

// Asteroids: the kinds of "asteroid.tbl", and the asteroid and debris fields made of them.

#include <optional>

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "object/object.h"
#include "scripting/hook_api.h"
#include "math/vecmat.h"
#include "particle/particle.h"

class object;

#define MAX_ASTEROIDS 2000
#define NUM_ASTEROID_POFS 3

struct asteroid_subtype_info {
	char qmf_filename[NAME_LENGTH] = "";
	int model_number = -1;
	TQX_string type_name;
};

// One break-up rule: pieces of a kind (by index once resolved, -1 before) and their count.
struct asteroid_split_info {
	int asteroid_type = -1;
	char name[NAME_LENGTH] = "";
	int min = 0;
	int max = 0;
};

#define NUM_ASTEROID_SIZES 3
#define ASTEROID_TYPE_SMALL 0
#define ASTEROID_TYPE_MEDIUM 1
#define ASTEROID_TYPE_LARGE 2
#define ASTEROID_TYPE_DEBRIS -1
#define MAX_ASTEROID_DETAIL_LEVELS 5

struct asteroid_info {
	char name[NAME_LENGTH] = "";
	// 0 small, 1 medium, 2 large, -1 debris.
	int type = ASTEROID_TYPE_DEBRIS;
	int num_detail_levels = 0;
	int detail_distance[MAX_ASTEROID_DETAIL_LEVELS] = {};
	float max_speed = 0.0f;
	float rotational_vel_multiplier = 1.0f;
	int damage_type_idx = 0;
	// What the table named; every mission start restores damage_type_idx from it.
	int damage_type_idx_sav = -1;
	float inner_rad = 0.0f;
	float outer_rad = 0.0f;
	float damage = 0.0f;
	float blast = 0.0f;
	float initial_asteroid_strength = 0.0f;
	TQX_vector<asteroid_split_info> split_info;
	TQX_vector<int> explosion_bitmap_anims;
	// Negative: not set.
	float fireball_radius_multiplier = -1.0f;
	ParticleEffectHandle end_particles;
	std::optional<float> breakup_delay;
	TQX_string display_name;
	float spawn_weight = 1.0f;
	float gravity_const = 0.0f;
	TQX_vector<asteroid_subtype_info> subtypes;
};

#define AF_USED (1 << 0)

struct asteroid {
	int flags = 0;
	// Per-asteroid drawing switches.
	flagset<Object::Raw_Qmf_Flags> render_flags;
	int objnum = -1;
	int model_instance_num = -1;
	int asteroid_type = -1;
	int asteroid_subtype = 0;
	TIMESTAMP check_for_wrap;
	TIMESTAMP check_for_collide;
	// Invalid while the asteroid is not breaking up.
	TIMESTAMP final_death_time;
	int collide_objnum = -1;
	int collide_objsig = -1;
	vec3d death_hit_pos = vmd_zero_vector;
	int target_objnum = -1;
};

enum field_type_t { FT_ACTIVE = 0, FT_PASSIVE = 1 };
enum debris_genre_t { DG_ASTEROID = 0, DG_DEBRIS = 1 };

// The mission's one field: an outer box filled at mission start, optionally with an inner box
// kept clear.
struct asteroid_field {
	vec3d min_bound = vm_vec_new(-1000.0f, -1000.0f, -1000.0f);
	vec3d max_bound = vm_vec_new(1000.0f, 1000.0f, 1000.0f);
	// Half the box diagonal, at least 3000: the reach of the wrap's visibility tests.
	float bound_rad = 0.0f;
	bool has_inner_bound = false;
	vec3d inner_min_bound = vm_vec_new(-500.0f, -500.0f, -500.0f);
	vec3d inner_max_bound = vm_vec_new(500.0f, 500.0f, 500.0f);
	vec3d vel = vmd_zero_vector;
	float speed = 0.0f;
	// 0: no field.
	int num_initial_asteroids = 0;
	field_type_t field_type = FT_ACTIVE;
	debris_genre_t debris_genre = DG_ASTEROID;
	// Debris field: kinds by index, -1 an invalid entry. Asteroid field: colour subtype names.
	TQX_vector<int> field_debris_type;
	TQX_vector<TQX_string> field_asteroid_type;
	bool enhanced_visibility_checks = false;
	TQX_vector<TQX_string> target_names;
};
extern asteroid_field Asteroid_field;
extern int Num_asteroids;

#define MAX_ASTEROID_OBJS MAX_ASTEROIDS
#define ASTEROID_OBJ_USED (1 << 0)
struct asteroid_obj {
	asteroid_obj* next = nullptr;
	asteroid_obj* prev = nullptr;
	int flags = 0;
	int objnum = -1;
};
extern asteroid_obj Asteroid_objs[MAX_ASTEROID_OBJS];
extern asteroid_obj Asteroid_obj_list;

// One member of the field; null when no slot, object or model is free.
object* asteroid_create(asteroid_field* asfieldp, int asteroid_type, int asteroid_subtype, bool check_visibility);
// One piece of a break-up, thrown from the parent along relvec.
object* asteroid_sub_create(object* parent_objp, int asteroid_type, const vec3d* relvec);
float asteroid_cap_speed(int asteroid_info_index, float speed);
// Strictly inside the inner box, shrunk (or, without the bounds fix, grown) by delta.
bool asteroid_in_inner_bound(const asteroid_field* asfieldp, const vec3d* pos, float delta);
// Moves a point inside the inner box out of it on every axis.
void inner_bound_pos_fixup(const asteroid_field* asfieldp, vec3d* pos);
void asteroid_create_asteroid_field(int num_asteroids, int field_type, int asteroid_speed, const vec3d* o_min,
                                    const vec3d* o_max, bool inner_box, const vec3d* i_min, const vec3d* i_max,
                                    const TQX_vector<TQX_string>& asteroid_types);
void asteroid_create_debris_field(int num_asteroids, int asteroid_speed, const TQX_vector<int>& debris_types,
                                  const vec3d* o_min, const vec3d* o_max, bool enhanced);
void remove_all_asteroids();
int asteroid_count();

extern TQX_vector<asteroid_info> Asteroid_info;
// Shown where a weapon hits an asteroid without destroying it.
extern ParticleEffectHandle Asteroid_impact_explosion_ani;
// The briefing's close-up of an asteroid-field icon.
extern char Asteroid_icon_closeup_model[NAME_LENGTH];
extern vec3d Asteroid_icon_closeup_position;
extern float Asteroid_icon_closeup_zoom;

// Subtype and type lookups of the formula preloads; no name is known until the table lands.
TQX_vector<TQX_string> get_list_valid_asteroid_subtypes();
int get_asteroid_subtype_index_by_name(const TQX_string& name, int asteroid_idx);
int get_asteroid_index(const char* asteroid_name);
// Loads the model of that subtype of that asteroid type.
void asteroid_load(int asteroid_info_index, int asteroid_subtype);
extern asteroid Asteroids[MAX_ASTEROIDS];

void asteroid_delete(object* objp);

// ---- Movement and throwing ----------------------------------------------------------------------

// One ship an active field throws large asteroids at.
struct asteroid_target {
	int objnum = -1;
	int signature = -1;
	TIMESTAMP throw_stamp;
	// Live asteroids thrown at this ship and still aimed at it.
	int incoming_asteroids = 0;
};
extern TQX_vector<asteroid_target> Asteroid_targets;

// Easing towards the desired velocity before physics; wrapping, the collision mark and the
// break-up check after it.
void asteroid_process_pre(object* objp);
void asteroid_process_post(object* objp);
// Once per game frame: the choice and cleaning of throw targets, and the throws.
void asteroid_frame();
asteroid_target* asteroid_add_target(object* objp);
// The protected ship the asteroid is on course to hit, -1 none, and the seconds until it does.
int asteroid_collide_objnum(const object* asteroid_objp);
float asteroid_time_to_impact(const object* asteroid_objp);
// The HUD's brackets on the dangerous asteroids, and targeting the nearest of them.
void asteroid_show_brackets();
void asteroid_target_closest_danger();
// In the viewer's cone (the full horizontal field of view as half-angle), within range unless
// range_override.
bool asteroid_is_within_view(const vec3d* pos, float range, bool range_override);
bool asteroid_is_ship_inside_field(const asteroid_field* asfieldp, const vec3d* pos, float radius);
// Moves an asteroid that left the field to its other side while nobody sees it.
void asteroid_maybe_reposition(object* objp, asteroid_field* asfieldp);
// Aims an asteroid at the target to arrive after time_to_impact seconds.
void asteroid_aim_at_target(const object* target_objp, object* asteroid_objp, float time_to_impact);

// ---- Collisions, hits and break-up --------------------------------------------------------------

struct collision_info_struct;
struct vec3d;
// Narrow test of the asteroid against a weapon (hit_info null: the number of model hits) or a
// ship (hit_info filled); hitpos receives the world hit point.
int asteroid_check_collision(object* asteroid_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                             vec3d* hitnormal = nullptr);
// Damage and, with hitpos and force, a push; other_obj, hitpos and force may be null.
void asteroid_hit(object* asteroid_obj, object* other_obj, const vec3d* hitpos, float damage, const vec3d* force);
// Breaks the asteroid up once its death time has come.
void asteroid_maybe_break_up(object* asteroid_obj);
// Fixes the seed of the break-up shuffle (tests); none draws one from the random device each time.
void asteroid_set_breakup_seed(std::optional<unsigned int> seed);
// Whether asteroids take part in collisions.
extern int Asteroids_enabled;

// Reads "asteroid.tbl" and "*-ast.tbm" and orders the kinds small, medium, large, then debris.
void asteroid_init();

// Per-level reset, creation of the mission's fields, page-in and close.
void asteroid_level_init();
void asteroid_create_all();
void asteroid_page_in();
void asteroid_level_close();
class model_draw_list;
void asteroid_render(object* obj, model_draw_list* scene);

namespace scripting {
namespace hooks {
extern const std::shared_ptr<Hook<>> OnAsteroidCreated;
extern const std::shared_ptr<Hook<>> OnAsteroidDeath;
} // namespace hooks
} // namespace scripting
