#include "fireball/fireballs.h"

#include "globalincs/least_calls.h"
#include "object/object.h"

int fireball_create(const vec3d* pos, int fireball_type, int render_type, int parent_obj, float size, bool reverse,
                    const vec3d*, float warp_lifetime, int, const matrix* orient_override, int, int, gamesnd_id,
                    gamesnd_id, float, float)
{
	least_calls::notef("fireball_create %d %d %g %d %g", fireball_type, render_type, size, reverse ? 1 : 0,
	                   warp_lifetime);
	matrix orient = vmd_identity_matrix;
	if (orient_override != nullptr) {
		orient = *orient_override;
	} else if (parent_obj >= 0 && parent_obj < MAX_OBJECTS) {
		orient = Objects[parent_obj].orient;
	}
	if (reverse) {
		vm_vec_scale(&orient.vec.fvec, -1.0f);
		vm_vec_scale(&orient.vec.rvec, -1.0f);
	}
	return obj_create(OBJ_FIREBALL, parent_obj, -1, &orient, pos, size, {}, false);
}
