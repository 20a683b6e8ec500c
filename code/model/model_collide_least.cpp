#include "math/fvi.h"
#include "model/model.h"

// Least version until the model reader lands: a model's geometry is its bounding sphere, and its
// shield mesh is the sphere of its shield record (triangle 0), hit only by shield queries.

int model_collide(mc_info* mc)
{
	mc->num_hits = 0;
	mc->hit_submodel = -1;
	mc->shield_hit_tri = -1;
	const polymodel* pm = model_get(mc->model_num);
	if (pm == nullptr || mc->pos == nullptr || mc->p0 == nullptr || mc->p1 == nullptr) {
		return 0;
	}
	const bool shield = (mc->flags & MC_CHECK_SHIELD) && pm->shield.ntris > 0;
	if (!shield && !(mc->flags & (MC_CHECK_MODEL | MC_ONLY_SPHERE))) {
		return 0;
	}
	const float surface = shield ? pm->shield.rad : pm->rad;
	const float rad = surface + ((mc->flags & MC_CHECK_SPHERELINE) ? mc->radius : 0.0f);
	vec3d hit;
	if (!fvi_segment_sphere(&hit, mc->p0, mc->p1, mc->pos, rad)) {
		return 0;
	}
	const float len = vm_vec_dist(mc->p0, mc->p1);
	mc->hit_dist = len > 0.0f ? vm_vec_dist(mc->p0, &hit) / len : 0.0f;
	vec3d out;
	vm_vec_sub(&out, &hit, mc->pos);
	if (mc->flags & MC_CHECK_SPHERELINE) {
		// The swept sphere touches the surface one query radius short of its centre.
		vec3d dir = out;
		vm_vec_normalize_safe(&dir);
		vm_vec_scale_add(&hit, mc->pos, &dir, surface);
		vm_vec_sub(&out, &hit, mc->pos);
	}
	mc->hit_point_world = hit;
	const matrix orient = mc->orient ? *mc->orient : vmd_identity_matrix;
	vm_vec_rotate(&mc->hit_point, &out, &orient);
	mc->hit_normal = mc->hit_point;
	vm_vec_normalize_safe(&mc->hit_normal);
	mc->hit_submodel = 0;
	mc->shield_hit_tri = shield ? 0 : -1;
	mc->num_hits = 1;
	return 1;
}
