/*
 * Checks the intersection routines for rays, segments, planes, spheres, boxes, faces and edges.
 * Most tests begin with hand-placed geometry whose answer can be worked out on paper, including
 * touching, parallel and zero-length cases. Several then run seeded random input against a slower
 * or independent criterion, such as sampling along the segment or barycentric coordinates. Output
 * variables are often preset or reused, so the expectations also show which outputs a miss leaves
 * alone.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "math/fvi.h"
#include "math_test_util.h"

using math_test::expect_vec_near;
using os::dialogs::AssertException;

namespace {

// Brute-force reference: smallest sample parameter in [0, 1] at which the point is inside.
bool brute_segment_sphere(const vec3d& p0, const vec3d& p1, const vec3d& c, float r)
{
	// Sampling sees the sphere only where one of the 4001 points falls inside it, so a very short
	// graze can be missed: true proves an overlap, false does not quite rule one out. The strict
	// comparison below leaves tangents out, as the solver does.
	constexpr int steps = 4000;
	for (int i = 0; i <= steps; ++i) {
		vec3d p;
		vm_vec_linear_interpolate(&p, &p0, &p1, static_cast<float>(i) / steps);
		if (vm_vec_dist(&p, &c) < r) {
			return true;
		}
	}
	return false;
}

} // namespace

TEST(MathFvi, RayAndSegmentAgainstPlane)
{
	const vec3d origin = vm_vec_new(0, 5, 0);
	const vec3d along = vm_vec_new(1, 0, 0);
	vec3d hit;
	// A ray parallel to the plane has no crossing, which is reported as -FLT_MAX in the return
	// value and in each component of the hit point.
	EXPECT_EQ(fvi_ray_plane(&hit, &vmd_zero_vector, &vmd_y_vector, &origin, &along, 0.0f), -FLT_MAX);
	EXPECT_EQ(hit, vm_vec_new(-FLT_MAX, -FLT_MAX, -FLT_MAX));
	const vec3d end = vm_vec_new(3, 5, 0);
	EXPECT_EQ(fvi_segment_plane(&hit, &vmd_zero_vector, &vmd_y_vector, &origin, &end, 0.0f), 0);

	const vec3d down = vm_vec_new(0, -2, 0);
	// The result is a multiple of the direction vector, not a distance: from height 5 at -2 per
	// unit it takes 2.5. It is not limited to 1, unlike the segment version.
	EXPECT_FLOAT_EQ(fvi_ray_plane(&hit, &vmd_zero_vector, &vmd_y_vector, &origin, &down, 0.0f), 2.5f);
	EXPECT_EQ(hit, vmd_zero_vector);
	// A radius of 1 moves the contact to height 1, so (5 - 1) / 2 = 2. The hit point may be null
	// when only the parameter is wanted.
	EXPECT_FLOAT_EQ(fvi_ray_plane(nullptr, &vmd_zero_vector, &vmd_y_vector, &origin, &down, 1.0f), 2.0f);
	EXPECT_EQ(fvi_ray_plane(nullptr, &vmd_zero_vector, &vmd_y_vector, &vmd_zero_vector, &down, 0.0f), 0.0f);
	EXPECT_FLOAT_EQ(fvi_point_dist_plane(&vmd_zero_vector, &vmd_y_vector, &origin), 5.0f);

	const vec3d below = vm_vec_new(0, -1, 0);
	EXPECT_EQ(fvi_segment_plane(&hit, &vmd_zero_vector, &vmd_y_vector, &origin, &below, 0.0f), 1);
	EXPECT_EQ(hit, vmd_zero_vector);
}

TEST(MathFvi, SegmentSphereEdgeCases)
{
	const vec3d c = vmd_zero_vector;
	vec3d intp;
	const vec3d inside = vm_vec_new(0.5f, 0, 0);
	const vec3d surface = vm_vec_new(1, 0, 0);
	// A zero-length segment becomes a point test. It is strict, so a point exactly on the surface
	// is a miss, yet the output still receives that point.
	EXPECT_EQ(fvi_segment_sphere(&intp, &inside, &inside, &c, 1.0f), 1);
	EXPECT_EQ(intp, inside);
	EXPECT_EQ(fvi_segment_sphere(&intp, &surface, &surface, &c, 1.0f), 0);
	EXPECT_EQ(intp, surface);

	const vec3d far_end = vm_vec_new(5, 0, 0);
	// A start inside the sphere reports the start itself, not the place where the segment leaves.
	EXPECT_EQ(fvi_segment_sphere(&intp, &inside, &far_end, &c, 1.0f), 1);
	EXPECT_EQ(intp, inside);

	// Tangent: closest distance equals the radius.
	const vec3d t0 = vm_vec_new(-5, 1, 0);
	const vec3d t1 = vm_vec_new(5, 1, 0);
	EXPECT_EQ(fvi_segment_sphere(&intp, &t0, &t1, &c, 1.0f), 0);
	EXPECT_EQ(fvi_ray_sphere(&intp, &t0, &t1, &c, 1.0f), 0);

	// Ends before the entry point, sphere centre within a radius beyond p1: a hit at p0.
	const vec3d g0 = vm_vec_new(-5, 1.95f, 0);
	const vec3d g1 = vm_vec_new(-1.5f, 1.95f, 0);
	EXPECT_EQ(fvi_segment_sphere(&intp, &g0, &g1, &c, 2.0f), 1);
	EXPECT_EQ(intp, g0);
	// The earlier segment stops 1.5 short of the point nearest the centre, which is less than the
	// radius 2, so it was kept. This one stops 3.5 short and is rejected.
	const vec3d g2 = vm_vec_new(-3.5f, 1.95f, 0);
	EXPECT_EQ(fvi_segment_sphere(&intp, &g0, &g2, &c, 2.0f), 0);

	const vec3d a0 = vm_vec_new(-5, 0, 0);
	const vec3d a2 = vm_vec_new(-3, 0, 0);

	// The ray finds spheres beyond p1 and misses those behind p0.
	EXPECT_EQ(fvi_ray_sphere(&intp, &a0, &a2, &c, 1.0f), 1);
	expect_vec_near(intp, vm_vec_new(-1, 0, 0), 1e-5f);
	// Swapping the points turns the ray away from the sphere, leaving it behind the start.
	EXPECT_EQ(fvi_ray_sphere(&intp, &a2, &a0, &c, 1.0f), 0);

	const vec3d s0 = vm_vec_new(-5, 0.5f, 0);
	const vec3d s1 = vm_vec_new(5, 0.5f, 0);
	EXPECT_EQ(fvi_segment_sphere(&intp, &s0, &s1, &c, 1.0f), 1);
	// At height 0.5 the unit sphere is entered where x squared is 1 - 0.25, so x is about -0.866.
	expect_vec_near(intp, vm_vec_new(-sqrtf(0.75f), 0.5f, 0), 1e-5f);
}

TEST(MathFvi, SegmentSphereAgreesWithBruteForce)
{
	std::mt19937 gen(41);
	int hits = 0;
	for (int i = 0; i < 2000; ++i) {
		const vec3d p0 = math_test::random_vec(gen, 10.0f);
		const vec3d p1 = math_test::random_vec(gen, 10.0f);
		const vec3d c = math_test::random_vec(gen, 5.0f);
		const float r = std::uniform_real_distribution<float>(0.5f, 4.0f)(gen);
		vec3d intp;
		const int got = fvi_segment_sphere(&intp, &p0, &p1, &c, r);
		const bool expected = brute_segment_sphere(p0, p1, c, r);
		if (expected) {
			EXPECT_EQ(got, 1) << i;
			// The reported point is the entry point, or p0 for a start inside.
			const float d = vm_vec_dist(&intp, &c);
			// For a start outside, the reported point must lie on the surface. The tolerance
			// scales with the radius, which varies from 0.5 to 4.
			if (vm_vec_dist(&p0, &c) >= r) {
				EXPECT_NEAR(d, r, 1e-3f * r) << i;
			} else {
				EXPECT_EQ(intp, p0);
			}
			++hits;
		} else if (got == 1) {
			// The prefilter may only add hits for segments ending short of the sphere at p0.
			EXPECT_EQ(intp, p0) << i;
		}
	}
	// Without a minimum number of hits the loop could pass while hardly testing the entry point.
	EXPECT_GT(hits, 100);
}

TEST(MathFvi, CylinderSphere)
{
	const vec3d p0 = vmd_zero_vector;
	const vec3d touching = vm_vec_new(3, 0, 0);
	// With both ends equal the cylinder has no length, and the radii decide: distance 3 equals 1 +
	// 2 and counts as touching.
	EXPECT_TRUE(fvi_cylinder_sphere_may_collide(&p0, &p0, 1.0f, &touching, 2.0f)); // inclusive
	const vec3d away = vm_vec_new(3.01f, 0, 0);
	EXPECT_FALSE(fvi_cylinder_sphere_may_collide(&p0, &p0, 1.0f, &away, 2.0f));

	const vec3d p1 = vm_vec_new(0, 0, 10);
	const vec3d beside = vm_vec_new(2, 0, 5);
	EXPECT_TRUE(fvi_cylinder_sphere_may_collide(&p0, &p1, 1.0f, &beside, 1.0f));
	// The cylinder's radius does not extend past its ends: the centre lies 2 beyond the end, more
	// than the sphere's 1.5, although the radii together would make 2.5.
	const vec3d beyond = vm_vec_new(0, 0, 12);
	EXPECT_FALSE(fvi_cylinder_sphere_may_collide(&p0, &p1, 1.0f, &beyond, 1.5f));
}

TEST(MathFvi, RayBoundingBox)
{
	const vec3d mn = vm_vec_new(-1, -1, -1);
	const vec3d mx = vm_vec_new(1, 1, 1);
	vec3d hit;
	const vec3d on_face = vm_vec_new(1, 0, 0);
	const vec3d dir = vm_vec_new(1, 0, 0);
	// A start on the surface counts as a hit at the start, even when the direction leads out of
	// the box.
	EXPECT_EQ(fvi_ray_boundingbox(&mn, &mx, &on_face, &dir, &hit), 1);
	EXPECT_EQ(hit, on_face);

	const vec3d start = vm_vec_new(-5, 0.5f, 0);
	EXPECT_EQ(fvi_ray_boundingbox(&mn, &mx, &start, &dir, &hit), 1);
	EXPECT_EQ(hit, vm_vec_new(-1, 0.5f, 0));
	const vec3d back = vm_vec_new(-1, 0, 0);
	EXPECT_EQ(fvi_ray_boundingbox(&mn, &mx, &start, &back, &hit), 0);
	const vec3d beside = vm_vec_new(-5, 2, 0);
	EXPECT_EQ(fvi_ray_boundingbox(&mn, &mx, &beside, &dir, &hit), 0);

	// Brute force: march along the unbounded ray.
	std::mt19937 gen(43);
	// The direction is not normalised, so the march is measured in multiples of it: 20000 steps of
	// 0.002 reach 40 times its length. It stops at the first sample inside the box.
	for (int i = 0; i < 1000; ++i) {
		const vec3d p = math_test::random_vec(gen, 6.0f);
		const vec3d d = math_test::random_vec(gen, 1.0f);
		bool expected = false;
		for (int k = 0; k <= 20000 && !expected; ++k) {
			vec3d q;
			vm_vec_scale_add(&q, &p, &d, k * 0.002f);
			expected = q.xyz.x >= -1 && q.xyz.x <= 1 && q.xyz.y >= -1 && q.xyz.y <= 1 && q.xyz.z >= -1 &&
					   q.xyz.z <= 1;
		}
		const int got = fvi_ray_boundingbox(&mn, &mx, &p, &d, &hit);
		if (got == 1) {
			EXPECT_LE(std::fabs(hit.xyz.x), 1.0f + 1e-5f);
			EXPECT_LE(std::fabs(hit.xyz.y), 1.0f + 1e-5f);
			EXPECT_LE(std::fabs(hit.xyz.z), 1.0f + 1e-5f);
		}
		EXPECT_EQ(expected, got == 1) << "ray " << i << " " << p << " " << d;
	}

	vec3d box_pt;
	const vec3d outside_x = vm_vec_new(3, 0.5f, -0.5f);
	// The return value tells whether the point was already in the box, borders included; otherwise
	// it is clamped per axis, here x from 3 to 1.
	EXPECT_EQ(project_point_onto_bbox(&mn, &mx, &outside_x, &box_pt), 0);
	EXPECT_EQ(box_pt, vm_vec_new(1, 0.5f, -0.5f));
	EXPECT_EQ(project_point_onto_bbox(&mn, &mx, &mx, &box_pt), 1);
}

TEST(MathFvi, PointFace)
{
	// A square of side 2 whose texture coordinates are the position divided by 2, so expected
	// values can be read off the point.
	const vec3d v[4] = {vm_vec_new(0, 0, 0), vm_vec_new(2, 0, 0), vm_vec_new(2, 2, 0), vm_vec_new(0, 2, 0)};
	const vec3d* verts[4] = {&v[0], &v[1], &v[2], &v[3]};
	const uv_pair uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	const vec3d norm = vmd_z_vector;

	float u = -1, w = -1;
	// With y greater than x the point lies in the second triangle of the fan, corners 0, 2 and 3.
	// Interpolation must use those corners and gives 0.25 and 0.75.
	const vec3d in_second = vm_vec_new(0.5f, 1.5f, 0);
	EXPECT_EQ(fvi_point_face(&in_second, 4, verts, &norm, &u, &w, uvs), 1);
	EXPECT_NEAR(u, 0.25f, 1e-6f);
	EXPECT_NEAR(w, 0.75f, 1e-6f);

	const vec3d diagonal = vm_vec_new(1, 1, 0);
	// The diagonal is shared by both triangles and must not fall between them. Null texture
	// arguments are accepted when just containment matters.
	EXPECT_EQ(fvi_point_face(&diagonal, 4, verts, &norm, nullptr, nullptr, nullptr), 1);

	// The preset values show that a miss leaves both texture outputs unwritten.
	u = w = -7;
	const vec3d outside = vm_vec_new(2.5f, 1, 0);
	EXPECT_EQ(fvi_point_face(&outside, 4, verts, &norm, &u, &w, uvs), 0);
	EXPECT_EQ(u, -7);
	EXPECT_EQ(w, -7);

	// Random points on random triangles against barycentric containment.
	std::mt19937 gen(47);
	for (int i = 0; i < 1000; ++i) {
		const vec3d a = math_test::random_vec(gen, 5.0f);
		const vec3d b = math_test::random_vec(gen, 5.0f);
		const vec3d c = math_test::random_vec(gen, 5.0f);
		vec3d n;
		vm_vec_normal(&n, &a, &b, &c);
		// The point is a + s * ab + t * ac, so it lies in the triangle's plane and is inside
		// exactly when s, t and 1 - s - t are all non-negative. The range reaches outside the
		// triangle to produce misses too.
		std::uniform_real_distribution<float> d(-0.3f, 1.1f);
		const float s = d(gen);
		const float t = d(gen);
		vec3d p = a;
		const vec3d ab = b - a;
		const vec3d ac = c - a;
		vm_vec_scale_add2(&p, &ab, s);
		vm_vec_scale_add2(&p, &ac, t);
		const bool expected = s >= 0 && t >= 0 && s + t <= 1;
		// The smallest barycentric coordinate measures how close the point is to an edge. Near
		// zero, rounding could decide either way, so those samples are skipped.
		const float margin = std::min({s, t, 1 - s - t});
		if (std::fabs(margin) < 1e-3f) {
			continue;
		}
		const vec3d* tri[3] = {&a, &b, &c};
		EXPECT_EQ(fvi_point_face(&p, 3, tri, &n, nullptr, nullptr, nullptr), expected ? 1 : 0) << i;
	}
}

TEST(MathFvi, MovingSpheres)
{
	vec3d ip = vm_vec_new(9, 9, 9);
	float hit_time = 42, crossing = 42;
	const vec3d start = vm_vec_new(0, 5, 0);
	const vec3d sideways = vm_vec_new(3, 0, 0);
	// Motion parallel to the plane returns 0 and leaves both times at their preset 42.
	EXPECT_EQ(fvi_sphere_plane(&ip, &start, &sideways, 1.0f, &vmd_y_vector, &vmd_zero_vector, &hit_time, &crossing),
		0);
	EXPECT_EQ(hit_time, 42);
	EXPECT_EQ(crossing, 42);

	const vec3d down = vm_vec_new(0, -8, 0);
	// The sphere touches when its centre reaches height 1: (5 - 1) / 8 = 0.5. The second output is
	// a duration, not a moment: passing through takes the diameter, 2 / 8 = 0.25.
	EXPECT_EQ(fvi_sphere_plane(&ip, &start, &down, 1.0f, &vmd_y_vector, &vmd_zero_vector, &hit_time, &crossing), 1);
	EXPECT_FLOAT_EQ(hit_time, 0.5f);
	EXPECT_FLOAT_EQ(crossing, 0.25f);
	EXPECT_EQ(ip, vmd_zero_vector);

	const vec3d touching = vm_vec_new(0, 0.5f, 0);
	// The sphere already overlaps the plane, so it is a hit whose first contact is not later than
	// the start of the motion.
	EXPECT_EQ(fvi_sphere_plane(&ip, &touching, &down, 1.0f, &vmd_y_vector, &vmd_zero_vector, &hit_time, &crossing),
		1);
	EXPECT_LE(hit_time, 0.0f);

	// Two spheres.
	const vec3d a0 = vm_vec_new(0, 0, 0), a1 = vm_vec_new(10, 0, 0);
	const vec3d b0 = vm_vec_new(10, 0, 0), b1 = vm_vec_new(0, 0, 0);
	float t1, t2;
	// The centres close at 20 per frame from 10 apart with radii summing to 2, so contact lasts
	// from (10 - 2) / 20 = 0.4 to (10 + 2) / 20 = 0.6.
	EXPECT_EQ(fvi_check_sphere_sphere(&a0, &a1, &b0, &b1, 1, 1, &t1, &t2), 1);
	EXPECT_FLOAT_EQ(t1, 0.4f);
	EXPECT_FLOAT_EQ(t2, 0.6f);
	// Both time outputs may be null together; passing just one of them asserts, as checked further
	// down.
	EXPECT_EQ(fvi_check_sphere_sphere(&a0, &a0, &a0, &a0, 1, 1, nullptr, nullptr), 1);
	const vec3d far0 = vm_vec_new(0, 5, 0), far1 = vm_vec_new(10, 5, 0);
	// Without relative motion the spheres overlap for the whole frame or not at all.
	EXPECT_EQ(fvi_check_sphere_sphere(&a0, &a1, &far0, &far1, 1, 1, &t1, &t2), 0);
	const vec3d near0 = vm_vec_new(0, 1, 0), near1 = vm_vec_new(10, 1, 0);
	// The centres stay 1 apart, less than the radii's sum of 2, so the overlap covers the whole
	// frame from 0 to 1.
	EXPECT_EQ(fvi_check_sphere_sphere(&a0, &a1, &near0, &near1, 1, 1, &t1, &t2), 1);
	EXPECT_EQ(t1, 0.0f);
	EXPECT_EQ(t2, 1.0f);
	EXPECT_THROW(fvi_check_sphere_sphere(&a0, &a1, &b0, &b1, 1, 1, &t1, nullptr), AssertException);

	// A sphere moving onto an edge from the side.
	const vec3d e0 = vm_vec_new(0, 0, -5), e1 = vm_vec_new(0, 0, 5);
	const vec3d s0 = vm_vec_new(-4, 0, 1);
	const vec3d vel = vm_vec_new(6, 0, 0);
	float ct;
	// The motion is perpendicular to the edge. Contact comes when the centre is 1 away, at x = -1,
	// after 3 of the 6 units.
	EXPECT_EQ(fvi_sphere_perp_edge(&ip, &s0, &vel, 1.0f, &e0, &e1, &ct), 1);
	EXPECT_FLOAT_EQ(ct, 0.5f);
	expect_vec_near(ip, vm_vec_new(0, 0, 1), 1e-6f);
}

TEST(MathFvi, PolyEdgeSphereLine)
{
	const vec3d v[3] = {vm_vec_new(0, 0, 0), vm_vec_new(4, 0, 0), vm_vec_new(0, 4, 0)};
	const vec3d* verts[3] = {&v[0], &v[1], &v[2]};
	vec3d hit;
	float t;

	// Moving down onto the edge along x from above the plane, beside the triangle.
	const vec3d start = vm_vec_new(2, -0.6f, 2);
	// The centre passes 0.6 below the edge, so a unit sphere touches it at z = sqrt(1 - 0.36) =
	// 0.8, and (2 - 0.8) / 4 = 0.3.
	const vec3d vel = vm_vec_new(0, 0, -4);
	ASSERT_EQ(fvi_polyedge_sphereline(&hit, &start, &vel, 1.0f, 3, verts, &t), 1);
	EXPECT_NEAR(t, 0.3f, 1e-5f);
	expect_vec_near(hit, vm_vec_new(2, 0, 0), 1e-4f);

	// Past a vertex only.
	const vec3d corner_start = vm_vec_new(-2, -2, 3);
	const vec3d corner_vel = vm_vec_new(0, 0, -6);
	const vec3d near_corner = vm_vec_new(-0.5f, -0.5f, 3);
	// The path runs sqrt(0.5) from the corner, within the radius, so contact is at z = sqrt(0.5).
	// The other start passes about 2.83 away and misses.
	ASSERT_EQ(fvi_polyedge_sphereline(&hit, &near_corner, &corner_vel, 1.0f, 3, verts, &t), 1);
	EXPECT_EQ(hit, v[0]);
	EXPECT_NEAR(t, (3.0f - sqrtf(0.5f)) / 6.0f, 1e-5f);
	EXPECT_EQ(fvi_polyedge_sphereline(&hit, &corner_start, &corner_vel, 1.0f, 3, verts, &t), 0);

	// Random moving spheres: a reported contact lies on an edge at distance Rs from the centre.
	std::mt19937 gen(53);
	int hits = 0;
	for (int i = 0; i < 2000; ++i) {
		const vec3d xs = math_test::random_vec(gen, 6.0f);
		const vec3d vs = math_test::random_vec(gen, 8.0f);
		if (fvi_polyedge_sphereline(&hit, &xs, &vs, 1.0f, 3, verts, &t) == 1) {
			++hits;
			EXPECT_GE(t, 0.0f);
			EXPECT_LE(t, 1.0f);
			vec3d centre;
			vm_vec_scale_add(&centre, &xs, &vs, t);
			// The tolerance applies to the squared distance between the centre at the reported
			// time and the contact point.
			EXPECT_NEAR(vm_vec_dist_squared(&centre, &hit), 1.0f, 0.2f) << i;
		}
	}
	EXPECT_GT(hits, 20);
}

TEST(MathFvi, ClosestPoints)
{
	const vec3d p1 = vm_vec_new(0, 0, 0), v1 = vm_vec_new(1, 0, 0);
	const vec3d p2 = vm_vec_new(3, 1, 2), v2 = vm_vec_new(0, 0, 1);
	float s, t;
	// The parameters belong to unbounded lines and may be negative: the nearest points are 3 along
	// x and 2 back along z.
	fvi_two_lines_in_3space(&p1, &v1, &p2, &v2, &s, &t);
	EXPECT_FLOAT_EQ(s, 3.0f);
	EXPECT_FLOAT_EQ(t, -2.0f);
	fvi_closest_line_line(&p1, &v1, &p2, &v2, &s, &t);
	EXPECT_FLOAT_EQ(s, 3.0f);
	EXPECT_FLOAT_EQ(t, -2.0f);
	// Parallel lines have no single nearest pair, which is signalled by FLT_MAX in both
	// parameters.
	fvi_two_lines_in_3space(&p1, &v1, &p2, &v1, &s, &t);
	EXPECT_EQ(s, FLT_MAX);
	EXPECT_EQ(t, FLT_MAX);

	vec3d c;
	const vec3d fixed = vm_vec_new(5, 3, 0);
	const vec3d l1 = vm_vec_new(2, 0, 0);
	// The projection at x = 5 falls beyond the segment's end at 2 and is clamped to that end.
	fvi_closest_point_on_line_segment(&c, &fixed, &p1, &l1);
	EXPECT_EQ(c, l1);
	const vec3d mid = vm_vec_new(1, 3, 0);
	fvi_closest_point_on_line_segment(&c, &mid, &p1, &l1);
	EXPECT_EQ(c, vm_vec_new(1, 0, 0));

	EXPECT_EQ(fvi_cull_polyface_sphere(&mid, 0.5f, &p1, &l1, 4.0f), 1);
	EXPECT_EQ(fvi_cull_polyface_sphere(&mid, 0.5f, &p1, &l1, 3.0f), 0);
}
