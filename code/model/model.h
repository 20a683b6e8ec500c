#pragma once

// 3D models and their per-object instances. Least version until the model module lands: the
// records hold the fields the object layer reads, the tables are filled only by their owners
// (no model file is read yet), and the per-frame motion calls do nothing.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;
struct ship_info;

#define MAX_POLYGON_MODELS 300
#define MAX_NAME_LEN 32
#define FILESPEC_LENGTH 64
#define MAX_MODEL_DETAIL_LEVELS 8
#define MAX_MODEL_TEXTURES 64

#include "globalincs/flagset.h"

namespace Model {
enum class Submodel_flags {
	No_collisions,
	NUM_VALUES
};
} // namespace Model

// The movement kind the model reader gives to turrets, their children, bases and barrels.
#define MOVEMENT_TYPE_TURRET 2

struct bsp_info {
	// The submodel's origin relative to its parent's origin, in the parent's frame.
	vec3d offset = vmd_zero_vector;
	char name[MAX_NAME_LEN] = "";
	// Filled by the model reader from the submodel's geometry.
	int num_polies = 0;
	// The submodel tree: -1 ends each link.
	int parent = -1;
	int first_child = -1;
	int next_sibling = -1;
	int rotation_type = -1;
	flagset<Model::Submodel_flags> flags;
	// The submodel's own axes as stored in the model.
	matrix frame_of_reference = vmd_identity_matrix;
};

// The shield mesh of a model. Least version: a sphere of radius rad around the model's centre,
// present when the model has shield triangles.
struct shield_info {
	int ntris = 0;
	float rad = 0.0f;
};

// The texture slots of one texture map, by kind (diffuse, glow, specular, normal, ...).
#define TM_NUM_TYPES 8

struct texture_info {
	int bitmap = -1; // handle, -1 when the slot holds no loaded bitmap
	int GetTexture() const { return bitmap; }
};

struct texture_map {
	texture_info textures[TM_NUM_TYPES];
};

struct polymodel {
	int id = -1;
	shield_info shield;
	int n_models = 0;
	// Submodels by number; empty: the model is one submodel 0 at its origin.
	TQX_vector<bsp_info> submodel;
	// The top submodel of each detail level, most detailed first.
	int detail[MAX_MODEL_DETAIL_LEVELS] = {0, 0, 0, 0, 0, 0, 0, 0};
	float rad = 0.0f;
	// Radius of the solid core; 0: the bounding radius serves.
	float core_radius = 0.0f;
	// The bounding box corners in model space.
	vec3d mins = vmd_zero_vector;
	vec3d maxs = vmd_zero_vector;
	// The file the model was loaded from, with its extension.
	char filename[FILESPEC_LENGTH] = "";
	// Detail levels the model has (entries of detail in use).
	int n_detail_levels = 0;
	int n_textures = 0;
	texture_map maps[MAX_MODEL_TEXTURES];
};

struct submodel_instance {
	bool blown_off = false;
};

struct polymodel_instance {
	int id = -1;
	int model_num = -1;
	int objnum = -1;
	TQX_vector<submodel_instance> submodel;
};

// Loaded models by slot (null when free) and live instances by number (null when free).
extern polymodel* Polygon_models[MAX_POLYGON_MODELS];
extern TQX_vector<polymodel_instance*> Polygon_model_instances;

polymodel* model_get(int model_num);
polymodel_instance* model_get_instance(int model_instance_num);
// A new instance of the model for the object; its number. Least version: no submodel state yet.
int model_create_instance(int objnum, int model_num);
void model_delete_instance(int model_instance_num);
float model_get_core_radius(int model_num);
// The submodels of the object's model that can move.
void model_get_moving_submodel_list(TQX_vector<int>& submodel_vector, const object* objp);
// A point of a submodel's frame, with its current or previous-frame angles, in world coordinates,
// and the inverse.
void model_instance_local_to_global_point(vec3d* outpnt, const vec3d* mpnt, const polymodel* pm,
                                          const polymodel_instance* pmi, int submodel_num, const matrix* objorient,
                                          const vec3d* objpos, bool use_last_frame = false);
void model_instance_global_to_local_point(vec3d* outpnt, const vec3d* world_pnt, const polymodel* pm,
                                          const polymodel_instance* pmi, int submodel_num, const matrix* objorient,
                                          const vec3d* objpos, bool use_last_frame = false);
