#pragma once

// A warp effect that only holds a portal plane, for tests of what the plane hides.

#include "ship/shipfx.h"

struct FixedWarpPlane : WarpEffect {
	vec3d pos = vmd_zero_vector;
	matrix orient = vmd_identity_matrix;
	int getWarpPosition(vec3d* output) const override
	{
		*output = pos;
		return 1;
	}
	int getWarpOrientation(matrix* output) const override
	{
		*output = orient;
		return 1;
	}
};
