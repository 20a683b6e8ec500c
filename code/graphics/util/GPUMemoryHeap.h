#pragma once

// One GPU buffer managed as a heap of byte ranges, with a CPU copy that is re-sent whole when
// the heap grows. Growth never moves data, so offsets stay valid until freed.

#include <cstddef>
#include <memory>

#include "graphics/2d.h"
#include "utils/HeapAllocator.h"

namespace graphics {
namespace util {

class GPUMemoryHeap {
  public:
	explicit GPUMemoryHeap(GpuHeap heap_type);
	~GPUMemoryHeap();
	GPUMemoryHeap(const GPUMemoryHeap&) = delete;
	GPUMemoryHeap& operator=(const GPUMemoryHeap&) = delete;

	size_t allocateGpuData(size_t size, const void* data);
	void freeGpuData(size_t offset);

	gr_buffer_handle bufferHandle() const { return _bufferHandle; }
	size_t bufferSize() const { return _bufferSize; }
	size_t usedBytes() const { return _allocator->usedBytes(); }

  private:
	void resizeBuffer(size_t new_size);

	std::unique_ptr<::util::HeapAllocator> _allocator;
	gr_buffer_handle _bufferHandle;
	std::unique_ptr<std::uint8_t[]> _dataBuffer;
	size_t _bufferSize = 0;
};

// Light volumes of the deferred passes: positions (x, y, z) and 16-bit triangle indices.
struct generated_mesh {
	TQX_vector<float> vertices;
	TQX_vector<std::uint16_t> indices;
	std::uint32_t vertex_count = 0; // vertices in `vertices`, the count to upload
	std::uint32_t index_count = 0;
};

// A unit sphere around the y axis; each ring repeats its first vertex.
generated_mesh generate_sphere_mesh(int rings, int segments);
// A unit cylinder around the z axis from z = 0 to z = 1, with both caps.
generated_mesh generate_cylinder_mesh(int segments);

} // namespace util
} // namespace graphics
