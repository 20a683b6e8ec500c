#pragma once

// Expanding spheres of damage and push with their own world objects, 16 at once.

#include "gamesnd/gamesnd.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"

class object;
class model_draw_list;
struct shockwave_create_info;

#define MAX_SHOCKWAVES 16

#define SHOCKWAVE_ACTIVE (1 << 0)
#define SHOCKWAVE_FROM_WEAPON (1 << 1)
#define SHOCKWAVE_FROM_SHIP_DEATH (1 << 2)
#define SHOCKWAVE_WEAPON_SHOT_DOWN (1 << 3)

// A loaded look: a 2D animation or a 3D model.
struct shockwave_info {
	char filename[NAME_LENGTH] = {};
	int bitmap_id = -1;
	int model_id = -1;
	int num_frames = 0;
	int fps = 0;
};

struct shockwave {
	shockwave* next = nullptr;
	shockwave* prev = nullptr;
	int flags = 0;
	int objnum = -1;
	// (signature, object type) of everything already damaged.
	TQX_vector<std::pair<int, int>> obj_sig_hitlist;
	float speed = 0.0f, radius = 0.0f, inner_radius = 0.0f, outer_radius = 0.0f, damage = 0.0f;
	int radius_curve_idx = -1;
	int weapon_info_index = -1;
	int damage_type_idx = -1;
	vec3d pos = vmd_zero_vector;
	float blast = 0.0f;
	int next_blast = 0;
	int shockwave_info_index = -1;
	int current_bitmap = -1;
	float time_elapsed = 0.0f, total_time = 0.0f;
	TIMESTAMP delay_stamp;
	angles rot_angles = {0.0f, 0.0f, 0.0f};
	int model_id = -1;
	gamesnd_id blast_sound_id;
};

extern shockwave Shockwaves[MAX_SHOCKWAVES];
extern TQX_vector<shockwave_info> Shockwave_info;
extern int Default_2D_shockwave_index;
extern const char* const Default_shockwave_2D_filename;
extern const char* const Default_shockwave_3D_filename;

// Returns the new object number, -1 when none was made. A shockwave without speed blasts at once
// and returns -1. delay: a timestamp before which it neither grows, damages nor shows.
int shockwave_create(int parent_objnum, const vec3d* pos, const shockwave_create_info* sci, int flag,
                     TIMESTAMP delay = TIMESTAMP::invalid());
void shockwave_move(object* shockwave_objp, float frametime);
void shockwave_move_all(float frametime);
void shockwave_delete(const object* objp);
void shockwave_delete_all();
void shockwave_level_init();
void shockwave_level_close();
void shockwave_page_in();
int shockwave_load(const char* s_name, bool shock_3D);
void shockwave_create_info_load(shockwave_create_info* sci);
void shockwave_render(const object* objp, model_draw_list* scene);

int shockwave_get_weapon_index(int index);
float shockwave_get_max_radius(int index);
float shockwave_get_min_radius(int index);
float shockwave_get_damage(int index);
int shockwave_get_flags(int index);
int shockwave_get_damage_type_idx(int index);
void shockwave_set_framenum(int index);
int shockwave_get_framenum(int index, int num_frames);
// Live shockwaves.
int shockwave_count();
