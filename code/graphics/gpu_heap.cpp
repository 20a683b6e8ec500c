// The renderer's model heaps: every model's vertices in one buffer, its indices in another.

#include <array>
#include <memory>

#include "graphics/2d.h"
#include "graphics/util/GPUMemoryHeap.h"

namespace {

// One slot per GpuHeap value, indexed by the enum itself; a null slot means no heap is in use.
std::array<std::unique_ptr<graphics::util::GPUMemoryHeap>, static_cast<size_t>(GpuHeap::NUM_VALUES)> Heaps;

graphics::util::GPUMemoryHeap* heap_of(GpuHeap type)
{
	const auto i = static_cast<size_t>(type);
	return i < Heaps.size() ? Heaps[i].get() : nullptr;
}

} // namespace

void gpu_heap_init()
{
	// Leaving the slots null is what sends gr_heap_allocate down its path of separate buffers.
	if (gr_screen.mode == GraphicsAPI::Stub) {
		return;
	}
	for (size_t i = 0; i < Heaps.size(); ++i) {
		Heaps[i] = std::make_unique<graphics::util::GPUMemoryHeap>(static_cast<GpuHeap>(i));
	}
}

void gpu_heap_deinit()
{
	for (auto& heap : Heaps) {
		heap.reset();
	}
}

// With a heap, handle_out is the shared buffer and offset_out the block's place in it, so a caller
// needs both to find its data.
void gr_heap_allocate(GpuHeap heap_type, size_t size, const void* data, size_t& offset_out,
                      gr_buffer_handle& handle_out)
{
	graphics::util::GPUMemoryHeap* heap = heap_of(heap_type);
	if (heap != nullptr) {
		offset_out = heap->allocateGpuData(size, data);
		handle_out = heap->bufferHandle();
		return;
	}
	// Without heaps (the stub, tools) each allocation is a buffer of its own at offset 0.
	offset_out = 0;
	// The handle stays invalid when the graphics layer has no function to create buffers.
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

// data_offset must come from gr_heap_allocate for the same heap type; without a heap the call does
// nothing.
void gr_heap_deallocate(GpuHeap heap_type, size_t data_offset)
{
	if (graphics::util::GPUMemoryHeap* heap = heap_of(heap_type)) {
		heap->freeGpuData(data_offset);
	}
}
