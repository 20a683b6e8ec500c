/*
 * Provides the basic vector arithmetic that the rest of the math code builds on: component-wise
 * operations, lengths, normalizing, comparisons, angles and plane projections. Results go through
 * a destination pointer, and the in-place variants simply pass the destination as a source too,
 * which works because each component is written only after its own inputs are read. The cross
 * product mixes components and is the exception. Length and normalizing functions share a rule for
 * degenerate input: a vector of almost no length becomes a fixed fallback instead of causing a
 * division by zero.
 */
#include "math/vecmat.h"

#include <algorithm>
#include <cmath>

const vec3d vmd_zero_vector = {{{0.0f, 0.0f, 0.0f}}};
const vec3d vmd_scale_identity_vector = {{{1.0f, 1.0f, 1.0f}}};
const vec3d vmd_x_vector = {{{1.0f, 0.0f, 0.0f}}};
const vec3d vmd_y_vector = {{{0.0f, 1.0f, 0.0f}}};
const vec3d vmd_z_vector = {{{0.0f, 0.0f, 1.0f}}};

// Exact comparison with no tolerance, so coordinates that differ only by rounding are unequal.
bool operator==(const uv_pair& left, const uv_pair& right)
{
	return left.u == right.u && left.v == right.v;
}

// Orders by x, then y, then z, a strict ordering that suits sorted containers: (1, 9, 9) comes
// before (2, 0, 0).
bool operator<(const ivec3& left, const ivec3& right)
{
	if (left.x != right.x) {
		return left.x < right.x;
	}
	if (left.y != right.y) {
		return left.y < right.y;
	}
	return left.z < right.z;
}

vec3d vm_vec_new(float x, float y, float z)
{
	vec3d v;
	v.xyz.x = x;
	v.xyz.y = y;
	v.xyz.z = z;
	return v;
}

vec4 vm_vec4_new(float x, float y, float z, float w)
{
	vec4 v;
	v.xyzw.x = x;
	v.xyzw.y = y;
	v.xyzw.z = z;
	v.xyzw.w = w;
	return v;
}

// Drops w without dividing by it.
vec3d vm_vec4_to_vec3(const vec4& v)
{
	return vm_vec_new(v.xyzw.x, v.xyzw.y, v.xyzw.z);
}

vec4 vm_vec3_to_ve4(const vec3d& v, float w)
{
	return vm_vec4_new(v.xyz.x, v.xyz.y, v.xyz.z, w);
}

void vm_vec_add(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = src0->xyz.x + src1->xyz.x;
	dest->xyz.y = src0->xyz.y + src1->xyz.y;
	dest->xyz.z = src0->xyz.z + src1->xyz.z;
}

void vm_vec_add2(vec3d* dest, const vec3d* src)
{
	vm_vec_add(dest, dest, src);
}

void vm_vec_sub(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = src0->xyz.x - src1->xyz.x;
	dest->xyz.y = src0->xyz.y - src1->xyz.y;
	dest->xyz.z = src0->xyz.z - src1->xyz.z;
}

void vm_vec_sub2(vec3d* dest, const vec3d* src)
{
	vm_vec_sub(dest, dest, src);
}

void vm_vec_cmult(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = src0->xyz.x * src1->xyz.x;
	dest->xyz.y = src0->xyz.y * src1->xyz.y;
	dest->xyz.z = src0->xyz.z * src1->xyz.z;
}

void vm_vec_cmult2(vec3d* dest, const vec3d* src)
{
	vm_vec_cmult(dest, dest, src);
}

// Has no guard for zero: every component of src1 must be non-zero, or the result holds infinities
// or NaNs.
void vm_vec_cdiv(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = src0->xyz.x / src1->xyz.x;
	dest->xyz.y = src0->xyz.y / src1->xyz.y;
	dest->xyz.z = src0->xyz.z / src1->xyz.z;
}

void vm_vec_cdiv2(vec3d* dest, const vec3d* src)
{
	vm_vec_cdiv(dest, dest, src);
}

void vm_vec_scale(vec3d* dest, float s)
{
	dest->xyz.x *= s;
	dest->xyz.y *= s;
	dest->xyz.z *= s;
}

// Scales w along with the other three components.
void vm_vec_scale(vec4* dest, float s)
{
	dest->xyzw.x *= s;
	dest->xyzw.y *= s;
	dest->xyzw.z *= s;
	dest->xyzw.w *= s;
}

