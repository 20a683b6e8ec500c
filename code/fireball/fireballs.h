#pragma once

// Fireballs: the explosion and warp-hole types of "fireball.tbl", and the live explosions and warp
// holes made from them.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;
class model_draw_list;
class ship_info;
struct asteroid_info;

// ---- Types (fireball.tbl) ----------------------------------------------------------------------

#define MAX_FIREBALL_LOD 4

// The built-in types the engine names by index; the table's first six entries define them.
#define FIREBALL_EXPLOSION_MEDIUM 0
#define FIREBALL_WARP 1
#define FIREBALL_ORVATH 2
#define FIREBALL_ASTEROID 3
#define FIREBALL_EXPLOSION_LARGE1 4
#define FIREBALL_EXPLOSION_LARGE2 5
#define NUM_DEFAULT_FIREBALLS 6

enum class warp_style { CLASSIC = 0, ENHANCED = 1, CINEMATIC = 2 };

struct fireball_lod {
	char filename[NAME_LENGTH];
	int bitmap_id;
	int num_frames;
	int fps;
};

struct fireball_info {
	char unique_id[NAME_LENGTH];
	int lod_count;
	fireball_lod lod[MAX_FIREBALL_LOD];
	float exp_color[3];
	bool use_3d_warp;
	bool warp_flash;
	bool fireball_used;
	warp_style warp_flare_style;
	warp_style warp_model_style;
	float warp_size_ratio;
	float flare_size_ratio;
	float flicker_magnitude;
	float rot_anim[3];
	float frame_anim[3];
	char warp_glow[NAME_LENGTH];
	int warp_glow_bitmap;
	char warp_ball[NAME_LENGTH];
	int warp_ball_bitmap;
	char warp_model[NAME_LENGTH];
	int warp_model_id;
};

extern TQX_vector<fireball_info> Fireball_info;
// The table has been read, and the animations loaded; both stay set for the run.
extern bool fireballs_parsed;
extern bool fireballs_inited;

// All zeros, every handle -1.
void fireball_info_clear(fireball_info* fd);
// Reads "fireball.tbl" and "*-fbl.tbm" once per run.
void fireball_parse_tbl();
// Loads the animations and warp bitmaps of every type; a missing animation is fatal.
void fireball_load_data();
// Index of the first type with that id (case ignored), -1 none.
int fireball_info_lookup(const char* unique_id);
// Reads a parenthesised list of fireball types; items outside the table are dropped with a warning.
void stuff_fireball_index_list(TQX_vector<int>& list, const char* name);
// The light colour of a fireball type; white for an index outside the table.
void fireball_get_color(int fireball_type, float* red, float* green, float* blue);
// A type from the class's (or its ship type's) explosion list, -1 when both are empty.
int fireball_ship_explosion_type(const ship_info* sip);
int fireball_asteroid_explosion_type(const asteroid_info* aip);

// ---- Live explosions ---------------------------------------------------------------------------

#define FIREBALL_MEDIUM_EXPLOSION 0
#define FIREBALL_LARGE_EXPLOSION 1
#define FIREBALL_WARP_EFFECT 2

#define FIREBALL_FLAG_CLOSE_SOUND_PLAYED (1 << 0)
#define FIREBALL_FLAG_CAPITAL_WARP (1 << 1)
#define FIREBALL_FLAG_CRUISER_WARP (1 << 2)
#define FIREBALL_FLAG_WARP_3D (1 << 3)

// Open and close time of a warp hole whose creator gives none.
#define SHIPFX_WARP_DELAY 2.35f
#define INTITIAL_FIREBALL_CONTAINTER_SIZE 256

struct fireball {
	int objnum = -1;
	int fireball_info_index = -1;
	int fireball_render_type = FIREBALL_MEDIUM_EXPLOSION;
	int current_bitmap = -1;
	// Medium: one of 8 bitmap orientations; large: whole degrees; warp hole: 1 when reversed.
	int orient = 0;
	int flags = 0;
	char lod = 0;
	float time_elapsed = 0.0f;
	float total_time = 0.0f;
	gamesnd_id warp_open_sound_index;
	gamesnd_id warp_close_sound_index;
	float warp_open_duration = SHIPFX_WARP_DELAY;
	float warp_close_duration = SHIPFX_WARP_DELAY;
	float warp_sound_range_multiplier = 1.0f;
};

// Live records by object instance number; a freed record keeps its place with objnum -1.
extern TQX_vector<fireball> Fireballs;
// Set by mission loading when a ship may show the jump-gate warp: page-in then includes type 2.
extern bool Orvath_warp_ani_used;

// Explosions processed and drawn in the last frame.
extern int mon_NumFireballs;
extern int mon_NumFireballsRend;

// Per-mission reset; the first call also reads the table and loads the animations.
void fireball_init();
// Deletes every explosion when the fireballs were started; mission end and shutdown.
void fireball_close();
void fireball_delete_all();
void fireballs_page_in();

// The new object's number, or -1 when refused (no such type, no loaded level, pool full).
int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size,
                    bool reverse = false, const vec3d* velocity = nullptr, float warp_lifetime = 0.0f,
                    int ship_class = -1, const matrix* orient_override = nullptr, int low_res = 0,
                    int extra_flags = 0, gamesnd_id warp_open_sound = gamesnd_id(),
                    gamesnd_id warp_close_sound = gamesnd_id(), float warp_open_duration = -1.0f,
                    float warp_close_duration = -1.0f);
void fireball_delete(object* objp);
void fireball_process_post(object* objp, float frametime);
void fireball_render(object* obj, model_draw_list* scene);

// Whether the object system may remove the explosion early to make room in the object pool.
bool fireball_is_perishable(const object* objp);
bool fireball_is_warp(object* objp);
float fireball_lifeleft(object* objp);
float fireball_lifeleft_percent(object* objp);
// Opening intensity of a warp hole, 0..1.
float fireball_wormhole_intensity(const fireball* fb);
float fireball_wormhole_intensity(object* objp);
// Live records: the list length less the free ones.
int fireball_get_count();

// Level of detail an explosion of the type gets at that position and radius; 0 is finest.
int fireball_get_lod(const vec3d* pos, const fireball_info* fd, float size);
// Starts at 0 with slope start_value + end_slope and bends into end_slope * t + scale.
float exp_to_line(float t, float start_value, float end_slope, float scale);
