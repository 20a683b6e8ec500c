#pragma once

// Immediate drawing in the open 3D frame: vertex lists, oriented rectangles, 3D lines and spheres.

#include "graphics/2d.h"
#include "render/3d.h"

class material;

void g3_render_primitives(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic);
void g3_render_primitives_textured(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic);
void g3_render_primitives_colored(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic);
void g3_render_primitives_colored_textured(material* mat, vertex* verts, int n_verts, primitive_type prim,
                                           bool orthographic);
// A textured rectangle of half-sizes width and height, drawn as a fan; nothing when either is 0.
void g3_render_rect_oriented(material* mat, vec3d* pos, matrix* ori, float width, float height);
void g3_render_line_3d(color* clr, bool depth_testing, const vec3d* start, const vec3d* end);
// In the current colour.
void g3_render_line_3d(bool depth_testing, const vec3d* start, const vec3d* end);
void g3_draw_htl_line(const vec3d* start, const vec3d* end);
int g3_check_normal_facing(const vec3d* v, const vec3d* norm);
// A screen-space circle of the sphere's projected size.
void g3_draw_sphere(vertex* pnt, float rad);
void g3_draw_sphere_ez(const vec3d* pnt, float rad);
// A camera-facing ribbon of that width through the points.
void g3_render_rod(const color* clr, int num_points, const vec3d* pvecs, float width);
void stars_project_2d_onto_sphere(vec3d* pnt, float rho, float phi, float theta);

