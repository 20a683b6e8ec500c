#pragma once

// 3D models: the records a model file fills, the 300 model slots and their loader, per-object
// model instances, submodel coordinate transforms, lookups and collision queries.

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "globalincs/alphacolors.h"
#include "globalincs/flagset.h"
#include "graphics/2d.h"
#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;
struct ship_info;
struct model_subsystem;

#define MAX_POLYGON_MODELS 300
#define MAX_NAME_LEN 32
#define FILESPEC_LENGTH 64
#define MAX_MODEL_DETAIL_LEVELS 8
#define MAX_MODEL_TEXTURES 64
#define MAX_LIVE_DEBRIS 7
#define MAX_DEBRIS_OBJECTS 32
#define MAX_EYES 10
#define MAX_SPLIT_PLANE 5
#define MAX_MODEL_INSIGNIAS 6
#define MAX_INS_FACES 128
#define MAX_INS_VECS 81
#define MAX_DOCK_SLOTS 2
#define MAX_SHIP_BAY_PATHS 31
#define MAX_TFP 10
#define MAX_SHIP_PRIMARY_BANKS 3
#define MAX_SHIP_SECONDARY_BANKS 4
#define TMAP_MAX_VERTS 25

// ---- Shared arrays ----------------------------------------------------------------------------

// A growable array held under shared ownership: model records built from others share their
// parts, and an array is freed when its last holder goes. Copying a holder shares the array.
template <typename T>
class model_shared_array {
  public:
	model_shared_array() = default;
	size_t size() const { return m_data ? m_data->size() : 0; }
	bool empty() const { return size() == 0; }
	explicit operator bool() const { return m_data != nullptr; }
	T& operator[](size_t i) { return (*m_data)[i]; }
	const T& operator[](size_t i) const { return (*m_data)[i]; }
	T* data() { return m_data ? m_data->data() : nullptr; }
	const T* data() const { return m_data ? m_data->data() : nullptr; }
	T* begin() { return data(); }
	T* end() { return data() + size(); }
	const T* begin() const { return data(); }
	const T* end() const { return data() + size(); }
	// A fresh array of n default entries, no longer shared with anyone.
	void reset(size_t n) { m_data = std::make_shared<std::vector<T>>(n); }
	void reset() { m_data.reset(); }
	void push_back(const T& v) { own().push_back(v); }
	void resize(size_t n) { own().resize(n); }
	long use_count() const { return m_data.use_count(); }

  private:
	std::vector<T>& own()
	{
		if (!m_data) {
			m_data = std::make_shared<std::vector<T>>();
		}
		return *m_data;
	}
	std::shared_ptr<std::vector<T>> m_data;
};

// ---- Submodel records ---------------------------------------------------------------------------

namespace Model {
enum class Submodel_flags {
	Can_move,
	Is_live_debris,
	Is_thruster,
	Is_damaged,
	Is_lod,
	Do_not_scale_detail_distances,
	Gun_rotation,
	Instant_rotate_accel,
	Instant_translate_accel,
	No_collisions,
	Nocollide_this_only,
	Collide_invisible,
	Use_render_box_offset,
	Use_render_sphere_offset,
	NUM_VALUES
};
} // namespace Model

#define MOVEMENT_TYPE_NONE -1
#define MOVEMENT_TYPE_REGULAR 1
#define MOVEMENT_TYPE_TURRET 2
#define MOVEMENT_TYPE_TRIGGERED 3
#define MOVEMENT_TYPE_INTRINSIC 4

#define MOVEMENT_AXIS_NONE -1
#define MOVEMENT_AXIS_X 0
#define MOVEMENT_AXIS_Z 1
#define MOVEMENT_AXIS_Y 2
#define MOVEMENT_AXIS_OTHER 3

#define PM_FLAG_TILING_ALLOWED 0x1
#define PM_FLAG_AUTOCENTER 0x2
#define PM_FLAG_HAS_TRANSPARENCY 0x4
#define PM_FLAG_BUFFERS_PACKED 0x8
#define PM_FLAG_HAS_INTRINSIC_MOTION 0x10

struct bsp_info {
	char name[MAX_NAME_LEN] = "";
	int rotation_type = MOVEMENT_TYPE_NONE;
	vec3d rotation_axis = vmd_zero_vector;
	int rotation_axis_id = MOVEMENT_AXIS_NONE;
	int translation_type = MOVEMENT_TYPE_NONE;
	vec3d translation_axis = vmd_zero_vector;
	int translation_axis_id = MOVEMENT_AXIS_NONE;
	float default_turn_rate = 0.0f;
	float default_turn_accel = 0.0f;
	float default_shift_rate = 0.0f;
	float default_shift_accel = 0.0f;
	flagset<Model::Submodel_flags> flags;
	int subsys_num = -1;
	vec3d offset = vmd_zero_vector;
	matrix frame_of_reference = vmd_identity_matrix;
	int bsp_data_size = 0;
	model_shared_array<ubyte> bsp_data;
	int collision_tree_index = -1;
	vec3d geometric_center = vmd_zero_vector;
	float rad = 0.0f;
	vec3d min = vmd_zero_vector;
	vec3d max = vmd_zero_vector;
	vec3d bounding_box[8] = {};
	int next_form = -1;
	int prev_form = -1;
	int num_live_debris = 0;
	int live_debris[MAX_LIVE_DEBRIS] = {};
	int num_polys = 0;
	int parent = -1;
	int num_children = 0;
	int first_child = -1;
	int next_sibling = -1;
	int depth = 1;
	int num_details = 0;
	int details[MAX_MODEL_DETAIL_LEVELS] = {};
	vec3d render_box_min = vmd_zero_vector;
	vec3d render_box_max = vmd_zero_vector;
	vec3d render_box_offset = vmd_zero_vector;
	float render_sphere_radius = 0.0f;
	vec3d render_sphere_offset = vmd_zero_vector;
	int use_render_box = 0;
	int use_render_sphere = 0;
	char lod_name[MAX_NAME_LEN] = "";
	int look_at_submodel = -1;
	float look_at_offset = -1.0f;

