/*
 * Draws a frame's decals as instanced boxes, one draw per combination of bitmaps. add_decal tests
 * a box against the view and files its matrix under its bitmaps; render then has
 * prepare_global_data write the shared matrices and one record per group into a uniform buffer,
 * submits it, and uploads and draws the groups in turn. The box and instance buffers are shared by
 * all lists and come from globalInit, which has to run first. Nothing empties a list, so it keeps
 * its decals until it is destroyed.
 */
#include "graphics/decal_draw_list.h"

#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "render/3d.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

namespace graphics {

namespace {

// Half-unit coordinates make the box one unit wide, so the instance matrix carries its full size.
// Corners 0 to 3 have z = -0.5 and corners 4 to 7 have z = 0.5.
const vec3d Box_corners[8] = {
    {{{-0.5f, -0.5f, -0.5f}}}, {{{-0.5f, 0.5f, -0.5f}}}, {{{0.5f, 0.5f, -0.5f}}}, {{{0.5f, -0.5f, -0.5f}}},
    {{{-0.5f, -0.5f, 0.5f}}},  {{{-0.5f, 0.5f, 0.5f}}},  {{{0.5f, 0.5f, 0.5f}}},  {{{0.5f, -0.5f, 0.5f}}},
};

// Two triangles per face: 7, 3, 4 and 3, 0, 4 cover the face at y = -0.5. render passes the count
// 36 as a literal.
const std::uint32_t Box_indices[36] = {7, 3, 4, 3, 0, 4, 2, 6, 1, 6, 5, 1, 7, 6, 3, 6, 2, 3,
                                       0, 1, 4, 1, 5, 4, 6, 7, 4, 5, 6, 4, 3, 2, 0, 2, 1, 0};

gr_buffer_handle Box_vertex_buffer;
gr_buffer_handle Box_index_buffer;
gr_buffer_handle Decal_instance_buffer;

gr_buffer_handle create_buffer(BufferType type, BufferUsageHint usage)
{
	return gr_screen.gf_create_buffer ? gr_screen.gf_create_buffer(type, usage, false) : gr_buffer_handle::invalid();
}

void update_buffer(gr_buffer_handle handle, size_t size, const void* data)
{
	if (handle.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(handle, size, data);
	}
}

// Resets the caller's handle too, so a second shutdown finds nothing to delete.
void delete_buffer(gr_buffer_handle& handle)
{
	if (handle.isValid() && gr_screen.gf_delete_buffer) {
		gr_screen.gf_delete_buffer(handle);
	}
	handle = gr_buffer_handle::invalid();
}

int array_index(int handle)
{
	return handle >= 0 ? bm_get_array_index(handle) : -1;
}

} // namespace

void decal_draw_list::globalInit()
{
	Box_vertex_buffer = create_buffer(BufferType::Vertex, BufferUsageHint::Static);
	update_buffer(Box_vertex_buffer, sizeof(Box_corners), Box_corners);
	Box_index_buffer = create_buffer(BufferType::Index, BufferUsageHint::Static);
	update_buffer(Box_index_buffer, sizeof(Box_indices), Box_indices);
	Decal_instance_buffer = create_buffer(BufferType::Vertex, BufferUsageHint::Streaming);
	// Both decal programs (the second reads the scene normal map) are made now, not mid-frame.
	if (gr_screen.gf_maybe_create_shader) {
		gr_screen.gf_maybe_create_shader(SDR_TYPE_DECAL, 0);
		gr_screen.gf_maybe_create_shader(SDR_TYPE_DECAL, 0x1);
	}
}

void decal_draw_list::globalShutdown()
{
	// The instance buffer lives until the renderer goes.
	delete_buffer(Box_vertex_buffer);
	delete_buffer(Box_index_buffer);
}

bool decal_draw_list::check_box_in_view(const matrix4& m)
{
	for (const vec3d& corner : Box_corners) {
		vec3d world, view;
		vm_vec_transform(&world, &corner, &m, true);
		// A zero result means the corner is inside the view, and one such corner is enough. The
		// current view is used, so it must be set before decals are added.
		if (g3_rotate_vector(&view, &world) == 0) {
			return true;
		}
	}
	return false;
}

void decal_draw_list::add_decal(int diffuse, int glow, int normal, float, const matrix4& instance)
{
	if (!check_box_in_view(instance)) {
		return;
	}
	// Creates the group on first use. This comes after the view test, so no group is ever empty.
	_draws[decal_batch_info{diffuse, glow, normal}].second.push_back(instance);
}

size_t decal_draw_list::decal_count() const
{
	size_t n = 0;
	for (const auto& [key, group] : _draws) {
		n += group.second.size();
	}
	return n;
}

void decal_draw_list::prepare_global_data()
{
	// Replaces the buffer of an earlier render with one sized for a record per group.
	_buffer.emplace(gr_get_uniform_buffer(uniform_block_type::DecalInfo, _draws.size()));
	auto& aligner = _buffer->aligner();
	auto* header = aligner.getHeader<decal_globals>();
	header->viewMatrix = gr_view_matrix;
	header->projMatrix = gr_projection_matrix;
	vm_inverse_matrix4(&header->invViewMatrix, &gr_view_matrix);
	vm_inverse_matrix4(&header->invProjMatrix, &gr_projection_matrix);
	header->viewportSize = {static_cast<float>(gr_screen.max_w), static_cast<float>(gr_screen.max_h)};
	header->pad1[0] = header->pad1[1] = 0.0f;

	for (auto& [key, group] : _draws) {
		auto* info = aligner.addTypedElement<decal_info>();
		info->diffuse_index = array_index(key.diffuse);
		info->glow_index = array_index(key.glow);
		info->normal_index = array_index(key.normal);
		decal_draw_info& draw = group.first;
		// Read straight after the element is added, so it is this record's offset, which render
		// binds for the group.
		draw.uniform_offset = _buffer->getCurrentAlignerOffset();
		material_set_decal(&draw.material, bm_get_base_frame(key.diffuse), bm_get_base_frame(key.glow),
		                   bm_get_base_frame(key.normal));
		// The blend modes can be read only once material_set_decal has filled in the material.
		info->diffuse_blend_mode = draw.material.get_blend_mode(0) == ALPHA_BLEND_ADDITIVE ? 1 : 0;
		info->glow_blend_mode = draw.material.get_blend_mode(2) == ALPHA_BLEND_ADDITIVE ? 1 : 0;
		info->pad[0] = info->pad[1] = info->pad[2] = 0.0f;
	}
}

void decal_draw_list::render()
{
	DebugScope scope("Render decals");
	tracing::complete::ScopedCompleteEvent trace(tracing::RenderDecals);
	if (!gr_uniform_buffer_manager_exists()) {
		return; // no renderer to draw for
	}
	prepare_global_data();
	_buffer->submitData();

	// Buffer 0 holds the box corners; buffer 1 has divisor 1, so its matrix advances once per
	// instance instead of once per vertex.
	vertex_layout layout;
	layout.add_vertex_component(vertex_format_data::POSITION3, sizeof(vec3d), 0);
	layout.add_vertex_component(vertex_format_data::MATRIX4, sizeof(matrix4), 0, 1, 1);
	indexed_vertex_source source;
	source.Vbuffer_handle = Box_vertex_buffer;
	source.Ibuffer_handle = Box_index_buffer;

	gr_bind_uniform_buffer(uniform_block_type::DecalGlobals, _buffer->getBufferOffset(0), sizeof(decal_globals),
	                       _buffer->bufferHandle());
	if (gr_screen.gf_start_decal_pass) {
		gr_screen.gf_start_decal_pass();
	}
	for (auto& [key, group] : _draws) {
		DebugScope type_scope("Draw decal type");
		tracing::complete::ScopedCompleteEvent single(tracing::RenderSingleDecal);
		auto& [draw, matrices] = group;
		// All groups share this one buffer, so each upload must come just before its own draw.
		update_buffer(Decal_instance_buffer, matrices.size() * sizeof(matrix4), matrices.data());
		gr_bind_uniform_buffer(uniform_block_type::DecalInfo, draw.uniform_offset, sizeof(decal_info),
		                       _buffer->bufferHandle());
		if (gr_screen.gf_render_decals) {
			gr_screen.gf_render_decals(&draw.material, PRIM_TYPE_TRIS, &layout, 36, source, Decal_instance_buffer,
			                           static_cast<int>(matrices.size()));
		}
	}
	if (gr_screen.gf_stop_decal_pass) {
		gr_screen.gf_stop_decal_pass();
	}
}

} // namespace graphics