// A direction of a submodel's frame in world axes, and the inverse.
void model_instance_local_to_global_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
                                        const polymodel_instance* pmi, int submodel_num, const matrix* objorient);
// A point and an orientation of a submodel's frame carried into the frame of objorient/objpos
// (both null: the model's frame); and a point with a direction the same way.
void model_instance_local_to_global_point_orient(vec3d* outpnt, matrix* outorient, const vec3d* submodel_pnt,
                                                 const matrix* submodel_orient, const polymodel* pm,
                                                 const polymodel_instance* pmi, int submodel_num,
                                                 const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
void model_instance_local_to_global_point_dir(vec3d* outpnt, vec3d* outdir, const vec3d* submodel_pnt,
                                              const vec3d* submodel_dir, const polymodel* pm,
                                              const polymodel_instance* pmi, int submodel_num,
                                              const matrix* objorient = nullptr, const vec3d* objpos = nullptr);
// Screen pixels covered by an object of that diameter at that distance.
float convert_distance_and_diameter_to_pixel_size(float distance, float diameter, float field_of_view,
                                                  int screen_width);
void model_instance_global_to_local_dir(vec3d* out_dir, const vec3d* in_dir, const polymodel* pm,
                                        const polymodel_instance* pmi, int submodel_num, const matrix* objorient,
                                        bool use_last_frame = false);

// Every instance keeps its submodel state as the previous frame's.
void model_instance_snapshot_prev_all();
// Self-driven submodel motions of the object's model instance; null: of models tied to no object.
void model_do_intrinsic_motions(object* objp);

// Sizes of the loaded models' data.
struct model_memory_stats {
	bool valid = true;
	int model_count = 0;
	size_t vertex_bytes = 0;
	size_t index_bytes = 0;
	size_t bsp_data_bytes = 0;
};

model_memory_stats model_get_memory_stats();

// ---- Model collision ---------------------------------------------------------------------------

#define MC_CHECK_MODEL 1
#define MC_CHECK_SHIELD 2
#define MC_ONLY_SPHERE 4
#define MC_CHECK_SPHERELINE 0x20
#define MC_SUBMODEL_INSTANCE 0x40
#define MC_CHECK_INVISIBLE_FACES 0x100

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
	// Per submodel, non-zero: already checked, skip it.
	const ubyte* collision_checked = nullptr;

	int num_hits = 0;
	float hit_dist = 0.0f;
	vec3d hit_point = vmd_zero_vector;
	vec3d hit_point_world = vmd_zero_vector;
	int hit_submodel = -1;
	vec3d hit_normal = vmd_zero_vector;
	bool edge_hit = false;
	int shield_hit_tri = -1;
};

// Non-zero on a hit. Keeps no shared working state, so collision workers may call it at once.
int model_collide(mc_info* mc);

void model_init();
void model_free_all();
void virtual_qmf_init();
void glowpoint_init();

// Per-level page-in of models and the release of all model instances at level close.
void model_page_in_start();
void model_page_in_stop();
void model_instance_free_all();
// ---- Loading, statistics and immediate drawing -------------------------------------------------

// How a load reports a missing or broken file.
enum class ErrorType { NONE, WARNING, FATAL_ERROR };

// The model number, or a negative value when the model cannot be had. Until the reader lands only
// a model already in a slot can be had: it is found by file name, ignoring case, with or without
// the extension.
int model_load(const char* filename, ship_info* sip = nullptr, ErrorType error_type = ErrorType::FATAL_ERROR,
               bool allow_redundant_load = false);
// Releases the model's slot.
void model_unload(int modelnum, int force = 0);
// Resets the model's moving parts.
void model_clear_instance(int model_num);

// Polygons of one submodel; 0 for a submodel the model does not have.
int submodel_get_num_polys(int model_num, int submodel_num);
// Whether a submodel name marks the destroyed form of another submodel.
bool submodel_is_destroyed_form(const char* name);

// Per-frame drawing statistics, reset by their reader.
extern int modelstats_num_polys;
extern int modelstats_num_polys_drawn;
extern int modelstats_num_verts;

// Frees every cached model instance drawn by interface screens.
void model_clear_cached_ui_render_instances();
