/*
 * Tests lines, rays, segments and moving spheres against planes, boxes, spheres and polygons,
 * reporting hit points and times through output pointers. Sphere motion covers one frame, so times
 * from 0 to 1 fall inside that frame. Contact times with points, edges and other spheres come from
 * a quadratic whose smaller root is the first touch. The functions share no mutable state. Several
 * outputs are written even on a miss, so the return value has to be checked first.
 */
#include "math/fvi.h"

#include <cmath>
#include <utility>

namespace {

// Projection axes per dominant normal axis.
constexpr int ij_table[3][2] = {
	{2, 1},
	{0, 2},
	{1, 0},
};

float matrix_determinant_from_vectors(const vec3d* v1, const vec3d* v2, const vec3d* v3)
{
	return v1->xyz.x * v2->xyz.y * v3->xyz.z + v2->xyz.x * v3->xyz.y * v1->xyz.z + v3->xyz.x * v1->xyz.y * v2->xyz.z -
		   v1->xyz.z * v2->xyz.y * v3->xyz.x - v2->xyz.z * v3->xyz.y * v1->xyz.x - v3->xyz.z * v1->xyz.y * v2->xyz.x;
}

// Solves |delta_x + t * sphere_vel| = radius, with b as half the usual linear term. If the entry
// lies before the frame, the exit time is reported when it falls inside. The velocity must not be
// zero, since a is a divisor.
int check_sphere_point(const vec3d* point, const vec3d* sphere_start, const vec3d* sphere_vel, float radius,
	float* collide_time)
{
	vec3d delta_x;
	vm_vec_sub(&delta_x, sphere_start, point);
	const float a = vm_vec_mag_squared(sphere_vel);
	const float b = vm_vec_dot(&delta_x, sphere_vel);
	const float disc = b * b - a * (vm_vec_mag_squared(&delta_x) - radius * radius);
	if (disc < 0.0f) {
		return 0;
	}
	const float r = sqrtf(disc);
	float time1 = (r - b) / a;
	float time2 = (-b - r) / a;
	if (time1 > time2) {
		std::swap(time1, time2);
	}
	if (time1 >= 0.0f && time1 <= 1.0f) {
		*collide_time = time1;
		return 1;
	}
	if (time2 >= 0.0f && time2 <= 1.0f) {
		*collide_time = time2;
		return 1;
	}
	return 0;
}

// Earliest strictly-inside-the-frame contact of the sphere with one vertex.
bool vertex_hit_time(const vec3d* xs0, const vec3d* vertex, const vec3d* vs, float vs_sqr, float Rs2, float* t)
{
	vec3d delta_x;
	vm_vec_sub(&delta_x, xs0, vertex);
	const float b = vm_vec_dot(&delta_x, vs);
	const float c = vm_vec_mag_squared(&delta_x) - Rs2;
	const float disc = b * b - vs_sqr * c;
	// A sphere at rest has b and vs_sqr zero and leaves here, before vs_sqr is used as a divisor;
	// a path that merely grazes the vertex counts as a miss.
	if (disc <= 0.0f) {
		return false;
	}
	const float r = sqrtf(disc);
	const float root = std::min((-b + r) / vs_sqr, (-b - r) / vs_sqr);
	if (root > 0.0f && root < 1.0f) {
		*t = root;
		return true;
	}
	return false;
}

} // namespace

// The closest points are p1 + s * v1 and p2 + t * v2. With p1 at the origin, v1 = (1, 0, 0), p2 =
// (3, -2, 0) and v2 = (0, 1, 0), s is 3 and t is 2. Parallel or nearly parallel lines give FLT_MAX
// for both.
void fvi_two_lines_in_3space(const vec3d* p1, const vec3d* v1, const vec3d* p2, const vec3d* v2, float* s,
	float* t)
{
	vec3d cross, delta;
	vm_vec_cross(&cross, v1, v2);
	vm_vec_sub(&delta, p2, p1);
	const float denominator = vm_vec_mag_squared(&cross);
	if (static_cast<double>(denominator) > 1e-10) {
		*s = matrix_determinant_from_vectors(&delta, v2, &cross) / denominator;
		*t = matrix_determinant_from_vectors(&delta, v1, &cross) / denominator;
	} else {
		*s = FLT_MAX;
		*t = FLT_MAX;
	}
}

