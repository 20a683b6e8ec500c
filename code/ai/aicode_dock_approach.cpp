// Throttle along model paths: the dock approach, bay launches and landings.

#include "ai/ai.h"

#include "ai/aipaths.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/objectdock.h"
#include "vantor2/vantor2.h"

#include <cmath>
#include <limits>
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"

namespace {

// The bay speed multiplier of a launch or landing: the carrier class's for the path, else the profile's.
float bay_speed_mult(bool emerging, const object* gobjp, int path_num)
{
	// numeric_limits<float>::min() is the smallest positive normal float, not a negative number,
	// so a multiplier of 0 in the metadata still counts as set and overrides the profile.
	constexpr float unset = std::numeric_limits<float>::min();
	if (const path_metadata* meta = ai_path_metadata(gobjp, path_num)) {
		const float k = emerging ? meta->arrive_speed_mult : meta->depart_speed_mult;
		if (k != unset) {
			return k;
		}
	}
	const ai_profile_t* profile = The_mission.ai_profile();
	return emerging ? profile->bay_arrive_speed_mult : profile->bay_depart_speed_mult;
}

// Returns max_speed, except while emerging or on the ramp of a departure. There the cap runs
// linearly between k times max_speed at the bay end of the path and full max_speed at the other
// end. With max_speed 100, k 0.25 and the ship half a ramp length from the bay end, f is 0.5 and
// the cap is 100 * (0.75 * 0.5 + 0.25) = 62.5.
float bay_speed_cap(const object* objp, const ai_info* aip, const ship_info* sip, const object* gobjp)
{
	float v = sip->max_speed;
	const bool emerging = aip->mode == AIM_BAY_EMERGE;
	int ramp_start = aip->path_start;
	const int model_num = gobjp != nullptr ? object_get_model_num(gobjp) : -1;
	const polymodel* pm = model_num >= 0 ? model_get(model_num) : nullptr;
	const bool fix_ramp = aip->ai_profile_flags[AI::Profile_Flags::Fix_bay_speed_ramp];
	// With the flag on, the ramp covers just the model path's own points at the tail of the route,
	// leaving out points put before them. For path_start 10, path_length 8 and 5 vertices the ramp
	// starts at 13. The max keeps it from starting before path_start when the route is shorter
	// than the model path.
	if (aip->mode == AIM_BAY_DEPART && fix_ramp && pm != nullptr && aip->mp_index >= 0 && aip->mp_index < pm->n_paths) {
		ramp_start = std::max(aip->path_start,
		                      aip->path_start + aip->path_length - pm->paths[static_cast<size_t>(aip->mp_index)].nverts);
	}
	// A departing ship gets no slowdown until path_cur has passed ramp_start. The path_length test
	// also protects the index of the last point computed below.
	if (!(emerging || (aip->mode == AIM_BAY_DEPART && ramp_start < aip->path_cur)) || aip->path_length <= 0) {
		return v;
	}
	const float k = bay_speed_mult(emerging, gobjp, aip->mp_index);
	if (k == 1.0f) {
		return v;
	}
	const int last = aip->path_start + aip->path_length - 1;
	const float ramp_length = vm_vec_dist(&Path_points[ramp_start].pos, &Path_points[last].pos);
	const vec3d& end = emerging ? Path_points[aip->path_start].pos : Path_points[last].pos;
	// A ramp of no length (a one-point bay path) is flown at full speed rather than a NaN cap.
	float f = 1.0f;
	if (ramp_length > 0.001f) {
		f = vm_vec_dist(&objp->pos, &end) / ramp_length;
		// The clamp keeps the cap between k and 1 times max_speed, even when the ship is farther
		// from the bay end than the ramp is long.
		if (fix_ramp) {
			f = std::clamp(f, 0.0f, 1.0f);
		}
	}
	v = sip->max_speed * ((1.0f - k) * f + k);
	return v;
}

} // namespace

