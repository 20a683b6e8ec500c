#pragma once

// Intersection tests of rays, segments and moving spheres against planes, spheres, boxes,
// polygons, edges and points. Stateless; safe from any thread. Results are 1 for a hit, 0 for a
// miss. A ray's parameter is in units of its direction's length; a moving sphere's contact time
// runs from 0 at the start of the frame to 1 at its end.

#include "math/vecmat.h"

// Contact times that were not found.
constexpr float UNINITIALIZED_VALUE = -1234567.8f;

// Closest points p1 + v1·s and p2 + v2·t; both FLT_MAX for parallel lines.
void fvi_two_lines_in_3space(const vec3d* p1, const vec3d* v1, const vec3d* p2, const vec3d* v2, float* s,
	float* t);
float fvi_point_dist_plane(const vec3d* plane_pnt, const vec3d* plane_norm, const vec3d* point);
// The ray parameter of the point at signed distance rad from the plane; −FLT_MAX when parallel.
float fvi_ray_plane(vec3d* new_pnt, const vec3d* plane_pnt, const vec3d* plane_norm, const vec3d* ray_origin,
	const vec3d* ray_direction, float rad);
int fvi_segment_plane(vec3d* new_pnt, const vec3d* plane_pnt, const vec3d* plane_norm, const vec3d* p0,
	const vec3d* p1, float rad);
// A conservative prefilter: a start inside the sphere reports a hit at p0.
int fvi_segment_sphere(vec3d* intp, const vec3d* p0, const vec3d* p1, const vec3d* sphere_pos, float sphere_rad);
int fvi_ray_sphere(vec3d* intp, const vec3d* p0, const vec3d* p1, const vec3d* sphere_pos, float sphere_rad);
bool fvi_cylinder_sphere_may_collide(const vec3d* p0, const vec3d* p1, float cyl_rad, const vec3d* sphere_pos,
	float sphere_rad);
int fvi_ray_boundingbox(const vec3d* min, const vec3d* max, const vec3d* p0, const vec3d* pdir, vec3d* hitpt);
// checkp must lie on the polygon's plane; the polygon is fanned from vertex 0.
int fvi_point_face(const vec3d* checkp, int nv, const vec3d* const* verts, const vec3d* norm1, float* u_out,
	float* v_out, const uv_pair* uvls);
int fvi_sphere_plane(vec3d* intersect_point, const vec3d* sphere_center_start, const vec3d* sphere_velocity,
	float sphere_radius, const vec3d* plane_normal, const vec3d* plane_point, float* hit_time,
	float* crossing_time);
int fvi_sphere_perp_edge(vec3d* intersect_point, const vec3d* sphere_center_start, const vec3d* sphere_velocity,
	float sphere_radius, const vec3d* edge_point1, const vec3d* edge_point2, float* collide_time);
int fvi_polyedge_sphereline(vec3d* hit_point, const vec3d* xs0, const vec3d* vs, float Rs, int nv,
	const vec3d* const* verts, float* hit_time);
void fvi_closest_point_on_line_segment(vec3d* closest_point, const vec3d* fixed_point, const vec3d* line_point1,
	const vec3d* line_point2);
// t1 and t2 are both null or both given.
int fvi_check_sphere_sphere(const vec3d* x_p0, const vec3d* x_p1, const vec3d* x_s0, const vec3d* x_s1,
	float radius_p, float radius_s, float* t1, float* t2);
int fvi_cull_polyface_sphere(const vec3d* poly_center, float poly_r, const vec3d* sphere_start,
	const vec3d* sphere_end, float sphere_r);
void fvi_closest_line_line(const vec3d* x0, const vec3d* vx, const vec3d* y0, const vec3d* vy, float* x_time,
	float* y_time);
// Returns 1 when start is inside the box or on its surface.
int project_point_onto_bbox(const vec3d* mins, const vec3d* maxs, const vec3d* start, vec3d* box_pt);
