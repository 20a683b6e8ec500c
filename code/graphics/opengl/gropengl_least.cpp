// Least forms of the renderer passes whose programs land with deferred lighting, shadow maps, the
// post-processing chain and the effect programs. Each draws nothing; the frame goes on without it.

#include "graphics/opengl/gropengldraw.h"

bool opengl_effect_passes_available() { return false; }
void gr_opengl_calculate_irrmap() {}
void gr_opengl_deferred_lighting_begin(bool) {}
void gr_opengl_deferred_lighting_msaa() {}
void gr_opengl_deferred_lighting_end() {}
void gr_opengl_deferred_lighting_finish() {}
void gr_opengl_override_fog(bool) {}
void gr_opengl_sphere(material*, float) {}
void gr_opengl_shadow_map_start(matrix4*, const matrix*, vec3d*, bool) {}
void gr_opengl_shadow_map_end() {}
void gr_opengl_start_decal_pass() {}
void gr_opengl_stop_decal_pass() {}
void gr_opengl_render_shadow_draw(gr_buffer_handle, size_t, size_t, vertex_buffer*, indexed_vertex_source*, size_t) {}
void gr_opengl_render_shield_impact(shield_material*, primitive_type, vertex_layout*, gr_buffer_handle, int) {}
void gr_opengl_render_decals(decal_material*, primitive_type, vertex_layout*, int, const indexed_vertex_source&,
                             const gr_buffer_handle&, int)
{
}
