// Immediate 2D drawing: bitmaps, text, shapes, flashes and polylines in design coordinates.

#include "graphics/render.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "bmpman/bmpman.h"
#include "graphics/2d_clip.h"
#include "graphics/material.h"
#include "graphics/matrix.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/software/font.h"
#include "localization/localize.h"
#include "mod_table/mod_table.h"

namespace {

// Smallest step by which the immediate buffer grows, in bytes.
constexpr size_t IMMEDIATE_BUFFER_RESIZE_BLOCK_SIZE = 2048;

// Created on first use and shared by all immediate draws; the two counters below hold its
// allocated size and the next free byte.
gr_buffer_handle gr_immediate_buffer_handle;
size_t immediate_buffer_size = 0;
size_t immediate_buffer_offset = 0;

// True between gr_2d_start_buffer and gr_2d_stop_buffer. One path renderer frame then spans many
// draws, so the single draws must not open their own.
bool buffering_nanovg = false;

bool stub_mode()
{
	return gr_screen.mode == GraphicsAPI::Stub;
}

// While a Lua context is active, its own colour is used and the normal screen colour is left
// alone. The line width below follows the same rule.
const color& current_color()
{
	return gr_lua_context_active() ? gr_lua_screen.current_color : gr_screen.current_color;
}

float current_line_width()
{
	return gr_lua_context_active() ? gr_lua_screen.line_width : gr_screen.line_width;
}

// Coordinates are scaled only when the caller allows it and the screen has a custom size or a
// texture is the target; -1 means no texture.
bool resize_applies(int resize_mode)
{
	return resize_mode != GR_RESIZE_NONE && (gr_screen.custom_size || gr_screen.rendering_to_texture != -1);
}

// The clip rectangle in the space the coordinates are given in.
struct clip_rect {
	// Right and bottom are inclusive: the last column and row that may be drawn. The offsets are
	// added to a coordinate after clipping.
	int left, top, right, bottom, offset_x, offset_y;
};

clip_rect clip_for(int resize_mode)
{
	const auto& s = gr_screen;
	// When scaling applies, the limits are converted to design space, so callers can clip first
	// and scale the result afterwards.
	if (resize_applies(resize_mode)) {
		clip_rect c{};
		gr_clip_in_design_space(resize_mode, &c.left, &c.top, &c.right, &c.bottom, &c.offset_x, &c.offset_y);
		return c;
	}
	return {s.clip_left, s.clip_top, s.clip_right, s.clip_bottom, s.offset_x, s.offset_y};
}

vertex_layout v4_layout()
{
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(v4), 0);
	layout.add_vertex_component(vertex_format_data::TEX_COORD2, sizeof(v4), offsetof(v4, u));
	return layout;
}

void draw_textured_quad(material* mat, float x1, float y1, float u0, float v0, float x2, float y2, float u1, float v1)
{
	// Strip order is top left, bottom left, top right, bottom right, so the two triangles share
	// the diagonal.
	const v4 glVertices[4] = {{x1, y1, u0, v0}, {x1, y2, u0, v1}, {x2, y1, u1, v0}, {x2, y2, u1, v1}};
	vertex_layout layout = v4_layout();
	gr_render_primitives_2d_immediate(mat, PRIM_TYPE_TRISTRIP, &layout, 4, glVertices, sizeof(glVertices));
}

// The common end of the source-aware bitmap draws.
void bitmap_ex_internal(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool aabitmap, bool mirror,
                        const color* clr)
{
	if (w < 1 || h < 1) {
		return;
	}
	// An alpha bitmap takes its colour from clr, and a colour without alpha draws nothing here.
	if (aabitmap && !clr->is_alphacolor) {
		return;
	}
	int bw = 0, bh = 0;
	bm_get_info(gr_screen.current_bitmap, &bw, &bh);
	// The size is a divisor for the texture coordinates below, so an empty bitmap has to stop
	// here.
	if (bw <= 0 || bh <= 0) {
		return;
	}
	// Texture coordinates are fractions of the bitmap size: a source start of 64 and a width of
	// 128 in a bitmap 256 wide give 0.25 to 0.75.
	float u0 = static_cast<float>(sx) / static_cast<float>(bw);
	const float v0 = static_cast<float>(sy) / static_cast<float>(bh);
	float u1 = static_cast<float>(sx + w) / static_cast<float>(bw);
	const float v1 = static_cast<float>(sy + h) / static_cast<float>(bh);

	const bool resize = resize_applies(resize_mode);
	const clip_rect clip = clip_for(resize_mode);
	// The clip offset is in the same space as x and y, so it is added before scaling.
	int x1 = x + clip.offset_x, y1 = y + clip.offset_y;
	int x2 = x1 + w, y2 = y1 + h;
	if (resize) {
		gr_resize_screen_pos(&x1, &y1, nullptr, nullptr, resize_mode);
		// The far corner is scaled as a position, not as a width. Two bitmaps that touch in design
		// space therefore get the same edge on screen, with no rounding gap between them.
		gr_resize_screen_pos(&x2, &y2, nullptr, nullptr, resize_mode);
	}
	// Swapping the horizontal texture coordinates flips the picture while the rectangle stays
	// where it is.
	if (mirror) {
		std::swap(u0, u1);
	}

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_texture_map(TM_BASE_TYPE, gr_screen.current_bitmap);
	mat.set_color(clr->red, clr->green, clr->blue, clr->alpha);
	mat.set_cull_mode(false);
	if (aabitmap) {
		mat.set_texture_type(material::TEX_TYPE_AABITMAP);
	} else {
		mat.set_texture_type(bm_has_alpha_channel(gr_screen.current_bitmap) ? material::TEX_TYPE_XPARENT
		                                                                     : material::TEX_TYPE_NORMAL);
	}
	draw_textured_quad(&mat, static_cast<float>(x1), static_cast<float>(y1), u0, v0, static_cast<float>(x2),
	                   static_cast<float>(y2), u1, v1);
}

