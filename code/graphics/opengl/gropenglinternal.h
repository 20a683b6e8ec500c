#pragma once

// What the renderer's own modules share: the context's version and extensions, the GPU memory
// counters, error checks and labels. Nothing outside code/graphics/opengl includes this.

#include <epoxy/gl.h>

#include <cstddef>
#include <string>
#include <vector>

// Extensions the renderer asks for, read once at start-up.
struct opengl_extensions {
	bool debug_output = false;               // GL_KHR_debug
	bool gpu_shader5 = false;                // GL_EXT_gpu_shader5
	bool texture_compression_s3tc = false;   // GL_EXT_texture_compression_s3tc
	bool texture_compression_bptc = false;   // GL_EXT_texture_compression_bptc
	bool depth_clamp = false;                // GL_EXT_depth_clamp
	bool clip_cull_distance = false;         // GL_EXT_clip_cull_distance
	bool get_program_binary = false;         // GL_OES_get_program_binary
	bool buffer_storage = false;             // GL_EXT_buffer_storage
	bool texture_format_bgra8888 = false;    // GL_EXT_texture_format_BGRA8888
	bool texture_filter_anisotropic = false; // GL_EXT_texture_filter_anisotropic
	bool multisampled_render_to_texture = false;
	bool multisampled_render_to_texture2 = false;
	bool disjoint_timer_query = false;       // GL_EXT_disjoint_timer_query
};

extern opengl_extensions GL_extensions;
extern bool GL_initted;
extern int GL_version;
extern int GLSL_version;
extern int Use_PBOs;
extern float GL_alpha_threshold;
extern GLuint GL_vao;
extern std::string GL_implementation_id;
extern std::vector<GLint> GL_binary_formats;
extern GLenum GL_read_format;

// GPU bytes held, each raised where an object is made and lowered by the same amount where it is
// deleted.
extern size_t GL_renderbuffer_in;
extern size_t GL_vertex_data_in;

// Reads one pending GL error; 1 (and a log line) when there was one.
int opengl_check_for_errors(const char* label = nullptr);
void opengl_set_object_label(GLenum type, GLuint handle, const std::string& name);
int opengl_data_type_size(GLenum type);

// Desktop calls the renderer is written against, over OpenGL ES.
void opengl_draw_buffer(GLenum buffer);
void* opengl_map_buffer(GLenum target, GLenum access);
void opengl_tex_image_2d(GLenum target, GLint level, GLint internal_format, GLsizei width, GLsizei height,
                         GLint border, GLenum format, GLenum type, const void* pixels);

// Module start-up and shutdown, in the order the renderer start-up runs them.
void opengl_tcache_init();
void opengl_tcache_flush();
void opengl_tcache_shutdown();
void opengl_tcache_frame();
void opengl_tnl_init();
void opengl_tnl_shutdown();
void opengl_scene_texture_init();
void opengl_scene_texture_shutdown();
void opengl_query_shutdown();

// Set for the frames whose scene runs through the post chain: they are drawn in linear light.
extern bool GL_high_dynamic_range;
