#pragma once

// Least version of the fireballs: the calls the object layer uses.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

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

// An explosion or warp hole; the object number, or -1. A warp hole takes the orientation override,
// else its parent's; reversed, its forward and right vectors are negated. Least version: a bare
// object with that orientation, noted.
int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size,
                    bool reverse = false, const vec3d* velocity = nullptr, float warp_lifetime = 0.0f,
                    int ship_class = -1, const matrix* orient_override = nullptr, int low_res = 0,
                    int extra_flags = 0, gamesnd_id warp_open_sound = gamesnd_id(),
                    gamesnd_id warp_close_sound = gamesnd_id(), float warp_open_duration = -1.0f,
                    float warp_close_duration = -1.0f);