	// Drawing data built at load: the submodel's own ranges, its transparent triangles and the
	// outline of its flat polygons (2 vertices an edge).
	vertex_buffer buffer;
	vertex_buffer trans_buffer;
	int n_verts_outline = 0;
	std::shared_ptr<vertex[]> outline_buffer;
};

struct bsp_light {
	vec3d pos = vmd_zero_vector;
	int type = 0;
};

struct eye {
	int parent = 0;
	vec3d pnt = vmd_zero_vector;
	vec3d norm = vmd_zero_vector;
};

struct cross_section {
	float z = 0.0f;
	float radius = 0.0f;
};

// One gun or missile bank; the bank owns its three per-slot arrays alone.
struct w_bank {
	int num_slots = 0;
	std::unique_ptr<vec3d[]> pnt;
	std::unique_ptr<vec3d[]> norm;
	std::unique_ptr<float[]> external_model_angle_offset;
};

struct dock_bay {
	int num_slots = 0;
	int type_flags = 0;
	int num_spline_paths = 0;
	model_shared_array<int> splines;
	int parent_submodel = -1;
	char name[MAX_NAME_LEN] = "";
	vec3d pnt[MAX_DOCK_SLOTS] = {};
	vec3d norm[MAX_DOCK_SLOTS] = {};
};

struct ship_bay {
	int num_paths = 0;
	int path_indexes[MAX_SHIP_BAY_PATHS] = {};
	int arrive_flags = 0;
	int depart_flags = 0;
};

struct glow_point {
	vec3d pnt = vmd_zero_vector;
	vec3d norm = vmd_zero_vector;
	float radius = 0.0f;
};

struct engine_wash_info;

struct thruster_bank {
	int num_points = 0;
	model_shared_array<glow_point> points;
	engine_wash_info* wash_info_pointer = nullptr;
	int obj_num = -1;
	int submodel_num = -1;
};

struct glow_point_bank {
	int type = 0;
	int glow_timestamp = 0;
	int on_time = 0;
	int off_time = 0;
	int disp_time = 0;
	bool is_on = true;
	int submodel_parent = -1;
	int LOD = 0;
	int num_points = 0;
	model_shared_array<glow_point> points;
	int glow_bitmap = -1;
	int glow_neb_bitmap = -1;
};

struct mp_vert {
	vec3d pos = vmd_zero_vector;
	int nturrets = 0;
	model_shared_array<int> turret_ids;
	float radius = 0.0f;
};

struct model_path {
	char name[MAX_NAME_LEN] = "";
	char parent_name[MAX_NAME_LEN] = "";
	int parent_submodel = -1;
	int nverts = 0;
	model_shared_array<mp_vert> verts;
	int goal = 0;
	int type = 0;
	int value = 0;
};

struct insignia {
	int detail_level = 0;
	int num_faces = 0;
	int faces[MAX_INS_FACES][3] = {};
	float u[MAX_INS_FACES][3] = {};
	float v[MAX_INS_FACES][3] = {};
	vec3d vecs[MAX_INS_VECS] = {};
	vec3d offset = vmd_zero_vector;
	vec3d norm[MAX_INS_FACES] = {};
	vec3d position = vmd_zero_vector;
	matrix orientation = vmd_identity_matrix;
	float diameter = 0.0f;
};

struct shield_vertex {
	vec3d pos = vmd_zero_vector;
	float u = 0.0f;
	float v = 0.0f;
};

struct shield_tri {
	int used = 0;
	int verts[3] = {};
	int neighbors[3] = {};
	vec3d norm = vmd_zero_vector;
};

struct shield_info {
	int nverts = 0;
	int ntris = 0;
	model_shared_array<shield_vertex> verts;
	model_shared_array<shield_tri> tris;
	std::shared_ptr<int> buffer_id = std::make_shared<int>(-1);
	int buffer_n_verts = 0;
	vertex_layout layout;
};

// ---- Textures -----------------------------------------------------------------------------------

#define TM_BASE 0
#define TM_GLOW 1
#define TM_SPECULAR 2
#define TM_NORMAL 3
#define TM_HEIGHT 4
#define TM_MISC 5
#define TM_SPEC_GLOSS 6
#define TM_AMBIENT_OCCLUSION 7
#define TM_NUM_TYPES 8

// Texture-kind suffixes of companion maps, by kind; the base map has none.
extern const std::map<int, const char*> MODEL_TEXTURE_SUFFIXES;
#define MODEL_TEXTURE_SUFFIX_TRANS "-trans"
const char* model_texture_longest_suffix();

