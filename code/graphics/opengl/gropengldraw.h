/*
 * Declares the OpenGL renderer's calls as free functions over plain integers, handles and
 * pointers. The effect draws share one shape: a material supplies the program's inputs, a vertex
 * layout describes the buffer, and a primitive type and count say what to draw. Particles,
 * distortion, batched bitmaps and movies set their material and then pass the vertices to
 * opengl_render_primitives, while the rocket UI draw issues its own indexed call. Paired work,
 * such as the begin and end of the scene texture, is split over two functions, so the caller keeps
 * the order.
 */
#pragma once

// Frame and screen operations, the primitive draw entry points, GPU queries and fences, and the
// scene targets of the renderer.

#include <epoxy/gl.h>

#include <cstdint>

#include "graphics/2d.h"
#include "graphics/material.h"

// Frame, clip and screen.
void gr_opengl_flip();
void gr_opengl_setup_frame();
void gr_opengl_clear();
void gr_opengl_set_clear_color(int r, int g, int b);
void gr_opengl_set_clip(int x, int y, int w, int h, int resize_mode);
void gr_opengl_reset_clip();
int gr_opengl_zbuffer_get();
int gr_opengl_zbuffer_set(int mode);
void gr_opengl_zbuffer_clear(int mode);
int gr_opengl_stencil_set(int mode);
void gr_opengl_stencil_clear();
int gr_opengl_alpha_mask_set(int mode, float alpha);
int gr_opengl_set_cull(int cull);
int gr_opengl_set_color_buffer(int mode);
void gr_opengl_set_fill_mode(int mode);
void gr_opengl_zbias(int bias);
void gr_opengl_set_line_width(float width);
int gr_opengl_save_screen();
void gr_opengl_restore_screen(int bmp_id);
void gr_opengl_free_screen(int bmp_id);
void gr_opengl_get_region(int front, int w, int h, ubyte* data);
void gr_opengl_print_screen(const char* filename);
TQX_string gr_opengl_blob_screen();
void gr_opengl_dump_envmap(const char* filename);
void gr_opengl_clear_states();
void gr_opengl_set_viewport(int x, int y, int width, int height);

// Primitive draws.
GLenum opengl_primitive_type(primitive_type prim_type);
// Last step of the particle, distortion, batched and movie draws, run once the material is set.
// The first three pass their offset as vert_offset with byte_offset 0; the movie draw passes
// vert_offset 0 and its buffer_offset as byte_offset.
void opengl_render_primitives(primitive_type prim_type, vertex_layout* layout, int n_verts,
                              gr_buffer_handle buffer_handle, size_t vert_offset, size_t byte_offset);
void opengl_render_primitives_immediate(primitive_type prim_type, vertex_layout* layout, int n_verts, void* data,
                                        int size);
void opengl_draw_full_screen_textured(float u1, float v1, float u2, float v2);
void opengl_draw_textured_quad(float x1, float y1, float u1, float v1, float x2, float y2, float u2, float v2);
void gr_opengl_render_primitives(material* material_info, primitive_type prim_type, vertex_layout* layout, int offset,
                                 int n_verts, gr_buffer_handle buffer_handle, size_t buffer_offset);
void gr_opengl_render_nanovg(nanovg_material* material_info, primitive_type prim_type, vertex_layout* layout,
                             int offset, int n_verts, gr_buffer_handle buffer_handle);

// Queries and fences.
int gr_opengl_create_query_object();
void gr_opengl_query_value(int obj, QueryType type);
bool gr_opengl_query_value_available(int obj);
std::uint64_t gr_opengl_get_query_value(int obj);
void gr_opengl_delete_query_object(int obj);
gr_sync gr_opengl_sync_fence();
bool gr_opengl_sync_wait(gr_sync sync, std::uint64_t timeoutns);
void gr_opengl_sync_delete(gr_sync sync);

// Scene targets: the back framebuffer of "-window_res" and the gamma pass.
void gr_opengl_scene_texture_begin();
void gr_opengl_scene_texture_end();

// Passes of the deferred lighting, shadows, post-processing and effect programs.
void gr_opengl_calculate_irrmap();
void gr_opengl_post_process_set_effect(const char* name, int value, const vec3d* rgb);
void gr_opengl_post_process_set_defaults();
void gr_opengl_post_process_begin();
void gr_opengl_post_process_end();
void gr_opengl_post_process_save_zbuffer();
void gr_opengl_post_process_restore_zbuffer();
void gr_opengl_deferred_lighting_begin(bool clear_non_color_bufs);
void gr_opengl_deferred_lighting_msaa();
void gr_opengl_deferred_lighting_end();
void gr_opengl_deferred_lighting_finish();
void gr_opengl_override_fog(bool set_override);
void gr_opengl_sphere(material* material_def, float rad);
void gr_opengl_shadow_map_start(matrix4* shadow_view_matrix, const matrix* light_matrix, vec3d* eye_pos, bool flag);
void gr_opengl_shadow_map_end();
void gr_opengl_start_decal_pass();
void gr_opengl_stop_decal_pass();
void gr_opengl_render_shadow_draw(gr_buffer_handle uniform_buffer, size_t offset, size_t size, vertex_buffer* bufferp,
                                  indexed_vertex_source* vert_source, size_t texi);
void gr_opengl_render_shield_impact(shield_material* material_info, primitive_type prim_type, vertex_layout* layout,
                                    gr_buffer_handle buffer_handle, int n_verts);
// Does nothing for a null material, a null layout or n_verts of zero or less. offset is cast to
// size_t, so it must not be negative: -1 would become the largest size_t value.
void gr_opengl_render_primitives_particle(particle_material* material_info, primitive_type prim_type,
                                          vertex_layout* layout, int offset, int n_verts,
                                          gr_buffer_handle buffer_handle);
// Needs a framebuffer object bound, since draw buffers are switched by colour attachment number.
// Attachments 0 and 1 are the enabled ones on return, whatever was set before; an early return on
// null or empty input leaves the draw buffers as they were.
void gr_opengl_render_primitives_distortion(distortion_material* material_info, primitive_type prim_type,
                                            vertex_layout* layout, int offset, int n_verts,
                                            gr_buffer_handle buffer_handle);
// Takes no vertex offset; buffer_offset is in bytes. The 2D matrix is set and ended inside the
// call.
void gr_opengl_render_movie(movie_material* material_info, primitive_type prim_type, vertex_layout* layout,
                            int n_verts, gr_buffer_handle buffer, size_t buffer_offset);
void gr_opengl_render_primitives_batched(batched_bitmap_material* material_info, primitive_type prim_type,
                                         vertex_layout* layout, int offset, int n_verts,
                                         gr_buffer_handle buffer_handle);
void gr_opengl_render_decals(decal_material* material_info, primitive_type prim_type, vertex_layout* layout,
                             int num_elements, const indexed_vertex_source& buffers,
                             const gr_buffer_handle& instance_buffer, int num_instances);
// The count is of indices, not vertices. index_buffer must hold at least n_indices 32-bit unsigned
// values from its start, so 6 indices need 24 bytes.
void gr_opengl_render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
                                        vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer,
                                        gr_buffer_handle index_buffer);
