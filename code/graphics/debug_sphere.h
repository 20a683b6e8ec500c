#pragma once

// Wire spheres gathered during a frame for debugging, drawn and cleared once per rendered frame
// after the 3D scene while its view is still set.

#include "globalincs/pstypes.h"
#include "math/vecmat.h"

namespace debug_sphere {

struct sphere {
	vec3d pos;
	float radius;
};

void add(const vec3d& pos, float radius);
void clear();
// Draws every sphere in a faint white, leaves the current colour as it was and empties the list.
void render();
const TQX_vector<sphere>& spheres();

} // namespace debug_sphere
