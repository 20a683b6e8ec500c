#pragma once

// A backend for drawing tests without a GPU: it keeps the bytes written to its buffers and records
// each primitive draw with its material and the screen positions of its vertices. Render-state
// slots note their calls, so render-order tests can read the slots reached.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "globalincs/least_calls.h"
#include "graphics/2d.h"
#include "graphics/material.h"
#include "graphics/paths/PathRenderer.h"
#include "graphics/util/UniformBuffer.h"

namespace graphicstest {

struct recorded_draw {
	material mat;
	primitive_type prim = PRIM_TYPE_TRIS;
	int n_verts = 0;
	std::vector<float> xy; // two floats a vertex, in render pixels
	std::vector<float> uv; // two floats a vertex when the layout has texture coordinates
	bool path = false;     // drawn through the vector-path slot

	float min_x() const { return extreme(0, false); }
	float min_y() const { return extreme(1, false); }
	float max_x() const { return extreme(0, true); }
	float max_y() const { return extreme(1, true); }
	// The material colour as 0..255 channels.
	int channel(int i) const
	{
		const vec4& c = mat.get_color();
		return static_cast<int>(std::lround(c.a1d[i] * 255.0f));
	}

  private:
	float extreme(size_t axis, bool high) const
	{
		float v = xy.empty() ? 0.0f : xy[axis];
		for (size_t i = axis; i < xy.size(); i += 2) {
			v = high ? std::max(v, xy[i]) : std::min(v, xy[i]);
		}
		return v;
	}
};

// Vector fills draw their inside as a fan inset by half the one-pixel fringe, then the fringe as a
// strip around it: the shape filled is the fan grown back by half a pixel.
struct shape_box {
	float x0, y0, x1, y1;
};
inline bool is_vector_fringe(const recorded_draw& d)
{
	return d.path && d.prim == PRIM_TYPE_TRISTRIP;
}
inline shape_box shape_of(const recorded_draw& d)
{
	const float g = d.path && d.prim == PRIM_TYPE_TRIFAN ? 0.5f : 0.0f;
	return {d.min_x() - g, d.min_y() - g, d.max_x() + g, d.max_y() + g};
}

// The renderer's uniform buffer manager over whatever buffer slots are installed, for the life of
// the object (unless one runs already), as a started renderer has it; offsets align to 16 bytes
// unless the test answers the alignment itself.
class ScopedUniformBuffers {
  public:
	ScopedUniformBuffers()
	{
		if (gr_uniform_buffer_manager_exists()) {
			return;
		}
		if (!gr_screen.gf_get_property) {
			gr_screen.gf_get_property = [](gr_property p, void* dest) {
				if (p != gr_property::UNIFORM_BUFFER_OFFSET_ALIGNMENT) {
					return false;
				}
				*static_cast<int*>(dest) = 16;
				return true;
			};
			own_property_ = true;
		}
		gr_uniform_buffer_managers_init();
		own_ = true;
	}
	~ScopedUniformBuffers()
	{
		if (own_) {
			gr_uniform_buffer_managers_retire_buffers();
		}
		if (own_property_) {
			gr_screen.gf_get_property = nullptr;
		}
	}
	ScopedUniformBuffers(const ScopedUniformBuffers&) = delete;
	ScopedUniformBuffers& operator=(const ScopedUniformBuffers&) = delete;

