// Submodel motion: the rate ramp of regular rotation and translation, stepped motion, look-at,
// the per-frame self-driven motions, and the submodels collision follows as moving.

#include <cmath>

#include "globalincs/systemvars.h"
#include "io/timer.h"
#include "model/model.h"
#include "object/object.h"
#include "ship/ship.h"
#include "vantor2/vantor2.h"

namespace {

constexpr float Pi = 3.14159265358979f;
constexpr float Two_pi = 2.0f * Pi;

// Gives null for a null subsystem, for one with no submodel (negative number), and for a number
// past the model's submodels. *pm_out is written only on success, so callers must test the result
// before using the model.
const bsp_info* submodel_of(const model_subsystem* psub, const polymodel** pm_out)
{
	if (psub == nullptr || psub->subobj_num < 0) {
		return nullptr;
	}
	const polymodel* pm = model_get(psub->model_num);
	if (psub->subobj_num >= pm->n_models) {
		return nullptr;
	}
	*pm_out = pm;
	return &pm->submodel[static_cast<size_t>(psub->subobj_num)];
}

// The four phases of one step: accelerate, cruise, decelerate, pause.
float step_position(float u, float step, float fraction, float t_transit, float max_rate, float max_accel,
                    float& rate)
{
	// The length of one ramp. With t_transit 2 and fraction 0.25 it is 0.5: accelerate until 0.5,
	// cruise until 1.5, decelerate until 2, then pause. The pieces join smoothly only if max_rate
	// equals max_accel * a and the three distances add up to step. For max_accel 4 that means a
	// max_rate of 2 and a step of 0.5 + 2 + 0.5 = 3.
	const float a = fraction * t_transit;
	if (u < a) {
		rate = max_accel * u;
		return 0.5f * max_accel * u * u;
	}
	if (u < t_transit * (1.0f - fraction)) {
		rate = max_rate;
		return max_rate * (u - a) + 0.5f * max_accel * a * a;
	}
	// Measured backwards from the end of the transit, so the motion lands exactly on step with
	// rate zero. In the example above, u = 1.5 gives r = 0.5 and a position of 3 - 0.5 = 2.5,
	// which is where the cruise ended.
	if (u < t_transit) {
		const float r = t_transit - u;
		rate = max_accel * r;
		return step - 0.5f * max_accel * r * r;
	}
	rate = 0.0f;
	return step;
}

} // namespace

// Brings an angle in radians into the range 0 to Two_pi, both ends included. Angles already inside
// come back unchanged, so a full turn is not folded to zero.
float submodel_canonical_angle(float angle)
{
	// Not finite: a bad rate from data. Looping on it would never end; the rest pose is kept.
	if (!std::isfinite(angle)) {
		return 0.0f;
	}
	if (angle > Two_pi) {
		angle = std::fmod(angle, Two_pi);
		// A whole number of turns above one, such as 4 pi, leaves a remainder of zero. It is
		// reported as a full turn, to agree with Two_pi itself, which passes through untouched.
		if (angle == 0.0f) {
			angle = Two_pi;
		}
	}
	if (angle < 0.0f) {
		angle = std::fmod(angle, Two_pi);
		// fmod keeps the sign of its first argument, so -0.5 stays -0.5 and becomes about 5.783
		// here. An exact negative turn has remainder zero and needs no shift.
		if (angle < 0.0f) {
			angle += Two_pi;
		}
	}
	return angle;
}

// Advances a value and its rate by one frame; rotation passes angles and translation passes
// offsets. accel must not be negative, or the rate would run away from the desired one.
void submodel_movement_calc(float* cur_value, float* current_rate, float desired_rate, float accel, bool instant_accel)
{
	const float dt = flFrametime;
	if (instant_accel) {
		*current_rate = desired_rate;
		*cur_value += desired_rate * dt;
		return;
	}
	const float diff = desired_rate - *current_rate;
	float new_rate = desired_rate;
	if (diff > 0.0f) {
		// The limit stops the ramp at the desired rate instead of overshooting it. From rate 0
		// towards 1 with accel 2 and a frame of 0.1 s, the new rate is 0.2 and the value grows by
		// the average rate, 0.1 * 0.1 = 0.01.
		new_rate = std::min(desired_rate, *current_rate + accel * dt);
	} else if (diff < 0.0f) {
		new_rate = std::max(desired_rate, *current_rate - accel * dt);
	}
	*cur_value += (*current_rate + new_rate) * 0.5f * dt;
	*current_rate = new_rate;
}