void vm_vec_copy_scale(vec3d* dest, const vec3d* src, float s)
{
	dest->xyz.x = src->xyz.x * s;
	dest->xyz.y = src->xyz.y * s;
	dest->xyz.z = src->xyz.z * s;
}

// dest may be the same vector as src1 or src2. The in-place variant and reflections of a point
// across a step rely on this form, with k of either sign.
void vm_vec_scale_add(vec3d* dest, const vec3d* src1, const vec3d* src2, float k)
{
	dest->xyz.x = src1->xyz.x + src2->xyz.x * k;
	dest->xyz.y = src1->xyz.y + src2->xyz.y * k;
	dest->xyz.z = src1->xyz.z + src2->xyz.z * k;
}

void vm_vec_scale_add2(vec3d* dest, const vec3d* src, float k)
{
	vm_vec_scale_add(dest, dest, src, k);
}

void vm_vec_scale_sub(vec3d* dest, const vec3d* src1, const vec3d* src2, float k)
{
	dest->xyz.x = src1->xyz.x - src2->xyz.x * k;
	dest->xyz.y = src1->xyz.y - src2->xyz.y * k;
	dest->xyz.z = src1->xyz.z - src2->xyz.z * k;
}

void vm_vec_scale_sub2(vec3d* dest, const vec3d* src, float k)
{
	vm_vec_scale_sub(dest, dest, src, k);
}

// Multiplies by the fraction n / d, so 3 and 4 scale to three quarters. d must not be zero.
void vm_vec_scale2(vec3d* dest, float n, float d)
{
	d = 1.0f / d;
	dest->xyz.x = dest->xyz.x * n * d;
	dest->xyz.y = dest->xyz.y * n * d;
	dest->xyz.z = dest->xyz.z * n * d;
}

// k is not clamped: 0 gives src0, 0.5 the midpoint, and values outside 0 to 1 extrapolate along
// the same line.
void vm_vec_linear_interpolate(vec3d* dest, const vec3d* src0, const vec3d* src1, float k)
{
	dest->xyz.x = src0->xyz.x + (src1->xyz.x - src0->xyz.x) * k;
	dest->xyz.y = src0->xyz.y + (src1->xyz.y - src0->xyz.y) * k;
	dest->xyz.z = src0->xyz.z + (src1->xyz.z - src0->xyz.z) * k;
}

void vm_vec_min(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = std::min(src0->xyz.x, src1->xyz.x);
	dest->xyz.y = std::min(src0->xyz.y, src1->xyz.y);
	dest->xyz.z = std::min(src0->xyz.z, src1->xyz.z);
}

void vm_vec_max(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = std::max(src0->xyz.x, src1->xyz.x);
	dest->xyz.y = std::max(src0->xyz.y, src1->xyz.y);
	dest->xyz.z = std::max(src0->xyz.z, src1->xyz.z);
}

vec3d* vm_vec_avg(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = (src0->xyz.x + src1->xyz.x) * 0.5f;
	dest->xyz.y = (src0->xyz.y + src1->xyz.y) * 0.5f;
	dest->xyz.z = (src0->xyz.z + src1->xyz.z) * 0.5f;
	return dest;
}

vec3d* vm_vec_avg3(vec3d* dest, const vec3d* src0, const vec3d* src1, const vec3d* src2)
{
	dest->xyz.x = (src0->xyz.x + src1->xyz.x + src2->xyz.x) * 0.333333333f;
	dest->xyz.y = (src0->xyz.y + src1->xyz.y + src2->xyz.y) * 0.333333333f;
	dest->xyz.z = (src0->xyz.z + src1->xyz.z + src2->xyz.z) * 0.333333333f;
	return dest;
}

vec3d* vm_vec_avg4(vec3d* dest, const vec3d* src0, const vec3d* src1, const vec3d* src2, const vec3d* src3)
{
	dest->xyz.x = (src0->xyz.x + src1->xyz.x + src2->xyz.x + src3->xyz.x) * 0.25f;
	dest->xyz.y = (src0->xyz.y + src1->xyz.y + src2->xyz.y + src3->xyz.y) * 0.25f;
	dest->xyz.z = (src0->xyz.z + src1->xyz.z + src2->xyz.z + src3->xyz.z) * 0.25f;
	return dest;
}

