/*
 * Finds where a light object's moving sphere first touches a heavy one and stores the contact in
 * the shared collision_info_struct. The relative path is computed first, since it also sets
 * collide_rotate and light_rel_vel; a sweep against a ship or a plain model then fills in the hit,
 * and the finishing step derives the contact arms from it. Through all of this, points are offsets
 * from the heavy object's centre in world axes, which is why the model is placed at the zero
 * vector. The warp test stands apart and takes a true world point.
 */
#include "object/collidesweep.h"

#include <cfloat>

#include "math/vecmat.h"
#include "model/model.h"
#include "object/objcollide.h"
#include "object/object.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

// (pi/6)^2: below this squared turn per frame the sweep follows the heavy object's rotation.
constexpr float Max_turn_squared = 0.2741557f;

const ship* sweep_ship_of(const object* objp)
{
	if (objp == nullptr || objp->type != OBJ_SHIP || objp->instance < 0 || objp->instance >= MAX_SHIPS) {
		return nullptr;
	}
	return &Ships[objp->instance];
}

// Accepts the null that sweep_ship_of returns for a non-ship, so the two calls can be chained with
// a single check at the end.
const ship_info* class_of(const ship* shipp)
{
	if (shipp == nullptr || shipp->ship_info_index < 0 || shipp->ship_info_index >= static_cast<int>(Ship_info.size())) {
		return nullptr;
	}
	return &Ship_info[shipp->ship_info_index];
}

// Each moving submodel tested alone in its own frame, with its placement of last frame for p0.
void sweep_moving_submodels(collision_info_struct* hit, const mc_info& base, const polymodel* pm,
                            const polymodel_instance* pmi, TQX_vector<char>& checked)
{
	const object* heavy = hit->heavy;
	const object* light = hit->light;
	TQX_vector<int> moving;
	model_get_moving_submodel_list(moving, heavy);
	// Returns with checked still empty, so the whole-model pass that follows skips no submodel.
	if (moving.empty() || pm == nullptr || pmi == nullptr) {
		return;
	}
	checked.assign(static_cast<size_t>(pm->n_models), 0);
	// All moving submodels are marked before the first test. Each test then clears its own mark
	// and sets it again, and the marks left at the end keep the whole-model pass from testing
	// these parts at their current placement only.
	for (const int sm : moving) {
		if (sm >= 0 && static_cast<size_t>(sm) < checked.size()) {
			checked[static_cast<size_t>(sm)] = 1;
		}
	}
	for (const int sm : moving) {
		if (sm < 0 || static_cast<size_t>(sm) >= checked.size()) {
			continue;
		}
		// The start point uses last frame's placement of both the submodel and the heavy object,
		// the end point the current one, so the path contains the motion of both. The points are
		// then in submodel axes, hence the identity orientation below.
		vec3d p0, p1;
		model_instance_global_to_local_point(&p0, &light->last_pos, pm, pmi, sm, &heavy->last_orient,
		                                     &heavy->last_pos, true);
		model_instance_global_to_local_point(&p1, &light->pos, pm, pmi, sm, &heavy->orient, &heavy->pos, false);
		checked[static_cast<size_t>(sm)] = 0;
		mc_info mc = base;
		mc.submodel_num = sm;
		mc.flags = MC_TEST_MODEL | MC_MOVING_SPHERE | MC_ONE_SUBMODEL;
		mc.orient = &vmd_identity_matrix;
		mc.pos = &vmd_zero_vector;
		mc.p0 = &p0;
		mc.p1 = &p1;
		mc.collision_checked = checked;
		model_collide(&mc);
		checked[static_cast<size_t>(sm)] = 1;
		// A hit counts only if it comes earlier than the best so far, whichever order the
		// submodels are tested in.
		if (mc.num_hits == 0 || mc.hit_dist >= hit->hit_time) {
			continue;
		}
		set_hit_struct_info(hit, &mc, true);
		model_instance_local_to_global_point(&hit->hit_pos, &mc.hit_point, pm, pmi, mc.hit_submodel, &heavy->orient,
		                                     &vmd_zero_vector);
		if (!mc.edge_hit) {
			model_instance_local_to_global_dir(&hit->collision_normal, &mc.hit_normal, pm, pmi, mc.hit_submodel,
			                                   &heavy->orient);
		}
		// hit_dist is the fraction of the path covered at contact: from z 10 to z 2 with 0.25, the
		// centre is at z 8.
		vec3d along;
		vm_vec_sub(&along, &p1, &p0);
		vm_vec_scale_add(&along, &p0, &along, mc.hit_dist);
		model_instance_local_to_global_point(&hit->light_collision_cm_pos, &along, pm, pmi, sm, &heavy->orient,
		                                     &vmd_zero_vector);
	}
}

} // namespace

void collide_sweep_relative_path(collision_info_struct* hit, bool rotation_rule, float max_rel_speed, vec3d* p0,
                                 vec3d* p1)
{
	const object* heavy = hit->heavy;
	const object* light = hit->light;
	vm_vec_sub(p0, &light->last_pos, &heavy->last_pos);
	vm_vec_sub(p1, &light->pos, &heavy->pos);
	// Squared turn angle this frame. At 5 radians per second and a 0.1 second frame it is 0.25 and
	// the turn is followed; at 6 it is 0.36 and the velocities are used instead.
	const float turn = vm_vec_mag_squared(&heavy->phys_info.rotvel) * flFrametime * flFrametime;
	if (rotation_rule && turn < Max_turn_squared && flFrametime > 0.0f) {
		hit->collide_rotate = true;
		vec3d local;
		// Into the heavy object's old axes and out through its new ones, so the start point is
		// carried round with the turn.
		vm_vec_rotate(&local, p0, &heavy->last_orient);
		vm_vec_unrotate(p0, &local, &heavy->orient);
		vm_vec_sub(&hit->light_rel_vel, p1, p0);
		vm_vec_scale(&hit->light_rel_vel, 1.0f / flFrametime);
		// A zero or negative limit switches the check off. A path of 50 in 0.1 seconds means a
		// speed of 500, which a limit of 200 would reject.
		if (max_rel_speed <= 0.0f || vm_vec_mag(&hit->light_rel_vel) <= max_rel_speed) {
			return;
		}
	}
	hit->collide_rotate = false;
	vm_vec_sub(&hit->light_rel_vel, &light->phys_info.vel, &heavy->phys_info.vel);
}