// Picks one throttle action per call, in order of urgency: recover from backward motion, brake
// when the heading is getting worse, afterburn on a long straight run, and otherwise work out a
// target speed. A max_allowed_speed of zero or less means no limit from the caller.
void set_accel_for_docking(object* objp, ai_info* aip, float dot, float dot_to_next, float dist_to_next,
                           float dist_to_goal, const ship_info* sip, float max_allowed_speed, object* gobjp)
{
	// The old value must be read before it is overwritten. The store comes ahead of the early
	// returns so that the next call compares against this call's dot whichever branch was taken.
	const float prev_dot = aip->prev_dot_to_goal;
	aip->prev_dot_to_goal = dot;
	if (objp->phys_info.speed < 0.0f) {
		accelerate_ship(aip, 0.03125f);
		return;
	}
	// A falling dot means the nose is swinging away from the goal. A drop from 0.98 to 0.95 eases
	// the throttle down, while a drop from 0.98 to 0.92 exceeds 0.05 and cuts it to zero.
	if (prev_dot - dot > 0.01f) {
		if (prev_dot > dot + 0.05f) {
			accelerate_ship(aip, 0.0f);
		} else {
			change_acceleration(aip, -1.0f);
		}
		return;
	}
	if (max_allowed_speed <= 0.0f && ai_willing_to_afterburn_hard(aip) && dist_to_goal > 1000.0f && dot > 0.99f) {
		ai_afterburn_hard(objp, aip);
		return;
	}

	const float v = bay_speed_cap(objp, aip, sip, gobjp);
	const float cap = max_allowed_speed <= 0.0f ? v : std::min(v, max_allowed_speed);
	const bool docking = aip->mode == AIM_DOCK;
	// True while path_cur is short of the second-to-last point. With path_length 5 that means
	// offsets 0, 1 and 2.
	const bool before_last_two = aip->path_cur - aip->path_start < aip->path_length - 2;
	float speed;
	if (docking && dist_to_next < 150.0f && aip->path_cur == aip->path_start + aip->path_length - 2) {
		speed = cap;
	} else if (dot_to_next >= 0.9f * dot || dist_to_next > 100.0f) {
		// Far from the goal the speed depends on heading alone: dot 1 gives the full cap, 0 gives
		// half and -1 gives zero.
		if (dist_to_goal > 200.0f) {
			speed = cap * (1.0f + dot) / 2.0f;
		} else {
			const float x = std::max((dot + dot_to_next) / 2.0f, 0.0f);
			if (!docking && dot > 0.9f) {
				speed = cap * dot * dot * dot;
			} else if (before_last_two && dist_to_goal < 2.0f * objp->radius) {
				speed = dist_to_goal / 8.0f + 2.0f;
			} else {
				// x lies between 0 and 1 for unit-vector dots, so this gives between 0.0625 and
				// 0.5625 of cap. The 0.25 term keeps a badly aligned ship creeping forward instead
				// of stalling.
				speed = cap * (2.0f * x + 0.25f) / 4.0f;
			}
		}
	} else if (!docking) {
		speed = cap;
	} else {
		// From here on the ship is docking, within 100 units of its next point, and the path bends
		// there. The floor of 0.1 keeps the factor below at 0.325 or more.
		const float y = std::max(dot_to_next, 0.1f);
		if (before_last_two && dist_to_goal < 2.0f * objp->radius) {
			speed = dist_to_goal / 8.0f + 2.0f;
		} else if (dist_to_goal < 4.0f * objp->radius + 50.0f) {
			speed = dist_to_goal / 4.0f + 4.0f;
		} else {
			speed = cap * (3.0f * y + 1.0f) / 4.0f;
		}
		// Applies to all three docking speeds above: a dist_to_goal of 40 inside two radii gives
		// 40 / 8 + 2 = 7, which becomes 15. The goal's own speed is then added so that the docker
		// still closes on a moving goal.
		speed = speed * 2.0f + 1.0f;
		if (aip->goal_objnum != -1) {
			speed += Objects[aip->goal_objnum].phys_info.speed;
		}
	}
	set_accel_for_target_speed(objp, speed);
}

