/*
 * Turns orientations towards a goal under per-axis limits on angular velocity and acceleration.
 * The matrix and forward-vector movers express the remaining turn as a rotation vector in the body
 * frame, and vm_angular_move handles its components as independent one-dimensional moves. Each
 * move sheds excess speed, then speeds up, cruises and brakes towards its goal. The resulting
 * rotation vector is turned back into a matrix and applied, and the velocity is re-expressed in
 * the new body frame so it can be fed into the next step.
 */
#include "math/vecmat.h"

#include <cmath>

// Handles upward moves only, so the caller mirrors the others. *vel must not exceed vel_limit and
// both limits must be positive. Each phase ends early when delta_t runs out, leaving *dist and
// *vel at that moment.
void vm_angular_move_1dimension_calc(float goal, float* vel, float delta_t, float* dist, float vel_limit,
	float acc_limit)
{
	const float a = acc_limit;
	const float V = vel_limit;
	float T = delta_t;

	const float t1 = (V - *vel) / a;
	const float apex_t = -*vel / a;
	// Displacement to the point where speed is or was zero on this acceleration curve, -vel*vel /
	// 2a. Measuring from there lets one formula cover any starting speed.
	const float apex = *vel * apex_t / 2.0f;
	// The switch-over point lies a little short of half way, so braking never overshoots.
	const float half_dist = (goal - *dist - apex) * 0.4949495f;
	const float t2 = apex_t + sqrtf(2.0f * half_dist / a);

	const float t_up = fminf(T, fminf(t1, t2));
	*dist += *vel * t_up + a * t_up * t_up / 2.0f;
	*vel += a * t_up;
	if (t_up >= T) {
		return;
	}
	T -= t_up;

	if (t2 >= t1) {
		const float t_straight = fminf(T, (goal - 0.5f * V * V / a - *dist) / V);
		*dist += V * t_straight;
		if (t_straight >= T) {
			return;
		}
		T -= t_straight;
	}

	// Braking is slightly weaker than speeding up, which pairs with the early switch-over. From
	// rest with goal 2 and a = 1, speeding up covers 0.99 and reaches 1.407; braking at 0.98
	// covers the other 1.01.
	const float brake = 0.98f * a;
	const float t_down = fminf(T, *vel / brake);
	*dist += *vel * t_down - brake * t_down * t_down / 2.0f;
	*vel -= brake * t_down;
	if (t_down >= T) {
		return;
	}

	*dist = goal;
	*vel = 0.0f;
}

float vm_angular_move_1dimension(float goal, float delta_t, float* vel, float vel_limit, float acc_limit,
	float slowdown_factor, bool force_no_overshoot)
{
	const float eff_vel_limit = slowdown_factor == 0.0f ? 0.0f : slowdown_factor * vel_limit;
	const float eff_acc_limit = slowdown_factor == 0.0f ? 0.0f : slowdown_factor * acc_limit;

	// Without acceleration the speed cannot change, so the axis coasts.
	if (acc_limit <= 0.0f) {
		return *vel * delta_t;
	}

	float dist = 0.0f;
	// Sheds speed above the scaled limit at the full acc_limit. At speed 3 with limits 1 and 4
	// this takes 0.5 and covers 1. The time is negative when already within the limit, which skips
	// the step.
	const float t_slow = fminf(delta_t, (std::fabs(*vel) - eff_vel_limit) / acc_limit);
	if (t_slow > 0.0f) {
		const float acc = (*vel >= 0.0f) ? -acc_limit : acc_limit;
		dist += *vel * t_slow + acc * t_slow * t_slow / 2.0f;
		*vel += acc * t_slow;
		if (t_slow >= delta_t) {
			return dist;
		}
		delta_t -= t_slow;
	}

	if (eff_vel_limit <= 0.0f || eff_acc_limit <= 0.0f) {
		return dist + *vel * delta_t;
	}

	// Highest speed from which braking at acc_limit still stops within the goal distance. With
	// acceleration 2 and goal 1 it is 2: at speed 1 there is room to speed up, at 3 the push must
	// go the other way.
	const float goal_trajectory_speed = sqrtf(2.0f * acc_limit * std::fabs(goal));
	const bool should_acc_upwards =
		(goal >= 0.0f) ? (goal_trajectory_speed > *vel) : (-goal_trajectory_speed > *vel);

	if (should_acc_upwards) {
		// Too fast towards a negative goal: the speed is cut at once to the stopping speed,
		// bypassing the acceleration limit.
		if (goal < 0.0f && force_no_overshoot) {
			*vel = -goal_trajectory_speed;
		}
		vm_angular_move_1dimension_calc(goal, vel, delta_t, &dist, eff_vel_limit, eff_acc_limit);
	} else {
		if (goal > 0.0f && force_no_overshoot) {
			*vel = goal_trajectory_speed;
		}
		*vel = -*vel;
		// Goal, speed and distance are all negated so the upward-only solver can be used, then
		// negated back.
		dist = -dist;
		vm_angular_move_1dimension_calc(-goal, vel, delta_t, &dist, eff_vel_limit, eff_acc_limit);
		*vel = -*vel;
		dist = -dist;
	}
	return dist;
}

