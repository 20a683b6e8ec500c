/*
 * Converts between rotation matrices and axis-angle form, and builds blending, prediction and
 * turning helpers on that. Relative turns follow one pattern: the transpose of the starting
 * orientation times the target gives the turn in the starting frame, and multiplying the start by
 * a turn applies it. Axis and angle from vm_matrix_to_rot_axis_and_angle can go straight back into
 * vm_quaternion_rotate, as both use the same sense of rotation. The scalar angle helpers work in
 * radians and expect current angles between 0 and PI2.
 */
#include "math/vecmat.h"

#include <cmath>

void vm_quaternion_to_matrix(matrix* M, float a, float b, float c, float s)
{
	M->vec.rvec = vm_vec_new(1.0f - 2.0f * b * b - 2.0f * c * c, 2.0f * a * b + 2.0f * s * c,
		2.0f * a * c - 2.0f * s * b);
	M->vec.uvec = vm_vec_new(2.0f * a * b - 2.0f * s * c, 1.0f - 2.0f * a * a - 2.0f * c * c,
		2.0f * b * c + 2.0f * s * a);
	M->vec.fvec = vm_vec_new(2.0f * a * c + 2.0f * s * b, 2.0f * b * c - 2.0f * s * a,
		1.0f - 2.0f * a * a - 2.0f * b * b);
}

// u must be a unit vector: the half-angle sine and cosine then form a unit quaternion, without
// which the matrix would also scale.
void vm_quaternion_rotate(matrix* M, float theta, const vec3d* u)
{
	const float k = sinf(theta * 0.5f);
	vm_quaternion_to_matrix(M, u->xyz.x * k, u->xyz.y * k, u->xyz.z * k, cosf(theta * 0.5f));
}

void vm_matrix_to_rot_axis_and_angle(const matrix* m, float* theta, vec3d* rot_axis)
{
	// The diagonal of a rotation sums to 1 + 2 cos(theta), so a quarter turn sums to 1 and gives 0
	// here.
	const float cos_theta = 0.5f * (m->vec.rvec.xyz.x + m->vec.uvec.xyz.y + m->vec.fvec.xyz.z - 1.0f);

	if (cos_theta > 0.9999999f) {
		*theta = 0.0f;
		*rot_axis = vmd_x_vector;
	} else if (cos_theta > -0.9999999f) {
		*theta = acosf_safe(cos_theta);
		Assert(!fl_is_nan(*theta));
		*rot_axis = vm_vec_new(m->vec.uvec.xyz.z - m->vec.fvec.xyz.y, m->vec.fvec.xyz.x - m->vec.rvec.xyz.z,
			m->vec.rvec.xyz.y - m->vec.uvec.xyz.x);
		if (fl_near_zero(rot_axis->xyz.x, FLT_EPSILON) && fl_near_zero(rot_axis->xyz.y, FLT_EPSILON) &&
			fl_near_zero(rot_axis->xyz.z, FLT_EPSILON)) {
			*rot_axis = vmd_x_vector;
		} else {
			vm_vec_normalize(rot_axis);
		}
	} else {
		// A half turn: the axis comes from the largest diagonal element.
		*theta = PI;
		int index = (m->vec.uvec.xyz.y > m->vec.rvec.xyz.x) ? 1 : 0;
		if (m->vec.fvec.xyz.z > m->a2d[index][index]) {
			index = 2;
		}
		// In a half turn each diagonal element is 2n*n - 1 for axis component n, so d is sqrt(2)
		// times that component, and dividing the row by d scales the others alike. Taking the
		// largest element keeps d away from zero. A half turn about y has diagonal (-1, 1, -1),
		// giving (0, 1.414, 0) before normalising.
		const float d = sqrtf(1.0f + m->a2d[index][index]);
		switch (index) {
		case 0:
			*rot_axis = vm_vec_new(d, m->vec.rvec.xyz.y / d, m->vec.rvec.xyz.z / d);
			break;
		case 1:
			*rot_axis = vm_vec_new(m->vec.uvec.xyz.x / d, d, m->vec.uvec.xyz.z / d);
			break;
		default:
			*rot_axis = vm_vec_new(m->vec.fvec.xyz.x / d, m->vec.fvec.xyz.y / d, d);
			break;
		}
		vm_vec_normalize(rot_axis);
	}
}