float fvi_point_dist_plane(const vec3d* plane_pnt, const vec3d* plane_norm, const vec3d* point)
{
	const float D = -vm_vec_dot(plane_norm, plane_pnt);
	return vm_vec_dot(plane_norm, point) + D;
}

// With a unit normal, rad moves the plane that far along it. For the plane z = 0 with normal +z,
// an origin at z = 10, direction (0, 0, -2) and rad 1, num is 9, den is 2 and t is 4.5, which is
// at z = 1. A negative t means the plane is behind the origin.
float fvi_ray_plane(vec3d* new_pnt, const vec3d* plane_pnt, const vec3d* plane_norm, const vec3d* ray_origin,
	const vec3d* ray_direction, float rad)
{
	vec3d w;
	vm_vec_sub(&w, ray_origin, plane_pnt);
	const float den = -vm_vec_dot(plane_norm, ray_direction);
	if (den == 0.0f) {
		if (new_pnt != nullptr) {
			*new_pnt = vm_vec_new(-FLT_MAX, -FLT_MAX, -FLT_MAX);
		}
		return -FLT_MAX;
	}
	const float num = vm_vec_dot(plane_norm, &w) - rad;
	const float t = num / den;
	if (new_pnt != nullptr) {
		vm_vec_scale_add(new_pnt, ray_origin, ray_direction, t);
	}
	return t;
}

int fvi_segment_plane(vec3d* new_pnt, const vec3d* plane_pnt, const vec3d* plane_norm, const vec3d* p0,
	const vec3d* p1, float rad)
{
	vec3d d;
	vm_vec_sub(&d, p1, p0);
	// With the full segment as direction, t is the fraction of the way from p0 to p1. A segment
	// parallel to the plane gets -FLT_MAX and so counts as a miss.
	const float t = fvi_ray_plane(new_pnt, plane_pnt, plane_norm, p0, &d, rad);
	return (t < 0.0f || t > 1.0f) ? 0 : 1;
}

int fvi_segment_sphere(vec3d* intp, const vec3d* p0, const vec3d* p1, const vec3d* sphere_pos, float sphere_rad)
{
	vec3d d, w;
	vm_vec_sub(&d, p1, p0);
	vm_vec_sub(&w, sphere_pos, p0);
	const float mag_d = vm_vec_mag(&d);

	if (mag_d <= 0.0f) {
		*intp = *p0;
		return vm_vec_mag(&w) < sphere_rad ? 1 : 0;
	}

	const vec3d dn = vm_vec_new(d.xyz.x / mag_d, d.xyz.y / mag_d, d.xyz.z / mag_d);
	const float w_dist = vm_vec_dot(&dn, &w);
	if (w_dist < -sphere_rad || w_dist > mag_d + sphere_rad) {
		return 0;
	}

	vec3d closest_point;
	vm_vec_scale_add(&closest_point, p0, &dn, w_dist);
	const float dist = vm_vec_dist(&closest_point, sphere_pos);
	if (dist >= sphere_rad) {
		return 0;
	}

	// Half the chord cut by the sphere, from the right triangle of radius and dist: radius 5 and
	// dist 3 give 4, so with w_dist 10 the entry is 6 from p0.
	const float shorten = sqrtf(sphere_rad * sphere_rad - dist * dist);
	const float int_dist = w_dist - shorten;
	if (int_dist > mag_d || int_dist < 0.0f) {
		*intp = *p0;
		return 1;
	}
	vm_vec_scale_add(intp, p0, &dn, int_dist);
	return 1;
}

