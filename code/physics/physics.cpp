/*
 * Moves and turns objects by one time step and holds helpers for inertia, aiming and snapshots.
 * physics_sim picks a motion model from the flags; the usual path runs physics_sim_vel, then
 * physics_sim_rot, then derives the speeds from the new velocity and orientation. Both steps rely
 * on apply_physics, which eases a velocity toward its desired value. The flags in physics_info are
 * shared state: the steps read them and clear the ones that have run out. Snapshots copy or blend
 * motion state separately from the simulation.
 */
#include "physics/physics.h"

#include <cfloat>
#include <cmath>

#include "io/timer.h"
#include "mod_table/mod_table.h"
#include "utils/Random.h"
#include "vantor2/vantor2.h"

physics_info* Viewer_physics_info = nullptr;
// Starts at -1, so a first call to physics_set_viewer with another direction counts as a change.
int Physics_viewer_direction = -1;
float Physics_viewer_bank = 0.0f;

namespace {

// Stretch of the damping and ramp time constants while an impulse's reduced damping runs:
// 1 + 9 at its start, shrinking linearly to 1 as the 2000 ms period ends.
float reduced_damp_fraction(const physics_info* pi)
{
	return static_cast<float>(timestamp_until(pi->reduced_damp_decay)) / 2000.0f;
}

// An all-zero matrix can never be a rotation, so it serves as the mark for "no orientation given".
bool matrix_is_zero(const matrix* m)
{
	for (float v : m->a1d) {
		if (!fl_near_zero(v, FLT_EPSILON)) {
			return false;
		}
	}
	return true;
}

} // namespace

// Clears the whole structure first, so fields not named below start at zero.
void physics_init(physics_info* pi)
{
	std::memset(pi, 0, sizeof(*pi));

	pi->mass = 10.0f;
	pi->side_slip_time_const = 0.05f;
	pi->rotdamp = 0.1f;
	pi->max_vel = vm_vec_new(100.0f, 100.0f, 100.0f);
	pi->max_rear_vel = 100.0f;
	pi->max_rotvel = vm_vec_new(2.0f, 1.0f, 2.0f);
	pi->prev_ramp_vel = vmd_zero_vector;
	pi->desired_vel = vmd_zero_vector;
	// Copied from side_slip_time_const, so that value must be set first.
	pi->slide_accel_time_const = pi->side_slip_time_const;
	pi->slide_decel_time_const = pi->side_slip_time_const;
	pi->afterburner_decay = 1;
	pi->linear_thrust = vmd_zero_vector;
	pi->rotational_thrust = vmd_zero_vector;
	pi->flags = 0;
	pi->I_body_inv = vmd_zero_matrix;
	pi->I_body_inv.a2d[0][0] = pi->I_body_inv.a2d[1][1] = pi->I_body_inv.a2d[2][2] = 1e-5f;
	// Zero tells physics_sim_rot that no orientation from the AI is waiting.
	pi->ai_desired_orient = vmd_zero_matrix;
	pi->acceleration = vmd_zero_vector;
	pi->gravity_const = 0.0f;
}

void apply_physics(float damping, float desired_vel, float initial_vel, float t, float* new_vel, float* delta_pos)
{
	// A time constant near zero would mean dividing by almost nothing, so the velocity jumps
	// straight to the desired one. Zero damping therefore means an instant response, not free
	// drift.
	if (damping < 0.0001f) {
		if (delta_pos) {
			*delta_pos = desired_vel * t;
		}
		if (new_vel) {
			*new_vel = desired_vel;
		}
		return;
	}

	// The displacement is the exact integral of the velocity curve, so splitting a second into
	// frames does not change where the object ends up.
	const float e = expf(-t / damping);
	if (delta_pos) {
		*delta_pos = desired_vel * t + (1.0f - e) * (initial_vel - desired_vel) * damping;
	}
	if (new_vel) {
		*new_vel = (initial_vel - desired_vel) * e + desired_vel;
	}
}

