#pragma once

// Space background: the star table (background bitmaps, suns, motion debris sets), the measured
// sun discs, the placed instances, the frame's background drawing and the environment maps.

#include "globalincs/flagset.h"
#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "io/timer.h"
#include "math/vecmat.h"

struct vertex;

// A background star; the second eye of a stereo frame draws from its own copy of the array.
struct star {
	vec3d pos = vmd_zero_vector;
	// Camera-space position in the previous frame: the far end of the tail.
	vec3d last_star_pos = vmd_zero_vector;
	color col;
};
extern TQX_vector<star> Stars;
extern TQX_vector<star> Stars_XRBuffer;

#define MAX_STARS 2000
// Stars in use for drawing; 500 before each mission, at most MAX_STARS.
extern int Num_stars;

// Star drawing settings; only the debug console changes them.
constexpr int STAR_FLAG_TAIL = 1;
constexpr int STAR_FLAG_DIM = 2;
constexpr int STAR_FLAG_ANTIALIAS = 4;
constexpr int STAR_FLAG_DEFAULT = STAR_FLAG_TAIL | STAR_FLAG_DIM;
extern float Star_amount;
extern float Star_max_length;
extern int Star_flags;
extern float Star_dim;
extern float Star_cap;
// 0 until the stars' previous positions are valid.
extern int last_stars_filled;

struct motion_debris_instance {
	vec3d pos = vmd_zero_vector;
	int vclip = 0;
	float size = 0.0f;
};
constexpr int MAX_MOTION_DEBRIS = 300;
extern motion_debris_instance Motion_debris[MAX_MOTION_DEBRIS];
// After a camera cut respawned pieces fill the whole sphere, not only its surface.
extern bool refresh_motion_debris;
// True while the background is drawn into the environment map.
extern int Rendering_to_env;

// The subspace tunnel: models and glow (-1 until loaded), texture scroll and its speeds per second.
extern int Subspace_model_inner;
extern int Subspace_model_outer;
extern int Subspace_glow_bitmap;
extern float subspace_offset_u;
extern float subspace_offset_u_inner;
extern float subspace_offset_v;
extern float subspace_u_speed;
extern float subspace_v_speed;
extern float Subspace_glow_frame;

void stars_init();
void stars_close();

// Per-level setup, page-in and close of the starfield.
void stars_pre_level_init(bool clear_backgrounds);
void stars_post_level_init();
void stars_page_in();
// Loads what a later formula may add, so that it is paged in with the mission.
void stars_level_close();
class camid;

// The frame's background: the shell passes (1, 1, 1, 0, 0, true) normally and (0, 0, 0, 1, 0, true)
// while the subspace effect is on.
void stars_draw(int show_stars, int show_suns, int show_nebulas, int show_subspace, int env, bool in_mission);
// The camera jumped: star streaks must not span the jump.
void stars_camera_cut();
void stars_setup_environment_mapping(camid cid);
// Draws the glow of a placed sun and, when it faces the eye, its lens flare.
void stars_draw_sun_glow(int sun_n);
// The background model around the eye; the nebula's background pass draws it too.
void stars_draw_background();
// A fresh star field and motion debris for a new mission.
void stars_generate_field();

// The environment maps: redrawn after a change of what the background shows.
void stars_invalidate_environment_map();
void stars_set_dynamic_environment(bool dynamic);
// Makes the render target the mission's environment map is drawn into, or adopts the mission's map.
void environment_map_gen();
void irradiance_map_gen();
// The mission's own environment map, -1 when none.
extern int Mission_env_map;
extern bool Dynamic_environment;
extern bool Env_cubemap_drawn;
extern bool Irr_cubemap_drawn;
// Draws cube face i of the environment render target from eye_pos.
void render_environment(int i, const vec3d* eye_pos, const matrix* new_orient, float new_zoom);

// ---- Star table ---------------------------------------------------------------------------------

constexpr int MAX_FLARE_COUNT = 10;
constexpr int MAX_FLARE_BMP = 6;
constexpr int MAX_MOTION_DEBRIS_BITMAPS = 4;
constexpr float SUN_ANGULAR_SIZE_UNSPECIFIED = -1.0f;
constexpr float SUN_ANGULAR_SIZE_MAX = 90.0f;

struct flare_info {
	float pos = 0.0f;
	float scale = 0.0f;
	int tex_num = -1;
};

struct flare_bitmap {
	char filename[32] = {};
	int bitmap_id = -1;
};