// Turns at an even rate along the shortest arc, since theta lies between 0 and PI. With t at 0.25,
// a 80 degree difference yields a 20 degree turn from curr_orient.
void vm_interpolate_matrices(matrix* out_orient, const matrix* curr_orient, const matrix* goal_orient, float t)
{
	if (fl_near_zero(t, FLT_EPSILON)) {
		*out_orient = *curr_orient;
		return;
	}

	matrix curr_t;
	vm_copy_transpose(&curr_t, curr_orient);
	matrix delta;
	vm_matrix_x_matrix(&delta, &curr_t, goal_orient);
	vm_orthogonalize_matrix(&delta);

	float theta;
	vec3d axis;
	vm_matrix_to_rot_axis_and_angle(&delta, &theta, &axis);
	if (fl_near_zero(theta, FLT_EPSILON)) {
		*out_orient = *goal_orient;
		return;
	}

	matrix rot;
	vm_quaternion_rotate(&rot, t * theta, &axis);
	vm_matrix_x_matrix(out_orient, curr_orient, &rot);
}

float vm_closest_angle_to_matrix(const matrix* mat, const vec3d* rot_axis, float* angle)
{
	const float* m = mat->a1d;
	const float ax = rot_axis->xyz.x;
	const float ay = rot_axis->xyz.y;
	const float az = rot_axis->xyz.z;

	// For a turn s about rot_axis, w + Y sin^2(s/2) + Z sin(s) is the trace of the rotation still
	// left between that turn and mat. The largest trace means the smallest leftover angle, which
	// is returned. For a quarter turn about z with rot_axis z, w is 1, Y is 0 and Z is 2, giving
	// PI_2 and a leftover of acos(1) = 0.
	const float w = m[0] + m[4] + m[8];
	const float Y = -2.0f * (m[0] * (ay * ay + az * az) + m[4] * (ax * ax + az * az) + m[8] * (ax * ax + ay * ay) -
							 ax * ay * (m[1] + m[3]) - ax * az * (m[2] + m[6]) - ay * az * (m[5] + m[7]));
	const float Z = ax * (m[5] - m[7]) + ay * (m[6] - m[2]) + az * (m[1] - m[3]);

	const bool y_small = std::fabs(Y) < 0.001f;
	const bool z_small = std::fabs(Z) < 0.001f;

	if (y_small && z_small) {
		*angle = 0.0f;
		return PI_2;
	}
	if (y_small) {
		*angle = std::copysign(PI_2, Z);
		return acosf_safe((w + std::fabs(Z) - 1.0f) * 0.5f);
	}

	float candidates[4];
	if (z_small) {
		candidates[0] = PI;
		candidates[1] = PI2;
		candidates[2] = 9.424778f;
		candidates[3] = 12.566371f;
	} else {
		// These candidates are where the derivative is zero, tan(s) = -2Z/Y, solved through the
		// half angle. They include minima as well as maxima, so the loop below has to evaluate
		// them.
		const float Y2 = Y * Y;
		const float sr = sqrtf(Y2 * Y2 + 4.0f * Y2 * Z * Z);
		const float q = sr / (Y2 + 4.0f * Z * Z);
		const float sn = sqrtf(1.0f - q);
		const float sp = sqrtf(1.0f + q);
		const float r = 1.0f / (Y * Z);
		candidates[0] = 2.0f * atan2_safe(-sn * (Y2 + sr) * r, -2.0f * sn);
		candidates[1] = 2.0f * atan2_safe(sn * (Y2 + sr) * r, 2.0f * sn);
		candidates[2] = 2.0f * atan2_safe(-sp * (Y2 - sr) * r, -2.0f * sp);
		candidates[3] = 2.0f * atan2_safe(sp * (Y2 - sr) * r, 2.0f * sp);
	}

	// A rotation's trace is at least -1, so any real candidate beats this start value; NaN
	// candidates fail the comparison and trip the assertion.
	float value = -2.0f;
	float answer = 0.0f;
	for (const float s : candidates) {
		const float half_sin = sinf(s * 0.5f);
		const float f = w + Y * half_sin * half_sin + Z * sinf(s);
		if (f > value) {
			value = f;
			answer = s;
		}
	}
	Assertion(value > -1.5f, "Did not find solution for closest angle & axis to matrix.");

	while (answer < 0.0f) {
		answer += PI2;
	}
	while (answer > PI2) {
		answer -= PI2;
	}
	*angle = answer;
	return acosf_safe((value - 1.0f) * 0.5f);
}