void physics_sim_vel(vec3d* position, physics_info* pi, matrix* orient, const vec3d* gravity, float sim_time)
{
	const vec3d old_vel = pi->vel;

	// Expired damping is cleared before the flag is used, so the fraction computed below is not
	// taken from a timestamp that has run out.
	if ((pi->flags & PHYS_REDUCED_DAMP) && timestamp_elapsed(pi->reduced_damp_decay)) {
		pi->flags &= ~PHYS_REDUCED_DAMP;
	}

	// The order of the tests sets the priority: dead, reduced, none, Newtonian, default. In the
	// default case the forward axis has zero damping, so forward speed follows desired_vel at once
	// while sideways motion fades.
	const float s = pi->side_slip_time_const;
	vec3d damp;
	if (pi->flags & PHYS_DEAD_DAMP) {
		damp = vm_vec_new(s, s, s);
	} else if (pi->flags & PHYS_REDUCED_DAMP) {
		// With half the period left, f is 0.5: x and y get 5.5 times s, and z gets 5 times s. As f
		// reaches 0 the values meet the default of s, s and 0, so there is no jump at the end.
		const float f = reduced_damp_fraction(pi);
		damp = vm_vec_new(s * (1.0f + 9.0f * f), s * (1.0f + 9.0f * f), s * 10.0f * f);
	} else if (pi->flags & PHYS_NO_DAMP) {
		damp = vmd_zero_vector;
	} else if (pi->flags & PHYS_NEWTONIAN_DAMP) {
		damp = vm_vec_new(s, s, s);
	} else {
		damp = vm_vec_new(s, s, 0.0f);
	}

	vec3d local_vel, local_desired_vel;
	// Damping differs per axis of the object, so both velocities are turned into its own frame
	// first.
	vm_vec_rotate(&local_vel, &pi->vel, orient);
	vm_vec_rotate(&local_desired_vel, &pi->desired_vel, orient);

	vec3d local_v_out, local_disp;
	apply_physics(damp.xyz.x, local_desired_vel.xyz.x, local_vel.xyz.x, sim_time, &local_v_out.xyz.x,
	              &local_disp.xyz.x);
	apply_physics(damp.xyz.y, local_desired_vel.xyz.y, local_vel.xyz.y, sim_time, &local_v_out.xyz.y,
	              &local_disp.xyz.y);

	vec3d gravity_vel = vmd_zero_vector;
	vec3d gravity_disp = vmd_zero_vector;
	bool special_warp_in = false;
	// Measured before this step, so the warp-in flag is dropped on the step after the speed has
	// fallen below the threshold.
	const float excess = local_vel.xyz.z - pi->max_vel.xyz.z;

	if (excess > SUPERCAP_WARP_EXCESS_SPD_THRESHOLD && (pi->flags & PHYS_SPECIAL_WARP_IN)) {
		// The speed above the maximum decays exponentially, and the displacement is the integral
		// of that curve. This replaces the ordinary forward damping, which would drop to the
		// desired speed at once in the default case.
		const float e = expf(-sim_time / SUPERCAP_WARP_T_CONST);
		local_v_out.xyz.z = excess * e + pi->max_vel.xyz.z;
		local_disp.xyz.z = pi->max_vel.xyz.z * sim_time + excess * SUPERCAP_WARP_T_CONST * (1.0f - e);
		special_warp_in = true;
	} else if (pi->flags & PHYS_SPECIAL_WARP_OUT) {
		const float e = expf(-sim_time / SUPERCAP_WARP_T_CONST);
		vec3d local_ramp;
		vm_vec_rotate(&local_ramp, &pi->prev_ramp_vel, orient);
		const float vi = local_vel.xyz.z;
		const float delta = local_ramp.xyz.z - vi;
		// The forward speed closes a share 1 - e of its distance to the ramp's value, starting
		// from the current speed, so there is no jump when the flag is set. The next line is the
		// integral of this curve.
		local_v_out.xyz.z = vi + delta * (1.0f - e);
		local_disp.xyz.z = vi * sim_time + delta * (sim_time - SUPERCAP_WARP_T_CONST * (1.0f - e));
	} else {
		apply_physics(damp.xyz.z, local_desired_vel.xyz.z, local_vel.xyz.z, sim_time, &local_v_out.xyz.z,
		              &local_disp.xyz.z);
		if (pi->gravity_const != 0.0f) {
			// Gravity is kept apart in world space and added after damping. With strength 9.8,
			// gravity_const 1 and a step of 0.1, it adds 0.98 to the velocity and 0.049 to the
			// position. The warp branches leave it at zero.
			gravity_vel = *gravity * (sim_time * pi->gravity_const);
			gravity_disp = gravity_vel * (sim_time * 0.5f);
		}
	}

	if ((pi->flags & PHYS_SPECIAL_WARP_IN) && excess < SUPERCAP_WARP_EXCESS_SPD_THRESHOLD) {
		pi->flags &= ~PHYS_SPECIAL_WARP_IN;
	}

	// A velocity set by script moves the object unchanged for one step: the damped result is
	// discarded and the flag cleared, so normal damping resumes on the next step.
	if (pi->flags & PHYS_VEL_SET_BY_SCRIPT) {
		vm_vec_scale_add2(position, &pi->vel, sim_time);
		pi->flags &= ~PHYS_VEL_SET_BY_SCRIPT;
	} else {
		vec3d world_disp;
		vm_vec_unrotate(&world_disp, &local_disp, orient);
		vm_vec_add2(position, &world_disp);
		vm_vec_add2(position, &gravity_disp);

		vm_vec_unrotate(&pi->vel, &local_v_out, orient);
		vm_vec_add2(&pi->vel, &gravity_vel);
	}

	// Needs a sim_time above zero. The old velocity was saved at the top because pi->vel has been
	// replaced by now.
	pi->acceleration = (pi->vel - old_vel) * (1.0f / sim_time);

	// The control ramp continues from the decayed arrival speed, not from the table maximum.
	if (special_warp_in) {
		vm_vec_rotate(&pi->prev_ramp_vel, &pi->vel, orient);
	}
}