struct starfield_bitmap {
	char filename[32] = {};
	char glow_filename[32] = {};
	int bitmap_id = -1;
	int n_frames = 0;
	int fps = 0;
	int glow_bitmap = -1;
	int glow_n_frames = 1;
	int glow_fps = 0;
	int xparent = 0;
	float r = 0.0f, g = 0.0f, b = 0.0f, i = 0.0f;
	float angular_size = SUN_ANGULAR_SIZE_UNSPECIFIED;
	float disc_fraction = -1.0f;
	int glare = 0;
	int flare = 0;
	flare_info flare_infos[MAX_FLARE_COUNT];
	flare_bitmap flare_bitmaps[MAX_FLARE_BMP];
	int n_flares = 0;
	int n_flare_bitmaps = 0;
	int used_this_level = 0;
	int preload = 0;
};

struct motion_debris_bitmaps {
	int bm = -1;
	int nframes = 0;
	char name[32] = {};
};

struct motion_debris_types {
	motion_debris_bitmaps bitmaps[MAX_MOTION_DEBRIS_BITMAPS];
	TQX_string name;
};

extern TQX_vector<starfield_bitmap> Starfield_bitmaps;
extern TQX_vector<starfield_bitmap> Sun_bitmaps;
extern TQX_vector<motion_debris_types> Motion_debris_info;
// The four bitmaps of the mission's motion debris set, or null.
extern motion_debris_bitmaps* Motion_debris_ptr;
extern bool Motion_debris_enabled;
// Set by mission data and operators: no motion debris this mission.
extern bool Motion_debris_override;
// The "cubemap" loaded at start-up when environment mapping is on; -1 otherwise.
extern int Default_env_map;

// A new table entry: no handles, derived sun size, empty flares.
void starfield_bitmap_entry_init(starfield_bitmap* sbm);
void parse_startbl(const char* filename);
int stars_find_bitmap(const char* name);
int stars_find_sun(const char* name);
float stars_check_angular_size(float degrees, const char* field, const char* sun_filename);
int get_motion_debris_by_name(const TQX_string& name);
void stars_load_debris(bool fullneb, const TQX_string& custom_name = TQX_string());
void stars_load_motion_debris(motion_debris_bitmaps* set);
void stars_release_motion_debris(motion_debris_bitmaps* set);
bool sun_bitmap_load(starfield_bitmap* sbm, bool warn);
void stars_load_all_bitmaps();

// ---- Sun discs ----------------------------------------------------------------------------------

constexpr float SUN_QUAD_RADIUS = 0.05f;
constexpr float Sun_derived_size_calibration = 0.25f;
constexpr float Sun_derived_max_diameter = 1.5f;
constexpr float SUN_DISC_THRESHOLD = 0.9f;
constexpr int SUN_DISC_MIN_PEAK_WEIGHT = 8;

// Set by the lab: the angular size of every sun in degrees, -1 when not set.
extern float Sun_angular_size_override;

void sun_measure_disc(starfield_bitmap* sbm);
float sun_explicit_angular_size(const starfield_bitmap* sbm, float mission_angular_size);
// The light's source radius: tangent of half the sun's angular diameter.
float sun_angular_radius_tangent(const starfield_bitmap* sbm, float scale_x, float mission_angular_size);
float sun_disc_tangent_from_diameter(float degrees);
float sun_disc_tangent_from_fraction(float fraction, float scale_x);
// 0 for no disc, -1 when the pixels cannot be read.
float sun_disc_measure_bitmap(int handle);
bool sun_disc_build_weights(const ubyte* pixels, int width, int height, int bytes_per_pixel, bool has_alpha,
                            TQX_vector<ubyte>& out_weights);
bool sun_disc_build_weights_16(const ubyte* pixels, int width, int height, bool has_alpha,
                               TQX_vector<ubyte>& out_weights);
float sun_disc_fraction_from_weights(const TQX_vector<ubyte>& weights, int width, int height);

// ---- Mission backgrounds ------------------------------------------------------------------------

// A sun or bitmap as a mission background lists it.
struct starfield_list_entry {
	char filename[32] = {};
	float scale_x = 1.0f;
	float scale_y = 1.0f;
	int div_x = 1;
	int div_y = 1;
	angles ang = {0.0f, 0.0f, 0.0f};
	float angular_size = SUN_ANGULAR_SIZE_UNSPECIFIED;
};

