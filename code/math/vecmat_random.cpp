/*
 * Picks random directions and points for cones, circles and spheres. Cone directions are drawn
 * around the z axis and then turned into place with the frame from math_detail::cone_frame; circle
 * points are an offset swung about the centre. The plain vector and the circle draw from frand(),
 * while sphere points use a range of their own, so adding or reordering draws changes later
 * results from the same source.
 */
#include "math/vecmat.h"

#include <cmath>

#include "utils/RandomRange.h"
#include "math/cone_frame.h"

namespace {

constexpr float DEG_TO_RAD = 0.017453292f;

// Own engine, so sphere points never disturb the shared generator's replayable sequence. Built on
// first use rather than during static initialisation: by then "-seed" has seeded the seeder, so
// a seeded run draws the same sphere points every time.
const util::UniformFloatRange& float_range()
{
	static const util::UniformFloatRange range(0.0f, 1.0f);
	return range;
}

// Area on a unit sphere is proportional to its z span, so even draws of z and phi cover the cap
// evenly; an even draw of the angle would crowd the axis.
void cone_from_z_range(vec3d* out, float z_min, float z_max, const matrix* rot)
{
	util::UniformFloatRange z_range(z_min, z_max);
	util::UniformFloatRange phi_range(0.0f, PI2);
	const float z = z_range.next();
	const float phi = phi_range.next();
	const float rho = sqrtf(1.0f - z * z);
	const vec3d local = vm_vec_new(rho * cosf(phi), rho * sinf(phi), z);
	vm_vec_unrotate(out, &local, rot);
}

} // namespace

void vm_vec_rand_vec(vec3d* rvec)
{
	rvec->xyz.x = (frand() - 0.5f) * 2.0f;
	rvec->xyz.y = (frand() - 0.5f) * 2.0f;
	rvec->xyz.z = (frand() - 0.5f) * 2.0f;
	// A zero vector has no direction to normalise.
	if (fl_near_zero(rvec->xyz.x, FLT_EPSILON) && fl_near_zero(rvec->xyz.y, FLT_EPSILON) &&
		fl_near_zero(rvec->xyz.z, FLT_EPSILON)) {
		rvec->xyz.x = 1.0f;
	}
	vm_vec_normalize(rvec);
}

void vm_vec_random_cone(vec3d* out, const vec3d* in, float max_angle, const matrix* orient)
{
	matrix storage;
	const matrix* rot = math_detail::cone_frame(&storage, in, orient);
	cone_from_z_range(out, cosf(max_angle * DEG_TO_RAD), 1.0f, rot);
}

void vm_vec_random_cone(vec3d* out, const vec3d* in, float min_angle, float max_angle, const matrix* orient)
{
	// Cosine falls as the angle grows, so max_angle supplies z_min; the swap keeps z_min <= z_max
	// for angles from 0 to 180.
	if (min_angle > max_angle) {
		const float t = min_angle;
		min_angle = max_angle;
		max_angle = t;
	}
	matrix storage;
	const matrix* rot = math_detail::cone_frame(&storage, in, orient);
	cone_from_z_range(out, cosf(max_angle * DEG_TO_RAD), cosf(min_angle * DEG_TO_RAD), rot);
}

void vm_vec_random_in_circle(vec3d* out, const vec3d* in, const matrix* orient, float radius, bool on_edge,
	bool bias_towards_center)
{
	float scalar = frand();
	if (!bias_towards_center) {
		// Area grows with the radius squared: a draw of 0.25 becomes 0.5, so a quarter of the
		// points fall within half the radius.
		scalar = sqrtf(scalar);
	}
	const float r = on_edge ? radius : scalar * radius;
	vec3d temp;
	vm_vec_scale_add(&temp, in, &orient->vec.rvec, r);
	vm_rot_point_around_line(out, &temp, frand_range(0.0f, 360.0f) * DEG_TO_RAD, in, &orient->vec.fvec);
}

void vm_vec_random_in_sphere(vec3d* out, const vec3d* in, float radius, bool on_surface, bool bias_towards_center)
{
	const float z_scale = float_range().next();
	const float phi_scale = float_range().next();
	vec3d unit;
	vm_vec_unit_sphere_point(&unit, z_scale, phi_scale);

	float scalar = on_surface ? 1.0f : float_range().next();
	if (!bias_towards_center) {
		// Volume grows with the cube, so 0.125 becomes about 0.5; the 1.0 used for the surface is
		// unchanged.
		scalar = powf(scalar, 0.333f);
	}
	vm_vec_scale_add(out, in, &unit, scalar * radius);
}