// p1 only sets the direction: unlike in fvi_segment_sphere, nothing limits how far along the ray
// the sphere may be.
int fvi_ray_sphere(vec3d* intp, const vec3d* p0, const vec3d* p1, const vec3d* sphere_pos, float sphere_rad)
{
	vec3d d, w;
	vm_vec_sub(&d, p1, p0);
	vm_vec_sub(&w, sphere_pos, p0);
	const float mag_d = vm_vec_mag(&d);

	if (mag_d <= 0.0f) {
		*intp = *p0;
		return vm_vec_mag(&w) < sphere_rad ? 1 : 0;
	}

	const vec3d dn = vm_vec_new(d.xyz.x / mag_d, d.xyz.y / mag_d, d.xyz.z / mag_d);
	const float w_dist = vm_vec_dot(&dn, &w);
	if (w_dist < -sphere_rad) {
		return 0;
	}

	vec3d closest_point;
	vm_vec_scale_add(&closest_point, p0, &dn, w_dist);
	const float dist = vm_vec_dist(&closest_point, sphere_pos);
	if (dist >= sphere_rad) {
		return 0;
	}

	const float shorten = sqrtf(sphere_rad * sphere_rad - dist * dist);
	const float int_dist = w_dist - shorten;
	if (int_dist < 0.0f) {
		*intp = *p0;
		return 1;
	}
	vm_vec_scale_add(intp, p0, &dn, int_dist);
	return 1;
}

// A quick test that can accept a near miss. With cylinder radius 1 and length 10, a sphere of
// radius 1 centred 10.9 along the axis and 1.9 off it meets both limits (11 and 2), though the
// cylinder's rim is about 1.27 from its centre.
bool fvi_cylinder_sphere_may_collide(const vec3d* p0, const vec3d* p1, float cyl_rad, const vec3d* sphere_pos,
	float sphere_rad)
{
	const float reach = cyl_rad + sphere_rad;
	vec3d cyl_rel, sphere_rel;
	vm_vec_sub(&cyl_rel, p1, p0);
	vm_vec_sub(&sphere_rel, sphere_pos, p0);
	const float cyl_len = vm_vec_mag(&cyl_rel);

	if (static_cast<double>(cyl_len) < 1e-6) {
		return reach * reach >= vm_vec_mag_squared(&sphere_rel);
	}

	vec3d cyl_dir;
	vm_vec_copy_scale(&cyl_dir, &cyl_rel, 1.0f / cyl_len);
	const float intp_dist = vm_vec_dot(&cyl_dir, &sphere_rel);
	if (intp_dist < -sphere_rad || intp_dist > cyl_len + sphere_rad) {
		return false;
	}
	vec3d perp;
	vm_vec_scale_sub(&perp, &sphere_rel, &cyl_dir, intp_dist);
	return reach * reach >= vm_vec_mag_squared(&perp);
}

// On each axis where p0 is outside, the near face is a candidate; the entry face is the one
// reached last. For a box from 0 to 1, p0 = (-2, -0.5, 0.5) and pdir = (1, 0.5, 0), the times are
// 2 for x and 1 for y, so the hit is (0, 0.5, 0.5). Distance along pdir is not limited.
int fvi_ray_boundingbox(const vec3d* min, const vec3d* max, const vec3d* p0, const vec3d* pdir, vec3d* hitpt)
{
	int inside = 7;
	float candidate[3] = {0.0f, 0.0f, 0.0f};
	for (int i = 0; i < 3; ++i) {
		if (p0->a1d[i] < min->a1d[i]) {
			candidate[i] = min->a1d[i];
			inside &= ~(1 << i);
		} else if (p0->a1d[i] > max->a1d[i]) {
			candidate[i] = max->a1d[i];
			inside &= ~(1 << i);
		}
	}

	if (inside == 7) {
		*hitpt = *p0;
		return 1;
	}

	float maxt[3];
	for (int i = 0; i < 3; ++i) {
		if ((inside & (1 << i)) != 0 || pdir->a1d[i] == 0.0f) {
			maxt[i] = -1.0f;
		} else {
			maxt[i] = (candidate[i] - p0->a1d[i]) / pdir->a1d[i];
		}
	}

	int which = 0;
	for (int i = 1; i < 3; ++i) {
		if (maxt[i] > maxt[which]) {
			which = i;
		}
	}
	if (maxt[which] < 0.0f) {
		return 0;
	}

	for (int i = 0; i < 3; ++i) {
		if (i == which) {
			hitpt->a1d[i] = candidate[i];
		} else {
			hitpt->a1d[i] = p0->a1d[i] + maxt[which] * pdir->a1d[i];
			if (hitpt->a1d[i] < min->a1d[i] || hitpt->a1d[i] > max->a1d[i]) {
				return 0;
			}
		}
	}
	return 1;
}