// Builds canonical_orient from cur_angle alone, so it must run after every change of the angle or
// the matrix goes stale. With clamp false cur_angle is left as it stands, which model_rotate_gun
// uses for a temporary base pose.
void submodel_canonicalize_rotation(const bsp_info* sm, submodel_instance* smi, bool clamp)
{
	if (clamp) {
		smi->cur_angle = submodel_canonical_angle(smi->cur_angle);
	}
	angles a = {0.0f, 0.0f, 0.0f};
	switch (sm->rotation_axis_id) {
	case MOVEMENT_AXIS_X:
		a.p = smi->cur_angle;
		vm_angles_2_matrix(&smi->canonical_orient, &a);
		break;
	case MOVEMENT_AXIS_Z:
		a.b = smi->cur_angle;
		vm_angles_2_matrix(&smi->canonical_orient, &a);
		break;
	case MOVEMENT_AXIS_Y:
		a.h = smi->cur_angle;
		vm_angles_2_matrix(&smi->canonical_orient, &a);
		break;
	default:
		// An axis that is not one of the three main ones has no single Euler angle to set, so the
		// matrix is built from the axis and angle directly.
		vm_quaternion_rotate(&smi->canonical_orient, smi->cur_angle, &sm->rotation_axis);
		break;
	}
}

// The translation counterpart of submodel_canonicalize_rotation: canonical_offset is rebuilt from
// cur_offset each time, not accumulated. The offset is not wrapped, as a shift has no period.
void submodel_canonicalize_translation(const bsp_info* sm, submodel_instance* smi)
{
	vec3d axis = sm->translation_axis;
	switch (sm->translation_axis_id) {
	case MOVEMENT_AXIS_X:
		axis = vmd_x_vector;
		break;
	case MOVEMENT_AXIS_Z:
		axis = vmd_z_vector;
		break;
	case MOVEMENT_AXIS_Y:
		axis = vmd_y_vector;
		break;
	// The submodel's own axis vector is scaled as it is, so its length also scales the shift.
	default:
		break;
	}
	vm_vec_copy_scale(&smi->canonical_offset, &axis, smi->cur_offset);
}

// The angle is advanced first and the matrix built from it second, so both describe the same
// frame. This overload does not look at the movement type; the intrinsic motions rely on that.
void submodel_rotate(const bsp_info* sm, submodel_instance* smi)
{
	submodel_movement_calc(&smi->cur_angle, &smi->current_turn_rate, smi->desired_turn_rate, smi->turn_accel,
	                       sm->flags[Model::Submodel_flags::Instant_rotate_accel]);
	submodel_canonicalize_rotation(sm, smi, true);
}

// Does nothing for a subsystem without a valid submodel or whose submodel does not rotate in the
// regular way, so callers need not test for it.
void submodel_rotate(const model_subsystem* psub, submodel_instance* smi)
{
	const polymodel* pm = nullptr;
	const bsp_info* sm = submodel_of(psub, &pm);
	if (sm != nullptr && sm->rotation_type == MOVEMENT_TYPE_REGULAR) {
		submodel_rotate(sm, smi);
	}
}

void submodel_translate(const bsp_info* sm, submodel_instance* smi)
{
	submodel_movement_calc(&smi->cur_offset, &smi->current_shift_rate, smi->desired_shift_rate, smi->shift_accel,
	                       sm->flags[Model::Submodel_flags::Instant_translate_accel]);
	submodel_canonicalize_translation(sm, smi);
}

// Filters like the subsystem overload of submodel_rotate, but on the translation type. A submodel
// may have one kind of motion without the other.
void submodel_translate(const model_subsystem* psub, submodel_instance* smi)
{
	const polymodel* pm = nullptr;
	const bsp_info* sm = submodel_of(psub, &pm);
	if (sm != nullptr && sm->translation_type == MOVEMENT_TYPE_REGULAR) {
		submodel_translate(sm, smi);
	}
}