// Clips the destination against the clip rectangle and moves the source start with it.
void bitmap_ex_clipped(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool aabitmap, bool mirror,
                       float scale_factor, const color* clr)
{
	int bw = 0, bh = 0;
	bm_get_info(gr_screen.current_bitmap, &bw, &bh);
	if (scale_factor != 1.0f) {
		bw = static_cast<int>(static_cast<float>(bw) * scale_factor);
		bh = static_cast<int>(static_cast<float>(bh) * scale_factor);
		w = static_cast<int>(static_cast<float>(w) * scale_factor);
		h = static_cast<int>(static_cast<float>(h) * scale_factor);
		sx = static_cast<int>(static_cast<float>(sx) * scale_factor);
		sy = static_cast<int>(static_cast<float>(sy) * scale_factor);
	}
	const clip_rect clip = clip_for(resize_mode);
	// Far edges are inclusive, hence the -1; the width is recovered below with +1.
	int dx1 = x, dx2 = x + w - 1, dy1 = y, dy2 = y + h - 1;

	// Raising a negative source start also moves the destination, which can push it past the clip
	// edge. The second pass checks the moved rectangle again; without such a move the first pass
	// is enough.
	for (int pass = 0; pass < 2; ++pass) {
		if (dx1 > clip.right || dx2 < clip.left || dy1 > clip.bottom || dy2 < clip.top) {
			return;
		}
		// Unmirrored, the left edge shows the start of the source, so cutting 10 pixels there
		// advances sx by 10. Mirrored, it shows the end of the source, and the smaller width
		// computed below is enough.
		if (dx1 < clip.left) {
			if (!mirror) {
				sx += clip.left - dx1;
			}
			dx1 = clip.left;
		}
		if (dy1 < clip.top) {
			sy += clip.top - dy1;
			dy1 = clip.top;
		}
		if (dx2 > clip.right) {
			// Mirrored, the right edge shows the start of the source, so the cut moves sx here
			// instead.
			if (mirror) {
				sx += dx2 - clip.right;
			}
			dx2 = clip.right;
		}
		if (dy2 > clip.bottom) {
			dy2 = clip.bottom;
		}
		bool again = false;
		// There are no pixels before the source start, so the destination starts later by the same
		// amount: sx = -4 moves dx1 right by 4 and sx becomes 0.
		if (sx < 0) {
			dx1 -= sx;
			sx = 0;
			again = true;
		}
		if (sy < 0) {
			dy1 -= sy;
			sy = 0;
			again = true;
		}
		w = dx2 - dx1 + 1;
		h = dy2 - dy1 + 1;
		// The draw ends where the bitmap does. A source start beyond the bitmap makes the size
		// zero or negative, which the test below rejects.
		if (sx + w > bw) {
			w = bw - sx;
			dx2 = dx1 + w - 1;
		}
		if (sy + h > bh) {
			h = bh - sy;
			dy2 = dy1 + h - 1;
		}
		if (w < 1 || h < 1) {
			return;
		}
		if (!again) {
			break;
		}
	}
	bitmap_ex_internal(dx1, dy1, w, h, sx, sy, resize_mode, aabitmap, mirror, clr);
}

// Orthographic textured primitives of the 3D pipeline, built from projected vertices.
void draw_vertices_textured(material* mat, const vertex* verts, int n, primitive_type prim)
{
	// Only the screen position and texture coordinates are copied, so the vertices must already be
	// projected.
	TQX_vector<v4> data(static_cast<size_t>(n));
	for (int i = 0; i < n; ++i) {
		data[static_cast<size_t>(i)] = {verts[i].screen.x, verts[i].screen.y, verts[i].texture_position.u,
		                                verts[i].texture_position.v};
	}
	vertex_layout layout = v4_layout();
	gr_render_primitives_2d_immediate(mat, prim, &layout, n, data.data(), data.size() * sizeof(v4));
}

void draw_bitmap_list(bitmap_rect_list* list, int n_bm, int resize_mode, material* mat, float angle)
{
	if (n_bm <= 0) {
		return;
	}
	int bw = 0, bh = 0;
	bm_get_info(gr_screen.current_bitmap, &bw, &bh);
	// Six vertices per rectangle, as two separate triangles, so that the whole list goes out in
	// one draw call.
	TQX_vector<vertex> verts(static_cast<size_t>(n_bm) * 6);
	for (int i = 0; i < n_bm; ++i) {
		bitmap_2d_list rect = list[i].screen_rect;
		const texture_rect_list& tex = list[i].texture_rect;
		// A rectangle without a usable size takes the size of the current bitmap. This comes
		// before scaling, so the substitute is scaled too.
		if (rect.w <= 0 || rect.h <= 0) {
			rect.w = bw;
			rect.h = bh;
		}
		if (resize_applies(resize_mode)) {
			gr_resize_screen_pos(&rect.x, &rect.y, &rect.w, &rect.h, resize_mode);
		}
		const float x = static_cast<float>(rect.x), y = static_cast<float>(rect.y);
		const float w = static_cast<float>(rect.w), h = static_cast<float>(rect.h);
		const float corners[4][4] = {{x, y, tex.u0, tex.v0},
		                             {x + w, y, tex.u1, tex.v0},
		                             {x + w, y + h, tex.u1, tex.v1},
		                             {x, y + h, tex.u0, tex.v1}};
		// The corners run round the rectangle from the top left; triangles 0, 1, 2 and 0, 2, 3
		// share the diagonal from corner 0 to corner 2.
		const int order[6] = {0, 1, 2, 0, 2, 3};
		const float cx = x + w / 2.0f, cy = y + h / 2.0f;
		const float cs = std::cos(angle), sn = std::sin(angle);
		for (int k = 0; k < 6; ++k) {
			vertex& v = verts[static_cast<size_t>(i) * 6 + static_cast<size_t>(k)];
			float px = corners[order[k]][0], py = corners[order[k]][1];
			// Each rectangle turns about its own centre, by an angle in radians. This happens
			// after scaling, so a non-uniform scale does not skew it.
			if (angle != 0.0f) {
				const float rx = cs * (px - cx) - sn * (py - cy) + cx;
				const float ry = sn * (px - cx) + cs * (py - cy) + cy;
				px = rx;
				py = ry;
			}
			v.screen.x = px;
			v.screen.y = py;
			v.screen.w = 0.1f;
			v.texture_position.u = corners[order[k]][2];
			v.texture_position.v = corners[order[k]][3];
			v.flags = PF_PROJECT_DONE;
		}
	}
	draw_vertices_textured(mat, verts.data(), static_cast<int>(verts.size()), PRIM_TYPE_TRIS);
}

