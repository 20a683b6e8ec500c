/*
 * Declares the OpenGL geometry interface in two layers. The gr_opengl_ functions take engine
 * handles, uniform block types and materials, while many of the opengl_ helpers exchange GL names
 * and enums, so a handle has to be resolved before raw GL code can use it. Creating a buffer
 * yields the handle that the update, map, bind and delete calls take back.
 */
#pragma once

// GPU buffers behind the engine's buffer handles, vertex layouts as cached vertex arrays, and
// materials turned into GL state before each draw.

#include <epoxy/gl.h>

#include <cstddef>

#include "graphics/2d.h"
#include "graphics/material.h"

gr_buffer_handle gr_opengl_create_buffer(BufferType type, BufferUsageHint usage, bool raytracing);
void gr_opengl_delete_buffer(gr_buffer_handle handle);
void gr_opengl_update_buffer_data(gr_buffer_handle handle, size_t size, const void* data);
void gr_opengl_update_buffer_data_offset(gr_buffer_handle handle, size_t offset, size_t size, const void* data);
void* gr_opengl_map_buffer(gr_buffer_handle handle);
void gr_opengl_flush_mapped_buffer(gr_buffer_handle handle, size_t offset, size_t size);
void gr_opengl_bind_uniform_buffer(uniform_block_type type, size_t offset, size_t size, gr_buffer_handle handle);
void gr_opengl_update_transform_buffer(void* data, size_t size);

gr_buffer_handle opengl_create_buffer_object(GLenum type, GLenum gl_usage, BufferUsageHint usage);
void opengl_bind_buffer_object(gr_buffer_handle handle);
// Resolves a handle to its GL name; the caller also states the GL buffer type it expects.
GLuint opengl_buffer_get_id(GLenum expected_type, gr_buffer_handle handle);
void opengl_create_texture_buffer_object();
GLuint opengl_get_transform_buffer_texture();
void opengl_destroy_all_buffers();
// The buffer table's part of the geometry module's start-up and shutdown.
void opengl_tnl_buffers_init();
void opengl_tnl_vertex_arrays_shutdown();
size_t opengl_get_geometry_bytes();
size_t opengl_get_vertex_array_count();

void opengl_bind_vertex_array(const vertex_layout& layout);
// Both buffers are GL names rather than engine handles, so a caller that holds handles resolves
// them with opengl_buffer_get_id first. Leaving out base_offset means 0.
void opengl_bind_vertex_layout(vertex_layout& layout, GLuint vertex_buffer, GLuint index_buffer, size_t base_offset = 0);

GLenum opengl_convert_comparison(ComparisionFunction func);
GLenum opengl_convert_stencil_op(StencilOperation op);

void opengl_tnl_set_material(material* material_info, bool set_base_map, bool set_clipping);
void opengl_tnl_set_model_material(model_material* material_info);
void opengl_tnl_set_material_nanovg(nanovg_material* material_info);

void gr_opengl_render_model(model_material* material_info, indexed_vertex_source* vert_source, vertex_buffer* bufferp,
                            size_t texi);
