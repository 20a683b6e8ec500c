// Least forms of the renderer passes whose programs land with deferred lighting, shadow maps, the
// post-processing chain and the effect programs. Each draws nothing; the frame goes on without it.

#include "graphics/opengl/gropengldraw.h"

bool opengl_effect_passes_available() { return false; }
void gr_opengl_post_process_set_effect(const char*, int, const vec3d*) {}
void gr_opengl_post_process_set_defaults() {}
void gr_opengl_post_process_begin() {}
void gr_opengl_post_process_end() {}
void gr_opengl_post_process_save_zbuffer() {}
void gr_opengl_post_process_restore_zbuffer() {}
void gr_opengl_render_primitives_particle(particle_material*, primitive_type, vertex_layout*, int, int,
                                          gr_buffer_handle)
{
}
void gr_opengl_render_primitives_distortion(distortion_material*, primitive_type, vertex_layout*, int, int,
                                            gr_buffer_handle)
{
}
void gr_opengl_render_movie(movie_material*, primitive_type, vertex_layout*, int, gr_buffer_handle, size_t) {}
void gr_opengl_render_primitives_batched(batched_bitmap_material*, primitive_type, vertex_layout*, int, int,
                                         gr_buffer_handle)
{
}
void gr_opengl_render_rocket_primitives(interface_material*, primitive_type, vertex_layout*, int, gr_buffer_handle,
                                        gr_buffer_handle)
{
}
