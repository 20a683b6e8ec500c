// Least forms of the renderer's model heaps and transform buffer, until the graphics core's GPU
// memory management lands: every heap allocation is a backend buffer of its own.

#include "graphics/2d.h"

// Each allocation gets a backend buffer of its own, starting at offset 0.
void gr_heap_allocate(GpuHeap heap_type, size_t size, const void* data, size_t& offset_out,
                      gr_buffer_handle& handle_out)
{
	offset_out = 0;
	handle_out = gr_buffer_handle::invalid();
	if (!gr_screen.gf_create_buffer) {
		return;
	}
	handle_out = gr_create_buffer(heap_type == GpuHeap::ModelVertex ? BufferType::Vertex : BufferType::Index,
	                              BufferUsageHint::Static);
	if (handle_out.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(handle_out, size, data);
	}
}

// Freed ranges are not reused until the real heap lands.
void gr_heap_deallocate(GpuHeap, size_t) {}

void gr_update_transform_buffer(void* data, size_t size)
{
	if (gr_screen.gf_update_transform_buffer) {
		gr_screen.gf_update_transform_buffer(data, size);
	}
}

int gr_alpha_mask_set(int mode, float alpha)
{
	return gr_screen.gf_alpha_mask_set ? gr_screen.gf_alpha_mask_set(mode, alpha) : 0;
}
