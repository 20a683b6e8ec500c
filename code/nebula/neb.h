#pragma once

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

// Nebulae: the least the start-up sequence calls until the space background lands.

void neb2_init();

// Per-level setup, page-in and close of the nebula and the volumetric nebula.
void neb2_level_init();
// Set by the formula parser when a mission may switch the nebula on: the level start, page-in
// and close then prepare the nebula even outside a full-nebula mission.
extern bool Nebula_sexp_used;
void neb2_post_level_init(bool fog_color_override);
void neb2_page_in();
void neb2_level_close();
void volumetrics_level_close();
// ---- Drawing the nebula -----------------------------------------------------------------------

class camid;
class object;

// The alpha of something at pos after the fog, with the fog distance scaled by distance_mult.
// Least version until the nebula lands: no fog, alpha unchanged.
float nebula_handle_alpha(float alpha, const vec3d* pos, float distance_mult);

// 0: no nebula is drawn.
extern int Neb2_render_mode;
void neb2_render_setup(camid cid);
// The fog colour of the current nebula.
void neb2_get_fog_color(ubyte* r, ubyte* g, ubyte* b);
// Whether the fog hides the object at view depth z.
bool neb2_skip_render(object* objp, float z_depth);
void neb2_render_poofs();

// Metres a ship's own sensors reach in a full nebula, before the species' multiplier.
extern float Neb2_awacs;
// How much of an object at pos still shows through the fog (1 clear, 0 hidden).
float neb2_get_fog_visibility(const vec3d* pos, float distance_mult);

// Fog of the full nebula as a mission sets it: the old multipliers and the distances derived
// from them or given directly.
struct neb2_fog_settings {
	float near_mult = 1.0f;
	float far_mult = 1.0f;
	float visibility_1000m = 0.0f;
	float near_distance = 0.0f;
	float skybox_clip_distance = 0.0f;
	float clip_distance = 0.0f;
};
extern neb2_fog_settings Neb2_fog;
// Set while the old multipliers are the source of the fog values.
extern bool Neb2_fog_save_legacy_values;
// The fog's near distance and, when fdensity is given, the fraction that passes one metre.
void neb2_get_adjusted_fog_values(float* fnear, float* fdensity = nullptr);

// ---- What a mission's background section sets --------------------------------------------------
// Least version until the nebula lands: the values are kept for it; nothing is drawn.

// The full nebula's pattern and fog colour (0 to 255 each).
extern char Neb2_texture_name[32];
extern int Neb2_fog_color[3];
// Bit n enables poof type n.
extern uint Neb2_poof_flags;
// Enables the poof types of these names (any case) only.
void neb2_set_poof_bits(const TQX_vector<TQX_string>& names);

// The old-style nebula: -1 none, else one of the three meshes; a palette of nine colours; the
// orientation in whole degrees.
#define NUM_NEBULAS 3
#define NUM_NEBULA_COLORS 9
extern const char* Nebula_filenames[NUM_NEBULAS];
extern const char* Nebula_colors[NUM_NEBULA_COLORS];
extern int Nebula_index;
extern int Mission_palette;
extern int Nebula_pitch;
extern int Nebula_bank;
extern int Nebula_heading;
void nebula_init(int index, int pitch, int bank, int heading);
void nebula_close();