bool collide_sweep_against_ship(collision_info_struct* hit, const vec3d& p0, const vec3d& p1, float radius,
                                bool use_class_lod)
{
	const object* heavy = hit->heavy;
	const ship* shipp = sweep_ship_of(heavy);
	const ship_info* sip = class_of(shipp);
	if (sip == nullptr || sip->model_num < 0) {
		return false;
	}
	mc_info mc;
	mc.model_instance_num = shipp->model_instance_num;
	mc.model_num = sip->model_num;
	mc.orient = &heavy->orient;
	mc.pos = &vmd_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	mc.radius = radius;
	mc.flags = MC_SPHERE_ONLY | MC_MOVING_SPHERE;
	// Cheap rejection against the bounding sphere before any geometry is tested; the same mc is
	// reused with other flags afterwards.
	if (model_collide(&mc) == 0) {
		return false;
	}
	// Must be set before the two passes, which compare against it, and it also marks the no-hit
	// case for the return value.
	hit->hit_time = FLT_MAX;
	const polymodel* pm = model_get(mc.model_num);
	const polymodel_instance* pmi = mc.model_instance_num >= 0 ? model_get_instance(mc.model_instance_num) : nullptr;
	if (use_class_lod && sip->collision_lod >= 0) {
		mc.lod = sip->collision_lod;
	}
	TQX_vector<char> checked;
	if (hit->collide_rotate) {
		sweep_moving_submodels(hit, mc, pm, pmi, checked);
	}
	mc.flags = MC_TEST_MODEL | MC_MOVING_SPHERE;
	// The list is empty when collide_rotate is off, and moving submodels are then tested here with
	// the rest of the model.
	mc.collision_checked = std::move(checked);
	model_collide(&mc);
	if (mc.num_hits > 0 && mc.hit_dist < hit->hit_time) {
		set_hit_struct_info(hit, &mc, false);
		if (!mc.edge_hit) {
			if (pm != nullptr && pmi != nullptr) {
				model_instance_local_to_global_dir(&hit->collision_normal, &mc.hit_normal, pm, pmi, mc.hit_submodel,
				                                   &heavy->orient);
			} else {
				vm_vec_unrotate(&hit->collision_normal, &mc.hit_normal, &heavy->orient);
			}
		}
		vec3d path;
		vm_vec_sub(&path, &p1, &p0);
		vm_vec_scale_add(&hit->light_collision_cm_pos, &p0, &path, mc.hit_dist);
	}
	return hit->hit_time < FLT_MAX;
}

bool collide_sweep_against_model(collision_info_struct* hit, mc_info mc, const vec3d& p0, const vec3d& p1)
{
	const object* heavy = hit->heavy;
	mc.orient = &heavy->orient;
	mc.pos = &vmd_zero_vector;
	mc.p0 = &p0;
	mc.p1 = &p1;
	// There is no comparison with an earlier hit_time here, so a hit replaces whatever the struct
	// held.
	if (mc.model_num < 0 || model_collide(&mc) == 0) {
		return false;
	}
	set_hit_struct_info(hit, &mc, false);
	if (!mc.edge_hit) {
		vm_vec_unrotate(&hit->collision_normal, &mc.hit_normal, &heavy->orient);
	}
	vec3d path;
	vm_vec_sub(&path, &p1, &p0);
	vm_vec_scale_add(&hit->light_collision_cm_pos, &p0, &path, mc.hit_dist);
	return true;
}

bool collide_sweep_clipped_by_warp(const object* ship_objp, const vec3d& world_point)
{
	const ship* shipp = sweep_ship_of(ship_objp);
	if (shipp == nullptr) {
		return false;
	}
	// Arrival is looked at first; an arriving ship without a warpin effect still goes on to the
	// departure test.
	if (ship_is_arriving(shipp, ship_arrival_stage::BOTH, false) && shipp->warpin_effect != nullptr) {
		return point_is_clipped_by_warp(&world_point, shipp->warpin_effect.get());
	}
	if (shipp->flags[Ship::Ship_Flags::Depart_warp] && shipp->warpout_effect != nullptr) {
		return point_is_clipped_by_warp(&world_point, shipp->warpout_effect.get());
	}
	return false;
}

int collide_sweep_finish(collision_info_struct* hit, vec3d* hitpos)
{
	hit->r_heavy = hit->hit_pos;
	vm_vec_sub(&hit->r_light, &hit->hit_pos, &hit->light_collision_cm_pos);
	// An edge has no face normal, so the direction from the contact to the light object's centre
	// is used, and r_light must be computed first. With the centre at z 5 and the contact at z 3,
	// r_light is -2 and the normal points to +z.
	if (hit->edge_hit) {
		vm_vec_copy_normalize(&hit->collision_normal, &hit->r_light);
		vm_vec_scale(&hit->collision_normal, -1.0f);
	}
	vm_vec_add(hitpos, &hit->heavy->pos, &hit->r_heavy);
	return 1;
}