class texture_info {
  public:
	texture_info() = default;
	explicit texture_info(int bm_handle);
	void clear();
	int GetTexture() const { return texture; }
	int GetOriginalTexture() const { return original_texture; }
	int GetNumFrames() const { return num_frames; }
	float GetTotalTime() const { return total_time; }
	int SetTexture(int n_tex);
	int ResetTexture() { return SetTexture(original_texture); }
	int LoadTexture(const char* filename, const char* dbg_name);
	void PageIn();
	void PageOut(bool release);

  private:
	int original_texture = -1;
	int texture = -1;
	int num_frames = 0;
	float total_time = 1.0f;
};

class texture_map {
  public:
	texture_info textures[TM_NUM_TYPES];
	bool is_ambient = false;
	bool is_transparent = false;

	int FindTexture(int bm_handle) const;
	int FindTexture(const char* fname) const;
	void PageIn();
	void PageOut(bool release);
	void Clear();
	void ResetToOriginal();
};


void model_load_texture(struct polymodel* pm, int i, const char* file);
void model_page_in_textures(int modelnum, int ship_info_index = -1);
void model_page_out_textures(int model_num, bool release = false);
void model_page_out_textures(struct polymodel* pm, bool release, const std::vector<int>& skipTextures = {},
                             const std::vector<int>& skipGlowBanks = {});
int model_find_texture(int model_num, int bitmap);
int model_interp_get_texture(const texture_info* tinfo, int elapsed_time);
bool model_get_team_color(team_color* clr, const std::string& team, const std::string& secondaryteam, fix timestamp,
                          int fadetime);
void model_mix_two_team_colors(team_color* dest, const team_color* a, const team_color* b, float mix_factor);

// ---- The model record ---------------------------------------------------------------------------

struct polymodel {
	polymodel() = default;
	polymodel(const polymodel&) = delete;
	polymodel& operator=(const polymodel&) = delete;

	int id = -1;
	int version = 0;
	char filename[FILESPEC_LENGTH] = "";
	uint flags = 0;
	int n_detail_levels = 0;
	int detail[MAX_MODEL_DETAIL_LEVELS] = {};
	float detail_depth[MAX_MODEL_DETAIL_LEVELS] = {};
	int num_debris_objects = 0;
	int debris_objects[MAX_DEBRIS_OBJECTS] = {};
	int n_models = 0;
	vec3d mins = vmd_zero_vector;
	vec3d maxs = vmd_zero_vector;
	vec3d bounding_box[8] = {};
	int num_lights = 0;
	model_shared_array<bsp_light> lights;
	int n_view_positions = 0;
	eye view_positions[MAX_EYES] = {};
	vec3d autocenter = vmd_zero_vector;
	float rad = 0.0f;
	float core_radius = 0.0f;
	int n_textures = 0;
	texture_map maps[MAX_MODEL_TEXTURES];
	model_shared_array<bsp_info> submodel;
	int n_guns = 0;
	int n_missiles = 0;
	int n_docks = 0;
	int n_thrusters = 0;
	model_shared_array<w_bank> gun_banks;
	model_shared_array<w_bank> missile_banks;
	model_shared_array<dock_bay> docking_bays;
	model_shared_array<thruster_bank> thrusters;
	std::shared_ptr<struct ship_bay> ship_bay;
	shield_info shield;
	model_shared_array<ubyte> shield_collision_tree;
	int sldc_size = 0;
	TQX_vector<vec3d> shield_points;
	int n_paths = 0;
	model_shared_array<model_path> paths;
	float mass = 0.0f;
	vec3d center_of_mass = vmd_zero_vector;
	matrix moment_of_inertia = vmd_identity_matrix;
	int num_xc = 0;
	model_shared_array<cross_section> xc;
	int num_split_plane = 0;
	float split_plane[MAX_SPLIT_PLANE] = {};
	insignia ins[MAX_MODEL_INSIGNIAS];
	int num_ins = 0;
	int ram_used = 0;
	int debug_info_size = 0;
	model_shared_array<char> debug_info;
	int used_this_mission = 0;
	int n_glow_point_banks = 0;
	model_shared_array<glow_point_bank> glow_point_banks;

	// The vertex and index lists of every submodel and detail level, and each detail level's
	// ranges over its whole submodel tree.
	indexed_vertex_source vert_source;
	vertex_buffer detail_buffers[MAX_MODEL_DETAIL_LEVELS];
};

// Work the reader collects for the loader to finish once the ship class is known.
struct model_subsystem_parse {
	int subobj_nr = -1;
	float rad = 0.0f;
	vec3d pnt = vmd_zero_vector;
	std::string props;
};
struct engine_subsystem_parse {
	std::string subsystem_name;
};
struct weapon_subsystem_parse {
	int turret_nr = 0;
	int gun_subobj_nr = -1;
	vec3d turretNorm = vmd_zero_vector;
	int n_slots = 0;
	std::vector<vec3d> firingpoints;
};
struct texture_idx_replace {
	std::map<int, int> replacementIds;
};
struct model_name_hash {
	size_t operator()(const std::string& s) const;
};
struct model_name_equal {
	bool operator()(const std::string& a, const std::string& b) const;
};
struct model_read_deferred_tasks {
	std::unordered_map<std::string, model_subsystem_parse, model_name_hash, model_name_equal> model_subsystems;
	std::unordered_map<int, engine_subsystem_parse> engine_subsystems;
	std::unordered_map<int, weapon_subsystem_parse> weapons_subsystems;
	std::unordered_map<int, texture_idx_replace> texture_replacements;
};

