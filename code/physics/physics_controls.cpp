/*
 * Turns one frame of control input into desired velocities. Inputs are first adjusted and clamped,
 * then give the desired rotation, the thrust values and a velocity goal in the object's frame.
 * That goal passes through velocity_ramp into prev_ramp_vel, which carries the ramp from frame to
 * frame, and is then turned into world space. When gliding, the world velocity is kept instead and
 * glide_ramp supplies the additions. The function changes the caller's control_info as it works,
 * so a second call with the same record would add cruise and wash again.
 */
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "ai/ai_profiles.h"
#include "io/timer.h"
#include "mission/missionparse.h"
#include "mod_table/mod_table.h"
#include "object/object.h"
#include "physics/physics.h"
#include "ship/ship.h"

// Engine wash rotation applies only while this debug toggle is on.
int Wash_on = 1;

// Closes an exponential share of the gap to the goal. From 0 to 10 with a time constant of 1, a
// step of 1 gives about 6.32.
float velocity_ramp(float v_in, float v_goal, float ramp_time_const, float t)
{
	// Must come before the snap to the goal below, so that a step of no length changes nothing
	// even with a zero time constant.
	if (t == 0.0f) {
		return v_in;
	}

	const float delta_v = v_goal - v_in;
	// Small differences close faster than the table's time constant would let them.
	if (ramp_time_const / 3.0f > fabsf(delta_v)) {
		// With a constant of 2 and a gap of 0.3, 2 / 3 exceeds 0.3, so the constant drops to 0.1.
		ramp_time_const = fabsf(delta_v) / 3.0f;
	}
	// Avoids dividing by a value near zero, and also covers a gap of zero.
	if (ramp_time_const < 0.0001f) {
		return v_goal;
	}
	return v_in + delta_v * (1.0f - expf(-t / ramp_time_const));
}

// Returns a velocity to add, unlike velocity_ramp, which returns the new velocity.
float glide_ramp(float v_in, float v_goal, float ramp_time_const, float accel_mult, float t)
{
	// No thrust on this axis means no change, so the object keeps coasting.
	if (v_goal == 0.0f) {
		return 0.0f;
	}

	float delta;
	if (accel_mult >= 0.0f) {
		delta = v_goal * accel_mult;
	} else if (v_goal > 0.0f) {
		// Limited to 0..v_goal, so thrust does not slow an object already moving faster that way.
		// For a goal of 20, a speed of 5 gives 15, 30 gives 0 and -10 gives 20.
		delta = std::max(std::min(v_goal - v_in, v_goal), 0.0f);
	} else {
		delta = std::min(std::max(v_goal - v_in, v_goal), 0.0f);
	}

	// A time constant of zero or less gives the whole change at once.
	if (ramp_time_const > 0.0f) {
		delta *= 1.0f - expf(-t / ramp_time_const);
	}
	return delta;
}

namespace {

bool ai_orient_is_set(const matrix* m)
{
	for (float v : m->a1d) {
		if (!fl_near_zero(v, FLT_EPSILON)) {
			return true;
		}
	}
	return false;
}

// Halves the gap to the input every 1 / Thruster_easing units of time: with easing 2 and a step of
// 0.5, moving from 0 to 1 gives 0.5.
float ease_toward(float current, float input, float t)
{
	return (current - input) * powf(2.0f, -Thruster_easing * t) + input;
}

// Builds the world vector as a sum of the object's axes. It undoes vm_vec_rotate with the same
// matrix.
vec3d frame_to_world(const matrix* orient, const vec3d& local)
{
	vec3d out = orient->vec.rvec * local.xyz.x;
	vm_vec_scale_add2(&out, &orient->vec.uvec, local.xyz.y);
	vm_vec_scale_add2(&out, &orient->vec.fvec, local.xyz.z);
	return out;
}

} // namespace

