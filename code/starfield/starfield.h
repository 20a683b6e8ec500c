#pragma once

// Space background. Least version until the background module lands: no background model.

// Model instance of the background model, -1 for none.
extern int Nmodel_instance_num;

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// A background star; the second eye of a stereo frame draws from its own copy of the array.
struct star {
	vec3d pos = vmd_zero_vector;
	vec3d last_star_pos = vmd_zero_vector;
};
extern TQX_vector<star> Stars;
extern TQX_vector<star> Stars_XRBuffer;

// Stars and backgrounds: the least the start-up and shutdown sequences call.

void stars_init();
void stars_close();

// Per-level setup, page-in and close of the starfield.
void stars_pre_level_init(bool clear_backgrounds);
void stars_post_level_init();
void stars_page_in();
// Loads what a later formula may add, so that it is paged in with the mission.
void stars_preload_background_bitmap(const char* name);
void stars_preload_sun_bitmap(const char* name);
void stars_preload_background(const char* name);
void stars_level_close();
class camid;

// The frame's background: the shell passes (1, 1, 1, 0, 0, true) normally and (0, 0, 0, 1, 0, true)
// while the subspace effect is on.
void stars_draw(int show_stars, int show_suns, int show_nebulas, int show_subspace, int env, bool in_mission);
// The camera jumped: star streaks must not span the jump.
void stars_camera_cut();
void stars_setup_environment_mapping(camid cid);
// Draws the glow of a sun.
void stars_draw_sun_glow(int sun_n);

// ---- Mission backgrounds ---------------------------------------------------------------------
// Least version until the background module lands: the mission's backgrounds are kept and the
// first valid one is chosen, but nothing is drawn from them.

#define MAX_STARS 2000
// Stars drawn behind the mission, at most MAX_STARS.
extern int Num_stars;

// One sun or background bitmap placed by a background.
struct starfield_list_entry {
	char filename[32] = {};
	float scale_x = 1.0f;
	float scale_y = 1.0f;
	int div_x = 1;
	int div_y = 1;
	angles ang = {0.0f, 0.0f, 0.0f};
	// Suns only; -1 derives it from the bitmap.
	float angular_size = -1.0f;
};

namespace Starfield {
enum class Background_Flags {
	// The angles are in the current convention and need no correction.
	Corrected_angles_in_mission_file,
	NUM_VALUES
};
}

struct background_t {
	flagset<Starfield::Background_Flags> flags;
	TQX_vector<starfield_list_entry> suns;
	TQX_vector<starfield_list_entry> bitmaps;
};
extern TQX_vector<background_t> Backgrounds;

// Appends an empty background; one made in the editor is in the current angle convention.
void stars_add_blank_background(bool creating_in_quim);
// Convert angles of files written before the angle convention changed.
void stars_correct_background_sun_angles(angles* angs);
void stars_correct_background_bitmap_angles(angles* angs);
// degrees when 0 to 90; reports and answers -1 below 0, 90 above 90.
float stars_check_angular_size(float degrees, const char* field, const char* sun_filename);
// The first background holding a sun or a bitmap, or -1.
int stars_get_first_valid_background();
void stars_load_first_valid_background();