// ---- Dock points and alignment -----------------------------------------------------------------

namespace {

// Returned by dock_orient_and_approach in place of a distance when the engines are blown, so the
// result reads as far from the goal.
constexpr float Docker_cannot_move = 9999.9f;
constexpr float Max_dockee_speed_bonus = 18.75f;

const polymodel* model_of(const object* objp)
{
	const int model_num = object_get_model_num(objp);
	return model_num >= 0 ? model_get(model_num) : nullptr;
}

// The exact count of two slots matters because the dock position is the midpoint of the pair and
// the up vector is the line between them.
bool usable_dockpoint(const polymodel* pm, int index)
{
	return pm != nullptr && index >= 0 && index < pm->n_docks &&
	       pm->docking_bays[static_cast<size_t>(index)].num_slots == 2;
}

bool submodel_moves(const polymodel* pm, int submodel)
{
	if (submodel < 0 || submodel >= pm->n_models) {
		return false;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel)];
	return sm.rotation_type >= 0 || sm.translation_type >= 0;
}

// Turns the docker one frame towards dom and hands back the resulting rotational velocity, which
// the DOA_DOCK case adds to its result. Angular acceleration is limited to 0.3 of max_rotvel, or
// 0.6 for support ships.
void turn_to_dock_orient(object* docker, const matrix* dom, bool force_no_overshoot, vec3d* new_rotvel)
{
	const bool support = Ship_info[Ships[docker->instance].ship_info_index].flags[Ship::Info_Flags::Support];
	vec3d vel_limit = docker->phys_info.max_rotvel;
	vec3d acc_limit = vel_limit * (0.3f * (support ? 2.0f : 1.0f));
	if (Framerate_independent_turning) {
		ai_compensate_for_retail_turning(&vel_limit, &acc_limit, docker->phys_info.rotdamp, false);
	}
	matrix next_orient;
	vm_angular_move_matrix(dom, &docker->orient, &docker->phys_info.rotvel, flFrametime, &next_orient, new_rotvel,
	                       &vel_limit, &acc_limit, false, force_no_overshoot);
	// With framerate-independent turning just the desired values are set and orient stays as it
	// was; otherwise the new orientation takes effect at once, so code after this call sees the
	// turned ship.
	if (Framerate_independent_turning) {
		docker->phys_info.desired_rotvel = *new_rotvel;
		docker->phys_info.ai_desired_orient = next_orient;
	} else {
		docker->phys_info.rotvel = *new_rotvel;
		docker->orient = next_orient;
	}
}

// The pose a docked child holds when its dock points cannot be read: the one it had relative to
// its parent before this frame's move.
void follow_rigidly(object* objp, const object* parent_objp)
{
	matrix parent_last_t;
	vm_copy_transpose(&parent_last_t, &parent_objp->last_orient);
	// Both poses must come from the previous frame. Mixing the child's last_pos with the parent's
	// current pos would fold the parent's move into the offset, and the child would lag behind.
	const vec3d world_offset = objp->last_pos - parent_objp->last_pos;
	vec3d local_offset;
	vm_vec_rotate(&local_offset, &world_offset, &parent_objp->last_orient);
	matrix local_orient;
	vm_matrix_x_matrix(&local_orient, &objp->last_orient, &parent_last_t);
	vec3d new_offset;
	vm_vec_unrotate(&new_offset, &local_offset, &parent_objp->orient);
	objp->pos = parent_objp->pos + new_offset;
	vm_matrix_x_matrix(&objp->orient, &local_orient, &parent_objp->orient);
}

} // namespace

