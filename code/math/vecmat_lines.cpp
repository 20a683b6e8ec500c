/*
 * Answers queries about lines and point sets, and turns plain numbers into well-spread points. The
 * point-to-line queries project onto the infinite line and report where the foot falls relative to
 * the two given end points, without clamping it to the segment. The bounding sphere starts from a
 * guess and grows in a second pass over the points. Nothing is kept between calls.
 */
#include "math/vecmat.h"

#include <cmath>

float find_nearest_point_on_line(vec3d* nearest_point, const vec3d* p0, const vec3d* p1, const vec3d* int_pnt)
{
	vec3d norm, xlated;
	vm_vec_sub(&norm, p1, p0);
	vm_vec_sub(&xlated, int_pnt, p0);

	// vm_vec_normalize reports length 1 for a null vector, so the length test further down would
	// miss coincident end points; this check has to come first.
	if (fl_near_zero(norm.xyz.x, FLT_EPSILON) && fl_near_zero(norm.xyz.y, FLT_EPSILON) &&
		fl_near_zero(norm.xyz.z, FLT_EPSILON)) {
		*nearest_point = *int_pnt;
		return 9999.9f;
	}
	const float mag = vm_vec_normalize(&norm);
	if (mag < 0.01f) {
		*nearest_point = *int_pnt;
		return 9999.9f;
	}

	// norm·normᵀ keeps only the part along the line: with norm (1, 0, 0), an offset of (3, 4, 0)
	// becomes (3, 0, 0).
	matrix outer;
	for (int i = 0; i < 3; ++i) {
		for (int j = 0; j < 3; ++j) {
			outer.a2d[i][j] = norm.a1d[i] * norm.a1d[j];
		}
	}
	vec3d projected;
	vm_vec_rotate(&projected, &xlated, &outer);
	vm_vec_add(nearest_point, &projected, p0);
	// Dividing by the line's length gives a fraction: 0 at p0, 1 at p1.
	return vm_vec_dot(&norm, &projected) / mag;
}

int find_intersection(float* s, const vec3d* p0, const vec3d* p1, const vec3d* dir0, const vec3d* dir1)
{
	vec3d crossA, crossB, delta;
	vm_vec_cross(&crossA, dir0, dir1);
	vm_vec_sub(&delta, p1, p0);
	vm_vec_cross(&crossB, &delta, dir1);

	if (vm_vec_equal(crossA, vmd_zero_vector)) {
		return -1;
	}
	// Where the lines meet, delta × dir1 is a multiple of dir0 × dir1; skew lines break that.
	if (!vm_test_parallel(&crossA, &crossB)) {
		return -2;
	}
	*s = vm_vec_mag(&crossB) / vm_vec_mag(&crossA);
	return 0;
}

void find_point_on_line_nearest_skew_line(vec3d* dest, const vec3d* p1, const vec3d* d1, const vec3d* p2,
	const vec3d* d2)
{
	vec3d n, m, delta;
	vm_vec_cross(&n, d1, d2);
	vm_vec_cross(&m, d2, &n);
	vm_vec_sub(&delta, p2, p1);
	vm_vec_scale_add(dest, p1, d1, vm_vec_dot(&delta, &m) / vm_vec_dot(d1, &m));
}

int vm_vec_dist_to_line(const vec3d* p, const vec3d* l0, const vec3d* l1, vec3d* nearest, float* dist)
{
	if (vm_vec_same(l0, l1)) {
		*nearest = vmd_zero_vector;
		return -1;
	}

	vec3d a, b, c;
	vm_vec_sub(&a, p, l0);
	vm_vec_sub(&b, l1, l0);
	const float b_mag = vm_vec_copy_normalize(&c, &b);
	// For l0 (0, 0, 0), l1 (4, 0, 0) and p (6, 3, 0), comp is 24 / 4 = 6: beyond l1, nearest (6,
	// 0, 0), distance 3.
	const float comp = vm_vec_dot(&a, &b) / b_mag;

	vm_vec_scale_add(nearest, l0, &c, comp);
	if (dist != nullptr) {
		*dist = vm_vec_dist(nearest, p);
	}
	if (comp < 0.0f) {
		return -1;
	}
	if (comp > b_mag) {
		return 1;
	}
	return 0;
}