// ---- Path renderer bracket ---------------------------------------------------------------------

graphics::paths::PathRenderer* beginDrawing(int resize_mode)
{
	auto* path = graphics::paths::PathRenderer::instance();
	path->saveState();
	path->resetState();
	// Frames may not nest; while buffering is on, the outer frame is already open.
	if (!buffering_nanovg) {
		path->beginFrame();
	}
	// Scaling a unit rectangle at the origin yields the origin of the scaled space in x, y and the
	// scale factors in w, h. Without scaling they stay 0 and 1 and change nothing.
	float x = 0.0f, y = 0.0f, w = 1.0f, h = 1.0f;
	const bool resize = resize_applies(resize_mode);
	if (resize) {
		gr_resize_screen_posf(&x, &y, &w, &h, resize_mode);
	}
	// Rendering to a texture flips the vertical axis: with a height of 768, y = 100 ends up at
	// 668. The flip is set first so that it acts last on a point, after scaling and offset.
	if (gr_screen.rendering_to_texture != -1) {
		path->translate(0.0f, static_cast<float>(gr_screen.max_h));
		path->scale(1.0f, -1.0f);
	}
	path->translate(x, y);
	path->scale(w, h);
	const clip_rect clip = clip_for(resize_mode);
	// Set last, so it acts first on a point, in the caller's units. With an offset of 3 and a
	// scale of 2, x = 10 lands at 26 when the scaled origin is 0.
	path->translate(static_cast<float>(clip.offset_x), static_cast<float>(clip.offset_y));
	if (resize) {
		path->scissor(0.0f, 0.0f, static_cast<float>(gr_screen.clip_width_unscaled),
		              static_cast<float>(gr_screen.clip_height_unscaled));
	} else {
		path->scissor(0.0f, 0.0f, static_cast<float>(gr_screen.clip_width),
		              static_cast<float>(gr_screen.clip_height));
	}
	path->beginPath();
	path->setStrokeWidth(current_line_width());
	return path;
}

// The frame test must see the same buffering state as beginDrawing did, so buffering must not be
// switched between the two.
void endDrawing(graphics::paths::PathRenderer* path)
{
	if (!buffering_nanovg) {
		path->endFrame();
	}
	path->restoreState();
}

} // namespace

// ---- Immediate buffer --------------------------------------------------------------------------

gr_buffer_handle gr_immediate_buffer()
{
	return gr_immediate_buffer_handle;
}

// Appends the data and returns the byte offset to draw from. The first 100 bytes allocate 2048 and
// return 0; the next 100 return 100.
size_t gr_add_to_immediate_buffer(size_t size, const void* data)
{
	Assertion(size > 0 && data != nullptr, "size > 0 && data != NULL");
	if (!gr_immediate_buffer_handle.isValid()) {
		gr_immediate_buffer_handle = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Dynamic);
	}
	// When the data does not fit, the buffer grows by at least one block and writing restarts at
	// 0. At offset 2000, another 100 bytes grow it from 2048 to 4096. Offsets returned earlier no
	// longer describe the contents, so draw before adding more.
	if (immediate_buffer_offset + size > immediate_buffer_size) {
		immediate_buffer_size += std::max(IMMEDIATE_BUFFER_RESIZE_BLOCK_SIZE, size);
		if (gr_screen.gf_update_buffer_data) {
			gr_screen.gf_update_buffer_data(gr_immediate_buffer_handle, immediate_buffer_size, nullptr);
		}
		immediate_buffer_offset = 0;
	}
	const size_t offset = immediate_buffer_offset;
	if (gr_screen.gf_update_buffer_data_offset) {
		gr_screen.gf_update_buffer_data_offset(gr_immediate_buffer_handle, offset, size, data);
	}
	immediate_buffer_offset += size;
	return offset;
}

// Starts again at offset 0 but keeps the size reached so far, so a later round of similar draws
// need not grow the buffer again.
void gr_reset_immediate_buffer()
{
	if (!gr_immediate_buffer_handle.isValid()) {
		return;
	}
	if (gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(gr_immediate_buffer_handle, immediate_buffer_size, nullptr);
	}
	immediate_buffer_offset = 0;
}

// The backend's buffers are gone after a backend restart.
void gr_immediate_buffer_forget()
{
	// With an invalid handle and zero size, the next add creates and allocates the buffer anew.
	gr_immediate_buffer_handle = gr_buffer_handle::invalid();
	immediate_buffer_size = 0;
	immediate_buffer_offset = 0;
}

void gr_render_primitives_immediate(material* material_info, primitive_type prim_type, vertex_layout* layout,
                                    int n_verts, const void* data, size_t size)
{
	// The data has to be in the buffer before the draw is issued, because the returned offset
	// tells the draw where it begins.
	const size_t offset = gr_add_to_immediate_buffer(size, data);
	gr_render_primitives(material_info, prim_type, layout, 0, n_verts, gr_immediate_buffer_handle, offset);
}

void gr_render_primitives_2d_immediate(material* material_info, primitive_type prim_type, vertex_layout* layout,
                                       int n_verts, const void* data, size_t size)
{
	if (stub_mode()) {
		return;
	}
	// The 2D matrix is active just for this draw and ended straight after, so the caller's
	// matrices are in force again.
	gr_set_2d_matrix();
	gr_render_primitives_immediate(material_info, prim_type, layout, n_verts, data, size);
	gr_end_2d_matrix();
}

// ---- Bitmaps -----------------------------------------------------------------------------------

void gr_set_bitmap(int bitmap_num, int alphablend_mode, int bitblt_mode, float alpha)
{
	gr_screen.current_alpha = alpha;
	gr_screen.current_alphablend_mode = alphablend_mode;
	gr_screen.current_bitblt_mode = bitblt_mode;
	gr_screen.current_bitmap = bitmap_num;
}