void physics_sim_rot(matrix* orient, physics_info* pi, float sim_time)
{
	Assert(is_valid_matrix(orient));
	Assert(is_valid_vec(&pi->rotvel));
	Assert(is_valid_vec(&pi->desired_rotvel));

	float rotdamp;
	float shock_amplitude = 0.0f;
	if (pi->flags & PHYS_SHOCK_SHAKE) {
		// Clearing the flag here also keeps the shake block further down from running.
		if (timestamp_elapsed(pi->shockwave_decay)) {
			pi->flags &= ~PHYS_SHOCK_SHAKE;
			rotdamp = pi->rotdamp;
		} else {
			// The shake fades linearly over 2000 ms while damping falls from five times rotdamp
			// back to one. With rotdamp 0.1 and 1000 ms left, f is 0.5 and the damping is 0.3.
			const float f = static_cast<float>(timestamp_until(pi->shockwave_decay)) / 2000.0f;
			rotdamp = pi->rotdamp + 4.0f * pi->rotdamp * f;
			shock_amplitude = pi->shockwave_shake_amp * f;
		}
	} else if (pi->flags & PHYS_NO_DAMP) {
		rotdamp = 0.0f;
	} else {
		rotdamp = pi->rotdamp;
	}

	angles tangles{0.0f, 0.0f, 0.0f};
	if (Framerate_independent_turning && !matrix_is_zero(&pi->ai_desired_orient)) {
		// The AI has already solved this frame's turn.
		Assert(is_valid_matrix(&pi->ai_desired_orient));
		// The solved orientation is used once and both inputs are reset, so a later step without a
		// new one goes back to damped turning. The angles stay zero, so only a shake can still
		// turn the object.
		pi->rotvel = pi->desired_rotvel;
		pi->desired_rotvel = vmd_zero_vector;
		*orient = pi->ai_desired_orient;
		pi->ai_desired_orient = vmd_zero_matrix;
	} else {
		vec3d new_vel;
		for (int i = 0; i < 3; ++i) {
			// The components x, y and z are the rates of pitch, heading and bank. No displacement
			// is requested; the angles come from the velocity at the end of the step.
			apply_physics(rotdamp, pi->desired_rotvel.a1d[i], pi->rotvel.a1d[i], sim_time, &new_vel.a1d[i], nullptr);
		}
		Assert(is_valid_vec(&new_vel));
		pi->rotvel = new_vel;
		tangles.p = pi->rotvel.xyz.x * sim_time;
		tangles.h = pi->rotvel.xyz.y * sim_time;
		tangles.b = pi->rotvel.xyz.z * sim_time;
	}

	if (pi->flags & PHYS_SHOCK_SHAKE) {
		// Subtracting 2^30 - 1 and scaling by about 1 / 2^31 maps a draw between 0 and 2^31 - 1 to
		// roughly -0.5 to 0.5, so the shake has no preferred direction. Bank is not shaken.
		const int r1 = util::Random::next();
		const int r2 = util::Random::next();
		tangles.p += (r1 - 1073741823) * 4.656613e-10f * shock_amplitude;
		tangles.h += (r2 - 1073741823) * 4.656613e-10f * shock_amplitude;
	}

	// The step's rotation is kept in last_rotmat and applied on the right, so it turns the object
	// around its own axes.
	vm_angles_2_matrix(&pi->last_rotmat, &tangles);
	matrix tmp;
	vm_matrix_x_matrix(&tmp, orient, &pi->last_rotmat);
	*orient = tmp;
	// Repeated multiplication lets rounding errors build up; this brings the axes back to right
	// angles and unit length.
	vm_orthogonalize_matrix(orient);
}