// A placed sun or bitmap; a negative table index marks an unused slot. Bitmaps own their triangles.
struct starfield_bitmap_instance {
	float scale_x = 1.0f;
	float scale_y = 1.0f;
	int div_x = 1;
	int div_y = 1;
	angles ang = {0.0f, 0.0f, 0.0f};
	float angular_size = SUN_ANGULAR_SIZE_UNSPECIFIED;
	int star_bitmap_index = 0;
	int n_verts = 0;
	vertex* verts = nullptr;

	starfield_bitmap_instance() = default;
	~starfield_bitmap_instance();
	starfield_bitmap_instance(const starfield_bitmap_instance&) = delete;
	starfield_bitmap_instance& operator=(const starfield_bitmap_instance&) = delete;
	starfield_bitmap_instance(starfield_bitmap_instance&& other) noexcept;
	starfield_bitmap_instance& operator=(starfield_bitmap_instance&& other) noexcept;
};

namespace Starfield {
enum class Background_Flags { Corrected_angles_in_mission_file, NUM_VALUES };
}

struct background_t {
	flagset<Starfield::Background_Flags> flags;
	TQX_vector<starfield_list_entry> bitmaps;
	TQX_vector<starfield_list_entry> suns;
};

// No lighting, all surfaces transparent, no depth buffer, no back-face culling.
constexpr uint64_t DEFAULT_NMODEL_FLAGS = 0x1C0100;

extern TQX_vector<background_t> Backgrounds;
extern int Cur_background;
extern TQX_vector<starfield_bitmap_instance> Suns;
extern TQX_vector<starfield_bitmap_instance> Starfield_bitmap_instances;
extern TQX_vector<int> Preload_background_indexes;

// The background model drawn around the camera.
extern int Nmodel_num;
extern int Nmodel_instance_num;
extern matrix Nmodel_orient;
extern uint64_t Nmodel_flags;
extern int Nmodel_bitmap;
extern float Nmodel_alpha;

void stars_add_blank_background(bool creating_in_quim);
void stars_load_background(int background_idx);
int stars_get_first_valid_background();
void stars_load_first_valid_background();
void stars_copy_background(background_t* dest, const background_t* src);
void stars_swap_backgrounds(int idx1, int idx2);
bool stars_background_empty(const background_t& bg);
void stars_pack_backgrounds();
void stars_preload_background(int background_idx);
// Queues background N (1-based text) for page-in; other text is ignored.
void stars_preload_background(const char* token);
void stars_preload_sun_bitmap(const char* name);
void stars_preload_background_bitmap(const char* name);

int stars_add_sun_entry(const starfield_list_entry* sun_ptr);
int stars_add_bitmap_entry(const starfield_list_entry* sle);
void stars_clear_instances();
void stars_mark_instance_unused(int index, bool is_a_sun);
int stars_get_num_entries(bool is_a_sun, bool bitmap_count);
starfield_bitmap* stars_get_bitmap_entry(int index, bool is_a_sun);
const char* stars_get_name_from_instance(int index, bool is_a_sun);
void stars_get_data(bool is_sun, int idx, starfield_list_entry& sle);
void stars_set_data(bool is_sun, int idx, const starfield_list_entry& sle);
const char* stars_get_name_Quim(int index, bool is_a_sun);
void stars_modify_entry_Quim(int index, const char* name, const starfield_list_entry* sbi_new, bool is_a_sun);
void stars_delete_entry_Quim(int index, bool is_a_sun);
void starfield_create_bitmap_buffer(size_t index);
void starfield_generate_bitmap_buffers();

void stars_correct_background_sun_angles(angles* angs_to_correct);
void stars_uncorrect_background_sun_angles(angles* angs_to_uncorrect);
void stars_correct_background_bitmap_angles(angles* angs_to_correct);
void stars_uncorrect_background_bitmap_angles(angles* angs_to_uncorrect);

void stars_set_background_model(const char* model_name, const char* texture_name, uint64_t flags,
                                float alpha = 1.0f);
void stars_set_background_model(int new_model, int new_bitmap, uint64_t flags, float alpha = 1.0f);
void stars_set_background_orientation(const matrix* orient);
void stars_set_background_alpha(float alpha);
// Start time of the skybox model's animations.
extern TIMESTAMP Skybox_timestamp;

void stars_set_nebula(bool activate, float range = -1.0f);

// The direction of placed sun n: the forward row of its angles' matrix.
void stars_get_sun_pos(int sun_n, vec3d* pos);
