#pragma once

#include "bmpman/bmpman.h"
#include "globalincs/pstypes.h"
#include "io/timer.h"
#include "math/vecmat.h"
#include "utils/RandomRange.h"

// The full nebula: fog colour and visibility, fog culling of objects, and the field of poofs (large
// soft sprites of gas generated around the eye). Poof types come from "nebula.tbl" / "*-neb.tbm".

class camid;
class object;

// ---- Poof types and live poofs ----------------------------------------------------------------

struct poof_info {
	char name[32] = "";
	char bitmap_filename[32] = "";
	generic_anim bitmap;
	util::ParsedRandomRange<float> scale{util::UniformFloatRange(175.0f)};
	// Poofs per cubic metre.
	float density = 1.0f / (110.0f * 110.0f * 110.0f);
	// Degrees per second.
	util::ParsedRandomRange<float> rotation{util::UniformFloatRange(-3.7f, 3.7f)};
	float view_dist = 250.0f;
	util::ParsedRandomRange<float> alpha{util::UniformFloatRange(0.8f)};
	// Zero: poofs turn freely; else the axis they stay upright about.
	vec3d alignment = vmd_zero_vector;
	TIMESTAMP fade_start = TIMESTAMP::invalid();
	int fade_duration = -1; // ms; -1 when no fade runs
	bool fade_in = true;
	float fade_multiplier = -1.0f;
};

struct poof {
	vec3d pt = vmd_zero_vector;
	size_t poof_info_index = 0;
	float radius = 0.0f;
	vec3d up_vec = vmd_zero_vector;
	float rot_speed = 0.0f; // radians per second
	float flash = 0.0f;
	float alpha = 0.0f;
	float anim_time = 0.0f;
};

extern TQX_vector<poof_info> Poof_info;
extern TQX_vector<poof> Neb2_poofs;
// Bit i (byte i / 8, bit i % 8) set: poof type i is in use in this mission.
extern TQX_vector<ubyte> Neb2_poof_flags;
// Nebula pattern names the table lists.
extern TQX_vector<TQX_string> Neb2_bitmap_filenames;

// ---- Start-up and mission lifecycle -----------------------------------------------------------

// Reads "nebula.tbl" and every "*-neb.tbm".
void neb2_init();
// One table file; a parse error ends that file, what was read stays.
void parse_nebula_table(const char* filename);

void neb2_pre_level_init();
void neb2_level_init();
// Set by the formula parser when a mission may switch the nebula on: the level start, page-in
// and close then prepare the nebula even outside a full-nebula mission.
extern bool Nebula_sexp_used;
void neb2_post_level_init(bool fog_color_override);
void neb2_page_in();
void neb2_level_close();
// Destroys the mission's volumetric nebula, if any.
void volumetrics_level_close();

// Not a standalone server, and the mission is a full-nebula one or its formulas may make it one.
bool neb2_in_use();

// ---- Fog -------------------------------------------------------------------------------------

// 0: no nebula drawing; 1: background-model mode; 2: fog mode.
extern int Neb2_render_mode;
// The mission's nebula pattern; its palette gives the fog colour.
extern char Neb2_texture_name[32];
// Fog colour, 0 to 255 each.
extern int Neb2_fog_color[3];
// Metres a ship's own sensors reach in a full nebula, before the species' multiplier; -1 outside.
extern float Neb2_awacs;

// Fog of the full nebula as a mission sets it: the old multipliers and the distances derived
// from them or given directly.
struct neb2_fog_settings {
	float near_mult = 1.0f;
	float far_mult = 1.0f;
	float visibility_1000m = 0.0046415888f; // 10^(-7/3)
	float near_distance = 10.0f;
	float skybox_clip_distance = 1000000.0f;
	float clip_distance = 1000000.0f;
};
extern neb2_fog_settings Neb2_fog;
// Set while the old multipliers are the source of the fog values.
extern bool Neb2_fog_save_legacy_values;

void neb2_get_fog_color(ubyte* r, ubyte* g, ubyte* b);
// Near distance of the fog and the fraction of light one metre of fog lets through.
void neb2_get_adjusted_fog_values(float* fnear, float* fdensity = nullptr);
// How much of an object at pos still shows through the fog (1 clear, 0 hidden).
float neb2_get_fog_visibility(const vec3d* pos, float distance_mult);
// alpha after the full nebula's fog and the volumetric nebula between the eye and pos.
float nebula_handle_alpha(float alpha, const vec3d* pos, float distance_mult);
// Whether the fog hides the object at view depth z.
bool neb2_skip_render(object* objp, float z_depth);
float neb2_get_lod_scale(int objnum);
// Rises from 0 at magic to alpha at inner, falls back to 0 at outer (distances from the eye).
float neb2_get_alpha_2shell(float alpha, float inner_radius, float outer_radius, float magic_num, const vec3d* v);
void neb2_get_eye_pos(vec3d* v);
void neb2_get_eye_orient(matrix* m);
// The average of the non-black entries of the named PCX image's palette; (30, 52, 157) when
// it cannot be read.
void neb2_generate_fog_color(const char* palette_name, int color[3]);

// ---- Per-frame drawing -----------------------------------------------------------------------

void neb2_render_setup(camid cid);
void neb2_pre_render(camid cid);
void neb2_render_poofs();

// ---- Poof control (operators, scripts, the lab) ------------------------------------------------
// Indices come from missions and scripts: one outside the poof types warns and is ignored.

// Enables the poof types of these names (any case) only.
void neb2_set_poof_bits(const TQX_vector<TQX_string>& names);
bool poof_is_used(size_t idx);
void neb2_toggle_poof(size_t idx, bool enabling);
// Clears the field so it is generated anew on the next frame.
void neb2_toggle_poof_finalize();
void neb2_fade_poof(size_t idx, int time_ms, bool fade_in);
void neb2_poof_setup();
// Index of the poof type of that name (any case), or -1.
int neb2_get_poof_index(const char* name);

// ---- The old-style nebula mesh ----------------------------------------------------------------

// -1 none, else one of the three meshes; a palette of nine colours; the orientation in whole
// degrees.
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