// An n of zero or less gives the zero vector. The sum is built in a local, so dest may be one of
// the elements of src.
vec3d* vm_vec_avg_n(vec3d* dest, int n, const vec3d src[])
{
	vec3d sum = vmd_zero_vector;
	for (int i = 0; i < n; ++i) {
		vm_vec_add2(&sum, &src[i]);
	}
	if (n > 0) {
		vm_vec_copy_scale(dest, &sum, 1.0f / static_cast<float>(n));
	} else {
		*dest = vmd_zero_vector;
	}
	return dest;
}

float vm_vec_dot(const vec3d* v0, const vec3d* v1)
{
	return v0->xyz.x * v1->xyz.x + v0->xyz.y * v1->xyz.y + v0->xyz.z * v1->xyz.z;
}

float vm_vec_dot3(float x, float y, float z, const vec3d* v)
{
	return x * v->xyz.x + y * v->xyz.y + z * v->xyz.z;
}

// dest must not be src0 or src1: its x is written first and then read again for y and z. The order
// of operands sets the sign; x cross y gives z.
vec3d* vm_vec_cross(vec3d* dest, const vec3d* src0, const vec3d* src1)
{
	dest->xyz.x = src0->xyz.y * src1->xyz.z - src0->xyz.z * src1->xyz.y;
	dest->xyz.y = src0->xyz.z * src1->xyz.x - src0->xyz.x * src1->xyz.z;
	dest->xyz.z = src0->xyz.x * src1->xyz.y - src0->xyz.y * src1->xyz.x;
	return dest;
}

float vm_vec_mag(const vec3d* v)
{
	const float s = v->xyz.x * v->xyz.x + v->xyz.y * v->xyz.y + v->xyz.z * v->xyz.z;
	// Covers the zero vector and components so small that their squares underflow to zero.
	if (s <= 0.0f) {
		return 0.0f;
	}
	return sqrtf(s);
}

// Avoids the square root; compare it with a squared distance.
float vm_vec_mag_squared(const vec3d* v)
{
	return v->xyz.x * v->xyz.x + v->xyz.y * v->xyz.y + v->xyz.z * v->xyz.z;
}

float vm_vec_dist(const vec3d* v0, const vec3d* v1)
{
	vec3d t;
	vm_vec_sub(&t, v0, v1);
	return vm_vec_mag(&t);
}

float vm_vec_dist_squared(const vec3d* v0, const vec3d* v1)
{
	vec3d t;
	vm_vec_sub(&t, v0, v1);
	return vm_vec_mag_squared(&t);
}

// Root of the absolute value, so -9 gives 3 rather than NaN.
float asqrt(float x)
{
	return x < 0.0f ? sqrtf(-x) : sqrtf(x);
}

// Returns the old length: (0, 3, 4) becomes (0, 0.6, 0.8) and returns 5. A vector of almost no
// length is logged and becomes the x axis with a return of 1, so the return value alone cannot
// reveal that case.
float vm_vec_copy_normalize(vec3d* dest, const vec3d* src)
{
	const float m = vm_vec_mag(src);
	if (fl_near_zero(m, FLT_EPSILON)) {
		nprintf(("Network", "Null vec3d in vec3d normalize.\nTrace out of vecmat and find offending code.\n"));
		*dest = vmd_x_vector;
		return 1.0f;
	}
	vm_vec_copy_scale(dest, src, 1.0f / m);
	return m;
}

float vm_vec_normalize(vec3d* v)
{
	return vm_vec_copy_normalize(v, v);
}

// Does the same without logging. With fallbackToZeroVec a degenerate input gives the zero vector
// and returns 0, which the caller can test; otherwise it gives the x axis and 1.
float vm_vec_copy_normalize_safe(vec3d* dest, const vec3d* src, bool fallbackToZeroVec)
{
	const float m = vm_vec_mag(src);
	if (fl_near_zero(m, FLT_EPSILON)) {
		if (fallbackToZeroVec) {
			*dest = vmd_zero_vector;
			return 0.0f;
		}
		*dest = vmd_x_vector;
		return 1.0f;
	}
	vm_vec_copy_scale(dest, src, 1.0f / m);
	return m;
}

float vm_vec_normalize_safe(vec3d* v, bool fallbackToZeroVec)
{
	return vm_vec_copy_normalize_safe(v, v, fallbackToZeroVec);
}

// Points from start to end and returns their distance, except that coincident points give the x
// axis and 1.
float vm_vec_normalized_dir(vec3d* dest, const vec3d* end, const vec3d* start)
{
	vm_vec_sub(dest, end, start);
	return vm_vec_normalize_safe(dest, false);
}

