#include "ship/shipfx.h"

// Least version until ship effects land: no ship casts a shadow on the eye.

bool shipfx_eye_in_shadow(const vec3d*, const object*, int)
{
	return false;
}
