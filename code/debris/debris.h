#pragma once

// Debris: hull pieces and small pieces that fly from destroyed ships and subsystems.

#include "gamesnd/gamesnd.h"
#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "ship/ship.h"

class object;
class model_draw_list;
class ship_subsys;
struct collision_info_struct;
struct physics_info;
struct vec3d;

namespace Debris_Flags {
enum class Debris_Flags {
	Used,
	OnHullDebrisList,
	DoNotExpire,
	NUM_VALUES
};
} // namespace Debris_Flags

// Counted hull pieces beyond this make the oldest one explode.
#define MAX_HULL_PIECES 64
#define MAX_DEBRIS_ARCS 8
// Milliseconds from a hull piece's creation to the start of its ambient sound.
#define DEBRIS_SOUND_DELAY 2000

struct debris {
	flagset<Debris_Flags::Debris_Flags> flags;
	int source_objnum = -1;
	int damage_type_idx = -1;
	// The class of the ship the piece came from, -1 none.
	int ship_info_index = -1;
	int team = -1;
	gamesnd_id ambient_sound;
	int objnum = -1;
	// Seconds left; -1 with DoNotExpire.
	float lifeleft = 0.0f;
	int model_num = -1;
	int model_instance_num = -1;
	int submodel_num = -1;
	TIMESTAMP arc_next_time;
	bool is_hull = false;
	float max_hull = 0.0f;
	int species = -1;
	TIMESTAMP arc_timeout;
	TIMESTAMP sound_delay;
	fix time_started = 0;
	// Endpoints in the piece's submodel frame; a slot with timestamp -1 is free.
	TQX_vector<ship_electrical_arc> electrical_arcs;
	// Base milliseconds between arc bursts; 0: the piece never arcs.
	int arc_frequency = 0;
	int parent_alt_name = -1;
	// Factor on the collision damage the piece deals to ships.
	float damage_mult = 1.0f;
};

// Records by object instance number; a freed record keeps its place with Used clear.
extern TQX_vector<debris> Debris;
extern int Num_hull_pieces;
extern int Debris_model;
extern int Debris_vaporize_model;
extern int Debris_num_submodels;
extern int Debris_inited;
// The sparks of a hit on a piece; made by debris_init.
extern ParticleEffectHandle Debris_hit_particle;

extern int mon_NumHullDebris;
extern int mon_NumSmallDebris;
extern int mon_NumHullDebrisRend;
extern int mon_NumSmallDebrisRend;

// Per-mission reset, and the page-in of the generic debris models and species textures.
void debris_init();
void debris_page_in();

// A piece of the source ship with velocity and hook; null when it is not made.
object* debris_create(object* source_obj, int model_num, int submodel_num, const vec3d* pos, const vec3d* exp_center,
                      bool hull_flag, float exp_force, const ship_subsys* source_subsys = nullptr);
// The record and object only; negative numbers and null pointers ask for the defaults.
object* debris_create_only(int parent_objnum, int parent_ship_class, int alt_type_index, int team, float hull_strength,
                           int spark_timeout, int model_num, int submodel_num, const vec3d* pos, const matrix* orient,
                           bool hull_flag, bool vaporize, int damage_type_idx);
void debris_create_set_velocity(debris* db, const ship* source_shipp, const vec3d* exp_center, float exp_force,
                                const ship_subsys* source_subsys);
void debris_create_fire_hook(object* obj, object* source_obj);
void create_generic_debris(object* ship_objp, const vec3d* pos, float min_num_debris, float max_num_debris,
                           float speed_mult, bool use_ship_debris);
void calc_debris_physics_properties(physics_info* pi, const vec3d* mins, const vec3d* maxs, float density);

void debris_process_post(object* objp, float frametime);
void debris_delete(object* objp);
void debris_add_to_hull_list(debris* db);
void debris_remove_from_hull_list(debris* db);
bool debris_is_generic(const debris* db);
bool debris_is_vaporized(const debris* db);
// Explodes the piece and marks its object for removal; hitpos may be null.
void debris_start_death_roll(object* debris_obj, debris* debris_p, const vec3d* hitpos = nullptr);

// The team of the ship the piece came from, or -1.
int debris_get_team(const object* objp);

// Narrow test of the debris piece against other; non-zero on a hit, with the world hit point.
int debris_check_collision(object* debris_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                           vec3d* hitnormal);
// Damage and push from a hit; hitpos and force may be null.
void debris_hit(object* debris_obj, object* other_obj, const vec3d* hitpos, float damage, const vec3d* force);
void debris_render(object* obj, model_draw_list* scene);

// Throws between min_num_debris and max_num_debris small generic pieces from pos.
void create_generic_debris(object* ship_objp, const vec3d* pos, float min_num_debris, float max_num_debris,
                           float speed_mult, bool use_ship_debris);