// Finds the submodel that carries a dock point, or -1 when the point is to be treated as fixed to
// the hull. A parent named by the bay itself wins and is returned without a movement test; the
// parent of the bay's first spline path counts only if it can rotate or translate.
int find_parent_moving_submodel(const polymodel* pm, int dock_index)
{
	Assertion(pm != nullptr, "pm cannot be null!");
	if (pm == nullptr) {
		return -1;
	}
	Assertion(dock_index >= 0 && dock_index < pm->n_docks, "for model %s, dock_index %d must be >= 0 and < %d!",
	          pm->filename, dock_index, pm->n_docks);
	if (dock_index < 0 || dock_index >= pm->n_docks) {
		return -1;
	}
	const dock_bay& bay = pm->docking_bays[static_cast<size_t>(dock_index)];
	if (bay.parent_submodel >= 0) {
		return bay.parent_submodel;
	}
	if (bay.num_spline_paths <= 0) {
		return -1;
	}
	const int path = bay.splines[0];
	if (path < 0 || path >= pm->n_paths) {
		return -1;
	}
	const int submodel = pm->paths[static_cast<size_t>(path)].parent_submodel;
	return submodel_moves(pm, submodel) ? submodel : -1;
}

// Gives the world position and frame of a dock point: the midpoint of its two slots, forward along
// the first normal, and up from slot 0 to slot 1. With submodel -1, or no model instance, the
// point moves rigidly with the object. dock_index is not range-checked here, so callers must pass
// a valid bay.
void find_adjusted_dockpoint_info(vec3d* global_dock_point, matrix* global_dock_orient, const object* objp,
                                  const polymodel* pm, int submodel, int dock_index)
{
	Assertion(global_dock_point != nullptr && global_dock_orient != nullptr && objp != nullptr && pm != nullptr,
	          "arguments cannot be null!");
	const dock_bay& bay = pm->docking_bays[static_cast<size_t>(dock_index)];
	vec3d point, up, fvec;
	const polymodel_instance* pmi = submodel >= 0 ? object_get_model_instance(objp) : nullptr;
	if (pmi == nullptr) {
		const vec3d local_point = (bay.pnt[0] + bay.pnt[1]) * 0.5f;
		vec3d local_up;
		vm_vec_normalized_dir(&local_up, &bay.pnt[1], &bay.pnt[0]);
		vm_vec_unrotate(&point, &local_point, &objp->orient);
		point += objp->pos;
		vm_vec_unrotate(&up, &local_up, &objp->orient);
		vm_vec_unrotate(&fvec, &bay.norm[0], &objp->orient);
	} else {
		Assertion(pmi->model_num == pm->id, "pmi->model_num == pm->id");
		vec3d offset;
		model_find_submodel_offset(&offset, pm, submodel);
		vec3d p[2];
		for (int i = 0; i < 2; ++i) {
			// Slot positions are stored relative to the whole model, while the conversion below
			// expects them relative to the submodel, hence the subtraction. Converting the slots
			// separately lets both the midpoint and the up vector follow the submodel's motion.
			const vec3d rel = bay.pnt[i] - offset;
			model_instance_local_to_global_point(&p[i], &rel, pm, pmi, submodel, &objp->orient, &objp->pos);
		}
		point = (p[0] + p[1]) * 0.5f;
		vm_vec_normalized_dir(&up, &p[1], &p[0]);
		model_instance_local_to_global_dir(&fvec, &bay.norm[0], pm, pmi, submodel, &objp->orient);
	}
	*global_dock_point = point;
	vm_vector_2_matrix_norm(global_dock_orient, &fvec, &up, nullptr);
}

// Computes the orientation the docker must have for the two dock points to face each other with
// matching up vectors. The world dock frames are first taken back into each ship's local space, so
// the docker's current orientation drops out of the result.
void set_goal_dock_orient(matrix* dom, const matrix* docker_dock_orient, const matrix* docker_orient,
                          const matrix* dockee_dock_orient, const matrix* dockee_orient)
{
	vec3d f, u;
	vm_vec_rotate(&f, &dockee_dock_orient->vec.fvec, dockee_orient);
	// Docked ships meet face to face, so the docker's dock forward must oppose the dockee's. The
	// up vector is left alone, which fixes the roll.
	f = f * -1.0f;
	vm_vec_rotate(&u, &dockee_dock_orient->vec.uvec, dockee_orient);
	matrix m1, m2, m3, m3t;
	vm_vector_2_matrix(&m1, &f, &u, nullptr);
	vm_matrix_x_matrix(&m2, dockee_orient, &m1);
	vec3d f2, u2;
	vm_vec_rotate(&f2, &docker_dock_orient->vec.fvec, docker_orient);
	vm_vec_rotate(&u2, &docker_dock_orient->vec.uvec, docker_orient);
	vm_vector_2_matrix(&m3, &f2, &u2, nullptr);
	// The frame is orthonormal, so its transpose is its inverse. Multiplying by it turns the
	// wanted orientation of the dock point into the wanted orientation of the whole docker.
	vm_copy_transpose(&m3t, &m3);
	vm_matrix_x_matrix(dom, &m2, &m3t);
}