// Works in a frame whose forward axis is the line, where the turn is a single bank angle, then
// maps the offset back and restores line_point.
void vm_rot_point_around_line(vec3d* out, const vec3d* in, float angle, const vec3d* line_point,
	const vec3d* line_dir)
{
	Assertion(line_dir != nullptr && vm_vec_is_normalized(line_dir), "line_dir vector must be normalized!");

	matrix m;
	vm_vector_2_matrix_norm(&m, line_dir, nullptr, nullptr);
	const angles a = {0.0f, angle, 0.0f};
	matrix r;
	vm_angles_2_matrix(&r, &a);

	vec3d tmp;
	vm_vec_sub(&tmp, in, line_point);
	vm_vec_rotate(&tmp, &tmp, &m);
	vm_vec_rotate(&tmp, &tmp, &r);
	vm_vec_unrotate(&tmp, &tmp, &m);
	vm_vec_add(out, &tmp, line_point);
}

void vm_vec_interp_constant(vec3d* out, const vec3d* v0, const vec3d* v1, float t)
{
	vec3d axis;
	vm_vec_cross(&axis, v0, v1);
	vm_vec_normalize(&axis);
	const float total = acosf_safe(vm_vec_dot(v0, v1));
	// The minus sign makes the turn run from v0 towards v1, as positive angles here go the other
	// way about v0 x v1. Both inputs must be unit vectors for the dot product to be a cosine.
	vm_rot_point_around_line(out, v0, -t * total, &vmd_zero_vector, &axis);
}

namespace {

float wrap_desired_angle(float desired_angle)
{
	if (desired_angle < 0.0f) {
		desired_angle += PI2;
	} else if (desired_angle > PI2) {
		desired_angle -= PI2;
	}
	return desired_angle;
}

float wrap_delta(float delta)
{
	// Takes the short way round: from 0.2 to 6.0 the delta of 5.8 becomes about -0.48.
	if (std::fabs(delta) > PI) {
		if (delta > 0.0f) {
			delta -= PI2;
		} else {
			delta += PI2;
		}
	}
	return delta;
}

} // namespace

// Moves *h by at most step_size and snaps to the target once within reach. The result is the delta
// found before the step, not the amount applied.
float vm_interp_angle(float* h, float desired_angle, float step_size, bool force_front)
{
	desired_angle = wrap_desired_angle(desired_angle);
	float delta = desired_angle - *h;

	// Angles in the same half of the circle need no special case, because the direct turn stays
	// within that half.
	if (force_front && ((desired_angle > PI) != (*h > PI))) {
		// The turn must pass through 0, never through the back.
		delta = (*h > PI) ? std::fabs(delta) : -std::fabs(delta);
	} else {
		delta = wrap_delta(delta);
	}

	if (delta > step_size) {
		*h += step_size;
	} else if (delta < -step_size) {
		*h -= step_size;
	} else {
		*h = desired_angle;
	}

	if (*h > PI2) {
		*h -= PI2;
	} else if (*h < 0.0f) {
		*h += PI2;
	}
	return delta;
}

float vm_delta_from_interp_angle(float current_angle, float desired_angle)
{
	desired_angle = wrap_desired_angle(desired_angle);
	return wrap_delta(desired_angle - current_angle);
}

void vm_match_bank(vec3d* out_rvec, const vec3d* goal_fvec, const matrix* match_orient)
{
	matrix source;
	source.vec.fvec = match_orient->vec.fvec;
	// This up vector is perpendicular to both forward vectors, so source and dest can share it.
	// They differ only by the turn that carries one forward onto the other, and the right vector
	// keeps its coordinates across that turn.
	vm_vec_cross(&source.vec.uvec, &match_orient->vec.fvec, goal_fvec);
	source.vec.rvec = vmd_zero_vector;
	vm_orthogonalize_matrix(&source);

	matrix dest;
	dest.vec.fvec = *goal_fvec;
	dest.vec.uvec = source.vec.uvec;
	vm_vec_cross(&dest.vec.rvec, &dest.vec.uvec, &dest.vec.fvec);

	vec3d local;
	vm_vec_rotate(&local, &match_orient->vec.rvec, &source);
	vm_vec_unrotate(out_rvec, &local, &dest);
}

// Repeats the last turn once more, which assumes equal time steps: 10 degrees from last to current
// adds another 10.
void vm_estimate_next_orientation(const matrix* last_orient, const matrix* current_orient, matrix* next_orient)
{
	matrix last_t;
	vm_copy_transpose(&last_t, last_orient);
	matrix rot;
	vm_matrix_x_matrix(&rot, &last_t, current_orient);
	vm_matrix_x_matrix(next_orient, current_orient, &rot);
}
