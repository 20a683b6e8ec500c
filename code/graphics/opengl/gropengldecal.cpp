// Decals projected onto the G-buffer, shield impacts projected onto shield meshes.

#include <array>

#include "graphics/matrix.h"
#include "graphics/opengl/gropengldraw.h"
#include "graphics/opengl/gropenglinternal.h"
#include "graphics/opengl/gropenglscene.h"
#include "graphics/opengl/gropenglshader.h"
#include "graphics/opengl/gropenglstate.h"
#include "graphics/opengl/gropengltexture.h"
#include "graphics/opengl/gropengltnl.h"

namespace graphics {
namespace generic_data {

// The record holds 128 bytes of matrices, then a normal whose 12 bytes share a 16-byte slot with
// srgb, then 16 bytes of colour, then the index with 12 bytes of padding: 128 + 16 + 16 + 16 =
// 176. A new field has to keep each vector on a 16-byte boundary, or the shader reads shifted
// values.
struct shield_impact_data {
	matrix4 shieldModelViewMatrix;
	matrix4 shieldProjMatrix;
	vec3d hitNormal;
	std::int32_t srgb;
	vec4 color;
	std::int32_t shieldMapIndex;
	float pad[3];
};
static_assert(sizeof(shield_impact_data) == 176, "The shield record is shared with the shaders");

} // namespace generic_data
} // namespace graphics

namespace {

// Binding point i takes its stride from entry i of the layout, so the order of the buffers must
// match the layout's buffer numbers. The vertex array comes first because the element buffer
// binding is stored in whichever vertex array is bound.
void bind_vertex_layout_multiple(vertex_layout& layout, const std::array<GLuint, 2>& vertex_buffers, GLuint index_buffer)
{
	opengl_bind_vertex_array(layout);
	for (size_t i = 0; i < vertex_buffers.size(); ++i) {
		GL_state.Array.BindVertexBuffer(static_cast<GLuint>(i), vertex_buffers[i], 0,
		                                static_cast<GLsizei>(layout.get_vertex_stride(i)));
	}
	GL_state.Array.BindElementBuffer(index_buffer);
}

// The shared material setup runs first, since the uniforms below are set on the program it leaves
// current. Units 0 to 2 carry the decal's own maps, unit 3 the scene depth and unit 4 the scene
// normals.
void set_decal_material(decal_material* material_info)
{
	opengl_tnl_set_material(material_info, false, false);
	// The decal writes colour, normal and emissive: its blend modes 1 and 2 belong to buffers 2 and 4.
	if (material_info->has_buffer_blend_modes()) {
		GL_state.SetAlphaBlendModei(2, material_info->get_blend_mode(1));
		GL_state.SetAlphaBlendModei(4, material_info->get_blend_mode(2));
	}
	auto& uniforms = Current_shader->program->Uniforms;
	const std::array<std::pair<int, const char*>, 3> maps = {
	    {{TM_BASE_TYPE, "diffuseMap"}, {TM_GLOW_TYPE, "glowMap"}, {TM_NORMAL_TYPE, "normalMap"}}};
	for (size_t unit = 0; unit < maps.size(); ++unit) {
		const int bitmap = material_info->get_texture_map(maps[unit].first);
		// A missing map leaves its unit unused instead of moving the later ones up: without a glow
		// map the normal map still goes to unit 2.
		if (bitmap < 0) {
			continue;
		}
		float u = 1.0f, v = 1.0f;
		std::uint32_t index = 0;
		gr_opengl_tcache_set(bitmap, material_info->get_texture_type(), &u, &v, &index, static_cast<int>(unit));
		uniforms.setTextureUniform(maps[unit].second, static_cast<int>(unit));
	}
	uniforms.setTextureUniform("gDepthBuffer", 3);
	GL_state.Texture.Enable(3, GL_TEXTURE_2D, Scene_depth_texture);
	// Only the shader variant with flag 1 gets the normal buffer, so the sampler is left alone for
	// the other one.
	if ((material_info->get_shader_flags() & 1) != 0) {
		uniforms.setTextureUniform("gNormalBuffer", 4);
		GL_state.Texture.Enable(4, GL_TEXTURE_2D, Scene_normal_texture);
	}
}

} // namespace