// Expects checkp on the polygon's plane and at least three vertices. Drops the axis where the
// normal is largest, so the projection does not collapse to a line, then tries the triangles of a
// fan around verts[0]. With offsets (4, 0) and (0, 4) for verts[i - 1] and verts[i] and the point
// at (1, 2), beta is 0.5 and alpha 0.25.
int fvi_point_face(const vec3d* checkp, int nv, const vec3d* const* verts, const vec3d* norm1, float* u_out,
	float* v_out, const uv_pair* uvls)
{
	const float ax = std::fabs(norm1->xyz.x);
	const float ay = std::fabs(norm1->xyz.y);
	const float az = std::fabs(norm1->xyz.z);
	int i0;
	if (ax > ay) {
		i0 = (ax > az) ? 0 : 2;
	} else {
		i0 = (ay > az) ? 1 : 2;
	}

	int i1, i2;
	if (norm1->a1d[i0] > 0.0f) {
		i1 = ij_table[i0][0];
		i2 = ij_table[i0][1];
	} else {
		i1 = ij_table[i0][1];
		i2 = ij_table[i0][0];
	}

	const vec3d* v0p = verts[0];
	const float u0 = checkp->a1d[i1] - v0p->a1d[i1];
	const float v0 = checkp->a1d[i2] - v0p->a1d[i2];

	bool inside = false;
	float alpha = 0.0f;
	float beta = 0.0f;
	int i = 2;
	for (;;) {
		const vec3d* A = verts[i - 1];
		const vec3d* B = verts[i];
		const float u1 = A->a1d[i1] - v0p->a1d[i1];
		const float u2 = B->a1d[i1] - v0p->a1d[i1];
		const float v1 = A->a1d[i2] - v0p->a1d[i2];
		const float v2 = B->a1d[i2] - v0p->a1d[i2];

		if (u1 > -1e-4f && u1 < 1e-4f) {
			beta = u0 / u2;
			if (beta >= 0.0f && beta <= 1.0f) {
				alpha = (v0 - beta * v2) / v1;
				inside = alpha >= 0.0f && alpha + beta <= 1.0f;
			}
		} else {
			beta = (v0 * u1 - u0 * v1) / (v2 * u1 - u2 * v1);
			if (beta >= 0.0f && beta <= 1.0f) {
				alpha = (u0 - beta * u2) / u1;
				inside = alpha >= 0.0f && alpha + beta <= 1.0f;
			}
		}
		if (inside || i + 1 >= nv) {
			break;
		}
		++i;
	}

	if (inside && uvls != nullptr && u_out != nullptr && v_out != nullptr) {
		// i still names the triangle that matched, because the loop breaks before advancing it.
		const float gamma = 1.0f - (alpha + beta);
		*u_out = gamma * uvls[0].u + alpha * uvls[i - 1].u + beta * uvls[i].u;
		*v_out = gamma * uvls[0].v + alpha * uvls[i - 1].v + beta * uvls[i].v;
	}
	return inside ? 1 : 0;
}

