#pragma once

// Shield hits: the points weapons and beams strike on a ship's shield mesh this frame, the
// short-lived patches of mesh they light up, and the shield questions the damage code asks
// (get_quadrant, ship_shield_hitpoint_threshold and ship_is_shield_up, declared in ship.h).
// Quadrants: 0 right (+x), 1 front (+z), 2 rear (-z), 3 left (-x); a class with model point
// shields uses the index of the nearest shield point instead.

#include "globalincs/pstypes.h"
#include "math/fix.h"
#include "math/vecmat.h"
#include "model/model.h"

#define MAX_SHIELD_POINTS 100
#define MAX_SHIELD_HITS 200
#define MAX_SHIELD_TRI_BUFFER 8000
#define MAX_TRIS_PER_HIT 40

class object;

// A hit recorded this frame, in the struck ship's model frame.
struct shield_point {
	int objnum = -1;
	int shield_tri = -1;
	vec3d hit_point = vmd_zero_vector;
	float radius_override = -1.0f;
};

// A live shield-hit effect.
struct shield_hit {
	fix start_time = 0;
	int type = -1; // -1 free, 1 in use
	int objnum = -1;
	float radius_override = -1.0f;
	int num_tris = 0;
	int tri_list[MAX_TRIS_PER_HIT] = {};
	ubyte rgb[3] = {255, 255, 255};
	matrix hit_orient = vmd_identity_matrix;
	vec3d hit_pos = vmd_zero_vector;
};

// A triangle (or, for the low-detail square, four corners) owned by an effect.
struct gshield_tri {
	int used = 0;
	int trinum = -1;
	fix creation_time = 0;
	shield_vertex verts[4];
};

extern shield_point Shield_points[MAX_SHIELD_POINTS];
extern int Num_shield_points;
extern int Num_multi_shield_points;
extern shield_hit Shield_hits[MAX_SHIELD_HITS];
extern gshield_tri Global_tris[MAX_SHIELD_TRI_BUFFER];
// Mesh triangles drawn this frame.
extern int Poly_count;
// Texture units per metre of the hit animation.
extern const float Shield_scale;

void shield_hit_init();
void load_shield_hit_bitmap();
void shield_hit_page_in();
void shield_hit_close();
void release_shield_hit_bitmap();
void shield_frame_init();

void add_shield_point(int objnum, int tri_num, const vec3d* hit_pos, float radius_override);
// A hit the server reports: the struck triangle's number is checked against the ship's mesh.
void add_shield_point_multi(int objnum, int tri_num, const vec3d* hit_pos);
// The server's shield-hit message on a client; returns false when the message is dropped.
bool shield_hit_received(int objnum, int tri_num, bool from_server);
void shield_point_multi_setup();

void create_shield_explosion_all(object* objp);
void create_shield_explosion(int objnum, int model_num, const vec3d* tcp, int tr0, float radius_override);

void render_shields();
