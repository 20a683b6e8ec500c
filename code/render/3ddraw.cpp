#include "render/3ddraw.h"

#include <cmath>

#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/render.h"

namespace {

// Layouts over the 40-byte vertex record: the world position, or the screen position for
// orthographic draws, with texture coordinates and colour as asked.
vertex_layout vertex_record_layout(bool orthographic, bool textured, bool colored)
{
	vertex_layout layout;
	if (orthographic) {
		layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(vertex), offsetof(vertex, screen));
	} else {
		layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vertex), offsetof(vertex, world));
	}
	if (textured) {
		layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(vertex),
		                            offsetof(vertex, texture_position));
	}
	if (colored) {
		layout.add_vertex_component(vertex_format_data::COLOR4, sizeof(vertex), offsetof(vertex, r));
	}
	return layout;
}

void submit(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic, bool textured,
            bool colored)
{
	vertex_layout layout = vertex_record_layout(orthographic, textured, colored);
	const size_t size = static_cast<size_t>(n_verts) * sizeof(vertex);
	if (orthographic) {
		gr_render_primitives_2d_immediate(mat, prim, &layout, n_verts, verts, size);
	} else {
		gr_render_primitives_immediate(mat, prim, &layout, n_verts, verts, size);
	}
}

} // namespace

void g3_render_primitives(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, false, false);
}

void g3_render_primitives_textured(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, true, false);
}

void g3_render_primitives_colored(material* mat, vertex* verts, int n_verts, primitive_type prim, bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, false, true);
}

void g3_render_primitives_colored_textured(material* mat, vertex* verts, int n_verts, primitive_type prim,
                                           bool orthographic)
{
	submit(mat, verts, n_verts, prim, orthographic, true, true);
}

void g3_render_rect_oriented(material* mat, vec3d* pos, matrix* ori, float width, float height)
{
	if (width == 0.0f || height == 0.0f) {
		return;
	}
	Assertion(pos != nullptr, "pos != NULL");
	Assertion(ori != nullptr, "ori != NULL");
	const float corners[4][4] = {
	    {width, height, 1.0f, 0.0f}, {-width, height, 0.0f, 0.0f}, {-width, -height, 0.0f, 1.0f},
	    {width, -height, 1.0f, 1.0f}};
	vertex v[4];
	for (int i = 0; i < 4; ++i) {
		const vec3d local = vm_vec_new(corners[i][0], corners[i][1], 0.0f);
		vec3d world;
		vm_vec_unrotate(&world, &local, ori);
		world += *pos;
		g3_transfer_vertex(&v[i], &world);
		v[i].texture_position.u = corners[i][2];
		v[i].texture_position.v = corners[i][3];
	}
	g3_render_primitives_textured(mat, v, 4, PRIM_TYPE_TRIFAN, false);
}

void g3_render_line_3d(color* clr, bool depth_testing, const vec3d* start, const vec3d* end)
{
	material mat;
	mat.set_depth_mode(depth_testing ? ZBUFFER_TYPE_READ : ZBUFFER_TYPE_NONE);
	mat.set_color(*clr);
	mat.set_cull_mode(false);
	mat.set_blend_mode(clr->is_alphacolor ? ALPHA_BLEND_ALPHA_BLEND_ALPHA : ALPHA_BLEND_NONE);
	const vec3d line[2] = {*start, *end};
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vec3d), 0);
	gr_render_primitives_immediate(&mat, PRIM_TYPE_LINES, &layout, 2, line, sizeof(line));
}

void g3_render_line_3d(bool depth_testing, const vec3d* start, const vec3d* end)
{
	g3_render_line_3d(&gr_screen.current_color, depth_testing, start, end);
}

void g3_draw_htl_line(const vec3d* start, const vec3d* end)
{
	g3_render_line_3d(true, start, end);
}

int g3_check_normal_facing(const vec3d* v, const vec3d* norm)
{
	Assertion(G3_count == 1, "A facing test outside a 3D frame");
	const vec3d to_eye = View_position - *v;
	return vm_vec_dot(&to_eye, norm) > 0.0f ? 1 : 0;
}

void g3_draw_sphere(vertex* pnt, float rad)
{
	Assertion(G3_count == 1, "A sphere is drawn outside a 3D frame");
	if (pnt->codes & CLIP_BEHIND) {
		return;
	}
	g3_project_vertex(pnt);
	if (pnt->flags & PF_PROJECT_INVALID) {
		return;
	}
	const auto d = static_cast<int>(rad * Matrix_scale.xyz.x * Canv_w2 / pnt->world.xyz.z * 2.0f);
	gr_circle(static_cast<int>(pnt->screen.x), static_cast<int>(pnt->screen.y), d, GR_RESIZE_NONE);
}

void g3_draw_sphere_ez(const vec3d* pnt, float rad)
{
	Assertion(G3_count == 1, "A sphere is drawn outside a 3D frame");
	vertex pt;
	if (g3_rotate_vertex(&pt, pnt) != 0) {
		return;
	}
	g3_draw_sphere(&pt, rad);
}

void stars_project_2d_onto_sphere(vec3d* pnt, float rho, float phi, float theta)
{
	const float a = 3.1415927f * phi;
	const float b = 6.2831855f * theta;
	pnt->xyz.x = rho * std::cos(a);
	pnt->xyz.y = rho * std::sin(a) * std::sin(b);
	pnt->xyz.z = rho * std::sin(a) * std::cos(b);
}