void gr_bitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool mirror, float scale_factor)
{
	if (stub_mode() || !bm_is_valid(gr_screen.current_bitmap)) {
		return;
	}
	color clr;
	// White leaves the bitmap's own colours alone, and the alpha byte carries the current opacity:
	// 0.5 becomes 127.
	gr_init_alphacolor(&clr, 255, 255, 255, static_cast<int>(255.0f * gr_screen.current_alpha), AC_TYPE_HUD);
	bitmap_ex_clipped(x, y, w, h, sx, sy, resize_mode, false, mirror, scale_factor, &clr);
}

void gr_aabitmap_ex(int x, int y, int w, int h, int sx, int sy, int resize_mode, bool mirror, float scale_factor)
{
	if (stub_mode() || !bm_is_valid(gr_screen.current_bitmap)) {
		return;
	}
	// An alpha bitmap is tinted with the current drawing colour, so the alpha given to
	// gr_set_bitmap is not used here.
	bitmap_ex_clipped(x, y, w, h, sx, sy, resize_mode, true, mirror, scale_factor, &current_color());
}

void gr_aabitmap(int x, int y, int resize_mode, bool mirror, float scale_factor, bool)
{
	if (stub_mode() || !bm_is_valid(gr_screen.current_bitmap)) {
		return;
	}
	// The least bitmap manager keeps one size per bitmap: original and current size agree.
	int w = 0, h = 0;
	bm_get_info(gr_screen.current_bitmap, &w, &h);
	if (scale_factor != 1.0f) {
		w = static_cast<int>(static_cast<float>(w) * scale_factor);
		h = static_cast<int>(static_cast<float>(h) * scale_factor);
	}
	const clip_rect clip = clip_for(resize_mode);
	const int dx1 = x, dx2 = x + w - 1, dy1 = y, dy2 = y + h - 1;
	// The far edges are inclusive, so a bitmap is skipped only when it lies wholly outside the
	// clip rectangle.
	if (dx1 > clip.right || dx2 < clip.left || dy1 > clip.bottom || dy2 < clip.top) {
		return;
	}
	int sx = 0, sy = 0;
	// The source start moves by what is cut from the side that shows it: the right when mirrored,
	// otherwise the left. At x = -10 with a left limit of 0, an unmirrored bitmap starts at source
	// column 10.
	if (mirror) {
		sx = dx2 > clip.right ? dx2 - clip.right : 0;
	} else {
		sx = dx1 < clip.left ? clip.left - dx1 : 0;
	}
	sy = dy1 < clip.top ? clip.top - dy1 : 0;
	if (sx < 0 || sy < 0 || sx >= w || sy >= h) {
		return;
	}
	// The visible part is the overlap of the bitmap and the clip rectangle; +1 turns inclusive
	// edges into a size.
	const int nx = std::max(dx1, clip.left), ny = std::max(dy1, clip.top);
	const int nw = std::min(dx2, clip.right) - nx + 1, nh = std::min(dy2, clip.bottom) - ny + 1;
	bitmap_ex_internal(nx, ny, nw, nh, sx, sy, resize_mode, true, mirror, &current_color());
}

void gr_bitmap(int x, int y, int resize_mode, bool mirror, float scale_factor)
{
	if (stub_mode() || !bm_is_valid(gr_screen.current_bitmap)) {
		return;
	}
	int w = 0, h = 0;
	bm_get_info(gr_screen.current_bitmap, &w, &h);
	if (scale_factor != 1.0f) {
		w = static_cast<int>(static_cast<float>(w) * scale_factor);
		h = static_cast<int>(static_cast<float>(h) * scale_factor);
	}
	int dx = x, dy = y, dw = w, dh = h;
	// The result tells whether the position was scaled, and the matching clip offset is added
	// afterwards: the screen one after scaling, the unscaled one otherwise.
	if (gr_resize_screen_pos(&dx, &dy, &dw, &dh, resize_mode)) {
		dx += gr_screen.offset_x;
		dy += gr_screen.offset_y;
	} else {
		dx += gr_screen.offset_x_unscaled;
		dy += gr_screen.offset_y_unscaled;
	}
	const float u_left = mirror ? 1.0f : 0.0f, u_right = mirror ? 0.0f : 1.0f;
	vertex verts[4];
	// Corners as fractions of the size, going round from the top left, which is the order a
	// triangle fan needs.
	const float xs[4] = {0.0f, 1.0f, 1.0f, 0.0f}, ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	for (int i = 0; i < 4; ++i) {
		verts[i].screen.x = static_cast<float>(dx) + xs[i] * static_cast<float>(dw);
		verts[i].screen.y = static_cast<float>(dy) + ys[i] * static_cast<float>(dh);
		verts[i].texture_position.u = xs[i] == 0.0f ? u_left : u_right;
		verts[i].texture_position.v = ys[i];
		verts[i].flags = PF_PROJECT_DONE;
	}
	material mat;
	material_set_interface(&mat, gr_screen.current_bitmap, gr_screen.current_alphablend_mode == GR_ALPHABLEND_FILTER,
	                       gr_screen.current_alpha);
	draw_vertices_textured(&mat, verts, 4, PRIM_TYPE_TRIFAN);
}

void gr_bitmap_uv(int x, int y, int w, int h, float u0, float v0, float u1, float v1, int resize_mode)
{
	if (stub_mode() || !bm_is_valid(gr_screen.current_bitmap)) {
		return;
	}
	// Position and size are scaled in place. The caller's texture coordinates are used as given,
	// so they may select any part of the bitmap.
	if (resize_applies(resize_mode)) {
		gr_resize_screen_pos(&x, &y, &w, &h, resize_mode);
	}
	vertex verts[4];
	const float xs[4] = {0.0f, 1.0f, 1.0f, 0.0f}, ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	for (int i = 0; i < 4; ++i) {
		verts[i].screen.x = static_cast<float>(x) + xs[i] * static_cast<float>(w);
		verts[i].screen.y = static_cast<float>(y) + ys[i] * static_cast<float>(h);
		verts[i].texture_position.u = xs[i] == 0.0f ? u0 : u1;
		verts[i].texture_position.v = ys[i] == 0.0f ? v0 : v1;
		verts[i].flags = PF_PROJECT_DONE;
	}
	material mat;
	material_set_interface(&mat, gr_screen.current_bitmap, gr_screen.current_alphablend_mode == GR_ALPHABLEND_FILTER,
	                       gr_screen.current_alpha);
	draw_vertices_textured(&mat, verts, 4, PRIM_TYPE_TRIFAN);
}

