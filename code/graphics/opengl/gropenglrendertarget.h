#pragma once

// Render targets: bitmaps that drawing can be redirected into, each with a framebuffer record.

#include <epoxy/gl.h>

#include <cstddef>

#include "bmpman/bmpman.h"

extern bool GL_rendering_to_texture;
extern GLint GL_max_renderbuffer_size;

int gr_opengl_bm_make_render_target(int n, int* width, int* height, int* bpp, int* mm_lvl, int flags);
int gr_opengl_bm_set_render_target(int n, int face);
void gr_opengl_bm_save_render_target(int n);
void gr_opengl_bm_generate_mip_maps(int n);

void opengl_kill_render_target(bitmap_slot* slot);
void opengl_kill_all_render_targets();
// 0 when the bound framebuffer is complete, else the GL status (logged).
GLenum opengl_check_framebuffer();
GLuint opengl_get_rtt_framebuffer();
GLuint opengl_get_render_target_framebuffer(int bitmap);
// Bytes written into data, 0 when the export is refused.
size_t opengl_export_render_target(int n, int width, int height, int alpha, int mipmap_levels, ubyte* data);