// On false, dst is left untouched, so the caller must supply its own direction. threshold should
// be above zero, since a zero vector would otherwise pass the test and be divided by its length.
bool vm_maybe_normalize(vec3d* dst, const vec3d* src, float threshold)
{
	const float m = vm_vec_mag(src);
	if (m < threshold) {
		return false;
	}
	vm_vec_copy_scale(dst, src, 1.0f / m);
	return true;
}

// Accepts a length error of about one part in a thousand, leaving room for accumulated rounding.
bool vm_vec_is_normalized(const vec3d* v)
{
	const float m = vm_vec_mag(v);
	return m > 0.999f && m < 1.001f;
}

bool vm_vec_equal(const vec2d& self, const vec2d& other)
{
	return fl_equal(self.x, other.x) && fl_equal(self.y, other.y);
}

bool vm_vec_equal(const vec3d& self, const vec3d& other)
{
	return fl_equal(self.xyz.x, other.xyz.x) && fl_equal(self.xyz.y, other.xyz.y) &&
		   fl_equal(self.xyz.z, other.xyz.z);
}

bool vm_vec_equal(const vec4& self, const vec4& other)
{
	return fl_equal(self.xyzw.x, other.xyzw.x) && fl_equal(self.xyzw.y, other.xyzw.y) &&
		   fl_equal(self.xyzw.z, other.xyzw.z) && fl_equal(self.xyzw.w, other.xyzw.w);
}

// Exact comparison, unlike the vm_vec_equal functions, which allow what fl_equal allows.
int vm_vec_same(const vec3d* v1, const vec3d* v2)
{
	return (v1->xyz.x == v2->xyz.x && v1->xyz.y == v2->xyz.y && v1->xyz.z == v2->xyz.z) ? 1 : 0;
}

// Returns 1 when the points differ, the opposite sense to vm_vec_same. Points up to 0.005 apart
// count as equal.
int vm_vec_cmp(const vec3d* a, const vec3d* b)
{
	return vm_vec_dist(a, b) > 0.005f ? 1 : 0;
}

bool is_valid_vec(const vec3d* v)
{
	return std::isfinite(v->xyz.x) && std::isfinite(v->xyz.y) && std::isfinite(v->xyz.z);
}

// Opposite directions count as parallel, and so does a zero vector with anything. For (1, 2, 3)
// and (2, 4, 6) both halves are (12, 6, 4).
int vm_test_parallel(const vec3d* src0, const vec3d* src1)
{
	// The two halves of the cross product agree exactly when it vanishes relative to its terms.
	const vec3d left = vm_vec_new(src0->xyz.y * src1->xyz.z, src0->xyz.z * src1->xyz.x, src0->xyz.x * src1->xyz.y);
	const vec3d right = vm_vec_new(src0->xyz.z * src1->xyz.y, src0->xyz.x * src1->xyz.z, src0->xyz.y * src1->xyz.x);
	return vm_vec_equal(left, right) ? 1 : 0;
}

// The length is twice the triangle's area, and zero for collinear points. The winding sets the
// side: (0,0,0), (1,0,0), (0,1,0) gives +z.
vec3d* vm_vec_perp(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
	Assert(dest != p0);
	Assert(dest != p1);
	Assert(dest != p2);
	vec3d t0, t1;
	vm_vec_sub(&t0, p1, p0);
	vm_vec_sub(&t1, p2, p1);
	return vm_vec_cross(dest, &t0, &t1);
}

// Collinear points have no normal, so vm_vec_normalize turns the result into the x axis.
vec3d* vm_vec_normal(vec3d* dest, const vec3d* p0, const vec3d* p1, const vec3d* p2)
{
	Assert(dest != p0);
	Assert(dest != p1);
	Assert(dest != p2);
	vm_vec_perp(dest, p0, p1, p2);
	vm_vec_normalize(dest);
	return dest;
}

// Needs unit vectors v0 and v1. Without uvec the angle runs from 0 to pi; with it, the angle is
// negative when the turn from v0 to v1 goes against uvec. From x to y about z is +pi/2, from y to
// x is -pi/2.
float vm_vec_delta_ang_norm(const vec3d* v0, const vec3d* v1, const vec3d* uvec)
{
	const float t = acosf_safe(vm_vec_dot(v0, v1));
	if (uvec != nullptr) {
		vec3d t0;
		vm_vec_cross(&t0, v0, v1);
		if (vm_vec_dot(&t0, uvec) < 0.0f) {
			return -t;
		}
	}
	return t;
}