// Finds when the centre is one radius from the plane on either side. For the plane z = 0, a centre
// at z = 5 moving by -10 and radius 1, hit_time is 0.4 and crossing_time, the duration of contact,
// is 0.2. The contact point is written only when first touch falls inside the frame.
int fvi_sphere_plane(vec3d* intersect_point, const vec3d* sphere_center_start, const vec3d* sphere_velocity,
	float sphere_radius, const vec3d* plane_normal, const vec3d* plane_point, float* hit_time,
	float* crossing_time)
{
	const float D = -vm_vec_dot(plane_normal, plane_point);
	const float xs0_dot_norm = vm_vec_dot(plane_normal, sphere_center_start);
	const float vs_dot_norm = vm_vec_dot(plane_normal, sphere_velocity);

	if (std::fabs(static_cast<double>(vs_dot_norm)) <= 1e-30) {
		return 0;
	}

	float t1 = (-D - xs0_dot_norm + sphere_radius) / vs_dot_norm;
	float t2 = (-D - xs0_dot_norm - sphere_radius) / vs_dot_norm;
	if (t1 > t2) {
		std::swap(t1, t2);
	}

	*hit_time = t1;
	if (t1 > 0.0f && t1 < 1.0f) {
		vec3d center;
		vm_vec_scale_add(&center, sphere_center_start, sphere_velocity, t1);
		vm_project_point_onto_plane(intersect_point, &center, plane_normal, plane_point);
	}
	*crossing_time = t2 - t1;
	return (t1 < 1.0f && t2 > 0.0f) ? 1 : 0;
}

// Needs a velocity perpendicular to the edge; only then are the three axes orthonormal. The
// centre's position along the edge then stays fixed, so the one edge point that can be touched is
// known in advance and the rest is a sphere-against-point test.
int fvi_sphere_perp_edge(vec3d* intersect_point, const vec3d* sphere_center_start, const vec3d* sphere_velocity,
	float sphere_radius, const vec3d* edge_point1, const vec3d* edge_point2, float* collide_time)
{
	const vec3d* V0 = edge_point1;
	vec3d edge_velocity;
	vm_vec_sub(&edge_velocity, edge_point2, V0);
	vec3d x_hat, y_hat, z_hat;
	vm_vec_copy_normalize(&x_hat, &edge_velocity);
	vm_vec_copy_normalize(&y_hat, sphere_velocity);
	vm_vec_cross(&z_hat, &x_hat, &y_hat);
	const float max_edge_parameter = vm_vec_mag(&edge_velocity);

	const vec3d Xe_proj = *V0;
	vec3d delta;
	vm_vec_sub(&delta, sphere_center_start, V0);
	vec3d Xs_proj;
	vm_vec_scale_add(&Xs_proj, sphere_center_start, &z_hat, -vm_vec_dot(&delta, &z_hat));

	vm_vec_copy_scale(intersect_point, &x_hat, vm_vec_dot(&Xs_proj, &x_hat));
	vm_vec_scale_add2(intersect_point, &y_hat, vm_vec_dot(&Xe_proj, &y_hat));
	vm_vec_scale_add2(intersect_point, &z_hat, vm_vec_dot(&Xe_proj, &z_hat));

	vec3d along;
	vm_vec_sub(&along, intersect_point, V0);
	const float edge_parameter = vm_vec_dot(&along, &x_hat);
	if (edge_parameter < 0.0f || edge_parameter > max_edge_parameter) {
		return 0;
	}
	return check_sphere_point(intersect_point, sphere_center_start, sphere_velocity, sphere_radius, collide_time);
}