// Sets the desired velocity along start to finish and returns the distance. Speed follows the
// square root of distance, so the ship slows as it closes in: with a scale of 1 it is 10 at 100
// units and 2 at 4 units, before the additions for a moving dock point or dockee.
float dock_move_towards_point(object* objp, const vec3d* start, const vec3d* finish, float speed_scale,
                              float other_obj_speed, const rotating_dockpoint_info* rdinfo)
{
	const float d = vm_vec_dist(start, finish);
	// Coincident points have no direction to normalise, and the rotating approach below divides by
	// d.
	if (d == 0.0f) {
		objp->phys_info.desired_vel = vmd_zero_vector;
		return 0.0f;
	}
	float speed = std::sqrt(d) * speed_scale;
	if (rdinfo != nullptr && rdinfo->submodel >= 0) {
		speed *= 1.25f;
		if (rdinfo->dock_mode == DOA_APPROACH) {
			speed += rdinfo->submodel_r * rdinfo->submodel_w / d;
		} else if (rdinfo->dock_mode == DOA_DOCK || rdinfo->dock_mode == DOA_UNDOCK_1) {
			// Distance from the submodel times its turn rate is the sideways speed of a point
			// carried round at the docker's position. At 30 units and a rate of 0.5 this adds 15.
			speed += vm_vec_dist(&rdinfo->submodel_pos, &objp->pos) * rdinfo->submodel_w;
		}
	}
	speed += std::min(other_obj_speed, Max_dockee_speed_bonus);
	vec3d dir;
	vm_vec_normalized_dir(&dir, finish, start);
	objp->phys_info.desired_vel = dir * speed;
	return d;
}