void vm_vec_dist_squared_to_line(const vec3d* p, const vec3d* l0, const vec3d* l1, vec3d* nearest,
	float* dist_squared)
{
	if (vm_vec_same(l0, l1)) {
		*nearest = vmd_zero_vector;
		return;
	}

	vec3d a, b, c;
	vm_vec_sub(&a, p, l0);
	vm_vec_sub(&b, l1, l0);
	const float b_mag = vm_vec_copy_normalize(&c, &b);
	const float comp = vm_vec_dot(&a, &b) / b_mag;

	vm_vec_scale_add(nearest, l0, &c, comp);
	*dist_squared = vm_vec_dist_squared(nearest, p);
}

void vm_find_bounding_sphere(const vec3d* pnts, int num_pnts, vec3d* center, float* radius)
{
	vec3d xmin = vmd_zero_vector, xmax = vmd_zero_vector;
	vec3d ymin = vmd_zero_vector, ymax = vmd_zero_vector;
	vec3d zmin = vmd_zero_vector, zmax = vmd_zero_vector;
	// Sentinels lose to the first point, which can become both minimum and maximum since the tests
	// are independent.
	xmin.xyz.x = ymin.xyz.y = zmin.xyz.z = 1e8f;
	xmax.xyz.x = ymax.xyz.y = zmax.xyz.z = -1e8f;

	for (int i = 0; i < num_pnts; ++i) {
		const vec3d& p = pnts[i];
		if (p.xyz.x < xmin.xyz.x) {
			xmin = p;
		}
		if (p.xyz.x > xmax.xyz.x) {
			xmax = p;
		}
		if (p.xyz.y < ymin.xyz.y) {
			ymin = p;
		}
		if (p.xyz.y > ymax.xyz.y) {
			ymax = p;
		}
		if (p.xyz.z < zmin.xyz.z) {
			zmin = p;
		}
		if (p.xyz.z > zmax.xyz.z) {
			zmax = p;
		}
	}

	const float xspan = vm_vec_dist_squared(&xmax, &xmin);
	const float yspan = vm_vec_dist_squared(&ymax, &ymin);
	const float zspan = vm_vec_dist_squared(&zmax, &zmin);

	const vec3d* dia1 = &xmin;
	const vec3d* dia2 = &xmax;
	float maxspan = xspan;
	if (yspan > maxspan) {
		maxspan = yspan;
		dia1 = &ymin;
		dia2 = &ymax;
	}
	if (zspan > maxspan) {
		dia1 = &zmin;
		dia2 = &zmax;
	}

	vm_vec_avg(center, dia1, dia2);
	float rad_sq = vm_vec_dist_squared(dia2, center);
	float rad = sqrtf(rad_sq);
	Assert(!fl_is_nan(rad));

	for (int i = 0; i < num_pnts; ++i) {
		const vec3d& p = pnts[i];
		const float old_to_p_sq = vm_vec_dist_squared(&p, center);
		// The new sphere just holds the old one and p: radius 1 at the origin with p at x = 3
		// gives radius 2 and centre x = 1.
		if (old_to_p_sq > rad_sq) {
			const float old_to_p = sqrtf(old_to_p_sq);
			rad = (rad + old_to_p) / 2.0f;
			rad_sq = rad * rad;
			const float old_to_new = old_to_p - rad;
			for (int k = 0; k < 3; ++k) {
				center->a1d[k] = (rad * center->a1d[k] + old_to_new * p.a1d[k]) / old_to_p;
			}
			nprintf(("Math", "New sphere: cen,rad = %f %f %f  %f\n", center->xyz.x, center->xyz.y, center->xyz.z,
				rad));
		}
	}
	*radius = rad;
}

void vm_vec_unit_sphere_point(vec3d* out, float z_scale, float phi_scale)
{
	// Equal steps in z cover equal areas of a unit sphere, so uniform inputs in 0 to 1 do not
	// crowd the poles.
	const float z = z_scale + z_scale - 1.0f;
	const float phi = PI2 * phi_scale;
	const float rho = sqrtf(1.0f - z * z);
	*out = vm_vec_new(rho * cosf(phi), rho * sinf(phi), z);
}

vec3d vm_well_distributed_rand_vec(int seed, const vec3d* offset)
{
	// Inverse powers of the plastic number: an additive low-discrepancy sequence in three dimensions.
	constexpr float k[3] = {0.8191725f, 0.67104357f, 0.54970044f};
	const float s = static_cast<float>(seed);
	vec3d out;
	for (int i = 0; i < 3; ++i) {
		const float inner = (offset == nullptr) ? k[i] * s : k[i] * s - fmodf(offset->a1d[i], 1.0f);
		out.a1d[i] = 2.0f * fmodf(inner, 1.0f) - 1.0f;
	}
	return out;
}