int fvi_polyedge_sphereline(vec3d* hit_point, const vec3d* xs0, const vec3d* vs, float Rs, int nv,
	const vec3d* const* verts, float* hit_time)
{
	const float Rs2 = Rs * Rs;
	const float tolerance = 0.2f * Rs;
	const float vs_sqr = vm_vec_mag_squared(vs);
	float best = FLT_MAX;

	for (int i = 0; i < nv; ++i) {
		const vec3d* v0 = verts[i];
		const vec3d* v1 = verts[(i + 1 < nv) ? i + 1 : 0];

		vec3d ve, delta_x;
		vm_vec_sub(&ve, v1, v0);
		vm_vec_sub(&delta_x, xs0, v0);
		const float dxe = vm_vec_dot(&delta_x, &ve);
		const float dxs = vm_vec_dot(&delta_x, vs);
		const float dx2 = vm_vec_mag_squared(&delta_x);
		const float evs = vm_vec_dot(&ve, vs);
		const float ve2 = vm_vec_mag_squared(&ve);

		// Sets the squared distance from the moving centre to the edge's infinite line equal to
		// Rs2, written as qa * t * t + 2 * qb * t + qc = 0.
		const float qa = evs * evs - ve2 * vs_sqr;
		const float qb = dxe * evs - dxs * ve2;
		const float qc = dxe * dxe + Rs2 * ve2 - dx2 * ve2;
		const float disc = qb * qb - qa * qc;
		if (disc <= 0.0f) {
			continue;
		}

		const float sqrt_disc = sqrtf(disc);
		float root1 = (-qb + sqrt_disc) / qa;
		float root2 = (-qb - sqrt_disc) / qa;
		if (root1 > root2) {
			std::swap(root1, root2);
		}
		if (root1 >= -0.05f && root1 < 0.0f) {
			// A contact just before the frame counts as a contact at its start.
			root1 = 1e-6f;
		}

		float t = 0.0f;
		vec3d edge_hit;
		bool found = false;
		if (root1 >= 0.0f && root1 <= 1.0f) {
			t = root1;
			// Both vertices lie on this line and cannot be touched before it, so the whole edge
			// can be skipped.
			if (t >= best) {
				continue;
			}
			vec3d sphere_hit;
			vm_vec_scale_add(&sphere_hit, xs0, vs, t);

			const float pa = ve2 * qa;
			const float pb = ve2 * (dxe * vs_sqr - dxs * evs);
			const float pc = 2.0f * dxe * dxs * evs + Rs2 * evs * evs - dx2 * evs * evs - dxe * dxe * vs_sqr;
			const float pdisc = pb * pb - pa * pc;
			const float root = (pdisc < 0.0f) ? 0.0f : sqrtf(pdisc);
			const float candidates[2] = {(root - pb) / pa, (-pb - root) / pa};
			for (const float u : candidates) {
				if (u >= 0.0f && u <= 1.0f) {
					vm_vec_scale_add(&edge_hit, v0, &ve, u);
					if (std::fabs(vm_vec_dist_squared(&edge_hit, &sphere_hit) - Rs2) < tolerance) {
						found = true;
						break;
					}
				}
			}
		}

		// Reached when the line is touched beyond the ends of the edge or outside the frame; a
		// vertex may still be hit.
		if (!found) {
			float t0 = 0.0f;
			float t1 = 0.0f;
			const bool hit0 = vertex_hit_time(xs0, v0, vs, vs_sqr, Rs2, &t0);
			const bool hit1 = vertex_hit_time(xs0, v1, vs, vs_sqr, Rs2, &t1);
			if (hit0 && (!hit1 || t0 <= t1)) {
				t = t0;
				edge_hit = *v0;
			} else if (hit1) {
				t = t1;
				edge_hit = *v1;
			} else {
				continue;
			}
		}

		if (t < best) {
			best = t;
			*hit_point = edge_hit;
		}
	}

	if (best <= 1.0f) {
		*hit_time = best;
		return 1;
	}
	return 0;
}

// Projects fixed_point onto the line and clamps the fraction to the segment. From (0, 0, 0) to
// (10, 0, 0), the point (3, 4, 0) gives t = 0.3. The two line points must differ, as their squared
// distance is the divisor.
void fvi_closest_point_on_line_segment(vec3d* closest_point, const vec3d* fixed_point, const vec3d* line_point1,
	const vec3d* line_point2)
{
	vec3d line_velocity, delta_x;
	vm_vec_sub(&line_velocity, line_point2, line_point1);
	vm_vec_sub(&delta_x, line_point1, fixed_point);
	float t = -vm_vec_dot(&delta_x, &line_velocity) / vm_vec_mag_squared(&line_velocity);
	if (t < 0.0f) {
		t = 0.0f;
	} else if (t > 1.0f) {
		t = 1.0f;
	}
	vm_vec_scale_add(closest_point, line_point1, &line_velocity, t);
}