// Runs one frame of the docking stage named by dock_mode. The moving stages return a measure of
// what is left to do, which shrinks towards zero; DOA_DOCK_STAY and unusable input return
// UNINITIALIZED_VALUE, so callers must not read that as a distance. rdinfo may be null; if given,
// it is reset and refilled.
float dock_orient_and_approach(object* docker_objp, int docker_index, object* dockee_objp, int dockee_index,
                               int dock_mode, rotating_dockpoint_info* rdinfo)
{
	rotating_dockpoint_info local;
	if (rdinfo == nullptr) {
		rdinfo = &local;
	}
	*rdinfo = rotating_dockpoint_info();
	rdinfo->dock_mode = dock_mode;
	ship* shipp = &Ships[docker_objp->instance];
	ai_info* aip = &Ai_info[shipp->ai_index];
	docker_objp->phys_info.linear_thrust.xyz.z = 0.0f;
	// DOA_DOCK_STAY is exempt because it places the docker directly and needs no engines.
	if (dock_mode != DOA_DOCK_STAY && !shipp->flags[Ship::Ship_Flags::Maneuver_despite_engines] &&
	    ship_subsystems_blown(shipp, SUBSYSTEM_ENGINE)) {
		return Docker_cannot_move;
	}
	// DOA_DOCK steers at the dock point itself and DOA_DOCK_STAY sets the pose outright, so
	// neither reads Path_points.
	if (dock_mode != DOA_DOCK && dock_mode != DOA_DOCK_STAY) {
		maybe_recreate_path(docker_objp, aip, 0, 0);
	}
	const polymodel* pm0 = model_of(docker_objp);
	const polymodel* pm1 = model_of(dockee_objp);
	Assertion(docker_index >= 0 && dockee_index >= 0, "dock indexes must be 0 or more");
	Assertion(usable_dockpoint(pm0, docker_index), "pm0->docking_bays[docker_index].num_slots == 2");
	Assertion(usable_dockpoint(pm1, dockee_index), "pm1->docking_bays[dockee_index].num_slots == 2");
	if (!usable_dockpoint(pm0, docker_index) || !usable_dockpoint(pm1, dockee_index)) {
		return dock_approach::UNINITIALIZED_VALUE;
	}
	matrix docker_dock_orient, dockee_dock_orient;
	// The docker's own point is taken as fixed to its hull by passing -1; a moving submodel is
	// followed on the dockee alone.
	find_adjusted_dockpoint_info(&rdinfo->docker_point, &docker_dock_orient, docker_objp, pm0, -1, docker_index);
	rdinfo->submodel = find_parent_moving_submodel(pm1, dockee_index);
	find_adjusted_dockpoint_info(&rdinfo->dockee_point, &dockee_dock_orient, dockee_objp, pm1, rdinfo->submodel,
	                             dockee_index);
	if (rdinfo->submodel >= 0 && dock_mode != DOA_DOCK_STAY) {
		vec3d offset;
		model_find_submodel_offset(&offset, pm1, rdinfo->submodel);
		rdinfo->submodel_pos = dockee_objp->pos + offset;
		rdinfo->submodel_r = vm_vec_dist(&rdinfo->submodel_pos, &rdinfo->dockee_point);
		const polymodel_instance* pmi = object_get_model_instance(dockee_objp);
		if (pmi != nullptr && rdinfo->submodel < static_cast<int>(pmi->submodel.size())) {
			rdinfo->submodel_w = pmi->submodel[static_cast<size_t>(rdinfo->submodel)].current_turn_rate;
		}
	}
	const float speed_scale =
	    Ship_info[shipp->ship_info_index].flags[Ship::Info_Flags::Support] ? 3.0f : 1.0f;

	switch (dock_mode) {
	case DOA_APPROACH:
	case DOA_DOCK: {
		matrix dom;
		set_goal_dock_orient(&dom, &docker_dock_orient, &docker_objp->orient, &dockee_dock_orient, &dockee_objp->orient);
		vec3d new_rotvel;
		turn_to_dock_orient(docker_objp, &dom, dock_mode == DOA_APPROACH, &new_rotvel);
		if (dock_mode == DOA_DOCK) {
			const float d = dock_move_towards_point(docker_objp, &rdinfo->docker_point, &rdinfo->dockee_point, speed_scale,
			                                        dockee_objp->phys_info.speed, rdinfo);
			// Residual spin is weighted in, so the result gets near zero only when the docker is
			// both in place and steady. A gap of 0.5 with a rotational velocity of 0.2 returns
			// 2.5.
			return d + 10.0f * vm_vec_mag(&new_rotvel);
		}
		const float m = ai_matrix_dist(&docker_objp->orient, &dom);
		const int cur = std::clamp(aip->path_cur, 0, MAX_PATH_POINTS - 1);
		const vec3d& goal_point = Path_points[cur].pos;
		const float t = vm_vec_dist(&docker_objp->pos, &goal_point);
		// Slows the approach while the ship is badly turned and near its path point. With t 5 and
		// m 1, s is 0.5 and the speed scale is multiplied by 1.5; a well aligned ship gets 3. The
		// test on m also avoids dividing by a value near zero.
		float s = m <= 0.1f ? 2.0f : std::min(t / (10.0f * m), 2.0f);
		if (rdinfo->submodel >= 0) {
			s = 2.0f;
		}
		const float d = dock_move_towards_point(docker_objp, &docker_objp->pos, &goal_point, speed_scale * (1.0f + s),
		                                        dockee_objp->phys_info.speed, rdinfo);
		return d + 2.0f * m;
	}
	case DOA_UNDOCK_1:
	case DOA_UNDOCK_2: {
		Assertion(aip->path_length >= 2, "aip->path_length >= 2");
		if (aip->path_length < 2 || aip->path_start < 0) {
			return dock_approach::UNINITIALIZED_VALUE;
		}
		// Backs out to the second-to-last path point, index 13 for path_start 10 and path_length
		// 5, which is why at least two points are required.
		const vec3d& goal_point = Path_points[aip->path_start + aip->path_length - 2].pos;
		return dock_move_towards_point(docker_objp, &docker_objp->pos, &goal_point, speed_scale, 0.0f, rdinfo);
	}
	case DOA_UNDOCK_3: {
		const float g = docker_objp->radius + dockee_objp->radius + 25.0f;
		vec3d u;
		const float D = vm_vec_normalized_dir(&u, &docker_objp->pos, &dockee_objp->pos);
		vec3d goal_point;
		vm_vec_scale_add(&goal_point, &dockee_objp->pos, &u, g);
		// Zero reports that the docker is clear. For radii 20 and 100 the clearance g is 145 units
		// between centres.
		if (D > g) {
			return 0.0f;
		}
		ai_turn_towards_vector(&goal_point, docker_objp, nullptr, nullptr, 0.0f, 0);
		// The thrust follows how well the nose points away from the dockee, with a floor of 0.1 so
		// that the ship keeps moving while it turns. Past half the clearance the factor below runs
		// from 0.2 up to 0.7 at D equal to g.
		float a = std::max(vm_vec_dot(&docker_objp->orient.vec.fvec, &u), 0.1f);
		if (D > g / 2.0f) {
			a *= 1.2f - 0.5f * g / D;
		}
		accelerate_ship(aip, a);
		return vm_vec_dist(&docker_objp->pos, &goal_point);
	}
	case DOA_DOCK_STAY: {
		matrix dom;
		set_goal_dock_orient(&dom, &docker_dock_orient, &docker_objp->orient, &dockee_dock_orient, &dockee_objp->orient);
		// The docker's dock point turns with it about its centre; then the points are brought together.
		const vec3d offset = rdinfo->docker_point - docker_objp->pos;
		vec3d local_offset, turned_offset;
		// The offset must be made local with the old orientation, so this has to run before orient
		// is replaced by dom.
		vm_vec_rotate(&local_offset, &offset, &docker_objp->orient);
		vm_vec_unrotate(&turned_offset, &local_offset, &dom);
		docker_objp->orient = dom;
		docker_objp->pos = rdinfo->dockee_point - turned_offset;
		return dock_approach::UNINITIALIZED_VALUE;
	}
	default:
		return dock_approach::UNINITIALIZED_VALUE;
	}
}

