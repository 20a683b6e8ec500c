// Turret gun queries until turret aiming lands: the gun points as the model places them, and the
// plain field-of-view cone.

#include <algorithm>

#include "ai/aiturret.h"
#include "globalincs/least_calls.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"

// The gun point, averaged or single, starts in the submodel's frame and goes to the world through
// the model instance, or through the ship's orientation and position alone when there is no
// instance or submodel. gvec may be null, which asks for the position only.
void ship_get_global_turret_gun_info(const object* objp, const ship_subsys* ssp, vec3d* gpos, bool avg_origin,
                                     vec3d* gvec, bool use_angles, const vec3d* targetp)
{
	LEAST_CALL();
	const model_subsystem* tp = ssp->system_info;
	const int inst = Ships[objp->instance].model_instance_num;
	vec3d local = vmd_zero_vector;
	const int n = tp != nullptr ? std::min(tp->turret_num_firing_points, static_cast<int>(tp->turret_firing_point.size()))
	                            : 0;
	if (n > 0) {
		if (avg_origin) {
			for (int i = 0; i < n; ++i) {
				vm_vec_add2(&local, &tp->turret_firing_point[i]);
			}
			vm_vec_scale(&local, 1.0f / static_cast<float>(n));
		} else {
			// The double remainder keeps the index in range for a negative counter too: with n =
			// 3, -1 gives 2 and 7 gives 1.
			local = tp->turret_firing_point[((ssp->turret_next_fire_pos % n) + n) % n];
		}
	}
	const int sobj = tp != nullptr ? (tp->turret_gun_sobj >= 0 ? tp->turret_gun_sobj : tp->subobj_num) : -1;
	if (inst >= 0 && sobj >= 0) {
		model_instance_local_to_global_point(gpos, &local, inst, sobj, &objp->orient, &objp->pos);
	} else {
		vec3d world;
		vm_vec_unrotate(&world, &local, &objp->orient);
		vm_vec_add(gpos, &world, &objp->pos);
	}
	if (gvec == nullptr) {
		return;
	}
	if (use_angles || targetp == nullptr) {
		const vec3d norm = tp != nullptr ? tp->turret_norm : vmd_z_vector;
		if (inst >= 0 && sobj >= 0) {
			model_instance_local_to_global_dir(gvec, &norm, inst, sobj, &objp->orient);
		} else {
			vm_vec_unrotate(gvec, &norm, &objp->orient);
		}
		vm_vec_normalize_safe(gvec);
	} else {
		// Measured from the gun point, so gpos must be final by here.
		vm_vec_normalized_dir(gvec, targetp, gpos);
	}
}

bool turret_fov_test(const ship_subsys* ss, const vec3d* gvec, const vec3d* v2e, float)
{
	LEAST_CALL();
	// The limit is a cosine: 0.5 admits directions within 60 degrees of gvec. Without system_info,
	// -1 leaves the cone fully open.
	const float fov = ss->system_info != nullptr ? ss->system_info->turret_fov : -1.0f;
	return vm_vec_dot(gvec, v2e) >= fov;
}