void gr_bitmap_list(bitmap_rect_list* list, int n_bm, int resize_mode, float angle)
{
	if (stub_mode()) {
		return;
	}
	material mat;
	// The whole list shares one material, so every rectangle shows the current bitmap with the
	// same alpha and blending.
	material_set_interface(&mat, gr_screen.current_bitmap, gr_screen.current_alphablend_mode == GR_ALPHABLEND_FILTER,
	                       gr_screen.current_alpha);
	draw_bitmap_list(list, n_bm, resize_mode, &mat, angle);
}

void gr_aabitmap_list(bitmap_rect_list* list, int n_bm, int resize_mode, float angle)
{
	if (stub_mode()) {
		return;
	}
	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_texture_map(TM_BASE_TYPE, gr_screen.current_bitmap);
	// The colour is taken once and tints every rectangle in the list.
	mat.set_color(current_color());
	mat.set_cull_mode(false);
	mat.set_texture_type(material::TEX_TYPE_AABITMAP);
	draw_bitmap_list(list, n_bm, resize_mode, &mat, angle);
}

// ---- Text --------------------------------------------------------------------------------------

namespace {

// Glyph quads from a bitmap font's atlas, drawn in batches of 50 glyphs.
void gr_string_old(float sx, float sy, const char* begin, const char* end, const font::font* data, float height,
                   float tab_width, float scale, int resize_mode)
{

	material mat;
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_texture_map(TM_BASE_TYPE, data->bitmap_id);
	mat.set_color(current_color());
	mat.set_cull_mode(false);
	mat.set_texture_type(material::TEX_TYPE_AABITMAP);
	vertex_layout layout = v4_layout();

	const bool resize = resize_applies(resize_mode);
	const clip_rect clip = clip_for(resize_mode);
	const auto atlas = static_cast<float>(data->bm_w);
	// 50 glyphs of six vertices each. A flush follows each full batch, so the reserved space is
	// not outgrown.
	constexpr size_t Batch_verts = 300;
	TQX_vector<v4> buffer;
	buffer.reserve(Batch_verts);
	// Also called once after the loop for the last partial batch, and does nothing when the buffer
	// is empty.
	auto flush = [&] {
		if (!buffer.empty()) {
			gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRIS, &layout, static_cast<int>(buffer.size()),
			                                  buffer.data(), buffer.size() * sizeof(v4));
			buffer.clear();
		}
	};

	float x = sx, y = sy;
	for (const char* p = begin; p < end && *p != '\0'; ++p) {
		// A line break returns to the starting x, not to 0, so every line of the text is aligned
		// with the first.
		if (*p == '\n') {
			y += height * scale;
			x = sx;
			continue;
		}
		// A tab is a fixed step from the current position, not a jump to the next column.
		if (*p == '\t') {
			x += tab_width * scale;
			continue;
		}
		// The following character is passed along because it can affect the spacing; 0 stands for
		// none at the end of the range, which also avoids reading past it.
		const ubyte next = p + 1 < end ? static_cast<ubyte>(p[1]) : 0;
		int raw_width = 0, spacing = 0;
		const int letter = font::get_char_width_old(data, static_cast<ubyte>(*p), next, &raw_width, &spacing);
		const float w = static_cast<float>(raw_width) * scale, h = height * scale;
		// A negative letter has no glyph to draw. A glyph is drawn when any part touches the clip
		// rectangle and is not cut at its edge. The test uses x and y before the offset is added,
		// in the space of the clip limits.
		if (letter >= 0 && x + w >= static_cast<float>(clip.left) && x <= static_cast<float>(clip.right) &&
		    y + h >= static_cast<float>(clip.top) && y <= static_cast<float>(clip.bottom)) {
			float x0 = x + static_cast<float>(clip.offset_x), y0 = y + static_cast<float>(clip.offset_y);
			float x1 = x0 + w, y1 = y0 + h;
			if (resize) {
				// Scaling takes a position and a size, so the far corner is turned into a size and
				// back.
				float rw = x1 - x0, rh = y1 - y0;
				gr_resize_screen_posf(&x0, &y0, &rw, &rh, resize_mode);
				x1 = x0 + rw;
				y1 = y0 + rh;
			}
			const float u0 = static_cast<float>(data->bm_u[letter]) / atlas;
			const float v0 = static_cast<float>(data->bm_v[letter]) / atlas;
			const float u1 = static_cast<float>(data->bm_u[letter] + raw_width) / atlas;
			const float v1 = static_cast<float>(data->bm_v[letter] + data->h) / atlas;
			const v4 quad[6] = {{x0, y0, u0, v0}, {x1, y0, u1, v0}, {x0, y1, u0, v1},
			                    {x1, y0, u1, v0}, {x1, y1, u1, v1}, {x0, y1, u0, v1}};
			buffer.insert(buffer.end(), quad, quad + 6);
			if (buffer.size() >= Batch_verts) {
				flush();
			}
		}
		// The pen moves by the spacing, not by the glyph's width, and also for characters that
		// were culled or have no glyph; otherwise the rest of the line would shift.
		x += static_cast<float>(spacing) * scale;
	}
	flush();
}

void gr_string_bitmap_font(float sx, float sy, const char* begin, const char* end, const font::QFNTFont* fnt,
                           int resize_mode, float scale_multiplier)
{
	const float height = fnt->getTextHeight();
	float scale = fnt->getScaleBehavior() ? get_font_scale_factor() : 1.0f;
	// The automatic factor is the wanted height over the font's own: 15 wanted for a font of 10
	// gives 1.5. It multiplies the general font scale, and the height test prevents a division by
	// zero.
	if (fnt->getAutoScaleBehavior() && height > 0.0f) {
		scale *= calculate_auto_font_size(height) / height;
	}
	gr_string_old(sx, sy, begin, end, fnt->getFontData(), height, fnt->getTabWidth(), scale * scale_multiplier,
	              resize_mode);
}

// Bytes from 128 up are negative as signed char and count as special, as do those from
// Lcl_special_chars on. In Unicode mode none do, since UTF-8 builds longer characters from such
// bytes.
bool special_character(char c)
{
	return !Unicode_text_mode &&
	       (static_cast<signed char>(c) < 0 || static_cast<unsigned char>(c) >= Lcl_special_chars);
}