// OpenGL ES accepts only attachment i or GL_NONE in slot i, so the buffers a decal must not touch
// are switched off in place rather than dropped from the array.
void gr_opengl_start_decal_pass()
{
	const GLenum buffers[5] = {GL_COLOR_ATTACHMENT0, GL_NONE, GL_COLOR_ATTACHMENT2, GL_NONE, GL_COLOR_ATTACHMENT4};
	glDrawBuffers(5, buffers);
}

// Puts back the six draw buffers that the deferred begin had set, so models drawn after the decals
// fill the whole G-buffer again.
void gr_opengl_stop_decal_pass()
{
	const GLenum buffers[6] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2,
	                           GL_COLOR_ATTACHMENT3, GL_COLOR_ATTACHMENT4, GL_COLOR_ATTACHMENT5};
	glDrawBuffers(6, buffers);
}

// One call draws the same indexed mesh once for each instance. The counts are per instance: 36
// indices and 10 instances give ten meshes of 36 indices, not 360 entries read from the index
// buffer.
void gr_opengl_render_decals(decal_material* material_info, primitive_type prim_type, vertex_layout* layout,
                             int num_elements, const indexed_vertex_source& buffers,
                             const gr_buffer_handle& instance_buffer, int num_instances)
{
	if (material_info == nullptr || layout == nullptr || num_elements <= 0 || num_instances <= 0) {
		return;
	}
	set_decal_material(material_info);
	const GLuint box = opengl_buffer_get_id(GL_ARRAY_BUFFER, buffers.Vbuffer_handle);
	const GLuint instances = opengl_buffer_get_id(GL_ARRAY_BUFFER, instance_buffer);
	const GLuint indices = opengl_buffer_get_id(GL_ELEMENT_ARRAY_BUFFER, buffers.Ibuffer_handle);
	bind_vertex_layout_multiple(*layout, {box, instances}, indices);
	glDrawElementsInstanced(opengl_primitive_type(prim_type), num_elements, GL_UNSIGNED_INT, nullptr, num_instances);
}

// Projects the impact texture through a box centred on the hit and turned with it. The box reaches
// one radius each way, so with radius 5 a mesh point 2.5 units sideways from the hit lies halfway
// to the edge.
void gr_opengl_render_shield_impact(shield_material* material_info, primitive_type prim_type, vertex_layout* layout,
                                    gr_buffer_handle buffer_handle, int n_verts)
{
	if (material_info == nullptr || layout == nullptr || n_verts <= 0) {
		return;
	}
	opengl_tnl_set_material(material_info, false, true);
	const float radius = material_info->get_impact_radius();
	const vec3d max = vm_vec_new(radius, radius, radius), min = vm_vec_new(-radius, -radius, -radius);
	matrix4 projection;
	vm_matrix4_set_orthographic(&projection, &max, &min);
	matrix4 view;
	vm_matrix4_set_inverse_transform(&view, &material_info->get_impact_orient(), &material_info->get_impact_pos());

	std::uint32_t array_index = 0;
	const int bitmap = material_info->get_texture_map(TM_BASE_TYPE);
	if (bitmap >= 0) {
		float u = 1.0f, v = 1.0f;
		if (!gr_opengl_tcache_set(bitmap, material_info->get_texture_type(), &u, &v, &array_index, 0)) {
			mprintf(("WARNING: Error setting bitmap texture (%i)!\n", bitmap));
		}
	}
	Current_shader->program->Uniforms.setTextureUniform("shieldMap", 0);
	opengl_set_generic_uniform_data<graphics::generic_data::shield_impact_data>(
	    [&](graphics::generic_data::shield_impact_data& data) {
		    // Clearing the record first also zeroes the padding and leaves index 0 in place until
		    // it is set below.
		    data = {};
		    data.shieldModelViewMatrix = view;
		    data.shieldProjMatrix = projection;
		    data.hitNormal = material_info->get_impact_orient().vec.fvec;
		    data.srgb = GL_high_dynamic_range ? 1 : 0;
		    data.color = material_info->get_color();
		    data.shieldMapIndex = static_cast<std::int32_t>(array_index);
	    });
	// The mesh itself is placed by the current scene matrices, sent here; the two matrices in the
	// record serve only the impact projection.
	gr_matrix_set_uniforms();
	opengl_render_primitives(prim_type, layout, n_verts, buffer_handle, 0, 0);
}
