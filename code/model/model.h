#pragma once

// 3D models and their per-object instances. Least version until the model module lands: the
// records hold the fields the object layer reads, the tables are filled only by their owners
// (no model file is read yet), and the per-frame motion calls do nothing.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

class object;

#define MAX_POLYGON_MODELS 300

struct bsp_info {
	// The submodel's origin relative to its parent's origin, in the parent's frame.
	vec3d offset = vmd_zero_vector;
};

// The shield mesh of a model. Least version: a sphere of radius rad around the model's centre,
// present when the model has shield triangles.
struct shield_info {
	int ntris = 0;
	float rad = 0.0f;
};

struct polymodel {
	int id = -1;
	shield_info shield;
	int n_models = 0;
	float rad = 0.0f;
	// The bounding box corners in model space.
	vec3d mins = vmd_zero_vector;
	vec3d maxs = vmd_zero_vector;
};

struct polymodel_instance {
	int id = -1;
	int model_num = -1;
	int objnum = -1;
};

// Loaded models by slot (null when free) and live instances by number (null when free).
extern polymodel* Polygon_models[MAX_POLYGON_MODELS];
extern TQX_vector<polymodel_instance*> Polygon_model_instances;

polymodel* model_get(int model_num);
polymodel_instance* model_get_instance(int model_instance_num);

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

// Frees every cached model instance drawn by interface screens.
void model_clear_cached_ui_render_instances();