// TrueType text token by token through the path renderer; special characters come from the
// font's bitmap font in a second pass.
void gr_string_truetype(float sx, float sy, const char* begin, const char* end, const font::NVGFont* fnt,
                        int resize_mode, float scale_multiplier)
{
	const float scale = (fnt->getScaleBehavior() ? get_font_scale_factor() : 1.0f) * scale_multiplier;
	const float size = fnt->getSize();
	const float scaled_size = size * scale;
	// Half the growth in size, subtracted from y below, so scaled text grows evenly up and down:
	// size 16 at scale 1.5 becomes 24 and starts 4 units higher.
	const float offset = (scaled_size - size) / 2.0f;
	float scale_x = 1.0f, scale_y = 1.0f;
	if (resize_applies(resize_mode)) {
		float x = 0.0f, y = 0.0f;
		gr_resize_screen_posf(&x, &y, &scale_x, &scale_y, resize_mode);
	}

	auto* path = beginDrawing(resize_mode);
	path->translate(sx, sy - offset);
	path->fontFaceId(fnt->getHandle());
	path->fontSize(scaled_size);
	path->textLetterSpacing(fnt->getLetterSpacing());
	path->textAlign(graphics::paths::ALIGN_LEFT | graphics::paths::ALIGN_TOP);
	path->setFillColor(&current_color());

	const font::font* specials = fnt->getSpecialCharacterFont();
	bool any_special = false;
	// Goes over the text once for normal text and, if needed, once more for special characters.
	// Both passes must advance x and y in the same way, or the special characters would not land
	// in the gaps left for them.
	auto walk = [&](bool draw_specials) {
		float x = 0.0f, y = 0.0f;
		for (const char* p = begin; p < end;) {
			const size_t n = font::NVGFont::getTokenLength(p, static_cast<size_t>(end - p));
			// A token of length zero would never move p forward, so it ends the walk.
			if (n == 0) {
				break;
			}
			if (n == 1 && *p == '\t') {
				x += fnt->getTabWidth() * scale;
			} else if (n == 1 && *p == '\n') {
				y += fnt->getHeight() * scale;
				x = 0.0f;
			} else if (n == 1 && *p == '\r') {
				// A carriage return takes no room.
			} else if (n == 1 && special_character(*p)) {
				// Noted during the first pass, which is what decides whether a second one is
				// needed.
				any_special = true;
				int width = 0, spacing = 0;
				if (specials != nullptr) {
					font::get_char_width_old(specials, static_cast<ubyte>(*p), 0, &width, &spacing);
					if (draw_specials && bm_is_valid(specials->bitmap_id)) {
						const float top = y + fnt->getTopOffset() + fnt->getAscender() - static_cast<float>(specials->h);
						gr_string_old(x * scale_x + sx, top * scale_y + sy, p, p + 1, specials,
						              static_cast<float>(specials->h), fnt->getTabWidth(), 1.0f, resize_mode);
					}
				}
				x += static_cast<float>(spacing) / scale_x;
			} else {
				if (!draw_specials) {
					path->text(x * scale_x, y + fnt->getTopOffset(), p, p + n);
				}
				// The advance is measured even in the pass that draws no normal text, because the
				// positions of later special characters depend on it.
				x += path->textBounds(0.0f, 0.0f, p, p + n, nullptr) / scale_x;
			}
			p += n;
		}
	};
	walk(false);
	// Without a font for special characters there is nothing to draw in a second pass; they then
	// take no room either, as their spacing stays 0.
	if (any_special && specials != nullptr) {
		walk(true);
	}
	endDrawing(path);
}

} // namespace

void gr_string(float sx, float sy, const char* s, int resize_mode, float scale_multiplier, size_t length)
{
	Assertion(s != nullptr, "NULL pointer passed to gr_string!");
	if (stub_mode() || s == nullptr || *s == '\0') {
		return;
	}
	// The largest size_t value means the whole string. Any other length is an upper limit, and the
	// search stops there, so the text need not be terminated within it.
	const size_t n = length == size_t(-1) ? strlen(s) : strnlen(s, length);
	if (n == 0) {
		return;
	}
	// Until fonts load the text goes to the path renderer at the default size.
	const font::VTFont* fnt = font::get_current_font();
	// A bitmap font whose atlas is a bitmap draws its glyphs; the path renderer takes the rest.
	if (const auto* bitmap_font = dynamic_cast<const font::QFNTFont*>(fnt);
	    bitmap_font != nullptr && bm_is_valid(bitmap_font->getFontData()->bitmap_id)) {
		gr_string_bitmap_font(sx, sy, s, s + n, bitmap_font, resize_mode, scale_multiplier);
		return;
	}
	if (const auto* truetype = dynamic_cast<const font::NVGFont*>(fnt)) {
		gr_string_truetype(sx, sy, s, s + n, truetype, resize_mode, scale_multiplier);
		return;
	}
	const float size = fnt != nullptr ? fnt->getHeight() : 16.0f;
	const float scaled_size = size * scale_multiplier;
	// Keeps scaled text centred on its unscaled height, as for TrueType fonts.
	const float offset = (scaled_size - size) / 2.0f;

	auto* path = beginDrawing(resize_mode);
	path->translate(sx, sy - offset);
	path->fontSize(scaled_size);
	path->textAlign(graphics::paths::ALIGN_LEFT | graphics::paths::ALIGN_TOP);
	path->setFillColor(&current_color());
	path->text(0.0f, 0.0f, s, s + n);
	endDrawing(path);
}

void gr_string(int x, int y, const char* text, int resize_mode, float scale, size_t length)
{
	gr_string(static_cast<float>(x), static_cast<float>(y), text, resize_mode, scale, length);
}

