#pragma once

// Least version of the props: the records and call the object layer uses.

#include <optional>

#include "globalincs/pstypes.h"

class object;

struct prop_info {
	int model_num = -1;
};

struct prop {
	int prop_info_index = -1;
	int model_instance_num = -1;
	int objnum = -1;
	// The editor layer the mission placed it on.
	TQX_string quim_layer = "Default";
};

extern TQX_vector<prop_info> Prop_info;
// Prop slots by instance number; empty when free.
extern TQX_vector<std::optional<prop>> Props;

void prop_delete(object* objp);

struct matrix;
struct vec3d;
// Creates a prop of a class at a place; name may be null (the prop layer chooses one). The
// object number, or -1.
int prop_create(const matrix* orient, const vec3d* pos, int prop_type, const char* name = nullptr);

// Name lookups of the mission language: a prop class, a live prop by name (its index into Props),
// and the prop of such an index. No name is known until the prop tables land.
int prop_info_lookup(const char* name);
int prop_name_lookup(const char* name);
prop* prop_id_lookup(int index);

struct collision_info_struct;
struct vec3d;
// Tests a ship, debris piece or asteroid (hit_info given) or a weapon against the prop's model; on
// a hit writes the world hit point and, with hit_info, fills the collision record.
int prop_check_collision(object* prop_obj, object* other_obj, vec3d* hitpos, collision_info_struct* hit_info);

void prop_init();

// Per-level reset and close of props.
void props_level_init();
void props_level_close();
class model_draw_list;
void prop_render(object* obj, model_draw_list* scene);
