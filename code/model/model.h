#pragma once

// Least version: the one submodel field the inverse-kinematics solver reads. The model module
// fills in the rest in place.

#include "math/vecmat.h"

struct bsp_info {
	// The submodel's origin relative to its parent's origin, in the parent's frame.
	vec3d offset = vmd_zero_vector;
};

// Sizes of the loaded models' data. Least version until the model module lands: none are loaded.
struct model_memory_stats {
	bool valid = true;
	int model_count = 0;
	size_t vertex_bytes = 0;
	size_t index_bytes = 0;
	size_t bsp_data_bytes = 0;
};

model_memory_stats model_get_memory_stats();

void model_init();
void model_free_all();
void virtual_qmf_init();
void glowpoint_init();