// Normalizes copies, so the inputs may have any length and stay unchanged.
float vm_vec_delta_ang(const vec3d* v0, const vec3d* v1, const vec3d* uvec)
{
	vec3d t0, t1;
	vm_vec_copy_normalize(&t0, v0);
	vm_vec_copy_normalize(&t1, v1);
	if (uvec == nullptr) {
		return vm_vec_delta_ang_norm(&t0, &t1, nullptr);
	}
	vec3d t2;
	vm_vec_copy_normalize(&t2, uvec);
	return vm_vec_delta_ang_norm(&t0, &t1, &t2);
}

// Returns the signed length along unit_vec: (3, 4, 0) against the y axis gives 4 and the component
// (0, 4, 0).
float vm_vec_projection_parallel(vec3d* component, const vec3d* src, const vec3d* unit_vec)
{
	Assertion(vm_vec_is_normalized(unit_vec), "unit_vec must be normalized!");
	const float mag = vm_vec_dot(src, unit_vec);
	vm_vec_copy_scale(component, unit_vec, mag);
	return mag;
}

void vm_vec_projection_onto_plane(vec3d* projection, const vec3d* src, const vec3d* unit_normal)
{
	Assertion(vm_vec_is_normalized(unit_normal), "unit_normal must be normalized!");
	const float mag = vm_vec_dot(src, unit_normal);
	*projection = *src;
	// Removing the part along the normal leaves the part within the plane. projection must not be
	// the normal itself, which the copy above would overwrite.
	vm_vec_scale_add2(projection, unit_normal, -mag);
}

void vm_project_point_onto_plane(vec3d* new_point, const vec3d* point, const vec3d* plane_normal,
	const vec3d* plane_point)
{
	Assertion(vm_vec_is_normalized(plane_normal), "plane_normal must be normalized!");
	// Signed distance of the point from the plane; stepping back by it along the normal lands on
	// the plane from either side.
	const float dist = vm_vec_dot(point, plane_normal) - vm_vec_dot(plane_point, plane_normal);
	*new_point = *point;
	vm_vec_scale_add2(new_point, plane_normal, -dist);
}

// Positive on the side norm points to. norm must have unit length for a true distance, because the
// result scales with it.
float vm_dist_to_plane(const vec3d* checkp, const vec3d* norm, const vec3d* planep)
{
	vec3d t;
	vm_vec_sub(&t, checkp, planep);
	return vm_vec_dot(&t, norm);
}

// With a unit dir this is the cosine of the angle between dir and the direction from p1 to p2: 1
// straight ahead, -1 behind. Coincident points are treated as lying along the x axis.
float vm_vec_dot_to_point(const vec3d* dir, const vec3d* p1, const vec3d* p2)
{
	vec3d t;
	vm_vec_sub(&t, p2, p1);
	vm_vec_normalize_safe(&t, false);
	return vm_vec_dot(dir, &t);
}

void compute_point_on_plane(vec3d* q, const plane* planep, const vec3d* p)
{
	const vec3d normal = vm_vec_new(planep->A, planep->B, planep->C);
	// Dividing by the squared normal length lets the plane equation be unnormalized. For 2x - 4 =
	// 0 and the point (5, 0, 0), k is 6 / 4 = 1.5 and x becomes 5 - 3 = 2. The normal must not be
	// zero.
	const float k = (planep->D + vm_vec_dot(&normal, p)) / vm_vec_dot(&normal, &normal);
	vm_vec_scale_add(q, p, &normal, -k);
}

void vm_vec_boxscale(vec2d* vec, float /*scale*/)
{
	// Divides by the larger absolute component, so (2, -4) becomes (0.5, -1): signs and
	// proportions are kept, and the vector touches the edge of the unit square. A zero vector is
	// left alone.
	const float largest = std::max(std::fabs(vec->x), std::fabs(vec->y));
	if (largest == 0.0f) {
		return;
	}
	const float ratio = 1.0f / largest;
	vec->x *= ratio;
	vec->y *= ratio;
}

std::ostream& operator<<(std::ostream& os, const vec3d& v)
{
	os << "vec3d<" << v.xyz.x << ", " << v.xyz.y << ", " << v.xyz.z << ">";
	return os;
}
