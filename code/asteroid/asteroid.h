#pragma once

// Least version of the asteroids: the records and calls the object layer uses.

#include "globalincs/pstypes.h"

class object;

#define MAX_ASTEROIDS 2000
#define NUM_ASTEROID_POFS 3

struct asteroid_subtype_info {
	int model_number = -1;
};

struct asteroid_info {
	asteroid_subtype_info subtypes[NUM_ASTEROID_POFS];
	float initial_asteroid_strength = 0.0f;
	int damage_type_idx = -1;
	TQX_vector<int> explosion_bitmap_anims;
};

struct asteroid {
	int asteroid_type = -1;
	int asteroid_subtype = 0;
	int model_instance_num = -1;
};

extern TQX_vector<asteroid_info> Asteroid_info;

// Subtype and type lookups of the formula preloads; no name is known until the table lands.
TQX_vector<TQX_string> get_list_valid_asteroid_subtypes();
int get_asteroid_subtype_index_by_name(const TQX_string& name, int asteroid_idx);
int get_asteroid_index(const char* asteroid_name);
// Loads the model of that subtype of that asteroid type.
void asteroid_load(int asteroid_info_index, int asteroid_subtype);
extern asteroid Asteroids[MAX_ASTEROIDS];

void asteroid_delete(object* objp);
void asteroid_process_pre(object* objp);
void asteroid_process_post(object* objp);
void asteroid_frame();

struct collision_info_struct;
struct vec3d;
// Narrow test of the asteroid piece against other; non-zero on a hit, with the world hit point.
// Least version: the two bounding spheres.
int asteroid_check_collision(object* asteroid_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info,
                         vec3d* hitnormal);
// Damage and push from a hit. Least version: the hull takes the damage.
void asteroid_hit(object* asteroid_obj, object* other_obj, const vec3d* hitpos, float damage, const vec3d* force);
// Whether asteroids take part in collisions.
extern int Asteroids_enabled;

void asteroid_init();

// Per-level reset, creation of the mission's fields, page-in and close.
void asteroid_level_init();
void asteroid_create_all();
void asteroid_page_in();
void asteroid_level_close();
class model_draw_list;
void asteroid_render(object* obj, model_draw_list* scene);