// The angle is worked out afresh from the time since the motion started, not added up frame by
// frame, so uneven frame times cause no drift.
void submodel_stepped_rotate(const model_subsystem* psub, submodel_instance* smi)
{
	Assertion(psub->flags[Model::Subsystem_Flags::Stepped_rotate] && psub->stepped_rotation,
	          "psub->flags[Model::Subsystem_Flags::Stepped_rotate]");
	const polymodel* pm = nullptr;
	const bsp_info* sm = submodel_of(psub, &pm);
	if (sm == nullptr || sm->rotation_type != MOVEMENT_TYPE_REGULAR) {
		return;
	}
	const stepped_rotation& s = *psub->stepped_rotation;
	const float cycle = s.t_transit + s.t_pause;
	// The table reader refuses such values; a cycle of no length would divide by zero here.
	if (!(cycle > 0.0f) || s.num_steps < 1) {
		return;
	}
	// The first call starts the clock, so the motion begins at step zero with no elapsed time.
	if (!timestamp_valid(smi->stepped_rotation_started)) {
		smi->stepped_rotation_started = timestamp();
	}
	const float t = static_cast<float>(timestamp_since(smi->stepped_rotation_started)) / 1000.0f;
	const float step = Two_pi / static_cast<float>(s.num_steps);
	// u is the time within the current cycle and n the number of cycles finished. With a transit
	// of 2 s and a pause of 1 s, t = 7.5 gives n = 2 and u = 1.5.
	const float u = std::fmod(t, cycle);
	const int n = static_cast<int>(t / cycle);
	float rate = 0.0f;
	// Finished steps plus the progress of the current one. Dropping whole turns with the modulus
	// keeps the angle small: with 4 steps, n = 6 starts from 2 steps, which is half a turn.
	smi->cur_angle = static_cast<float>(n % s.num_steps) * step +
	                 step_position(u, step, s.fraction, s.t_transit, s.max_turn_rate, s.max_turn_accel, rate);
	smi->current_turn_rate = rate;
	if (s.backwards) {
		// The mirrored angle is negative until the canonicalising below brings it back into range:
		// a quarter turn backwards ends as three quarters forwards.
		smi->cur_angle = -smi->cur_angle;
	}
	submodel_canonicalize_rotation(sm, smi, true);
}

// Works from elapsed time like submodel_stepped_rotate, but steps in distance. There is no step
// count here, so only the cycle length has to be checked before dividing.
void submodel_stepped_translate(const model_subsystem* psub, submodel_instance* smi)
{
	Assertion(psub->flags[Model::Subsystem_Flags::Stepped_translate] && psub->stepped_translation,
	          "psub->flags[Model::Subsystem_Flags::Stepped_translate]");
	const polymodel* pm = nullptr;
	const bsp_info* sm = submodel_of(psub, &pm);
	if (sm == nullptr || sm->translation_type != MOVEMENT_TYPE_REGULAR) {
		return;
	}
	const stepped_translation& s = *psub->stepped_translation;
	const float cycle = s.t_transit + s.t_pause;
	if (!(cycle > 0.0f)) {
		return;
	}
	if (!timestamp_valid(smi->stepped_translation_started)) {
		smi->stepped_translation_started = timestamp();
	}
	const float t = static_cast<float>(timestamp_since(smi->stepped_translation_started)) / 1000.0f;
	const float u = std::fmod(t, cycle);
	const int n = static_cast<int>(t / cycle);
	float rate = 0.0f;
	smi->cur_offset =
	    step_position(u, s.step_distance, s.fraction, s.t_transit, s.max_shift_rate, s.max_shift_accel, rate);
	smi->current_shift_rate = rate;
	// Without reversal each finished cycle adds a full step, so the offset keeps growing: 3 cycles
	// of distance 10 start the next one at 30. With reversal it stays between 0 and 10, and 4
	// units into an odd cycle the offset is 10 - 4 = 6.
	if (!s.reverse_after_step) {
		smi->cur_offset += static_cast<float>(n) * s.step_distance;
	} else if (n % 2 == 1) {
		// Out on even steps, back on odd ones.
		smi->cur_offset = s.step_distance - smi->cur_offset;
	}
	if (s.backwards) {
		smi->cur_offset = -smi->cur_offset;
	}
	submodel_canonicalize_translation(sm, smi);
}