void gr_string_outlined(int x, int y, const char* text, const color* foreground, const color* outline,
                        int outline_offset, int resize_mode, float scale_multiplier, size_t length)
{
	// The outline is made of copies of the text shifted in every direction: an offset of 1 draws
	// 8, an offset of 2 draws 24. The cost grows with the square of the offset.
	gr_set_color_fast(outline);
	for (int dx = -outline_offset; dx <= outline_offset; ++dx) {
		for (int dy = -outline_offset; dy <= outline_offset; ++dy) {
			if (dx != 0 || dy != 0) {
				gr_string(x + dx, y + dy, text, resize_mode, scale_multiplier, length);
			}
		}
	}
	// Drawn last so that it covers the middle of the outline. The foreground stays the current
	// colour after the call.
	gr_set_color_fast(foreground);
	gr_string(x, y, text, resize_mode, scale_multiplier, length);
}

// ---- Shapes ------------------------------------------------------------------------------------

void gr_line(float x1, float y1, float x2, float y2, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	auto* path = beginDrawing(resize_mode);
	// A segment without length has no direction and would stroke to nothing, so a small filled dot
	// is drawn instead. gr_pixel depends on this.
	if (x1 == x2 && y1 == y2) {
		path->circle(x1, y1, 1.5f);
		path->setFillColor(&current_color());
		path->fill();
	} else {
		path->moveTo(x1, y1);
		path->lineTo(x2, y2);
		path->setStrokeColor(&current_color());
		path->stroke();
	}
	endDrawing(path);
}

void gr_line(int x1, int y1, int x2, int y2, int resize_mode)
{
	gr_line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2), static_cast<float>(y2),
	        resize_mode);
}

void gr_aaline(vertex* v1, vertex* v2)
{
	// The vertices already hold screen positions, so they must not be scaled again.
	gr_line(v1->screen.x, v1->screen.y, v2->screen.x, v2->screen.y, GR_RESIZE_NONE);
}

void gr_pixel(int x, int y, int resize_mode)
{
	gr_line(x, y, x, y, resize_mode);
}

void gr_gradient(int x1, int y1, int x2, int y2, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	const color& clr = current_color();
	// The fade works through alpha, so a colour without it gets a plain line.
	if (!clr.is_alphacolor) {
		gr_line(x1, y1, x2, y2, resize_mode);
		return;
	}
	// A copy, because clr refers to the current colour itself and changing its alpha would alter
	// later draws.
	color end_color = clr;
	end_color.alpha = 0;
	auto* path = beginDrawing(resize_mode);
	const auto fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
	const auto fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
	path->setStrokePaint(path->createLinearGradient(fx1, fy1, fx2, fy2, &clr, &end_color));
	path->moveTo(fx1, fy1);
	path->lineTo(fx2, fy2);
	path->stroke();
	endDrawing(path);
}

void gr_circle(int xc, int yc, int d, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	auto* path = beginDrawing(resize_mode);
	// The caller passes a diameter, so it is halved for the radius.
	path->circle(static_cast<float>(xc), static_cast<float>(yc), static_cast<float>(d) / 2.0f);
	path->setFillColor(&current_color());
	path->fill();
	endDrawing(path);
}

void gr_unfilled_circle(int xc, int yc, int d, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	auto* path = beginDrawing(resize_mode);
	path->circle(static_cast<float>(xc), static_cast<float>(yc), static_cast<float>(d) / 2.0f);
	path->setStrokeColor(&current_color());
	path->stroke();
	endDrawing(path);
}

void gr_arc(int xc, int yc, float r, float angle_start, float angle_end, bool fill, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	constexpr float deg_to_rad = PI / 180.0f;
	// The angles are in degrees and put in ascending order, so passing 270 and 90 draws the part
	// from 90 to 270. To cross zero, pass 270 and 450 instead.
	const float a0 = std::min(angle_start, angle_end) * deg_to_rad;
	const float a1 = std::max(angle_start, angle_end) * deg_to_rad;
	auto* path = beginDrawing(resize_mode);
	const auto cx = static_cast<float>(xc), cy = static_cast<float>(yc);
	// The centre goes first because fill fans its triangles from the first point, which gives a
	// pie slice. Without it the arc starts its own open subpath and only the curve is stroked.
	if (fill) {
		path->moveTo(cx, cy);
	}
	path->arc(cx, cy, r, a0, a1, graphics::paths::DIR_CW);
	if (fill) {
		path->lineTo(cx, cy);
		path->setFillColor(&current_color());
		path->fill();
	} else {
		path->setStrokeColor(&current_color());
		path->stroke();
	}
	endDrawing(path);
}

void gr_curve(int xc, int yc, int r, int direction, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	const auto x = static_cast<float>(xc), y = static_cast<float>(yc), fr = static_cast<float>(r);
	float cx = 0.0f, cy = 0.0f, a0 = 0.0f, a1 = 0.0f;
	// Each direction is a quarter circle, one corner of a rounded box whose corner square has its
	// top left at x, y: 0 is the top left corner, 1 the top right, 2 the bottom left and 3 the
	// bottom right. The centre lies on the inner side of the corner.
	switch (direction) {
	case 0:
		cx = x + fr, cy = y + fr, a0 = PI, a1 = 3.0f * PI / 2.0f;
		break;
	case 1:
		cx = x, cy = y + fr, a0 = 3.0f * PI / 2.0f, a1 = 2.0f * PI;
		break;
	case 2:
		cx = x + fr, cy = y, a0 = PI / 2.0f, a1 = PI;
		break;
	case 3:
		cx = x, cy = y, a0 = 0.0f, a1 = PI / 2.0f;
		break;
	default:
		// Any other direction draws nothing. Leaving before beginDrawing means there is no state
		// or frame to restore.
		return;
	}
	auto* path = beginDrawing(resize_mode);
	path->arc(cx, cy, fr, a0, a1, graphics::paths::DIR_CW);
	path->setStrokeColor(&current_color());
	path->stroke();
	endDrawing(path);
}

void gr_rect(int x, int y, int w, int h, int resize_mode, float angle)
{
	if (stub_mode()) {
		return;
	}
	auto* path = beginDrawing(resize_mode);
	const auto fx = static_cast<float>(x), fy = static_cast<float>(y);
	const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
	if (angle != 0.0f) {
		// Read for a point, these act from last to first: the centre moves to the origin, the
		// rotation is applied, and the centre moves back. The rectangle therefore turns in place,
		// by an angle in radians.
		path->translate(fx + fw / 2.0f, fy + fh / 2.0f);
		path->rotate(angle);
		path->translate(-(fx + fw / 2.0f), -(fy + fh / 2.0f));
	}
	path->rectangle(fx, fy, fw, fh);
	path->setFillColor(&current_color());
	path->fill();
	endDrawing(path);
}