void physics_sim(vec3d* position, matrix* orient, physics_info* pi, const vec3d* gravity, float sim_time)
{
	// Constant velocity is the short path: rotation, speed and fspeed are left as they were.
	if (pi->flags & PHYS_CONST_VEL) {
		vm_vec_scale_add2(position, &pi->vel, sim_time);
		return;
	}

	if (pi->flags & PHYS_BALLISTIC) {
		// The position must be advanced with the old velocity. The half-square term already covers
		// gravity during this step, so updating the velocity first would count it twice.
		vm_vec_scale_add2(position, &pi->vel, sim_time);
		vm_vec_scale_add2(position, gravity, 0.5f * sim_time * sim_time * pi->gravity_const);
		vm_vec_scale_add2(&pi->vel, gravity, sim_time * pi->gravity_const);
	} else {
		physics_sim_vel(position, pi, orient, gravity, sim_time);
	}

	physics_sim_rot(orient, pi, sim_time);

	pi->speed = vm_vec_mag(&pi->vel);
	// Computed after the rotation, so fspeed is measured along the new forward direction.
	pi->fspeed = vm_vec_dot(&orient->vec.fvec, &pi->vel);
}

// Pitch turns around the object's own side axis and heading around the world's vertical, so
// looking around does not build up a tilt. The bank rate is damped but not applied to the
// orientation.
void physics_sim_rot_editor(matrix* orient, physics_info* pi, float sim_time)
{
	for (int i = 0; i < 3; ++i) {
		// Input and output can be the same field because the starting velocity is passed by value.
		apply_physics(pi->rotdamp, pi->desired_rotvel.a1d[i], pi->rotvel.a1d[i], sim_time, &pi->rotvel.a1d[i],
		              nullptr);
	}

	const angles pitch_only{pi->rotvel.xyz.x * sim_time, 0.0f, 0.0f};
	const angles heading_only{0.0f, 0.0f, pi->rotvel.xyz.y * sim_time};
	matrix pitch_m, heading_m, tmp;
	vm_angles_2_matrix(&pitch_m, &pitch_only);
	vm_angles_2_matrix(&heading_m, &heading_only);

	vm_matrix_x_matrix(&tmp, orient, &pitch_m);
	vm_matrix_x_matrix(orient, &heading_m, &tmp);
	vm_orthogonalize_matrix(orient);
	pi->last_rotmat = heading_m;
}