// Sizes of the loaded models' data.
struct model_memory_stats {
	bool valid = false;
	int model_count = 0;
	uint64 vertex_bytes = 0;
	uint64 index_bytes = 0;
	uint64 bsp_data_bytes = 0;
};

// ---- Model files --------------------------------------------------------------------------------

// How a load reports a missing file.
enum class ErrorType : ubyte { NONE = 0, WARNING = 1, FATAL_ERROR = 2 };

enum class modelread_status { FAIL = 0, SUCCESS_REAL = 1, SUCCESS_VIRTUAL = 2 };

class CFILE;
int qmf_read_count(CFILE* fp, const char* filename, const char* description, int max, int* stored = nullptr);
int read_model_file_no_subsys(polymodel* pm, const char* filename, ErrorType error_type,
                              model_read_deferred_tasks& deferredTasks);
modelread_status read_model_file(polymodel* pm, const char* filename, ErrorType error_type,
                                 model_read_deferred_tasks& deferredTasks, std::map<std::string, int> depth = {});
modelread_status read_and_process_model_file(polymodel* pm, const char* filename, int n_subsystems,
                                             model_subsystem* subsystems, ErrorType error_type,
                                             model_read_deferred_tasks& deferredTasks);

// BSP geometry blocks and shield trees (byte formats in modelread_bsp.cpp).
#define OP_EOF 0
#define OP_DEFPOINTS 1
#define OP_FLATPOLY 2
#define OP_TMAPPOLY 3
#define OP_SORTNORM 4
#define OP_BOUNDBOX 5
#define OP_TMAP2POLY 6
#define OP_SORTNORM2 7

// Size of the block once its vertex data is aligned; writes it when out is given. Corrupt node
// sizes warn; *corrupt (when given) reports a block that cannot be walked.
uint align_bsp_data(const ubyte* bsp_in, ubyte* bsp_out, uint bsp_size, bool* corrupt = nullptr);
// Converts an old shield tree; out must hold 2 * in_size bytes. 0 for a tree that cannot be walked.
uint convert_sldc_to_slc2(const ubyte* sldc, ubyte* slc2, uint in_size);
inline void swap_bsp_data(polymodel*, void*) {}
inline void swap_sldc_data(ubyte*) {}
// Checks every node, offset and vertex number of a block; false (with a warning naming the model
// file) when anything points outside it.
bool model_validate_bsp_data(const ubyte* data, int size, int version, const char* filename, const char* subname);
// Checks the shield tree against the block and the shield's triangles.
bool model_validate_shield_tree(const ubyte* tree, int size, int ntris, const char* filename);
int submodel_get_num_polys_sub(const ubyte* p, const ubyte* end);

// ---- Submodel properties ------------------------------------------------------------------------

bool in(const char* text, const char* key);
bool in(const char* text, const char* key, const char** pos);
int prop_string(const char* text, const char** pos, const char* key1, const char* key2 = nullptr,
                const char* key3 = nullptr);
// Copies the value at pos; a value longer than the buffer is cut (false then).
bool get_user_prop_value(const char* pos, char* buf, size_t buf_size);
bool get_user_vec3d_value(const char* pos, vec3d* out, bool require_brackets, const char* submodel_name,
                          const char* filename);
bool submodel_is_destroyed_form(const char* name);
bool maybe_swap_mins_maxs(vec3d* mins, vec3d* maxs);
void model_calc_bound_box(vec3d* box, const vec3d* min, const vec3d* max);
void model_set_submodel_can_move(polymodel* pm, int submodel_num);

// ---- Slots and loading --------------------------------------------------------------------------

extern polymodel* Polygon_models[MAX_POLYGON_MODELS];
extern uint Model_signature;

void model_init();
int model_load(const char* filename, ship_info* sip = nullptr, ErrorType error_type = ErrorType::FATAL_ERROR,
               bool allow_redundant_load = false);
polymodel* model_get(int model_num);
void model_unload(int modelnum, int force = 0);
void model_free_all();
void model_page_in_start();
void model_page_in_stop();
model_memory_stats model_get_memory_stats();
int submodel_find_destroyed_form(int model_num, const char* name_stem);
void create_family_tree(polymodel* pm);
void print_family_tree(polymodel* pm);
void model_set_bay_path_nums(polymodel* pm);
void model_set_subsys_path_nums(polymodel* pm, int n_subsystems, model_subsystem* subsystems);
void model_iterate_submodel_tree(const polymodel* pm, int submodel,
                                 const std::function<void(int submodel, int level, bool is_leaf)>& func);

struct bsp_collision_tree;
int model_create_bsp_collision_tree();
bsp_collision_tree* model_get_bsp_collision_tree(int tree_index);
void model_remove_bsp_collision_tree(int tree_index);

// ---- Lookups ------------------------------------------------------------------------------------