void gr_shade(int x, int y, int w, int h, int resize_mode)
{
	if (stub_mode()) {
		return;
	}
	const shader& shade = gr_screen.current_shader;
	color clr;
	// The shader's fourth value is used as the alpha, so it sets how strongly the area is covered.
	gr_init_alphacolor(&clr, shade.r, shade.g, shade.b, shade.c);
	auto* path = beginDrawing(resize_mode);
	path->rectangle(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h));
	path->setFillColor(&clr);
	path->fill();
	endDrawing(path);
}

void gr_2d_start_buffer()
{
	Assertion(!buffering_nanovg, "Tried to enable 2D buffering but it was already enabled!");
	// Set together with the one shared beginFrame, so that the draws that follow do not open a
	// second frame and trip the nesting assertion.
	buffering_nanovg = true;
	graphics::paths::PathRenderer::instance()->beginFrame();
}

void gr_2d_stop_buffer()
{
	Assertion(buffering_nanovg, "Tried to stop 2D buffering but it was not enabled!");
	// From here on each draw opens and closes its own frame again.
	buffering_nanovg = false;
	graphics::paths::PathRenderer::instance()->endFrame();
}

// ---- Flashes and polylines ---------------------------------------------------------------------

namespace {

void flash_internal(int r, int g, int b, int a, bool additive)
{
	const auto& s = gr_screen;
	const auto x1 = static_cast<float>(s.clip_left + s.offset_x);
	const auto y1 = static_cast<float>(s.clip_top + s.offset_y);
	// The clip limits are inclusive while the quad needs its outer edge, so a right limit of 1023
	// gives 1024.
	const auto x2 = static_cast<float>(s.clip_right + s.offset_x + 1);
	const auto y2 = static_cast<float>(s.clip_bottom + s.offset_y + 1);
	const float verts[8] = {x1, y1, x1, y2, x2, y1, x2, y2};
	material mat;
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_blend_mode(additive ? ALPHA_BLEND_ALPHA_ADDITIVE : ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	// Values outside a byte are limited rather than wrapped, so 300 is drawn as 255 and not as 44.
	mat.set_color(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), std::clamp(a, 0, 255));
	mat.set_cull_mode(false);
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(float) * 2, 0);
	gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRISTRIP, &layout, 4, verts, sizeof(verts));
}

} // namespace

void gr_flash(int r, int g, int b)
{
	// Adding black changes nothing, so the draw is skipped.
	if (stub_mode() || (r == 0 && g == 0 && b == 0)) {
		return;
	}
	flash_internal(r, g, b, 255, true);
}

void gr_flash_alpha(int r, int g, int b, int a)
{
	// Black with some alpha still darkens the screen, so all four values must be zero to skip the
	// draw.
	if (stub_mode() || (r == 0 && g == 0 && b == 0 && a == 0)) {
		return;
	}
	flash_internal(r, g, b, a, false);
}

// Gives the point beside in1, thickness units away at a right angle to the segment. From (0, 0) to
// (10, 0) with thickness 3 the normal is (0, -1) and the result (0, -3). Swapping the two points
// changes the side.
void gr_pline_helper(vec3d* out, vec3d* in1, vec3d* in2, int thickness)
{
	vec3d dir;
	vm_vec_sub(&dir, in2, in1);
	vec3d normal = {{{dir.xyz.y, -dir.xyz.x, 0.0f}}};
	vm_vec_normalize_safe(&normal, true);
	vm_vec_scale_add(out, in1, &normal, static_cast<float>(thickness));
}

void gr_pline_special(TQX_vector<vec3d>* pts, int thickness, int resize_mode)
{
	// A single point has no segment to widen, so at least two are needed.
	if (stub_mode() || pts == nullptr || pts->size() < 2) {
		return;
	}
	const color& clr = current_color();
	material mat;
	mat.set_depth_mode(ZBUFFER_TYPE_NONE);
	mat.set_blend_mode(ALPHA_BLEND_ALPHA_BLEND_ALPHA);
	mat.set_cull_mode(false);
	mat.set_color(clr);

	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION2, sizeof(float) * 2, 0);
	// Rounds up to whole units and then scales, the same way for quads and joints, so corners they
	// share fall on the same pixel.
	const auto to_screen = [resize_mode](const vec3d& v, float out[2]) {
		int x = static_cast<int>(std::ceil(v.xyz.x)), y = static_cast<int>(std::ceil(v.xyz.y));
		gr_resize_screen_pos(&x, &y, nullptr, nullptr, resize_mode);
		out[0] = static_cast<float>(x);
		out[1] = static_cast<float>(y);
	};
	// Outer corner at the end of the previous segment, needed to close the gap to the next one.
	vec3d last_e2 = vmd_zero_vector;
	for (size_t i = 0; i + 1 < pts->size(); ++i) {
		vec3d p = (*pts)[i], q = (*pts)[i + 1];
		vec3d e1, e2;
		gr_pline_helper(&e1, &p, &q, thickness);
		// e2 is e1 + q - p, the corner opposite p, so p, e1, e2, q form a rectangle on one side of
		// the line. From (0, 0) to (10, 0) with thickness 3, e1 is (0, -3) and e2 is (10, -3).
		vm_vec_add(&e2, &e1, &q);
		vm_vec_sub2(&e2, &p);
		float quad[8];
		to_screen(p, quad);
		to_screen(e1, quad + 2);
		to_screen(e2, quad + 4);
		to_screen(q, quad + 6);
		gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRIFAN, &layout, 4, quad, sizeof(quad));
		// At a bend the outer corners of two neighbouring segments part. This triangle between the
		// shared point and both corners fills the wedge; the first segment has no neighbour before
		// it.
		if (i > 0) {
			float joint[6];
			to_screen(p, joint);
			to_screen(e1, joint + 2);
			to_screen(last_e2, joint + 4);
			gr_render_primitives_2d_immediate(&mat, PRIM_TYPE_TRIS, &layout, 3, joint, sizeof(joint));
		}
		last_e2 = e2;
	}
}
