#include <cmath>

#include "model/model.h"

// Least version until the model reader lands: a model's geometry is its bounding sphere, and its
// shield mesh is the sphere of its shield record (triangle 0), hit only by shield queries.

namespace {

// The earliest fraction of p0->p1 at which a point on it lies within rad of centre; the start
// counts when it is already inside.
bool first_touch(const vec3d* p0, const vec3d* p1, const vec3d* centre, float rad, float* t_out)
{
	vec3d w, d;
	vm_vec_sub(&w, p0, centre);
	vm_vec_sub(&d, p1, p0);
	const float c = vm_vec_mag_squared(&w) - rad * rad;
	if (c <= 0.0f) {
		*t_out = 0.0f;
		return true;
	}
	const float a = vm_vec_mag_squared(&d);
	if (a <= 0.0f) {
		return false;
	}
	const float b = 2.0f * vm_vec_dot(&w, &d);
	const float disc = b * b - 4.0f * a * c;
	if (disc < 0.0f) {
		return false;
	}
	// With the start outside, both roots share a sign: negative means the sphere lies behind.
	const float t = (-b - std::sqrt(disc)) / (2.0f * a);
	if (t < 0.0f || t > 1.0f) {
		return false;
	}
	*t_out = t;
	return true;
}

bool submodel_skipped(const polymodel* pm, const mc_info* mc, int submodel)
{
	if (mc->collision_checked != nullptr && submodel >= 0 && mc->collision_checked[submodel]) {
		return true;
	}
	return submodel >= 0 && submodel < static_cast<int>(pm->submodel.size()) &&
	       pm->submodel[submodel].flags[Model::Submodel_flags::No_collisions];
}

} // namespace

int model_collide(mc_info* mc)
{
	mc->num_hits = 0;
	mc->hit_submodel = -1;
	mc->shield_hit_tri = -1;
	mc->edge_hit = false;
	const polymodel* pm = mc->model_num >= 0 ? model_get(mc->model_num) : nullptr;
	if (pm == nullptr || mc->pos == nullptr || mc->p0 == nullptr || mc->p1 == nullptr) {
		return 0;
	}
	const bool shield = (mc->flags & MC_CHECK_SHIELD) && pm->shield.ntris > 0;
	if (!shield && !(mc->flags & (MC_CHECK_MODEL | MC_ONLY_SPHERE))) {
		return 0;
	}
	const int submodel = (mc->flags & MC_SUBMODEL_INSTANCE) ? mc->submodel_num : pm->detail[0];
	if (!shield && submodel_skipped(pm, mc, submodel)) {
		return 0;
	}
	const float surface = shield ? pm->shield.rad : pm->rad;
	const bool swept = (mc->flags & MC_CHECK_SPHERELINE) != 0;
	const float rad = surface + (swept ? mc->radius : 0.0f);
	float t;
	if (!first_touch(mc->p0, mc->p1, mc->pos, rad, &t)) {
		return 0;
	}
	mc->hit_dist = t;
	vec3d at, out;
	vm_vec_sub(&at, mc->p1, mc->p0);
	vm_vec_scale_add(&at, mc->p0, &at, t);
	vm_vec_sub(&out, &at, mc->pos);
	// The point on the surface under the ray's (or the swept sphere's centre's) first touch.
	vec3d dir = out;
	if (vm_vec_normalize_safe(&dir) <= 0.0f) {
		vm_vec_sub(&dir, mc->p0, mc->p1);
		if (vm_vec_normalize_safe(&dir) <= 0.0f) {
			dir = vmd_z_vector;
		}
	}
	if (swept || vm_vec_mag(&out) < surface) {
		vm_vec_scale_add(&at, mc->pos, &dir, surface);
		vm_vec_copy_scale(&out, &dir, surface);
	}
	mc->hit_point_world = at;
	const matrix orient = mc->orient ? *mc->orient : vmd_identity_matrix;
	vm_vec_rotate(&mc->hit_point, &out, &orient);
	vm_vec_rotate(&mc->hit_normal, &dir, &orient);
	mc->hit_submodel = submodel;
	mc->shield_hit_tri = shield ? 0 : -1;
	mc->num_hits = 1;
	return 1;
}
