#pragma once

// The texture cache: one record per bitmap slot, a GL texture made on first use. Every 2D bitmap
// is a 2D array texture and an animation one array with a layer per frame, so changing frames only
// changes the layer the shader reads.

#include <epoxy/gl.h>

#include <cstddef>
#include <cstdint>

#include "bmpman/bmpman.h"
#include "graphics/2d.h"

#define TCACHE_TYPE_COMPRESSED 4
#define TCACHE_TYPE_CUBEMAP 5
#define TCACHE_TYPE_3DTEX 6

class tcache_slot_opengl : public gr_bitmap_info {
  public:
	tcache_slot_opengl();
	~tcache_slot_opengl() override;
	tcache_slot_opengl(const tcache_slot_opengl&) = delete;
	tcache_slot_opengl& operator=(const tcache_slot_opengl&) = default;
	void reset();

	GLuint texture_id;
	GLenum texture_target;
	GLenum wrap_mode;
	float u_scale, v_scale;
	int bitmap_handle;
	int size;
	std::uint16_t w, h;
	int bpp;
	int mipmap_levels;
	std::uint32_t array_index;
	bool used;
	int fbo_id;
};

extern size_t GL_texture_bytes_used;
extern int GL_textures_in_frame;
extern int GL_max_texture_width, GL_max_texture_height;
extern float GL_anisotropy;
extern GLenum GL_texture_addressing;

void gr_opengl_bm_init(bitmap_slot* slot);
void gr_opengl_bm_create(bitmap_slot* slot);
void gr_opengl_bm_free_data(bitmap_slot* slot, bool release);
bool gr_opengl_bm_data(int handle, bitmap* bm);
void gr_opengl_bm_page_in_start();
int gr_opengl_preload(int bitmap_num, int is_aabitmap);
void gr_opengl_set_texture_addressing(int mode);
void gr_opengl_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height);
void* gr_opengl_get_bitmap_from_texture(int bitmap_num, int* width, int* height);
void gr_opengl_get_memory_stats(gr_memory_stats& stats);

int gr_opengl_tcache_set(int bitmap_handle, int bitmap_type, float* u_scale, float* v_scale,
                         std::uint32_t* array_index, int tex_unit = 0);
void gr_opengl_get_texture_scale(int bitmap_handle, float* u_scale, float* v_scale);
bool opengl_texture_slot_valid(int bitmap_handle);
int opengl_free_texture(tcache_slot_opengl* slot);
void opengl_texture_release_bytes(tcache_slot_opengl* slot);
void opengl_tex_array_storage(GLenum target, GLint levels, GLenum format, GLint width, GLint height, GLint frames);
int get_num_mipmap_levels(int w, int h);
void opengl_set_texture_target(GLenum target = GL_TEXTURE_2D);

// CPU conversions of the bitmap manager's BGR layouts to what OpenGL ES accepts; `count` pixels.
void opengl_convert_BGRA8888_to_RGBA8888(const std::uint8_t* src, std::uint8_t* dst, size_t count);
void opengl_convert_BGR_to_RGBA(const std::uint8_t* src, std::uint8_t* dst, size_t count);
void opengl_convert_BGR_to_RGB(const std::uint8_t* src, std::uint8_t* dst, size_t count);
void opengl_convert_BGRA1555_REV_to_RGBA8888(const std::uint8_t* src, std::uint8_t* dst, size_t count);
// A layer upload in the bitmap manager's formats, converted on the CPU.
void opengl_tex_sub_image_3d(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                             GLsizei height, GLsizei depth, GLenum format, GLenum type, const void* pixels);
