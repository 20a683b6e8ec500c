#pragma once

// Least version of the debris pieces: the record flag and calls the object layer uses.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "ship/ship.h"

class object;

namespace Debris_Flags {
enum class Debris_Flags {
	DoNotExpire,
	NUM_VALUES
};
} // namespace Debris_Flags

struct debris {
	flagset<Debris_Flags::Debris_Flags> flags;
	int model_num = -1;
	int model_instance_num = -1;
	int team = -1;
	// The class of the ship the piece came from, -1 none.
	int ship_info_index = -1;
	// Arcs per second over the piece; 0 or less: none.
	float arc_frequency = 0.0f;
	TQX_vector<ship_electrical_arc> electrical_arcs;
	// Factor on the collision damage the piece deals to ships.
	float damage_mult = 1.0f;
	int damage_type_idx = -1;
	float max_hull = 0.0f;
};

extern TQX_vector<debris> Debris;

void debris_delete(object* objp);
// The team of the ship the piece came from, or -1.
int debris_get_team(const object* objp);
void debris_process_post(object* objp, float frametime);

struct collision_info_struct;
struct vec3d;
// Narrow test of the debris piece against other; non-zero on a hit, with the world hit point.
// Least version: the two bounding spheres.
int debris_check_collision(object* debris_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                         vec3d* hitnormal);
// Damage and push from a hit. Least version: the hull takes the damage.
void debris_hit(object* debris_obj, object* other_obj, const vec3d* hitpos, float damage, const vec3d* force);

// Per-level reset and page-in of debris.
void debris_init();
void debris_page_in();
class model_draw_list;
void debris_render(object* obj, model_draw_list* scene);

// Throws between min_num_debris and max_num_debris small generic pieces from pos.
void create_generic_debris(object* ship_objp, const vec3d* pos, float min_num_debris, float max_num_debris,
                           float speed_mult, bool use_ship_debris);
