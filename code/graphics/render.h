#pragma once

// Immediate 2D drawing helpers beyond the entry points of graphics/2d.h: the per-frame vertex
// buffer, bitmap lists, outlined text and thick polylines.

#include "graphics/2d.h"

class material;

// Appends to the per-frame vertex buffer; returns the byte offset of the data.
size_t gr_add_to_immediate_buffer(size_t size, const void* data);
// The buffer gr_add_to_immediate_buffer writes into; invalid before the first write.
gr_buffer_handle gr_immediate_buffer();
void gr_reset_immediate_buffer();
void gr_render_primitives_immediate(material* material_info, primitive_type prim_type, vertex_layout* layout,
                                    int n_verts, const void* data, size_t size);
// The same between gr_set_2d_matrix and gr_end_2d_matrix.
void gr_render_primitives_2d_immediate(material* material_info, primitive_type prim_type, vertex_layout* layout,
                                       int n_verts, const void* data, size_t size);

// A 2D textured vertex (16 bytes): POSITION2 at 0, TEX_COORD2 at 8.
struct v4 {
	float x, y, u, v;
};

struct bitmap_2d_list {
	int x = 0, y = 0, w = 0, h = 0;

	bitmap_2d_list() = default;
	bitmap_2d_list(int x_in, int y_in, int w_in, int h_in) : x(x_in), y(y_in), w(w_in), h(h_in) {}
};
struct texture_rect_list {
	float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;

	texture_rect_list() = default;
	texture_rect_list(float u0_in, float v0_in, float u1_in, float v1_in) : u0(u0_in), v0(v0_in), u1(u1_in), v1(v1_in)
	{
	}
};
struct bitmap_rect_list {
	bitmap_2d_list screen_rect;
	texture_rect_list texture_rect;

	bitmap_rect_list() = default;
	bitmap_rect_list(int x, int y, int w, int h, float u0 = 0.0f, float v0 = 0.0f, float u1 = 1.0f, float v1 = 1.0f)
		: screen_rect(x, y, w, h), texture_rect(u0, v0, u1, v1)
	{
	}
};

void gr_bitmap_list(bitmap_rect_list* list, int n_bm, int resize_mode, float angle = 0.0f);
void gr_aabitmap_list(bitmap_rect_list* list, int n_bm, int resize_mode, float angle = 0.0f);

void gr_string_outlined(int x, int y, const char* text, const color* foreground, const color* outline,
                        int outline_offset, int resize_mode = GR_RESIZE_FULL, float scale_multiplier = 1.0f,
                        size_t length = size_t(-1));

// A line between the projected screen positions of two vertices, no resizing.
void gr_aaline(vertex* v1, vertex* v2);

// Thick polyline through 2D points (x and y of each), quads per segment with joint triangles.
void gr_pline_special(TQX_vector<vec3d>* pts, int thickness, int resize_mode = GR_RESIZE_FULL);
void gr_pline_helper(vec3d* out, vec3d* in1, vec3d* in2, int thickness);