// Turns a submodel about its own axis so that it follows another submodel of the same model. The
// angle is found directly from both positions, with no rate limit; the turn rate is derived from
// the change afterwards.
void submodel_look_at(polymodel* pm, polymodel_instance* pmi, int submodel_num)
{
	bsp_info* sm = &pm->submodel[static_cast<size_t>(submodel_num)];
	submodel_instance* smi = &pmi->submodel[static_cast<size_t>(submodel_num)];
	Assertion(sm->rotation_type == MOVEMENT_TYPE_INTRINSIC && sm->look_at_submodel >= 0 &&
	              sm->look_at_submodel < pm->n_models,
	          "Look-at submodels must be intrinsic and name a submodel of their model");
	// Kept because cur_angle is overwritten below, and the turn rate needs the difference.
	const float old = smi->cur_angle;

	const vec3d origin = vmd_zero_vector;
	vec3d target, pos, axis, ref;
	model_instance_local_to_global_point(&target, &origin, pm, pmi, sm->look_at_submodel);
	model_instance_local_to_global_point(&pos, &origin, pm, pmi, submodel_num);
	// Axis and reference go through the parent's frame, not the submodel's own, so the turn being
	// computed does not shift the direction it is measured from. A root submodel has no parent
	// frame to apply.
	if (sm->parent >= 0) {
		model_instance_local_to_global_dir(&axis, &sm->rotation_axis, pm, pmi, sm->parent);
		model_instance_local_to_global_dir(&ref, &sm->frame_of_reference.vec.fvec, pm, pmi, sm->parent);
	} else {
		axis = sm->rotation_axis;
		ref = sm->frame_of_reference.vec.fvec;
	}

	vec3d to_target, planar, dir;
	vm_vec_sub(&to_target, &target, &pos);
	// Drops the target onto the plane through pos at right angles to the axis, since height along
	// the axis cannot be followed. With axis (0,1,0), pos at the origin and target (3,4,0), the
	// result is (3,0,0). The axis must have unit length for this.
	vm_vec_scale_add(&planar, &target, &axis, -vm_vec_dot(&to_target, &axis));
	vm_vec_sub(&dir, &planar, &pos);
	vm_vec_normalize_safe(&dir);
	vm_vec_normalize_safe(&ref);
	smi->cur_angle = vm_vec_delta_ang_norm(&ref, &dir, &axis);

	// The first instance fixes the rest direction for every instance of the model.
	if (sm->look_at_offset < 0.0f) {
		sm->look_at_offset = submodel_canonical_angle(-smi->cur_angle);
	}
	smi->cur_angle += sm->look_at_offset;
	// Half a turn or more within a frame is taken as the angle wrapping round, for example from
	// 6.2 to 0.1, and the previous rates are kept. The frame time test avoids dividing by zero
	// when time stands still.
	if (std::fabs(smi->cur_angle - old) < Pi && flFrametime > 0.0f) {
		smi->desired_turn_rate = smi->current_turn_rate = (smi->cur_angle - old) / flFrametime;
	}
	submodel_canonicalize_rotation(sm, smi, true);
}

namespace {

void model_do_intrinsic_motions_sub(const intrinsic_motion& im)
{
	polymodel_instance* pmi = model_get_instance(im.model_instance_num);
	Assertion(pmi != nullptr, "Intrinsic motion of a model instance that does not exist!");
	if (pmi == nullptr) {
		return;
	}
	polymodel* pm = model_get(pmi->model_num);
	for (const int submodel : im.submodel_list) {
		// The number must fit both the model and its instance, as both arrays are indexed with it.
		// An entry that does not fit is skipped and the rest still move.
		if (submodel < 0 || submodel >= pm->n_models || static_cast<size_t>(submodel) >= pmi->submodel.size()) {
			continue;
		}
		const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel)];
		if (sm.look_at_submodel >= 0) {
			submodel_look_at(pm, pmi, submodel);
		} else {
			submodel_rotate(&sm, &pmi->submodel[static_cast<size_t>(submodel)]);
		}
	}
}

} // namespace