// Total time for the same speed-up, cruise and brake profile, but with equal rates for both ramps.
// From rest with goal 2 and a = 1, a limit of 1 gives 1 + 1 + 1 = 3; a limit of 10 is never
// reached and gives about 2.83.
float time_to_arrival_calc(float goal, float vel, float vel_limit, float acc_limit)
{
	const float a = acc_limit;
	const float V = vel_limit;

	const float t1 = (V - vel) / a;
	const float apex_t = -vel / a;
	const float apex = vel * apex_t / 2.0f;
	const float half_dist = (goal - apex) / 2.0f;
	const float t2 = apex_t + sqrtf(2.0f * half_dist / a);

	float time;
	float peak;
	if (t2 >= t1) {
		const float dist = vel * t1 + a * t1 * t1 / 2.0f;
		peak = V;
		time = t1 + (goal - 0.5f * V * V / a - dist) / V;
	} else {
		time = t2;
		peak = vel + a * t2;
	}
	return time + peak / a;
}

float time_to_arrival(float goal, float vel, float vel_limit, float acc_limit)
{
	// The solver needs a speed within the limit; the time to shed any excess is not counted.
	if (std::fabs(vel) > vel_limit) {
		vel = (vel > 0.0f) ? vel_limit : -vel_limit;
	}
	const float s = (goal >= 0.0f) ? sqrtf(2.0f * acc_limit * goal) : -sqrtf(-2.0f * acc_limit * goal);
	if (s > vel) {
		return time_to_arrival_calc(goal, vel, vel_limit, acc_limit);
	}
	return time_to_arrival_calc(-goal, -vel, vel_limit, acc_limit);
}

vec3d vm_angular_move(const vec3d* goal, float delta_t, vec3d* vel, const vec3d* vel_limit, const vec3d* acc_limit,
	bool no_bank, bool force_no_overshoot, bool no_directional_bias)
{
	vec3d slowdown = vmd_scale_identity_vector;

	// Quicker axes get their limits scaled down so that all finish at about the same time and the
	// turn looks straight: times 1, 2 and 4 give factors 0.25, 0.5 and 1.
	if (no_directional_bias) {
		for (int i = 0; i < 3; ++i) {
			slowdown.a1d[i] = time_to_arrival(goal->a1d[i], vel->a1d[i], vel_limit->a1d[i], acc_limit->a1d[i]);
		}
		const float slowest = fmaxf(fmaxf(slowdown.xyz.x, slowdown.xyz.y), slowdown.xyz.z);
		if (slowest != 0.0f) {
			vm_vec_scale(&slowdown, 1.0f / slowest);
		}
	}

	vec3d ret = vmd_zero_vector;
	// With no_bank the z velocity is left untouched and the z turn stays zero for the caller to
	// fill in.
	const int axes = no_bank ? 2 : 3;
	for (int i = 0; i < axes; ++i) {
		ret.a1d[i] = vm_angular_move_1dimension(goal->a1d[i], delta_t, &vel->a1d[i], vel_limit->a1d[i],
			acc_limit->a1d[i], slowdown.a1d[i], force_no_overshoot);
	}
	return ret;
}

