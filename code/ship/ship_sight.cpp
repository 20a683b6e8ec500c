// Whether a subsystem can be seen from a point: it must face the point and be the first part of
// the hull a sight line meets.

#include "ship/ship.h"

#include "model/model.h"
#include "object/object.h"

// Takes the direction from the subsystem to the first point of its path as the way it faces.
// Returns 0 on success; on 1, norm is left untouched and the caller needs its own fallback.
int ship_return_subsys_path_normal(const ship* shipp, const ship_subsys* ss, const vec3d* gsubpos, vec3d* norm)
{
	if (ss == nullptr || ss->system_info == nullptr || ss->system_info->path_num < 0) {
		return 1;
	}
	const polymodel* pm = model_get(Ship_info[static_cast<size_t>(shipp->ship_info_index)].model_num);
	const int path_num = ss->system_info->path_num;
	if (pm == nullptr) {
		return 1;
	}
	if (path_num >= pm->n_paths) {
		Assertion(false, "Too many paths in '%s'!  Max is %i and the requested path was %i for subsystem '%s'!\n",
		          pm->filename, pm->n_paths - 1, path_num, ss->system_info->subobj_name);
		return 1;
	}
	const model_path& path = pm->paths[static_cast<size_t>(path_num)];
	if (path.nverts < 2) {
		return 1;
	}
	const object* objp = &Objects[shipp->objnum];
	vec3d first;
	// Path points are in model space, so they are turned by the ship's orientation and then moved
	// to its position.
	vm_vec_unrotate(&first, &path.verts[0].pos, &objp->orient);
	first += objp->pos;
	vm_vec_normalized_dir(norm, &first, gsubpos);
	return 0;
}

bool ship_subsystem_in_sight(const object* objp, const ship_subsys* subsys, const vec3d* eye_pos,
                             const vec3d* subsys_pos, bool do_facing_check, float* dot_out, vec3d* vec_out)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || subsys == nullptr) {
		return false;
	}
	const ship* shipp = &Ships[objp->instance];
	vec3d to_eye;
	vm_vec_normalized_dir(&to_eye, eye_pos, subsys_pos);
	if (do_facing_check) {
		vec3d normal;
		if (ship_return_subsys_path_normal(shipp, subsys, subsys_pos, &normal) != 0) {
			// With no usable path, facing is taken as straight out from the ship's centre.
			vm_vec_normalized_dir(&normal, subsys_pos, &objp->pos);
		}
		const float dot = vm_vec_dot(&normal, &to_eye);
		if (dot_out != nullptr) {
			*dot_out = dot;
		}
		// Both outputs are filled before the facing test can fail, but stay unset without a facing
		// check. The vector runs from eye to subsystem.
		if (vec_out != nullptr) {
			vm_vec_copy_scale(vec_out, &to_eye, -1.0f);
		}
		if (dot <= 0.0f) {
			return false;
		}
	}
	vec3d end;
	// Extends the line far past the subsystem, so the hull near it can be hit.
	vm_vec_scale_add(&end, eye_pos, &to_eye, -100000.0f);
	mc_info mc;
	mc.model_instance_num = shipp->model_instance_num;
	mc.model_num = Ship_info[static_cast<size_t>(shipp->ship_info_index)].model_num;
	mc.submodel_num = -1;
	mc.orient = &objp->orient;
	mc.pos = &objp->pos;
	mc.p0 = eye_pos;
	mc.p1 = &end;
	mc.flags = MC_TEST_MODEL;
	if (model_collide(&mc) == 0) {
		return false;
	}
	// The first hit must lie within the subsystem's radius; a nearer piece of hull blocks the
	// view.
	const float radius = subsys->system_info != nullptr ? subsys->system_info->radius : 0.0f;
	return vm_vec_dist(&mc.hit_point_world, subsys_pos) <= radius;
}
