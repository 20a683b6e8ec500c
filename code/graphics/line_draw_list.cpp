/*
 * Queues line ends in final screen coordinates with their colours, then draws them all in one
 * call. add_line and add_gradient each append two vertices through add_vertex, which applies
 * scaling and offset at once, so later changes to the current colour or offset do not affect
 * queued lines. Nothing appears until flush, which also empties the queue.
 */
#include "graphics/line_draw_list.h"

#include "graphics/material.h"
#include "graphics/render.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

static_assert(sizeof(graphics::line_vertex) == 24, "line vertex layout");

namespace graphics {

namespace {

const color& current_color()
{
	return gr_lua_context_active() ? gr_lua_screen.current_color : gr_screen.current_color;
}

} // namespace

void line_draw_list::add_vertex(int x, int y, int resize_mode, const color* clr)
{
	line_vertex v;
	float fx = static_cast<float>(x);
	float fy = static_cast<float>(y);
	float sx = 1.0f;
	float sy = 1.0f;
	// A resized point needs the unscaled offset brought to the same scale: an offset of 10 at
	// scale 2 adds 20. Otherwise the plain offset applies.
	if (gr_resize_screen_posf(&fx, &fy, &sx, &sy, resize_mode)) {
		fx += static_cast<float>(gr_screen.offset_x_unscaled) * sx;
		fy += static_cast<float>(gr_screen.offset_y_unscaled) * sy;
	} else {
		fx += static_cast<float>(gr_screen.offset_x);
		fy += static_cast<float>(gr_screen.offset_y);
	}
	v.position[0] = fx;
	v.position[1] = fy;
	v.color[0] = static_cast<float>(clr->red) / 255.0f;
	v.color[1] = static_cast<float>(clr->green) / 255.0f;
	v.color[2] = static_cast<float>(clr->blue) / 255.0f;
	v.color[3] = clr->is_alphacolor ? static_cast<float>(clr->alpha) / 255.0f : 1.0f;
	_line_vertices.push_back(v);
}

void line_draw_list::add_line(int x1, int y1, int x2, int y2, int resize_mode)
{
	const color& c = current_color();
	add_vertex(x1, y1, resize_mode, &c);
	add_vertex(x2, y2, resize_mode, &c);
}

// The line fades from the current colour to full transparency at the second end. This needs an
// alphacolor, since add_vertex writes alpha 1 for other colours and ignores the zero set here.
void line_draw_list::add_gradient(int x1, int y1, int x2, int y2, int resize_mode)
{
	const color& c = current_color();
	color faded = c;
	faded.alpha = 0;
	add_vertex(x1, y1, resize_mode, &c);
	add_vertex(x2, y2, resize_mode, &faded);
}

void line_draw_list::flush()
{
	if (_line_vertices.empty()) {
		return;
	}
	graphics::DebugScope scope("Line draw list flush");
	tracing::complete::ScopedCompleteEvent trace(tracing::LineDrawListFlush);

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_cull_mode(false);
	mat.set_color(1.0f, 1.0f, 1.0f, 1.0f);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(line_vertex), offsetof(line_vertex, position));
	layout.add_vertex_component(vertex_format_data::COLOR4F, sizeof(line_vertex), offsetof(line_vertex, color));

	// The size is in bytes: three lines are 6 vertices of 24 bytes, 144 in all. The list is
	// cleared only afterwards because the call reads from its memory.
	gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_LINES, &layout, static_cast<int>(_line_vertices.size()),
	                                  _line_vertices.data(), _line_vertices.size() * sizeof(line_vertex));
	_line_vertices.clear();
}

} // namespace graphics
