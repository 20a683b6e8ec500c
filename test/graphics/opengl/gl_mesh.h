#pragma once

// A mesh for one model draw: vertices of (position, normal, uv), 32 bytes each, and 16-bit
// indices in static GPU buffers, freed with it. Shared by the GL tests and benchmarks.

#include <cstdint>
#include <vector>

#include "graphics/2d.h"

namespace gltest {

struct model_mesh {
	indexed_vertex_source source;
	vertex_buffer buffer;

	model_mesh(const std::vector<float>& verts, const std::vector<std::uint16_t>& indices)
	{
		source.Vbuffer_handle = gr_create_buffer(BufferType::Vertex, BufferUsageHint::Static);
		source.Ibuffer_handle = gr_create_buffer(BufferType::Index, BufferUsageHint::Static);
		gr_screen.gf_update_buffer_data(source.Vbuffer_handle, verts.size() * sizeof(float), verts.data());
		gr_screen.gf_update_buffer_data(source.Ibuffer_handle, indices.size() * sizeof(std::uint16_t), indices.data());
		buffer.layout.add_vertex_component(vertex_format_data::POSITION3, 32, 0);
		buffer.layout.add_vertex_component(vertex_format_data::NORMAL, 32, 12);
		buffer.layout.add_vertex_component(vertex_format_data::TEX_COORD2, 32, 24);
		buffer_data group(indices.size());
		for (size_t i = 0; i < indices.size(); ++i) {
			group.assign(i, indices[i]);
		}
		buffer.tex_buf.push_back(std::move(group));
	}
	~model_mesh()
	{
		gr_screen.gf_delete_buffer(source.Vbuffer_handle);
		gr_screen.gf_delete_buffer(source.Ibuffer_handle);
	}
	model_mesh(const model_mesh&) = delete;
	model_mesh& operator=(const model_mesh&) = delete;
};

} // namespace gltest