// Calls the velocity step directly with zero gravity, so the constant-velocity and ballistic flags
// do not select another path here.
void physics_sim_editor(vec3d* position, matrix* orient, physics_info* pi, float sim_time)
{
	physics_sim_vel(position, pi, orient, &vmd_zero_vector, sim_time);
	physics_sim_rot_editor(orient, pi, sim_time);
	pi->speed = vm_vec_mag(&pi->vel);
	pi->fspeed = vm_vec_dot(&orient->vec.fvec, &pi->vel);
}

// Limits each axis separately and returns 1 if one was changed. Nothing is checked when no flag is
// set or Quim_running is on.
int check_rotvel_limit(physics_info* pi)
{
	if (pi->flags == 0 || Quim_running) {
		return 0;
	}

	int changed = 0;
	for (int i = 0; i < 3; ++i) {
		float& v = pi->rotvel.a1d[i];
		if (pi->flags & PHYS_DEAD_DAMP) {
			// The replacement lies slightly below the limit, so the same value does not trip the
			// check again.
			if (fabsf(v) > 16.3f) {
				v = copysignf(16.2f, v);
				changed = 1;
			}
		} else if (fabsf(v) > pi->max_rotvel.a1d[i]) {
			// The sign is kept: with a limit of 2, a rate of -2.5 becomes -1.9.
			v = copysignf(pi->max_rotvel.a1d[i] - 0.1f, v);
			changed = 1;
		}
	}
	return changed;
}

// Adds one point mass to a running inertia tensor, so the caller must start it from a known value
// and give pos relative to the centre of rotation. A mass of 2 at (1, 2, 0) adds 8, 2 and 10 on
// the diagonal and -4 to both xy entries.
void physics_add_point_mass_moi(matrix* moi, float mass, vec3d* pos)
{
	const float x = pos->xyz.x, y = pos->xyz.y, z = pos->xyz.z;
	moi->a2d[0][0] += mass * (y * y + z * z);
	moi->a2d[0][1] -= mass * x * y;
	moi->a2d[0][2] -= mass * x * z;
	moi->a2d[1][0] -= mass * x * y;
	moi->a2d[1][1] += mass * (x * x + z * z);
	moi->a2d[1][2] -= mass * y * z;
	moi->a2d[2][0] -= mass * x * z;
	moi->a2d[2][1] -= mass * y * z;
	moi->a2d[2][2] += mass * (x * x + y * y);
}

// Bank is reset only when the viewer or direction changes, so repeating the same call keeps the
// current bank.
void physics_set_viewer(physics_info* pi, int dir)
{
	if (Viewer_physics_info != pi || Physics_viewer_direction != dir) {
		Viewer_physics_info = pi;
		Physics_viewer_direction = dir;
		Physics_viewer_bank = 0.0f;
	}
}

