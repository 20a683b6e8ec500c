#pragma once

// Space background. Least version until the background module lands: no background model.

// Model instance of the background model, -1 for none.
extern int Nmodel_instance_num;

#include "globalincs/pstypes.h"
#include "io/timer.h"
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

// ---- What mission formulas change of the skybox -----------------------------------------------

// Start time of the skybox model's animations.
extern TIMESTAMP Skybox_timestamp;
// Marks the environment map for rebuilding.
void stars_invalidate_environment_map();
// Turns the skybox.
void stars_set_background_orientation(const matrix* orient);
// Fades the skybox, alpha 0..1.
void stars_set_background_alpha(float alpha);
// Replaces the skybox model; texture may be null. Least version until the background module lands:
// the call is noted with its name and flags.
void stars_set_background_model(const char* model_name, const char* texture_name, int flags, float alpha);
