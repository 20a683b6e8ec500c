#pragma once

// Least version of the fireballs: the calls the object layer uses.

#include "globalincs/pstypes.h"

class object;

struct fireball {
	int objnum = -1;
	int fireball_info_index = -1;
	// Share of the fireball's life still ahead, 0..1.
	float lifeleft_percent = 0.0f;
	bool is_warp = false;
	float wormhole_intensity = 1.0f;
};

// Fireball instances by object instance number.
extern TQX_vector<fireball> Fireballs;

// Set by the formula parser when a mission may show the jump-gate warp: the page-in then loads
// its animation too.
extern bool Orvath_warp_ani_used;

void fireball_delete(object* objp);
void fireball_process_post(object* objp, float frametime);
// Whether the fireball may be removed early to make room in the object pool.
bool fireball_is_perishable(const object* objp);

// Table lookups of the list readers; no class is known until the table lands.
int fireball_info_lookup(const char* unique_id);
// Reads a list of fireball type names or numbers; items outside the table are dropped with a warning.
void stuff_fireball_index_list(TQX_vector<int>& list, const char* name);

// The light colour of a fireball type; the least version knows no type and gives black.
void fireball_get_color(int fireball_type, float* r, float* g, float* b);
float fireball_lifeleft_percent(object* objp);
bool fireball_is_warp(object* objp);
float fireball_wormhole_intensity(object* objp);

void fireball_parse_tbl();
void fireball_close();

// Per-level reset and page-in of fireballs; fireball_close also closes them at level end.
void fireball_init();
void fireballs_page_in();
class model_draw_list;
void fireball_render(object* obj, model_draw_list* scene);

#include "gamesnd/gamesnd.h"
struct vec3d;
struct matrix;
#define FIREBALL_WARP_EFFECT 2
// Creates an explosion or warp hole; the new object's number, or -1.
int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size, bool reverse,
                    const vec3d* velocity, float warp_lifetime, int ship_class, const matrix* orient_override,
                    int low_res, int extra_flags, gamesnd_id warp_open_sound, gamesnd_id warp_close_sound,
                    float warp_open_duration, float warp_close_duration);