int model_find_submodel_index(const polymodel* pm, const char* name);
int model_find_submodel_index(int model_num, const char* name);
int model_find_dock_index(const polymodel* pm, int dock_type, int index_to_start_at = 0);
int model_find_dock_name_index(const polymodel* pm, const char* name);
int model_find_dock_name_index(int modelnum, const char* name);
const char* model_get_dock_name(int modelnum, int index);
int model_get_num_dock_points(int modelnum);
int model_get_dock_index_type(int modelnum, int index);
int model_get_dock_types(int modelnum);
int model_find_bay_path(int modelnum, const char* bay_path_name);
bool model_has_hangar_bay(int modelnum);
float model_get_radius(int modelnum);
float model_get_core_radius(int modelnum);
float submodel_get_radius(int modelnum, int submodelnum);
int submodel_get_num_polys(int model_num, int submodel_num);
void model_maybe_fixup_subsys_path(polymodel* pm, int path_num);

// ---- Instances ----------------------------------------------------------------------------------

struct model_texture_replace;

struct electrical_arc {
	color primary_color_1 = {};
	color primary_color_2 = {};
	color secondary_color = {};
	float width = 0.0f;
	vec3d endpoint_1 = vmd_zero_vector;
	vec3d endpoint_2 = vmd_zero_vector;
	ubyte type = 0;
	ubyte segment_depth = 0;
};
struct model_electrical_arc : electrical_arc {
	const TQX_vector<vec3d>* persistent_arc_points = nullptr;
};

struct submodel_instance {
	float cur_angle = 0.0f;
	float turret_idle_angle = 0.0f;
	float current_turn_rate = 0.0f;
	float desired_turn_rate = 0.0f;
	float turn_accel = 0.0f;
	int stepped_rotation_started = -1;
	float cur_offset = 0.0f;
	float current_shift_rate = 0.0f;
	float desired_shift_rate = 0.0f;
	float shift_accel = 0.0f;
	int stepped_translation_started = -1;
	bool blown_off = false;
	matrix canonical_orient = vmd_identity_matrix;
	matrix canonical_prev_orient = vmd_identity_matrix;
	vec3d canonical_offset = vmd_zero_vector;
	vec3d canonical_prev_offset = vmd_zero_vector;
	TQX_vector<model_electrical_arc> electrical_arcs;
	vec3d rotation_axis = vmd_zero_vector;
	vec3d translation_axis = vmd_zero_vector;
};

struct polymodel_instance {
	int id = -1;
	int model_num = -1;
	// One entry per submodel; empty when the model has none.
	TQX_vector<submodel_instance> submodel;
	std::shared_ptr<model_texture_replace> texture_replace;
	int objnum = -1;
};

struct intrinsic_motion {
	intrinsic_motion(bool object, int instance) : is_object(object), model_instance_num(instance) {}
	void add_submodel(int submodel_num, submodel_instance* smi, float turn_rate);
	bool is_object;
	int model_instance_num;
	std::vector<int> submodel_list;
};

extern TQX_vector<polymodel_instance*> Polygon_model_instances;
extern TQX_unordered_map<int, intrinsic_motion> Intrinsic_motions;

int model_create_instance(int objnum, int model_num);
void model_delete_instance(int model_instance_num);
void model_instance_free_all();
polymodel_instance* model_get_instance(int model_instance_num);
int num_model_instances();
// Every instance keeps its movable submodels' poses as the previous frame's.
void model_instance_snapshot_prev_all();
// Resets the model's texture maps to the textures they were loaded with.
void model_clear_instance(int model_num);
void model_set_submodel_instance_motion_info(const bsp_info* sm, submodel_instance* smi);
// Flag values for the replication: a subsystem's "no replace" and "no disappear" marks.
enum class replicate_flag { No_replace, No_disappear, NUM_VALUES };
void model_replicate_submodel_instance(const polymodel* pm, polymodel_instance* pmi, int submodel_num,
                                       flagset<replicate_flag> flags);
void model_instance_clear_arcs(const polymodel* pm, polymodel_instance* pmi);
void model_instance_add_arc(const polymodel* pm, polymodel_instance* pmi, int sub_model_num, const vec3d* v1,
                            const vec3d* v2, const TQX_vector<vec3d>* persistent_arc_points, ubyte arc_type,
                            const color* primary_color_1 = nullptr, const color* primary_color_2 = nullptr,
                            const color* secondary_color = nullptr, float width = 0.0f, ubyte segment_depth = 4);
void interp_generate_arc_segment(TQX_vector<vec3d>& arc_segment_points, const vec3d* v1, const vec3d* v2,
                                 ubyte depth_limit, ubyte depth);

// ---- Submodel motion ----------------------------------------------------------------------------