// Treats p as fixed and gives s the difference of both motions. With radii 1 and 1, p at rest and
// s moving from 10 to 0 along one axis, contact lasts from 0.8 to 1.2. The times are not clamped
// to the frame.
int fvi_check_sphere_sphere(const vec3d* x_p0, const vec3d* x_p1, const vec3d* x_s0, const vec3d* x_s1,
	float radius_p, float radius_s, float* t1, float* t2)
{
	Assert((!(t1) && !(t2)) || (t1 && t2));

	vec3d delta_x;
	vm_vec_sub(&delta_x, x_s0, x_p0);
	const float separation = radius_p + radius_s;
	const float delta_x_sqr = vm_vec_mag_squared(&delta_x);
	if (delta_x_sqr < separation * separation && t1 == nullptr) {
		return 1;
	}

	vec3d delta_v;
	vm_vec_sub(&delta_v, x_s1, x_s0);
	vm_vec_add2(&delta_v, x_p0);
	vm_vec_sub2(&delta_v, x_p1);
	const float b = vm_vec_dot(&delta_x, &delta_v);
	const float a = vm_vec_mag_squared(&delta_v);
	if (a == 0.0f) {
		// No relative motion: the spheres overlap for the whole frame or not at all.
		if (delta_x_sqr >= separation * separation) {
			return 0;
		}
		if (t1 != nullptr && t2 != nullptr) {
			*t1 = 0.0f;
			*t2 = 1.0f;
		}
		return 1;
	}
	const float disc = b * b - a * (delta_x_sqr - separation * separation);
	if (disc < 0.0f) {
		return 0;
	}

	const float r = sqrtf(disc);
	float time1 = (-b + r) / a;
	float time2 = (-b - r) / a;
	if (time1 > time2) {
		std::swap(time1, time2);
	}
	if (t1 != nullptr && t2 != nullptr) {
		*t1 = time1;
		*t2 = time2;
	}
	return (time1 > 1.0f || time2 < 0.0f) ? 0 : 1;
}

int fvi_cull_polyface_sphere(const vec3d* poly_center, float poly_r, const vec3d* sphere_start,
	const vec3d* sphere_end, float sphere_r)
{
	vec3d closest;
	fvi_closest_point_on_line_segment(&closest, poly_center, sphere_start, sphere_end);
	const float max_sep = vm_vec_dist(&closest, poly_center) + poly_r;
	return (max_sep > sphere_r) ? 0 : 1;
}

// Gives the same parameters as fvi_two_lines_in_3space, but vx and vy must not be parallel, since
// c2 is the divisor.
void fvi_closest_line_line(const vec3d* x0, const vec3d* vx, const vec3d* y0, const vec3d* vy, float* x_time,
	float* y_time)
{
	vec3d delta_l, c, t;
	vm_vec_sub(&delta_l, y0, x0);
	vm_vec_cross(&c, vx, vy);
	const float c2 = vm_vec_mag_squared(&c);
	vm_vec_cross(&t, &delta_l, vy);
	*x_time = vm_vec_dot(&t, &c) / c2;
	vm_vec_cross(&t, &delta_l, vx);
	*y_time = vm_vec_dot(&t, &c) / c2;
}

// Clamps each coordinate to the box: for a box from 0 to 1, (2, 0.5, -1) becomes (1, 0.5, 0). A
// point inside or on a face comes back unchanged with result 1; it is not moved to the surface.
int project_point_onto_bbox(const vec3d* mins, const vec3d* maxs, const vec3d* start, vec3d* box_pt)
{
	int inside = 1;
	for (int i = 0; i < 3; ++i) {
		if (start->a1d[i] > maxs->a1d[i]) {
			box_pt->a1d[i] = maxs->a1d[i];
			inside = 0;
		} else if (start->a1d[i] < mins->a1d[i]) {
			box_pt->a1d[i] = mins->a1d[i];
			inside = 0;
		} else {
			box_pt->a1d[i] = start->a1d[i];
		}
	}
	return inside;
}