// With an object, only the motion of its own model instance is advanced; with null, those of all
// instances that belong to no object. A frame therefore needs one call per object plus one null
// call, and no motion is advanced by both kinds.
void model_do_intrinsic_motions(object* objp)
{
	if (objp != nullptr) {
		const int instance = object_get_model_instance_num(objp);
		if (instance < 0) {
			return;
		}
		const auto it = Intrinsic_motions.find(instance);
		if (it == Intrinsic_motions.end()) {
			return;
		}
		Assertion(it->second.is_object,
		          "Inconsistent intrinsic motion: an object's motion is not flagged as belonging to an object!");
		model_do_intrinsic_motions_sub(it->second);
		return;
	}
	for (const auto& [instance, motion] : Intrinsic_motions) {
		if (!motion.is_object) {
			model_do_intrinsic_motions_sub(motion);
		}
	}
}

// Compares the present orientation with the previous one without extracting the angle. max_angle
// is in radians and must lie between 0 and Pi, where the cosine falls steadily.
bool submodel_rotated_less_than(const submodel_instance* smi, float max_angle)
{
	const matrix& a = smi->canonical_orient;
	const matrix& b = smi->canonical_prev_orient;
	const float trace = vm_vec_dot(&a.vec.rvec, &b.vec.rvec) + vm_vec_dot(&a.vec.uvec, &b.vec.uvec) +
	                    vm_vec_dot(&a.vec.fvec, &b.vec.fvec);
	// The row products sum to 1 + 2 cos(angle) for the turn between the two matrices. Unmoved
	// gives 3, and 30 degrees about 2.732, so a larger sum means a smaller turn.
	return trace > 1.0f + 2.0f * std::cos(max_angle);
}

bool submodel_shifted_less_than(const submodel_instance* smi, float max_distance)
{
	// Squares are compared to spare the square root, so max_distance must not be negative.
	return vm_vec_dist_squared(&smi->canonical_offset, &smi->canonical_prev_offset) < max_distance * max_distance;
}

namespace {

void collect_moving(const polymodel* pm, const polymodel_instance* pmi, int mn, bool is_moving, TQX_vector<int>& out,
                    int depth)
{
	// Trees come from the family tree built at load; the bound guards a damaged one.
	if (depth > pm->n_models) {
		return;
	}
	const bsp_info& sm = pm->submodel[static_cast<size_t>(mn)];
	const submodel_instance& smi = pmi->submodel[static_cast<size_t>(mn)];
	// Leaving here drops the whole branch, as the children are visited only further down.
	if (sm.flags[Model::Submodel_flags::No_collisions] || smi.blown_off || sm.prev_form != -1) {
		return;
	}
	const auto moves = [](int type) { return type == MOVEMENT_TYPE_REGULAR || type == MOVEMENT_TYPE_INTRINSIC; };
	// A turn of 30 degrees or a shift of 100 metres since the snapshot is a jump, not a sweep that
	// collision should follow.
	if (moves(sm.rotation_type)) {
		// Or-ing keeps what the parent passed down: a child carried by a moving parent counts as
		// moving whatever its own motion did.
		is_moving |= submodel_rotated_less_than(&smi, Pi / 6.0f);
	} else if (moves(sm.translation_type)) {
		is_moving |= submodel_shifted_less_than(&smi, 100.0f);
	} else if (sm.flags[Model::Submodel_flags::Can_move]) {
		is_moving = true;
	}
	// Only this submodel is left out. Its children are still visited and still inherit is_moving.
	if (is_moving && !sm.flags[Model::Submodel_flags::Nocollide_this_only]) {
		out.push_back(mn);
	}
	for (int child = sm.first_child; child >= 0 && child < pm->n_models;
	     child = pm->submodel[static_cast<size_t>(child)].next_sibling) {
		collect_moving(pm, pmi, child, is_moving, out, depth + 1);
	}
}

} // namespace

