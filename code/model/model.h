#pragma once

// Least version: the one submodel field the inverse-kinematics solver reads. The model module
// fills in the rest in place.

#include "math/vecmat.h"

struct bsp_info {
	// The submodel's origin relative to its parent's origin, in the parent's frame.
	vec3d offset = vmd_zero_vector;
};
