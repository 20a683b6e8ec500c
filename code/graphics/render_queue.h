#pragma once

// The common skeleton of a queue of draws: entries and their draw order, this frame's and the
// previous frame's transform stacks, the queue's lights and uniform buffer, and the batched
// submodel transforms shared by every queue of one instance.
//
// A queue derives from render_queue<Queue, Entry, Lights, DataBuffer, BatchBuffer> and supplies
//   void sort_draws();           orders _keys
//   void build_uniform_buffer(); fills _dataBuffer from _elements
//   void render_buffer(Entry&);  draws one entry
// Lights offers resetLightState(); BatchBuffer offers set_num_models(int),
// set_model_transform(const matrix4&, int), set_prev_model_transform(const matrix4&, int),
// submit_buffer_data() and reset().

#include "globalincs/pstypes.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"
#include "graphics/uniforms.h"
#include "math/vecmat.h"

template <typename Queue, typename Entry, typename Lights, typename DataBuffer, typename BatchBuffer>
class render_queue {
  protected:
	TQX_vector<Entry> _elements;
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

  public:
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

	void push_element(const Entry& entry)
	{
		_keys.push_back(static_cast<int>(_elements.size()));
		_elements.push_back(entry);
	}

	void push_transform(const vec3d* pos, const matrix* orient)
	{
		_transforms.push(pos, orient);
		_prev_transforms.push(pos, orient);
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

	void start_model_batch(int n_models) { _batchBuffer.set_num_models(n_models); }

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

	void add_submodel_to_batch(int model_num)
	{
		_batchBuffer.set_model_transform(batch_matrix(_transforms.get_transform(), _scale), model_num);
		_batchBuffer.set_prev_model_transform(batch_matrix(_prev_transforms.get_transform(), _scale), model_num);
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
		_lights.resetLightState();
		for (const int key : _keys) {
			self().render_buffer(_elements[static_cast<size_t>(key)]);
		}
		if (gr_screen.gf_alpha_mask_set) {
			gr_screen.gf_alpha_mask_set(0, 1.0f);
		}
	}

	static BatchBuffer& batch_buffer() { return _batchBuffer; }
};