void physics_read_flying_controls(matrix* orient, physics_info* pi, control_info* ci, float sim_time,
                                  vec3d* wash_rot)
{
	// Full reverse is left alone, so cruise speed cannot weaken it.
	if (ci->forward != -1.0f) {
		ci->forward += ci->forward_cruise_percent / 100.0f;
	}

	// Added before the clamp, so that pilot input and wash together stay within the axis range
	// when clamping is on.
	if (wash_rot && Wash_on) {
		ci->pitch += wash_rot->xyz.x;
		ci->bank += wash_rot->xyz.z;
		ci->heading += wash_rot->xyz.y;
	}

	if ((pi->flags & PHYS_AFTERBURNER_ON) && !(pi->afterburner_max_reverse_vel > 0.0f)) {
		ci->forward = 1.0f;
	}

	if (!(ci->control_flags & CIF_DONT_CLAMP_MAX_VELOCITY)) {
		for (float* v : {&ci->pitch, &ci->vertical, &ci->heading, &ci->sideways, &ci->bank, &ci->forward}) {
			*v = std::clamp(*v, -1.0f, 1.0f);
		}
	}

	if (!(Framerate_independent_turning && ai_orient_is_set(&pi->ai_desired_orient))) {
		// Pitch and heading act about the eye's axes here. The limits are carried through the
		// relative orientation and the result is turned back. The z part written here is replaced
		// by the bank calculation below.
		if (Flight_controls_follow_eyepoint_orientation && Player_obj != nullptr) {
			vec3d eye_pos;
			matrix eye_orient, ship_transpose, rel;
			object_get_eye(&eye_pos, &eye_orient, Player_obj, false, false, false);
			vm_copy_transpose(&ship_transpose, &Player_obj->orient);
			vm_matrix_x_matrix(&rel, &ship_transpose, &eye_orient);
			vec3d a, b;
			vm_vec_rotate(&a, &pi->max_rotvel, &rel);
			vm_vec_unrotate(&b, &pi->max_rotvel, &rel);
			a.xyz.x = b.xyz.x * ci->pitch;
			a.xyz.y = a.xyz.y * ci->heading;
			vm_vec_unrotate(&pi->desired_rotvel, &a, &rel);
		} else {
			pi->desired_rotvel.xyz.x = ci->pitch * pi->max_rotvel.xyz.x;
			pi->desired_rotvel.xyz.y = ci->heading * pi->max_rotvel.xyz.y;
		}

		// Turning leans the object to the opposite side in proportion to the turn rate, on top of
		// the pilot's own bank.
		const float auto_bank = (ci->control_flags & CIF_DONT_BANK_WHEN_TURNING)
		                            ? 0.0f
		                            : -(ci->heading * pi->max_rotvel.xyz.y) * pi->delta_bank_const;
		pi->desired_rotvel.xyz.z = ci->bank * pi->max_rotvel.xyz.z + auto_bank;
	}

	if (Thruster_easing > 0.0f) {
		pi->linear_thrust.xyz.x = ease_toward(pi->linear_thrust.xyz.x, ci->sideways, sim_time);
		pi->linear_thrust.xyz.y = ease_toward(pi->linear_thrust.xyz.y, ci->vertical, sim_time);
		pi->linear_thrust.xyz.z = ease_toward(pi->linear_thrust.xyz.z, ci->forward, sim_time);
		pi->rotational_thrust.xyz.x = ease_toward(pi->rotational_thrust.xyz.x, ci->pitch, sim_time);
		pi->rotational_thrust.xyz.y = ease_toward(pi->rotational_thrust.xyz.y, ci->heading, sim_time);
		pi->rotational_thrust.xyz.z = ease_toward(pi->rotational_thrust.xyz.z, ci->bank, sim_time);
	} else {
		pi->linear_thrust = vm_vec_new(ci->sideways, ci->vertical, ci->forward);
		pi->rotational_thrust = vm_vec_new(ci->pitch, ci->heading, ci->bank);
	}

	const bool afterburner = (pi->flags & PHYS_AFTERBURNER_ON) != 0;
	const bool booster = (pi->flags & PHYS_BOOSTER_ON) != 0;
	vec3d goal;
	// Tested before the booster, so it takes priority. Reverse input uses its own limit here.
	if (afterburner) {
		goal.xyz.x = ci->sideways * pi->afterburner_max_vel.xyz.x;
		goal.xyz.y = ci->vertical * pi->afterburner_max_vel.xyz.y;
		goal.xyz.z = ci->forward < 0.0f ? ci->forward * pi->afterburner_max_reverse_vel
		                                : ci->forward * pi->afterburner_max_vel.xyz.z;
	} else {
		const vec3d& limit = booster ? pi->booster_max_vel : pi->max_vel;
		goal = vm_vec_new(ci->sideways * limit.xyz.x, ci->vertical * limit.xyz.y, ci->forward * limit.xyz.z);
	}
	// The afterburner is exempt because its reverse goal was already scaled by a limit of its own.
	if (goal.xyz.z < -pi->max_rear_vel && !afterburner && !(ci->control_flags & CIF_DONT_CLAMP_MAX_VELOCITY)) {
		goal.xyz.z = -pi->max_rear_vel;
	}

	// prev_ramp_vel is stored as well, so ramping resumes from this velocity once the flag is
	// gone.
	if (ci->control_flags & CIF_INSTANTANEOUS_ACCELERATION) {
		pi->prev_ramp_vel = goal;
		pi->desired_vel = frame_to_world(orient, goal);
		return;
	}

	// Wanting the present velocity leaves no difference to correct, so an uncontrolled object
	// drifts.
	if (!(pi->flags & PHYS_CONTROLLED)) {
		pi->desired_vel = pi->vel;
		return;
	}

	const bool reduced = (pi->flags & PHYS_REDUCED_DAMP) != 0;
	float stretch = 1.0f;
	if (reduced && !timestamp_elapsed(pi->reduced_damp_decay)) {
		// Falls from 10 to 1 as the timer runs out: 2000 ms left gives 10, and 1000 ms gives 5.5.
		stretch = 1.0f + 9.0f * static_cast<float>(timestamp_until(pi->reduced_damp_decay)) / 2000.0f;
	}

	if (pi->flags & PHYS_SLIDE_ENABLED) {
		for (int i = 0; i < 2; ++i) {
			const float g = goal.a1d[i];
			const float ramped = pi->prev_ramp_vel.a1d[i];
			// A goal on the far side of zero also counts as accelerating, as with goal 5 and ramp
			// -3. Releasing the control counts as slowing down.
			const bool accelerating = (g > 0.0f && g >= ramped) || (g < 0.0f && ramped >= g);
			float tc = accelerating ? pi->slide_accel_time_const : pi->slide_decel_time_const;
			if (reduced) {
				tc *= stretch;
			}
			pi->prev_ramp_vel.a1d[i] = velocity_ramp(ramped, g, tc, sim_time);
		}
	} else {
		pi->prev_ramp_vel.xyz.x = 0.0f;
		pi->prev_ramp_vel.xyz.y = 0.0f;
	}

	float forward_tc;
	if (goal.xyz.z > 0.0f) {
		if (goal.xyz.z >= pi->prev_ramp_vel.xyz.z) {
			forward_tc = afterburner ? pi->afterburner_forward_accel_time_const
			             : booster   ? pi->booster_forward_accel_time_const
			                         : pi->forward_accel_time_const;
		} else {
			forward_tc = pi->forward_decel_time_const;
		}
	} else if (goal.xyz.z < 0.0f) {
		// Without the afterburner, gaining reverse speed uses the deceleration constant too.
		forward_tc = afterburner ? pi->afterburner_reverse_accel : pi->forward_decel_time_const;
	} else {
		forward_tc = pi->forward_decel_time_const;
	}
	if (reduced) {
		forward_tc *= stretch;
	}
	pi->prev_ramp_vel.xyz.z = velocity_ramp(pi->prev_ramp_vel.xyz.z, goal.xyz.z, forward_tc, sim_time);

	float cap_goal;
	if (afterburner) {
		cap_goal = goal.xyz.z >= 0.0f ? pi->afterburner_max_vel.xyz.z : pi->afterburner_max_reverse_vel;
	} else {
		// A glide can go in any direction, so the largest axis limit applies.
		cap_goal = std::max({pi->max_vel.xyz.x, pi->max_vel.xyz.y, pi->max_vel.xyz.z});
	}
	// Shares the forward time constant, so the cap falls gradually when the afterburner stops.
	pi->cur_glide_cap = velocity_ramp(pi->cur_glide_cap, cap_goal, forward_tc, sim_time);

	if (pi->flags & (PHYS_GLIDING | PHYS_FORCE_GLIDE)) {
		pi->desired_vel = pi->vel;
		vec3d local;
		vm_vec_rotate(&local, &pi->vel, orient);

		const float cap = pi->glide_cap != 0.0f ? pi->glide_cap : pi->cur_glide_cap;

		// Coasting components decay while thrust is given on another axis near the cap.
		if (cap >= 0.0f && vm_vec_mag(&pi->desired_vel) >= 0.95f * cap && vm_vec_mag(&goal) > 0.0f &&
		    pi->glide_accel_mult != 0.0f) {
			const vec3d* axes[3] = {&orient->vec.rvec, &orient->vec.uvec, &orient->vec.fvec};
			for (int i = 0; i < 3; ++i) {
				if (goal.a1d[i] == 0.0f) {
					// Removes a fifth of the speed along each axis without thrust, which makes
					// room under the cap for the thrust on other axes.
					vm_vec_scale_add2(&pi->desired_vel, axes[i], -0.2f * local.a1d[i]);
				}
			}
		}

		// The gain is enlarged by side_slip_time_const / sim_time: 0.5 over a step of 0.05
		// multiplies it by 10. The step must not be zero here.
		const float gx = glide_ramp(local.xyz.x, goal.xyz.x, pi->slide_accel_time_const, pi->glide_accel_mult,
		                            sim_time) *
		                 (pi->side_slip_time_const / sim_time);
		const float gy = glide_ramp(local.xyz.y, goal.xyz.y, pi->slide_accel_time_const, pi->glide_accel_mult,
		                            sim_time) *
		                 (pi->side_slip_time_const / sim_time);
		const float z_tc = afterburner             ? pi->afterburner_forward_accel_time_const
		                   : goal.xyz.z >= 0.0f ? pi->forward_accel_time_const
		                                           : pi->forward_decel_time_const;
		float gz = glide_ramp(local.xyz.z, goal.xyz.z, z_tc, pi->glide_accel_mult, sim_time);
		if (pi->flags & PHYS_NEWTONIAN_DAMP) {
			gz *= pi->side_slip_time_const / sim_time;
		}

		vm_vec_scale_add2(&pi->desired_vel, &orient->vec.fvec, gz);
		vm_vec_scale_add2(&pi->desired_vel, &orient->vec.rvec, gx);
		vm_vec_scale_add2(&pi->desired_vel, &orient->vec.uvec, gy);

		// With this profile flag, an object above the cap keeps its speed until some thrust is
		// given.
		const bool coasting_exempt = The_mission.ai_profile()->flags[AI::Profile_Flags::Glide_decay_requires_thrust] &&
		                             ci->forward == 0.0f && ci->sideways == 0.0f && ci->vertical == 0.0f;
		if (cap >= 0.0f && vm_vec_mag(&pi->desired_vel) > cap && !coasting_exempt) {
			// Shortens the vector to the cap and keeps its direction.
			vm_vec_normalize_safe(&pi->desired_vel, true);
			vm_vec_scale(&pi->desired_vel, cap);
		}
	} else {
		pi->desired_vel = frame_to_world(orient, pi->prev_ramp_vel);
	}
}
