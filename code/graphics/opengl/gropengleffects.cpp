/*
 * Draws the effect primitives in two layers: a draw entry checks its input, calls the matching
 * material setter, then issues the draw. A setter applies the common material state first, then
 * fills a uniform block and ties sampler names to texture units. The two layers meet only in
 * global state, namely Current_shader, the bound textures and uniform buffers, and the current
 * matrices, so nothing may change these between setter and draw. Null materials, null layouts and
 * counts of zero or less are turned away before any GL work.
 */
#include "graphics/opengl/gropengleffects.h"

#include "graphics/matrix.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"
#include "lighting/lighting.h"
#include "mod_table/mod_table.h"

namespace {

using namespace graphics::generic_data;

using graphics::DebugScope;

bool set_texture(int bitmap, int type, int unit, std::uint32_t* layer = nullptr)
{
	float u = 1.0f, v = 1.0f;
	std::uint32_t index = 0;
	// The texture cache reports scale factors and an array layer through pointers. The scales are
	// dropped; the layer is handed on even after a failure, when it is 0 unless the cache wrote
	// something else.
	const bool ok = gr_opengl_tcache_set(bitmap, type, &u, &v, &index, unit) != 0;
	if (layer != nullptr) {
		*layer = index;
	}
	return ok;
}

void set_texture_logged(int bitmap, int type, int unit, std::uint32_t* layer = nullptr)
{
	// A failed bind is only logged and the draw still goes ahead, so one bad bitmap does not stop
	// a frame.
	if (!set_texture(bitmap, type, unit, layer)) {
		mprintf(("WARNING: Error setting bitmap texture (%i)!\n", bitmap));
	}
}

} // namespace

// ---- Material setters --------------------------------------------------------------------------

void opengl_tnl_set_material_particle(particle_material* material_info)
{
	// Comes first because the sampler uniforms below are set on Current_shader, which must already
	// be this material's program.
	opengl_tnl_set_material(material_info, true, true);
	gr_matrix_set_uniforms();
	const bool deferred = light_deferred_enabled();
	opengl_set_generic_uniform_data<effect_data>([&](effect_data& data) {
		// Clears the whole block, so the velocity matrices and padding, which are not filled here,
		// go out as zero.
		data = {};
		data.window_width = static_cast<float>(gr_screen.max_w);
		data.window_height = static_cast<float>(gr_screen.max_h);
		data.nearZ = Min_draw_distance;
		data.farZ = Max_draw_distance;
		// Must agree with the texture bound to unit 1 below: 1 goes with the scene position
		// texture, 0 with the scene depth texture. Both choices use the one deferred value read
		// above, so they cannot drift apart.
		data.linear_depth = deferred ? 1 : 0;
		data.srgb = GL_high_dynamic_range ? 1 : 0;
		// Additive blending gives 0; every other blend mode gives 1.
		data.blend_alpha = material_info->get_blend_mode() != ALPHA_BLEND_ADDITIVE ? 1 : 0;
	});
	auto& uniforms = Current_shader->program->Uniforms;
	uniforms.setTextureUniform("baseMap", 0);
	uniforms.setTextureUniform("depthMap", 1);
	if (deferred) {
		Assertion(Scene_position_texture != 0, "Scene_position_texture != 0");
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_position_texture);
	} else {
		Assertion(Scene_depth_texture != 0, "Scene_depth_texture != 0");
		GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
	}
}

void opengl_tnl_set_material_distortion(distortion_material* material_info)
{
	opengl_tnl_set_material(material_info, true, true);
	gr_matrix_set_uniforms();
	opengl_set_generic_uniform_data<effect_distort_data>([&](effect_distort_data& data) {
		data = {};
		data.window_width = static_cast<float>(gr_screen.max_w);
		data.window_height = static_cast<float>(gr_screen.max_h);
		data.use_offset = material_info->get_thruster_rendering() ? 1.0f : 0.0f;
	});
	auto& uniforms = Current_shader->program->Uniforms;
	uniforms.setTextureUniform("baseMap", 0);
	uniforms.setTextureUniform("depthMap", 1);
	uniforms.setTextureUniform("frameBuffer", 2);
	uniforms.setTextureUniform("distMap", 3);
	Assertion(Scene_depth_texture != 0, "Scene_depth_texture != 0");
	GL_state.Texture.Enable(1, GL_TEXTURE_2D, Scene_depth_texture);
	// The copy of the scene, not the colour target being drawn to: sampling a texture while
	// writing to it has undefined results in OpenGL.
	GL_state.Texture.Enable(2, GL_TEXTURE_2D, Scene_composite_texture);
	// The scene keeps no distortion noise: the lookup reads texture 0, which samples as black and
	// leaves the frame undisplaced.
	GL_state.Texture.Enable(3, GL_TEXTURE_2D, 0);
}

void opengl_tnl_set_material_batched(batched_bitmap_material* material_info)
{
	opengl_tnl_set_material(material_info, true, true);
	opengl_set_generic_uniform_data<batched_data>([&](batched_data& data) {
		data = {};
		data.color = material_info->get_color();
		data.intensity = material_info->get_color_scale();
	});
	gr_matrix_set_uniforms();
	Current_shader->program->Uniforms.setTextureUniform("baseMap", 0);
}