// Adds to submodel_vector without clearing it, so the caller must pass an empty list if it wants
// only this object's submodels. An object without a usable model instance adds nothing.
void model_get_moving_submodel_list(TQX_vector<int>& submodel_vector, const object* objp)
{
	Assertion(objp->type == OBJ_SHIP || objp->type == OBJ_WEAPON || objp->type == OBJ_ASTEROID,
	          "Only ships, weapons and asteroids have moving submodels for collision!");
	const int instance = object_get_model_instance_num(objp);
	const polymodel_instance* pmi = instance >= 0 ? model_get_instance(instance) : nullptr;
	if (pmi == nullptr || pmi->model_num < 0) {
		return;
	}
	const polymodel* pm = model_get(pmi->model_num);
	// collect_moving indexes the instance by the model's submodel numbers, so the two sizes must
	// agree before the walk starts.
	if (pm->n_detail_levels <= 0 || pmi->submodel.size() != static_cast<size_t>(pm->n_models)) {
		return;
	}
	const int root = pm->detail[0];
	if (root >= 0 && root < pm->n_models) {
		collect_moving(pm, pmi, root, false, submodel_vector, 0);
	}
}

// model_axis is given in the submodel's own space; world_axis is the same direction carried
// through the model instance and objorient. It must be computed second, as it is read from
// *model_axis.
void model_get_rotating_submodel_axis(vec3d* model_axis, vec3d* world_axis, const polymodel* pm,
                                      const polymodel_instance* pmi, int submodel_num, const matrix* objorient)
{
	Assertion(pm->id == pmi->model_num, "pm->id == pmi->model_num");
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel_num)];
	Assertion(sm.rotation_type == MOVEMENT_TYPE_REGULAR || sm.rotation_type == MOVEMENT_TYPE_INTRINSIC ||
	              sm.rotation_type == MOVEMENT_TYPE_TRIGGERED,
	          "Only rotating submodels have a rotation axis!");
	*model_axis = sm.rotation_type == MOVEMENT_TYPE_TRIGGERED ? pmi->submodel[static_cast<size_t>(submodel_num)].rotation_axis
	                                                          : sm.rotation_axis;
	model_instance_local_to_global_dir(world_axis, model_axis, pm, pmi, submodel_num, objorient);
}

// ---- Turret aiming ------------------------------------------------------------------------------

namespace {

// The angle about the submodel's axis, in world terms, from its reference direction to dst as
// seen from the submodel's origin; both are carried through the parent chain only, so the
// submodel's own turn does not move the reference.
float turret_desired_angle(const polymodel* pm, const polymodel_instance* pmi, int submodel, const vec3d& ref_local,
                           const vec3d& turret_norm, const matrix* orient, const vec3d* pos, const vec3d* dst)
{
	const bsp_info& sm = pm->submodel[static_cast<size_t>(submodel)];
	vec3d axis, ref, origin;
	model_instance_local_to_global_dir(&axis, &sm.rotation_axis, pmi->id, submodel, orient, true);
	model_instance_local_to_global_dir(&ref, &ref_local, pmi->id, submodel, orient, true);
	model_instance_local_to_global_point(&origin, &vmd_zero_vector, pm, pmi, submodel, orient, pos);
	vec3d planar, to_target;
	// Only the heading about the axis matters, so dst is first flattened onto the plane that
	// passes through the submodel's origin.
	vm_project_point_onto_plane(&planar, dst, &axis, &origin);
	vm_vec_normalized_dir(&to_target, &planar, &origin);
	float angle = vm_vec_delta_ang(&ref, &to_target, &axis);
	// An upside-down mount.
	if (vm_vec_dot(&sm.frame_of_reference.vec.uvec, &turret_norm) < 0.0f) {
		angle += Pi;
	}
	return submodel_canonical_angle(angle);
}

} // namespace