namespace {

constexpr float STOP_ANGLE = 1e-7f;

} // namespace

void vm_angular_move_matrix(const matrix* goal_orient, const matrix* curr_orient, const vec3d* w_in,
	float delta_t, matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit,
	bool no_directional_bias, bool force_no_overshoot)
{
	matrix curr_t;
	vm_copy_transpose(&curr_t, curr_orient);
	matrix rot_matrix;
	vm_matrix_x_matrix(&rot_matrix, &curr_t, goal_orient);
	vm_orthogonalize_matrix(&rot_matrix);

	float theta;
	vec3d rot_axis;
	vm_matrix_to_rot_axis_and_angle(&rot_matrix, &theta, &rot_axis);
	vec3d theta_goal;
	vm_vec_copy_scale(&theta_goal, &rot_axis, theta);

	if (static_cast<double>(theta) < 1e-7 && static_cast<double>(vm_vec_mag_squared(w_in)) < 1e-14) {
		*next_orient = *goal_orient;
		*w_out = vmd_zero_vector;
		return;
	}

	*w_out = *w_in;
	vec3d rot = vm_angular_move(&theta_goal, delta_t, w_out, vel_limit, acc_limit, false, force_no_overshoot,
		no_directional_bias);

	// The whole turn fits in this step, so the goal is copied exactly instead of being rebuilt
	// with rounding error.
	if (vm_vec_same(&rot, &theta_goal)) {
		*next_orient = *goal_orient;
		vm_vec_rotate(w_out, w_out, &rot_matrix);
		return;
	}

	theta = vm_vec_mag(&rot);
	// Too small a turn to divide by its length for an axis; the updated velocity in w_out is still
	// kept.
	if (theta < STOP_ANGLE) {
		*next_orient = *curr_orient;
		return;
	}
	vm_vec_scale(&rot, 1.0f / theta);

	matrix Mtemp1;
	vm_quaternion_rotate(&Mtemp1, theta, &rot);
	Assert(is_valid_matrix(&Mtemp1));
	vm_matrix_x_matrix(next_orient, curr_orient, &Mtemp1);
	// Removes rounding error that would otherwise build up when the result is fed back each step.
	vm_orthogonalize_matrix(next_orient);
	vm_vec_rotate(w_out, w_out, &Mtemp1);
}