// Finds a firing direction by refining the flight time: aim at where the target will be after T,
// compute the time that shot needs, and repeat. Returns false when the target cannot be reached;
// out_direction is to be used only on true.
bool physics_lead_ballistic_trajectory(const vec3d* start, const vec3d* end_pos, const vec3d* target_vel,
                                       float weapon_speed, const vec3d* gravity, vec3d* out_direction)
{
	*out_direction = vmd_zero_vector;
	float T = 0.0f;
	const float g = vm_vec_mag(gravity);

	for (int pass = 0; pass < 6; ++pass) {
		// The first pass has T at 0 and aims at the target's present position.
		const vec3d P = *end_pos - *start + *target_vel * T;
		float T_new;

		if (g < 0.0001f) {
			// Without gravity the shot flies straight: lead the target along a line.
			vec3d dir = P;
			const float dist = vm_vec_normalize_safe(&dir, true);
			if (dist <= 0.0f || weapon_speed <= 0.0f) {
				return false;
			}
			*out_direction = dir;
			T_new = dist / weapon_speed;
		} else {
			const vec3d u = *gravity / g;
			// Splits the offset into y, the height against gravity, and H, the part at right
			// angles to it, so the rest is a flat two-dimensional problem.
			const float y = -vm_vec_dot(&P, &u);
			vec3d H = P + u * y;
			const float x = vm_vec_mag(&H);
			const float v2 = weapon_speed * weapon_speed;
			// This is the term under the root in the launch-angle formula. When negative, no angle
			// at this speed reaches the point.
			const float D = v2 * v2 - ((g * x) * (g * x) + 2.0f * (g * y) * v2);
			if (D < 0.0f) {
				return false;
			}

			if (x < 0.0001f) {
				// Straight above or below: the arc degenerates to a vertical shot.
				const float root = sqrtf(v2 - 2.0f * g * y);
				if (y >= 0.0f) {
					*out_direction = u * -1.0f;
					// The earlier of the two crossings is taken. With speed 20, gravity 10 and
					// height 15, the root is 10 and the time is 1.
					T_new = (weapon_speed - root) / g;
				} else {
					*out_direction = u;
					T_new = (root - weapon_speed) / g;
				}
			} else {
				H /= x;
				// Subtracting the root picks the flatter, faster of the two arcs. For speed 20,
				// gravity 10, distance 30 and equal height, D is 70000, the angle about 24.3
				// degrees and the time about 1.65.
				const float theta = atanf((v2 - sqrtf(D)) / (g * x));
				*out_direction = H * cosf(theta) - u * sinf(theta);
				T_new = x / (weapon_speed * cosf(theta));
			}
		}

		// Stops once the time changes by less than 0.01. After six passes the last direction is
		// accepted even if it is still changing.
		if (fabsf(T_new - T) < 0.01f) {
			break;
		}
		T = T_new;
	}
	return true;
}

// ---- Snapshots ---------------------------------------------------------------------------------

void physics_populate_snapshot_manual(physics_snapshot& destination, const vec3d& position, const matrix& orient,
                                      const vec3d& velocity, const vec3d& desired_velocity,
                                      const vec3d& rotational_velocity, const vec3d& desired_rotational_velocity)
{
	destination.position = position;
	destination.orientation = orient;
	destination.velocity = velocity;
	destination.desired_velocity = desired_velocity;
	destination.rotational_velocity = rotational_velocity;
	destination.desired_rotational_velocity = desired_rotational_velocity;
}

// This overload leaves the rotational velocities out, so a caller can restore position and motion
// without touching spin; the longer one builds on it.
void physics_apply_snapshot_manual(vec3d& position, matrix& orient, vec3d& velocity, vec3d& desired_velocity,
                                   const physics_snapshot& source)
{
	position = source.position;
	orient = source.orientation;
	velocity = source.velocity;
	desired_velocity = source.desired_velocity;
}

void physics_apply_snapshot_manual(vec3d& position, matrix& orient, vec3d& velocity, vec3d& desired_velocity,
                                   vec3d& rotational_velocity, vec3d& desired_rotational_velocity,
                                   const physics_snapshot& source)
{
	physics_apply_snapshot_manual(position, orient, velocity, desired_velocity, source);
	rotational_velocity = source.rotational_velocity;
	desired_rotational_velocity = source.desired_rotational_velocity;
}

// A percent of 0 gives the earlier snapshot and 1 the later; at 0.25, a coordinate going from 0 to
// 8 becomes 2.
void physics_interpolate_snapshots(physics_snapshot& result, const physics_snapshot& before,
                                   const physics_snapshot& after, float percent)
{
	vm_vec_linear_interpolate(&result.position, &before.position, &after.position, percent);
	vm_vec_linear_interpolate(&result.velocity, &before.velocity, &after.velocity, percent);
	vm_vec_linear_interpolate(&result.desired_velocity, &before.desired_velocity, &after.desired_velocity, percent);
	vm_vec_linear_interpolate(&result.rotational_velocity, &before.rotational_velocity,
	                          &after.rotational_velocity, percent);
	vm_vec_linear_interpolate(&result.desired_rotational_velocity, &before.desired_rotational_velocity,
	                          &after.desired_rotational_velocity, percent);
	// Orientation has its own function because blending matrix entries one by one would not give a
	// valid rotation.
	vm_interpolate_matrices(&result.orientation, &before.orientation, &after.orientation, percent);
}