void opengl_tnl_set_material_movie(movie_material* material_info)
{
	opengl_tnl_set_material(material_info, false, true);
	gr_matrix_set_uniforms();
	// Movies have their own uniform block, so the steps are spelled out here: reserve one element,
	// fill it, submit it, then bind the range at that element's offset. Filling must come before
	// submitData, or the draw would not see the values.
	auto buffer = gr_get_uniform_buffer(uniform_block_type::MovieData, 1, sizeof(graphics::movie_uniforms));
	auto* data = buffer.aligner().addTypedElement<graphics::movie_uniforms>();
	*data = {};
	data->alpha = material_info->get_color().xyzw.w;
	buffer.submitData();
	gr_bind_uniform_buffer(uniform_block_type::MovieData, buffer.getAlignerElementOffset(0),
	                       sizeof(graphics::movie_uniforms), buffer.bufferHandle());
	auto& uniforms = Current_shader->program->Uniforms;
	uniforms.setTextureUniform("ytex", 0);
	uniforms.setTextureUniform("utex", 1);
	uniforms.setTextureUniform("vtex", 2);
	const int type = material_info->get_texture_type();
	// The three planes sit on units 0, 1 and 2, matching the sampler assignments above, and share
	// one texture type.
	set_texture_logged(material_info->getYtex(), type, 0);
	set_texture_logged(material_info->getUtex(), type, 1);
	set_texture_logged(material_info->getVtex(), type, 2);
}

void opengl_tnl_set_rocketui_material(interface_material* material_info)
{
	opengl_tnl_set_material(material_info, false, true);
	const int base = material_info->get_texture_map(TM_BASE_TYPE);
	std::uint32_t layer = 0;
	// A negative handle means no base texture. The bind runs before the uniform block is filled
	// because the block needs the layer it returns.
	if (base >= 0) {
		set_texture_logged(base, material_info->get_texture_type(), 0, &layer);
	}
	opengl_set_generic_uniform_data<rocketui_data>([&](rocketui_data& data) {
		data = {};
		// The projection travels inside this block instead of through gr_matrix_set_uniforms, so
		// the 2D matrix must be set before this setter runs.
		data.projMatrix = gr_projection_matrix;
		data.offset = material_info->get_offset();
		data.textured = base >= 0 ? 1 : 0;
		// For example, a base map found in layer 3 gives textured 1 and index 3, while a base of
		// -1 gives 0 for both.
		data.baseMapIndex = base >= 0 ? static_cast<std::int32_t>(layer) : 0;
		data.horizontalSwipeOffset = material_info->get_horizontal_swipe();
	});
	Current_shader->program->Uniforms.setTextureUniform("baseMap", 0);
}

// ---- Draw entries ------------------------------------------------------------------------------

void gr_opengl_render_primitives_particle(particle_material* material_info, primitive_type prim_type,
                                          vertex_layout* layout, int offset, int n_verts,
                                          gr_buffer_handle buffer_handle)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	// Picks up an error left by earlier calls, so that it is not blamed on this draw by the check
	// at the end.
	opengl_check_for_errors("start of gr_opengl_render_primitives_particle()");
	opengl_tnl_set_material_particle(material_info);
	opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, static_cast<size_t>(offset), 0);
	opengl_check_for_errors("end of gr_opengl_render_primitives_particle()");
}

void gr_opengl_render_primitives_distortion(distortion_material* material_info, primitive_type prim_type,
                                            vertex_layout* layout, int offset, int n_verts,
                                            gr_buffer_handle buffer_handle)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	opengl_check_for_errors("start of gr_opengl_render_primitives_distortion()");
	// The scene copy the program reads is attachment 5: only colour 0 may be written meanwhile.
	opengl_draw_buffer(GL_COLOR_ATTACHMENT0);
	opengl_tnl_set_material_distortion(material_info);
	opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, static_cast<size_t>(offset), 0);
	const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
	glDrawBuffers(2, buffers);
	opengl_check_for_errors("end of gr_opengl_render_primitives_distortion()");
}

void gr_opengl_render_movie(movie_material* material_info, primitive_type prim_type, vertex_layout* layout,
                            int n_verts, gr_buffer_handle buffer, size_t buffer_offset)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	DebugScope scope("Render movie frame");
	// Set before the material, whose setter sends the current matrices, and ended only after the
	// draw. The early return lies above, which keeps the pair balanced.
	gr_set_2d_matrix();
	opengl_tnl_set_material_movie(material_info);
	opengl_render_primitives(prim_type, layout, n_verts, buffer, 0, buffer_offset);
	gr_end_2d_matrix();
}

void gr_opengl_render_primitives_batched(batched_bitmap_material* material_info, primitive_type prim_type,
                                         vertex_layout* layout, int offset, int n_verts,
                                         gr_buffer_handle buffer_handle)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	DebugScope scope("Render batched primitives");
	opengl_tnl_set_material_batched(material_info);
	opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, static_cast<size_t>(offset), 0);
}

void gr_opengl_render_rocket_primitives(interface_material* material_info, primitive_type prim_type,
                                        vertex_layout* layout, int n_indices, gr_buffer_handle vertex_buffer,
                                        gr_buffer_handle index_buffer)
{
	if (material_info == nullptr || layout == nullptr || n_indices <= 0) {
		return;
	}
	DebugScope scope("Render rocket ui primitives");
	gr_set_2d_matrix();
	opengl_tnl_set_rocketui_material(material_info);
	opengl_bind_vertex_layout(*layout, opengl_buffer_get_id(GL_ARRAY_BUFFER, vertex_buffer),
	                          opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, index_buffer), 0);
	// With an element buffer bound, the null pointer means byte offset 0 in that buffer, not
	// client memory.
	glDrawElements(opengl_primitive_type(prim_type), n_indices, GL_UNSIGNED_INT, nullptr);
	gr_end_2d_matrix();
}