// An angle wrapped into 0..2π (both ends kept); a value that is not finite becomes 0.
float submodel_canonical_angle(float angle);
// Advances a value one frame at a rate ramped towards desired_rate.
void submodel_movement_calc(float* cur_value, float* current_rate, float desired_rate, float accel, bool instant_accel);
void submodel_canonicalize_rotation(const bsp_info* sm, submodel_instance* smi, bool clamp);
void submodel_canonicalize_translation(const bsp_info* sm, submodel_instance* smi);
void submodel_rotate(const bsp_info* sm, submodel_instance* smi);
void submodel_rotate(const model_subsystem* psub, submodel_instance* smi);
void submodel_translate(const bsp_info* sm, submodel_instance* smi);
void submodel_translate(const model_subsystem* psub, submodel_instance* smi);
void submodel_stepped_rotate(const model_subsystem* psub, submodel_instance* smi);
void submodel_stepped_translate(const model_subsystem* psub, submodel_instance* smi);
void submodel_look_at(polymodel* pm, polymodel_instance* pmi, int submodel_num);
// Whether the submodel turned (moved) less than the limit since the last snapshot.
bool submodel_rotated_less_than(const submodel_instance* smi, float max_angle);
bool submodel_shifted_less_than(const submodel_instance* smi, float max_distance);
void model_get_rotating_submodel_axis(vec3d* model_axis, vec3d* world_axis, const polymodel* pm,
                                      const polymodel_instance* pmi, int submodel_num, const matrix* objorient);
// Self-driven submodel motions of the object's model instance; null: of instances tied to no object.
void model_do_intrinsic_motions(object* objp);
// The submodels of the object's model that can move.
void model_get_moving_submodel_list(TQX_vector<int>& submodel_vector, const object* objp);

// ---- Coordinate transforms ----------------------------------------------------------------------

void model_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm, int submodel_num = -1,
                                 const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, int model_num, int submodel_num = -1,
                                 const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_find_submodel_offset(vec3d* outpnt, const polymodel* pm, int submodel_num);
void model_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm, int submodel_num,
                               const matrix* objorient);
void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm,
                                          const polymodel_instance* pmi, int submodel_num,
                                          const matrix* objorient = nullptr, const vec3d* objpos = nullptr,
                                          bool use_last_frame = false);
void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, int model_instance_num, int submodel_num,
                                          const matrix* objorient = nullptr, const vec3d* objpos = nullptr,
                                          bool use_last_frame = false);
void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
                                        const polymodel_instance* pmi, int submodel_num,
                                        const matrix* objorient = nullptr);
void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, int model_instance_num,
                                        int submodel_num, const matrix* objorient, bool use_submodel_parent = false);
void model_instance_local_to_global_point_dir(vec3d* outpnt, vec3d* outnorm, const vec3d* submodel_pnt,
                                              const vec3d* submodel_norm, const polymodel* pm,
                                              const polymodel_instance* pmi, int submodel_num,
                                              const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
                                                 const matrix* submodel_orient, const polymodel* pm,
                                                 const polymodel_instance* pmi, int submodel_num,
                                                 const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, const polymodel* pm,
                                          const polymodel_instance* pmi, int submodel_num,
                                          const matrix* objorient = nullptr, const vec3d* objpos = nullptr,
                                          bool use_last_frame = false);
void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, int model_instance_num,
                                          int submodel_num, const matrix* objorient = nullptr,
                                          const vec3d* objpos = nullptr, bool use_last_frame = false);
void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
                                        const polymodel_instance* pmi, int submodel_num,
                                        const matrix* objorient = nullptr, bool use_last_frame = false);
void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, int model_instance_num,
                                        int submodel_num, const matrix* objorient, bool use_submodel_parent,
                                        bool use_last_frame = false);
void model_instance_global_to_local_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* world_pnt,
                                                 const matrix* world_orient, const polymodel* pm,
                                                 const polymodel_instance* pmi, int submodel_num,
                                                 const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_get_submodel_tree_list(TQX_vector<int>& submodel_vector, const polymodel* pm, int mn);
// Heap scratch buffers taken by the backward transforms so far (chains deeper than 5).
uint64 model_transform_heap_allocations();

// ---- Model collision ----------------------------------------------------------------------------

#define MC_TEST_MODEL 0x1
#define MC_TEST_SHIELD 0x2
#define MC_SPHERE_ONLY 0x4
#define MC_BOX_ONLY 0x8
#define MC_RAY 0x10
#define MC_MOVING_SPHERE 0x20
#define MC_ONE_SUBMODEL 0x40
#define MC_SUBMODEL_TREE 0x80
#define MC_INVISIBLE_FACES 0x100
#define MC_ALL_HITS 0x200
#define MC_RESPECT_DETAIL_BOX 0x400

struct bsp_collision_leaf;

// One model-collision query and its answer.
struct mc_info {
	int model_instance_num = -1;
	int model_num = -1;
	int submodel_num = -1;
	const matrix* orient = nullptr;
	const vec3d* pos = nullptr;
	const vec3d* p0 = nullptr;
	const vec3d* p1 = nullptr;
	int flags = 0;
	float radius = 0.0f;
	int lod = 0;
	// Per submodel, non-zero: already checked, skip it and its subtree.
	TQX_vector<char> collision_checked;

	int num_hits = 0;
	float hit_dist = 0.0f;
	vec3d hit_point = vmd_zero_vector;
	vec3d hit_point_world = vmd_zero_vector;
	int hit_submodel = -1;
	int hit_bitmap = -1;
	float hit_u = 0.0f;
	float hit_v = 0.0f;
	int shield_hit_tri = -1;
	vec3d hit_normal = vmd_zero_vector;
	bool edge_hit = false;
	ubyte* f_poly = nullptr;
	ubyte* t_poly = nullptr;
	const bsp_collision_leaf* bsp_leaf = nullptr;
	TQX_vector<vec3d> hit_points_all;
	TQX_vector<int> hit_submodels_all;
};