  private:
	bool own_ = false;
	bool own_property_ = false;
};

class RecordingBackend {
  public:
	// Installs the slots into gr_screen; the record keeps its geometry.
	RecordingBackend()
	{
		auto& s = gr_screen;
		s.gf_create_buffer = [this](BufferType, BufferUsageHint, bool) {
			buffers_.emplace_back();
			return gr_buffer_handle(static_cast<int>(buffers_.size()) - 1);
		};
		s.gf_update_buffer_data = [this](gr_buffer_handle h, size_t size, const void* data) {
			auto& b = buffers_.at(static_cast<size_t>(h.value()));
			b.assign(size, 0);
			if (data != nullptr) {
				std::memcpy(b.data(), data, size);
			}
		};
		s.gf_update_buffer_data_offset = [this](gr_buffer_handle h, size_t offset, size_t size, const void* data) {
			auto& b = buffers_.at(static_cast<size_t>(h.value()));
			if (b.size() < offset + size) {
				b.resize(offset + size);
			}
			std::memcpy(b.data() + offset, data, size);
		};
		s.gf_render_primitives = [this](material* m, primitive_type prim, vertex_layout* layout, int offset,
		                                int n, gr_buffer_handle h, size_t buffer_offset) {
			record(*m, prim, *layout, offset, n, h, buffer_offset, false);
		};
		s.gf_render_nanovg = [this](nanovg_material* m, primitive_type prim, vertex_layout* layout, int offset,
		                            int n, gr_buffer_handle h) { record(*m, prim, *layout, offset, n, h, 0, true); };
		s.gf_zbuffer_set = [](int mode) {
			least_calls::notef("gr_zbuffer_set %d", mode);
			return 0;
		};
		s.gf_zbuffer_clear = [](int use) { least_calls::notef("gr_zbuffer_clear %d", use); };
		s.gf_zbias = [](int bias) { least_calls::notef("gr_zbias %d", bias); };
		s.gf_set_cull = [](int cull) {
			least_calls::notef("gr_set_cull %d", cull);
			return 0;
		};
		s.gf_set_fill_mode = [](int mode) { least_calls::notef("gr_set_fill_mode %d", mode); };
		s.gf_clear_states = [] { least_calls::note("gr_clear_states"); };
		s.gf_deferred_lighting_begin = [](bool) { least_calls::note("gr_deferred_lighting_begin"); };
		s.gf_deferred_lighting_end = [] { least_calls::note("gr_deferred_lighting_end"); };
		s.gf_scene_texture_begin = [] { least_calls::note("gr_scene_texture_begin"); };
		s.gf_scene_texture_end = [] { least_calls::note("gr_scene_texture_end"); };
		s.gf_override_fog = [](bool on) { least_calls::notef("gr_override_fog %d", on ? 1 : 0); };
		s.gf_set_clip = [](int x, int y, int w, int h, int mode) {
			least_calls::notef("gf_set_clip %d %d %d %d %d", x, y, w, h, mode);
		};
		// A model draw list ends each of its passes by switching the alpha mask off.
		s.gf_alpha_mask_set = [](int mode, float) {
			least_calls::notef("gr_alpha_mask_set %d", mode);
			return 0;
		};
		s.gf_render_model = [this](model_material*, indexed_vertex_source*, vertex_buffer*, size_t) {
			++model_draws;
		};
		uniform_buffers_ = std::make_unique<ScopedUniformBuffers>();
		renew_path_renderer();
	}
	// Empties the slots it filled, so no later test reaches this object.
	~RecordingBackend()
	{
		uniform_buffers_.reset();
		auto& s = gr_screen;
		s.gf_create_buffer = nullptr;
		s.gf_update_buffer_data = nullptr;
		s.gf_update_buffer_data_offset = nullptr;
		s.gf_render_primitives = nullptr;
		s.gf_render_nanovg = nullptr;
		s.gf_zbuffer_set = nullptr;
		s.gf_zbuffer_clear = nullptr;
		s.gf_zbias = nullptr;
		s.gf_set_cull = nullptr;
		s.gf_set_fill_mode = nullptr;
		s.gf_clear_states = nullptr;
		s.gf_deferred_lighting_begin = nullptr;
		s.gf_deferred_lighting_end = nullptr;
		s.gf_scene_texture_begin = nullptr;
		s.gf_scene_texture_end = nullptr;
		s.gf_override_fog = nullptr;
		s.gf_set_clip = nullptr;
		s.gf_alpha_mask_set = nullptr;
		s.gf_render_model = nullptr;
		renew_path_renderer();
	}
	RecordingBackend(const RecordingBackend&) = delete;
	RecordingBackend& operator=(const RecordingBackend&) = delete;

	std::vector<recorded_draw> draws;
	// Buffer draws of models.
	int model_draws = 0;
	// Called with each draw as it is recorded.
	std::function<void(const recorded_draw&)> on_draw;

	// Draws whose base texture is the bitmap.
	std::vector<recorded_draw> draws_of(int bitmap) const
	{
		std::vector<recorded_draw> out;
		for (const auto& d : draws) {
			if (d.mat.get_texture_map(TM_BASE_TYPE) == bitmap) {
				out.push_back(d);
			}
		}
		return out;
	}

  private:
	std::unique_ptr<ScopedUniformBuffers> uniform_buffers_;

	// The path renderer keeps the vertex buffer it made at start: a new one over these slots (and
	// over none once they are gone) lets vector drawing reach this backend and no other.
	static void renew_path_renderer()
	{
		if (graphics::paths::PathRenderer::instance() != nullptr) {
			graphics::paths::PathRenderer::init();
		}
	}

	void record(const material& m, primitive_type prim, const vertex_layout& layout, int offset, int n,
	            gr_buffer_handle h, size_t buffer_offset, bool path)
	{
		recorded_draw d;
		d.mat = m;
		d.prim = prim;
		d.n_verts = n;
		d.path = path;
		if (!h.isValid() || static_cast<size_t>(h.value()) >= buffers_.size()) {
			return; // a buffer of another backend
		}
		const auto& bytes = buffers_.at(static_cast<size_t>(h.value()));
		for (size_t c = 0; c < layout.get_num_vertex_components(); ++c) {
			const vertex_format_data* comp = layout.get_vertex_component(c);
			std::vector<float>* into = nullptr;
			if (comp->format_type == vertex_format_data::POSITION2 ||
			    comp->format_type == vertex_format_data::POSITION3) {
				into = &d.xy;
			} else if (comp->format_type == vertex_format_data::TEX_COORD2) {
				into = &d.uv;
			} else {
				continue;
			}
			for (int i = 0; i < n; ++i) {
				float pair[2];
				std::memcpy(pair, bytes.data() + buffer_offset + comp->offset + (offset + i) * comp->stride,
				            sizeof(pair));
				into->push_back(pair[0]);
				into->push_back(pair[1]);
			}
		}
		draws.push_back(d);
		if (on_draw) {
			on_draw(draws.back());
		}
	}

	std::vector<std::vector<unsigned char>> buffers_;
};

} // namespace graphicstest