void vm_angular_move_forward_vec(const vec3d* goal_f, const matrix* orient, const vec3d* w_in, float delta_t,
	float bank_vel, matrix* next_orient, vec3d* w_out, const vec3d* vel_limit, const vec3d* acc_limit,
	bool no_directional_bias)
{
	vec3d rot_axis;
	vm_vec_cross(&rot_axis, &orient->vec.fvec, goal_f);
	const float cos_theta = vm_vec_dot(&orient->vec.fvec, goal_f);
	const float sin_theta = fminf(vm_vec_mag(&rot_axis), 1.0f);

	vec3d theta_goal = vmd_zero_vector;

	// Here the forward vectors are parallel and the cross product gives no axis. If they are
	// opposed, any axis across the forward vector will do, so x is used unless a turn is under
	// way.
	if (static_cast<double>(sin_theta) <= 1e-7) {
		if (cos_theta < 0.0f) {
			const float m2 = w_in->xyz.x * w_in->xyz.x + w_in->xyz.y * w_in->xyz.y;
			if (static_cast<double>(m2) <= 1e-14) {
				theta_goal.xyz.x = PI;
			} else {
				// Facing away while already turning: continue the current turn by half a circle.
				const float scale = PI / sqrtf(m2);
				theta_goal = vm_vec_new(w_in->xyz.x * scale, w_in->xyz.y * scale, 0.0f);
			}
		} else if (static_cast<double>(vm_vec_mag_squared(w_in)) < 1e-14 && bank_vel == 0.0f) {
			*next_orient = *orient;
			*w_out = vmd_zero_vector;
			return;
		}
	} else {
		vec3d body_axis;
		vm_vec_rotate(&body_axis, &rot_axis, orient);
		// asin only reaches a quarter turn, so the sign of the cosine picks the branch: 120
		// degrees has sine 0.866, asin gives 60, and PI minus that restores 120.
		const float theta = (cos_theta > 0.0f) ? asinf_safe(sin_theta) : PI - asinf_safe(sin_theta);
		// body_axis has length sin_theta, so this factor makes its length theta.
		vm_vec_copy_scale(&theta_goal, &body_axis, theta / sin_theta);
	}

	*w_out = *w_in;
	vec3d rot = vm_angular_move(&theta_goal, delta_t, w_out, vel_limit, acc_limit, true, false,
		no_directional_bias);

	const float bank_limit = vel_limit->xyz.z;
	if (bank_vel > bank_limit) {
		bank_vel = bank_limit;
	} else if (bank_vel < -bank_limit) {
		bank_vel = -bank_limit;
	}
	const float d = bank_vel - w_out->xyz.z;
	// The acceleration that would reach bank_vel exactly at the end of the step, capped by the
	// limit; delta_t must not be zero. A change of 1 in 0.5 asks for 2, and a limit of 1 leaves
	// the bank speed at half its target.
	float acc = fminf(std::fabs(d) / delta_t, acc_limit->xyz.z);
	if (d < 0.0f) {
		acc = -acc;
	}
	rot.xyz.z = w_out->xyz.z * delta_t + acc * delta_t * delta_t * 0.5f;
	w_out->xyz.z += acc * delta_t;

	const float theta = vm_vec_mag(&rot);
	if (theta < STOP_ANGLE) {
		*next_orient = *orient;
		return;
	}
	vm_vec_scale(&rot, 1.0f / theta);

	matrix step;
	vm_quaternion_rotate(&step, theta, &rot);
	vm_matrix_x_matrix(next_orient, orient, &step);
	Assert(is_valid_matrix(next_orient));
	// The velocity is in body axes, and the body has just turned by step.
	vm_vec_rotate(w_out, w_out, &step);
}

void get_camera_limits(const matrix* start_camera, const matrix* end_camera, float time, vec3d* acc_max,
	vec3d* w_max)
{
	matrix start_t;
	vm_copy_transpose(&start_t, start_camera);
	matrix rot_matrix;
	vm_matrix_x_matrix(&rot_matrix, &start_t, end_camera);
	vm_orthogonalize_matrix(&rot_matrix);

	float theta;
	vec3d rot_axis;
	vm_matrix_to_rot_axis_and_angle(&rot_matrix, &theta, &rot_axis);
	vec3d angle;
	vm_vec_copy_scale(&angle, &rot_axis, theta);

	// Too short a time to divide by, so both limits become zero.
	if (time <= 1e-5f) {
		*acc_max = vmd_zero_vector;
		*w_max = vmd_zero_vector;
		return;
	}
	for (int i = 0; i < 3; ++i) {
		// Speeding up for half the time and braking for the other half covers acc * time^2 / 4,
		// with the peak speed at the midpoint. An angle of 1 in time 2 needs acceleration 1 and
		// speed 1.
		acc_max->a1d[i] = 4.0f * std::fabs(angle.a1d[i]) / (time * time);
		w_max->a1d[i] = acc_max->a1d[i] * time / 2.0f;
	}
}