// The hit count (1 on a bounding-sphere hit with MC_SPHERE_ONLY). Working state is per thread,
// so collision workers may run queries at once.
int model_collide(mc_info* mc);
int mc_ray_boundingbox(const vec3d* min, const vec3d* max, const vec3d* p0, const vec3d* pdir, vec3d* hitpos);
// Calls of model_collide so far ("NumFVI").
uint64 model_collide_call_count();

// ---- Steps of the loader that later work fills in ----------------------------------------------

// The model built from the virtual model table when filename names one; FAIL otherwise.
modelread_status read_virtual_model_file(polymodel* pm, const char* filename, std::map<std::string, int>& depth,
                                         ErrorType error_type, model_read_deferred_tasks& deferredTasks);
bool model_is_virtual(const char* filename);
void virtual_qmf_purge_cache();
// Matches the model's subsystems with the ship class's and ties engines and turrets to them.
void model_do_deferred_subsystem_tasks(polymodel* pm, int n_subsystems, model_subsystem* subsystems,
                                       model_read_deferred_tasks& deferredTasks);
// One model subsystem matched with the class's list and filled from its property text.
void do_new_subsystem(int n_subsystems, model_subsystem* slist, int subobj_num, float rad, const vec3d* pnt,
                      char* props, const char* subobj_name, int model_num);
void set_subsystem_info(int model_num, model_subsystem* subsystemp, char* props, const char* dname);
// The model's values of one class's subsystems given to another class sharing the model.
void model_copy_subsystems(int n_subsystems, model_subsystem* d_sp, model_subsystem* s_sp);
// Builds and packs the model's vertex and index buffers.
void create_vertex_buffer(polymodel* pm, const model_read_deferred_tasks& deferredTasks);
// Whether the renderer draws submodel submodel_num from eye position view_pos (model frame).
bool model_render_check_detail_box(const vec3d* view_pos, const polymodel* pm, int submodel_num, uint64 flags);
// The renderer's notice of a model loaded or unloaded.
void gr_model_loaded(polymodel* pm);
void gr_model_unloaded(polymodel* pm);

// ---- Geometry buffers ---------------------------------------------------------------------------

struct bsp_vertex {
	vec3d position = vmd_zero_vector;
	vec3d normal = vmd_zero_vector;
	uv_pair tex_coord = {0.0f, 0.0f};
	ubyte r = 0, g = 0, b = 0, a = 0;
};

struct bsp_polygon {
	std::uint32_t Start_index = 0;
	std::uint32_t Num_verts = 0;
	// Texture slot, -1 for a flat polygon.
	int texture = -1;
};

// Every polygon of one submodel's BSP block, grouped by texture slot, for building buffers.
class bsp_polygon_data {
  public:
	bsp_polygon_data(const ubyte* bsp_data, int bsp_data_size);

	int get_num_triangles(int texture) const;
	// Three entries per triangle; the caller sizes both arrays for 3 * get_num_triangles(texture).
	void generate_triangles(int texture, vertex* vert_ptr, vec3d* norm_ptr) const;
	int get_num_lines(int texture) const;
	// Two entries per polygon edge.
	void generate_lines(int texture, vertex* vert_ptr) const;
	std::set<int> get_textures_used() const;
	void replace_textures_used(const std::map<int, int>& replacementMap);

  private:
	void process_bsp(int offset);
	void process_defpoints(int off);
	void process_sortnorm(int offset);
	void process_sortnorm2(int offset);
	void process_tmap(int offset, bool tmap2);
	void process_flat(int offset);
	bool node_fits(int offset, int size) const;

	const ubyte* m_data;
	TQX_vector<vec3d> Vertex_list;
	TQX_vector<vec3d> Normal_list;
	TQX_vector<bsp_vertex> Polygon_vertices;
	TQX_vector<bsp_polygon> Polygons;
	int Num_polies[MAX_MODEL_TEXTURES] = {};
	int Num_verts[MAX_MODEL_TEXTURES] = {};
	int Num_flat_polies = 0;
	int Num_flat_verts = 0;
	int bsp_data_size = 0;
	int m_depth = 0;
};

std::set<int> model_get_textures_used(const polymodel* pm, int submodel);
// Replaces a vector that is not valid by (1, 0, 0); true when it did.
bool check_values(vec3d* N);
// Corner normals replaced while gathering the current model's polygons.
extern int Parse_normal_problem_count;

// The packed model vertex of the vertex heap.
struct interp_vertex {
	uv_pair uv;
	vec3d normal;
	vec4 tangent;
	float modelId;
	vec3d pos;
};

void interp_configure_vertex_buffers(polymodel* pm, int mn, const model_read_deferred_tasks& deferredTasks);
void interp_create_transparency_index_buffer(polymodel* pm, int mn);
void interp_create_detail_index_buffer(polymodel* pm, int detail);
void interp_pack_vertex_buffers(polymodel* pm, int mn);
bool model_interp_pack_buffer(indexed_vertex_source* vert_src, vertex_buffer* vb);
bool model_interp_config_buffer(indexed_vertex_source* vert_src, vertex_buffer* vb, bool update_ibuffer_only);
void model_interp_set_buffer_layout(vertex_layout* layout);
void model_interp_submit_buffers(indexed_vertex_source* vert_src, size_t vertex_stride);
void model_interp_process_shield_mesh(polymodel* pm);