// Re-seats a docked child after its parent has moved; the two must be directly docked. Just the
// child is changed.
void call_doa(object* objp, object* parent_objp)
{
	Assertion(dock_check_find_direct_docked_object(parent_objp, objp), "dock_check_find_direct_docked_object(parent, child)");
	const int child_point = dock_find_dockpoint_used_by_object(objp, parent_objp);
	const int parent_point = dock_find_dockpoint_used_by_object(parent_objp, objp);
	// Both objects must be ships because the dock code looks up Ships by the docker's instance.
	// Other pairs, and ships whose dock points cannot be used, keep their previous relative pose
	// instead.
	const bool geometry = objp->type == OBJ_SHIP && parent_objp->type == OBJ_SHIP &&
	                      usable_dockpoint(model_of(objp), child_point) && usable_dockpoint(model_of(parent_objp), parent_point);
	if (geometry) {
		dock_orient_and_approach(objp, child_point, parent_objp, parent_point, DOA_DOCK_STAY, nullptr);
	} else {
		follow_rigidly(objp, parent_objp);
	}
	// The pose was set directly and not through physics, so the velocity and speed are copied to
	// agree with the parent's motion.
	objp->phys_info.vel = parent_objp->phys_info.vel;
	objp->phys_info.speed = parent_objp->phys_info.speed;
}
