#pragma once

// The common skeleton of a queue of draws: entries and their draw order, this frame's and the
// previous frame's transform stacks, the queue's lights and uniform buffer, and the batched
// submodel transforms shared by every queue of one instance.
//
// A queue derives from render_queue<Queue, Entry, Lights, DataBuffer, BatchBuffer> and supplies
//   bool sort_draw_pair(int a, int b) const;  less-than over element indices (or its own sort_draws)
//   void build_uniform_buffer();              fills _dataBuffer from the elements in key order
//   void render_buffer(Entry&);               draws one entry
// Lights offers resetLightState(); BatchBuffer offers set_num_models(int),
// set_model_transform(const matrix4&, int), set_prev_model_transform(const matrix4&, int),
// submit_buffer_data() and reset().

#include <algorithm>
#include <utility>

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "math/vecmat.h"

template <typename Queue, typename Entry, typename Lights, typename DataBuffer, typename BatchBuffer>
class render_queue {
  protected:
	TQX_vector<Entry> _elements;
	// Indices into _elements in drawing order; sorting moves these, never the elements.
	TQX_vector<int> _keys;
	transform_stack _transforms;
	transform_stack _prev_transforms;
	Lights _lights;
	DataBuffer _dataBuffer;
	vec3d _scale = vec3d{{{1.0f, 1.0f, 1.0f}}};
	// One batch buffer per instance: queues of one instance are built and drawn one after another.
	static inline BatchBuffer _batchBuffer;
	bool _initialized = false;

	Queue& self() { return static_cast<Queue&>(*this); }
	const Queue& self() const { return static_cast<const Queue&>(*this); }

	// Whole rows are scaled, w included; the translation row's w of 0 marks the matrix visible to
	// the shadow vertex stage (an untouched identity's 1 hides it).
	static matrix4 batch_matrix(matrix4 m, const vec3d& scale)
	{
		for (int k = 0; k < 4; ++k) {
			m.vec.rvec.a1d[k] *= scale.xyz.x;
			m.vec.uvec.a1d[k] *= scale.xyz.y;
			m.vec.fvec.a1d[k] *= scale.xyz.z;
		}
		m.vec.pos.xyzw.w = 0.0f;
		return m;
	}

  public:
	render_queue() = default;
	render_queue(const render_queue&) = delete;
	render_queue& operator=(const render_queue&) = delete;

	void reset()
	{
		_elements.clear();
		_keys.clear();
		_transforms.clear();
		_prev_transforms.clear();
		_scale = vec3d{{{1.0f, 1.0f, 1.0f}}};
		_initialized = false;
		_batchBuffer.reset();
	}

	void push_element(const Entry& entry) { push_element(Entry(entry)); }
	void push_element(Entry&& entry)
	{
		_elements.push_back(std::move(entry));
		_keys.push_back(static_cast<int>(_elements.size()) - 1);
	}

	void push_transform(const vec3d* pos, const matrix* orient)
	{
		_transforms.push(pos, orient);
		_prev_transforms.push(pos, orient);
	}

	void push_transform(const vec3d* pos, const matrix* orient, const vec3d* prev_pos, const matrix* prev_orient)
	{
		_transforms.push(pos, orient);
		_prev_transforms.push(prev_pos, prev_orient);
	}

	void pop_transform()
	{
		_transforms.pop();
		_prev_transforms.pop();
	}

	void clear_transforms()
	{
		_transforms.clear();
		_prev_transforms.clear();
	}

	matrix4 get_transform() const { return _transforms.get_transform(); }

	void set_scale(const vec3d* scale = nullptr) { _scale = scale != nullptr ? *scale : vec3d{{{1.0f, 1.0f, 1.0f}}}; }

	void start_model_batch(int n_models) { _batchBuffer.set_num_models(n_models); }

	void add_submodel_to_batch(int model_num)
	{
		_batchBuffer.set_model_transform(batch_matrix(_transforms.get_transform(), _scale), model_num);
		_batchBuffer.set_prev_model_transform(batch_matrix(_prev_transforms.get_transform(), _scale), model_num);
	}

	// Unstable: draws equal in every compared field may come out in any order.
	void sort_draws()
	{
		std::sort(_keys.begin(), _keys.end(), [this](int a, int b) { return self().sort_draw_pair(a, b); });
	}

	void init_render(bool sort)
	{
		if (sort) {
			self().sort_draws();
		}
		_batchBuffer.submit_buffer_data();
		self().build_uniform_buffer();
		_initialized = true;
	}

	void render_all()
	{
		Assertion(_initialized, "init_render must be called before any render_all call!");
		if (!_initialized) {
			return;
		}
		_lights.resetLightState();
		for (const int key : _keys) {
			self().render_buffer(_elements[static_cast<size_t>(key)]);
		}
		gr_alpha_mask_set(0, 1.0f);
	}

	size_t num_draws() const { return _keys.size(); }
	// The draws in drawing order (sorted after init_render(true)).
	const Entry& draw_in_order(size_t i) const { return _elements[static_cast<size_t>(_keys[i])]; }
	static BatchBuffer& batch_buffer() { return _batchBuffer; }
};