// ---- Debug switches -----------------------------------------------------------------------------

// Electric arcs on submodels are drawn.
extern int Interp_lightning;
// Off: every new set of render parameters carries MR_NO_TEXTURING.
extern int Model_texturing;
// Off: every new set of render parameters carries MR_NO_POLYS.
extern int Model_polys;
// Tiled textures are used where a model allows them.
extern int tiling;
// Kept for the console's "model_darkening"; no drawing path reads it.
extern float Interp_depth_scale;

// ---- Tables and later services -----------------------------------------------------------------

void virtual_qmf_init();

// ---- Glow point presets -------------------------------------------------------------------------

// A named preset of "glowpoints.tbl" that ship and prop classes apply to glow point banks.
struct glow_point_bank_override {
	char name[33] = "";
	int type = 0;
	int on_time = 0;
	int off_time = 0;
	int disp_time = 0;
	int glow_bitmap = -1;
	int glow_neb_bitmap = -1;
	bool is_on = true;
	bool default_off = false;
	bool type_override = false;
	bool on_time_override = false;
	bool off_time_override = false;
	bool disp_time_override = false;
	bool glow_bitmap_override = false;
	// 0 none, 1 sine, 2 cosine, 3 triangle, 4 shifted triangle.
	ubyte pulse_type = 0;
	int pulse_period = 0;
	float pulse_amplitude = 1.0f;
	float pulse_bias = 0.0f;
	float pulse_exponent = 1.0f;
	bool is_lightsource = false;
	float radius_multi = 15.0f;
	vec3d light_color = vmd_zero_vector;
	vec3d light_mix_color = vmd_zero_vector;
	bool lightcone = false;
	// Cosines of the cone's half angles.
	float cone_angle = 90.0f;
	float cone_inner_angle = 0.0f;
	vec3d cone_direction = vmd_zero_vector;
	bool dualcone = false;
	bool rotating = false;
	vec3d rotation_axis = vmd_zero_vector;
	float rotation_speed = 0.0f;
	float intensity = 1.0f;
	bool pulse_period_override = false;
};

// In the order defined; a preset replaced by "+nocreate" moves to the end.
extern TQX_vector<glow_point_bank_override> glowpoint_bank_overrides;

void glowpoint_init();
void parse_glowpoint_table(const char* filename);
void glowpoint_override_defaults(glow_point_bank_override* gpo);
// Exact, case-sensitive; the list's end when there is none.
TQX_vector<glow_point_bank_override>::iterator get_glowpoint_bank_override_by_name(const char* name);

// Whether the bank is lit at time now (milliseconds), with the preset's times where it gives them.
bool model_render_glow_bank_lit(const glow_point_bank* bank, const glow_point_bank_override* gpo, int now);
// Updates the bank's blink state and the stamp of its last change.
void model_render_update_glow_bank(glow_point_bank* bank, const glow_point_bank_override* gpo, int now);
// The preset's pulse of the bank at time now; 1 without a pulse, 0 for a pulse of no period.
float model_render_get_point_activation(const glow_point_bank* bank, const glow_point_bank_override* gpo, int now);
// The pulse curve at x milliseconds into a period (cycle: the blink cycle, 0 for none).
float glowpoint_pulse_value(int pulse_type, int x, int period, int cycle, float amplitude, float bias, float exponent);
// Screen pixels covered by an object of that diameter at that distance.
float convert_distance_and_diameter_to_pixel_size(float distance, float diameter, float field_of_view,
                                                  int screen_width);

// Per-frame drawing statistics, reset by their reader.
extern int modelstats_num_polys;
extern int modelstats_num_polys_drawn;
extern int modelstats_num_verts;

// ---- Interface views ----------------------------------------------------------------------------

enum tech_render_type { TECH_SHIP = 0, TECH_WEAPON = 1, TECH_QMF = 2, TECH_JUMP_NODE = 3, TECH_PROP = 4 };

// Order- and case-blind hash of destroyed subsystem names; 0 for none.
size_t model_hash_subsystem_name_list_for_cache(const TQX_vector<TQX_string>& names);
// 1: a new instance was made, 0: a cached one is reused, -1: none could be made.
int model_get_cached_ui_render_instance(int model_num, int* model_instance_out, size_t instance_data_hash);
// Drops instances unused for more than five frames; once per frame, from the flip.
void model_process_cached_ui_render_instances();
// Frees every cached model instance drawn by interface screens.
void model_clear_cached_ui_render_instances();
size_t model_cached_ui_render_instance_count();
// Draws a model into the screen rectangle; false when nothing was drawn.
bool render_tech_model(tech_render_type model_type, int x1, int y1, int x2, int y2, float zoom, bool lighting,
                       int class_idx, const matrix* orient, const char* qmf_filename = nullptr,
                       float close_zoom = 0.0f, const vec3d* close_pos = nullptr);

// ---- Geometric queries of the ship effects ------------------------------------------------------

// A vertex of the submodel (negative: the whole model) picked from the seed (-1: a fresh one).
// Least version: a point of the model's bounding box.
vec3d submodel_get_random_point(int model_num, int submodel_num, int seed = -1);
// False when the ship's engine subsystem of a thruster bank has no strength left or is disrupted.
bool model_should_render_engine_glow(int objnum, int bank_obj);