// Moves a turret of separate base and gun one step towards dst, or towards its idle angles when
// dst is null. True means that the step was made, not that the turret is on target; false means
// there is no such pair and nothing was changed.
bool model_rotate_gun(object* objp, const polymodel* pm, polymodel_instance* pmi, ship_subsys* ss, const vec3d* dst)
{
	Assertion(ss != nullptr && ss->system_info != nullptr, "A turret subsystem");
	const model_subsystem* turret = ss->system_info;
	if (turret->turret_gun_sobj < 0 || turret->turret_gun_sobj == turret->subobj_num) {
		return false;
	}
	Assertion(turret->turret_num_firing_points > 0, "A turret with firing points");
	const int base_num = turret->subobj_num;
	const int gun_num = turret->turret_gun_sobj;
	if (base_num < 0 || base_num >= pm->n_models || gun_num >= pm->n_models) {
		return false;
	}
	const bsp_info& base_sm = pm->submodel[static_cast<size_t>(base_num)];
	const bsp_info& gun_sm = pm->submodel[static_cast<size_t>(gun_num)];
	submodel_instance& base_smi = pmi->submodel[static_cast<size_t>(base_num)];
	submodel_instance& gun_smi = pmi->submodel[static_cast<size_t>(gun_num)];

	float desired_base, desired_gun;
	if (dst != nullptr) {
		desired_base = turret_desired_angle(pm, pmi, base_num, base_sm.frame_of_reference.vec.fvec, turret->turret_norm,
		                                    &objp->orient,
		                                    &objp->pos, dst);
		// The barrel is measured as if the base already faced the target.
		const matrix saved_orient = base_smi.canonical_orient;
		// Only the base's matrix has to show the desired pose for the gun's measurement. The angle
		// is put back at once, so the step limit further down still starts from where the base
		// really is.
		const float saved_angle = base_smi.cur_angle;
		base_smi.cur_angle = desired_base;
		submodel_canonicalize_rotation(&base_sm, &base_smi, false);
		base_smi.cur_angle = saved_angle;
		desired_gun = turret_desired_angle(pm, pmi, gun_num, gun_sm.frame_of_reference.vec.uvec, turret->turret_norm,
		                                   &objp->orient,
		                                   &objp->pos, dst);
		base_smi.canonical_orient = saved_orient;
	} else {
		desired_base = base_smi.turret_idle_angle;
		desired_gun = gun_smi.turret_idle_angle;
	}

	float step_time = flFrametime;
	// A pending stamp holds milliseconds and replaces the local frame time: a value of 50 gives a
	// step of 0.05 s.
	if ((Game_mode & GM_MULTIPLAYER) && !ss->info_from_server_stamp.isNever()) {
		// The server's step length is used once.
		step_time = static_cast<float>(ss->info_from_server_stamp.value()) / 1000.0f;
		ss->info_from_server_stamp = TIMESTAMP::never();
	}
	// The largest turn allowed in this call, shared by base and gun. A rate of 1 radian per second
	// over 0.02 s allows 0.02 radians.
	float step = turret->turret_turning_rate * step_time;
	if (dst != nullptr) {
		// Pushed forward on every call with a target and left alone without one, so the delay
		// counts from the last time there was something to aim at.
		ss->rotation_timestamp = timestamp(turret->turret_reset_delay);
	} else {
		// Turrets go back to rest at a third of their speed.
		step /= 3.0f;
	}

	const float base_delta =
	    vm_interp_angle(&base_smi.cur_angle, desired_base, step, turret->turret_base_fov > -1.0f);
	const float gun_delta = vm_interp_angle(&gun_smi.cur_angle, desired_gun, step, false);
	// The interpolation changed both angles in place, so the matrices have to be rebuilt from them
	// here.
	submodel_canonicalize_rotation(&base_sm, &base_smi, true);
	submodel_canonicalize_rotation(&gun_sm, &gun_smi, true);

	// Cleared first, so that a turret without the matching sound, or a step of zero, does not keep
	// last frame's value.
	ss->base_rotation_rate_pct = 0.0f;
	ss->gun_rotation_rate_pct = 0.0f;
	if (step > 0.0f) {
		if (turret->turret_base_rotation_snd.isValid()) {
			// The share of the allowed turn actually used: 0.01 out of a step of 0.02 gives 0.5.
			// On the way back to rest it is measured against the slowed step, so it can still
			// reach 1.
			ss->base_rotation_rate_pct = std::min(std::fabs(base_delta) / step, 1.0f);
		}
		if (turret->turret_gun_rotation_snd.isValid()) {
			ss->gun_rotation_rate_pct = std::min(std::fabs(gun_delta) / step, 1.0f);
		}
	}
	// Measured after the move, so it is the error that remains. Base and gun combine as the sides
	// of a right triangle: 0.03 and 0.04 give 0.05. Without a target it is the distance from the
	// idle angles.
	if (turret->flags[Model::Subsystem_Flags::Fire_on_target]) {
		const float b = vm_delta_from_interp_angle(base_smi.cur_angle, desired_base);
		const float g = vm_delta_from_interp_angle(gun_smi.cur_angle, desired_gun);
		ss->points_to_target = std::sqrt(b * b + g * g);
	}
	return true;
}
