/*
 * Hands out byte ranges of one GPU buffer and generates sphere and cylinder meshes. The allocator
 * decides on offsets and calls back into resizeBuffer when it needs more room; allocateGpuData
 * then writes the bytes to the CPU copy and to the GPU buffer at the same offset. Both copies have
 * to stay equal, because a resize uploads the CPU copy over the whole buffer. The mesh functions
 * are independent of the heap and return plain vertex and index arrays.
 */
#include "graphics/util/GPUMemoryHeap.h"

#include <cmath>
#include <cstring>

namespace graphics {
namespace util {

GPUMemoryHeap::GPUMemoryHeap(GpuHeap heap_type)
{
	BufferType type = BufferType::Vertex;
	switch (heap_type) {
	case GpuHeap::ModelVertex:
		type = BufferType::Vertex;
		break;
	case GpuHeap::ModelIndex:
		type = BufferType::Index;
		break;
	default:
		Error(LOCATION, "Invalid heap type %d detected!", static_cast<int>(heap_type));
		break;
	}
	_bufferHandle =
	    gr_create_buffer(type, BufferUsageHint::Static, gr_is_capable(gr_capability::CAPABILITY_RAYTRACED_SHADOWS));
	// The callback holds this, which the deleted copy operations keep valid. The buffer handle is
	// created first because resizeBuffer uploads to it.
	_allocator = std::make_unique<::util::HeapAllocator>([this](size_t new_size) { resizeBuffer(new_size); });
}

GPUMemoryHeap::~GPUMemoryHeap()
{
	if (_bufferHandle.isValid() && gr_screen.gf_delete_buffer) {
		gr_screen.gf_delete_buffer(_bufferHandle);
	}
	_dataBuffer.reset();
	_allocator.reset();
}

void GPUMemoryHeap::resizeBuffer(size_t new_size)
{
	// The new array starts zeroed, so bytes beyond the old contents are defined when the whole
	// buffer is uploaded.
	auto grown = std::make_unique<std::uint8_t[]>(new_size);
	if (_dataBuffer) {
		std::memcpy(grown.get(), _dataBuffer.get(), std::min(_bufferSize, new_size));
	}
	_dataBuffer = std::move(grown);
	_bufferSize = new_size;
	if (_bufferHandle.isValid() && gr_screen.gf_update_buffer_data) {
		gr_screen.gf_update_buffer_data(_bufferHandle, _bufferSize, _dataBuffer.get());
	}
}

size_t GPUMemoryHeap::allocateGpuData(size_t size, const void* data)
{
	// May run resizeBuffer, which replaces _dataBuffer, so the pointer has to be fetched after
	// this call. With null data the range is reserved but nothing is written.
	const size_t offset = _allocator->allocate(size);
	if (data != nullptr && size > 0) {
		std::memcpy(_dataBuffer.get() + offset, data, size);
		if (_bufferHandle.isValid() && gr_screen.gf_update_buffer_data_offset) {
			gr_screen.gf_update_buffer_data_offset(_bufferHandle, offset, size, data);
		}
	}
	return offset;
}

void GPUMemoryHeap::freeGpuData(size_t offset)
{
	_allocator->free(offset);
}

namespace {

// Two triangles between a ring and the next, which starts segments + 1 vertices later. With 4
// segments and w = 6 they are (11, 6, 10) and (11, 7, 6). Indices are cut to 16 bits, so a mesh
// must not exceed 65536 vertices.
void add_quad(TQX_vector<std::uint16_t>& out, std::uint32_t w, int segments)
{
	const auto s = static_cast<std::uint32_t>(segments);
	for (const std::uint32_t i : {w + s + 1, w, w + s, w + s + 1, w + 1, w}) {
		out.push_back(static_cast<std::uint16_t>(i));
	}
}

void add_point(TQX_vector<float>& out, float x, float y, float z)
{
	out.push_back(x);
	out.push_back(y);
	out.push_back(z);
}

} // namespace

generated_mesh generate_sphere_mesh(int rings, int segments)
{
	generated_mesh mesh;
	mesh.vertices.reserve(static_cast<size_t>(3 * (rings + 1) * (segments + 1)));
	mesh.indices.reserve(static_cast<size_t>(6 * rings * (segments + 1)));
	const float ring_step = 3.1415927f / static_cast<float>(rings);
	const float seg_step = 6.2831855f / static_cast<float>(segments);
	std::uint32_t w = 0;
	for (int ring = 0; ring <= rings; ++ring) {
		const float r = std::sin(static_cast<float>(ring) * ring_step);
		const float y = std::cos(static_cast<float>(ring) * ring_step);
		for (int seg = 0; seg <= segments; ++seg) {
			const float a = static_cast<float>(seg) * seg_step;
			add_point(mesh.vertices, r * std::sin(a), y, r * std::cos(a));
			// The last ring adds points only, as no ring follows it to connect to. For 2 rings and
			// 4 segments this makes 15 vertices and 60 indices.
			if (ring != rings) {
				add_quad(mesh.indices, w, segments);
				++w;
			}
		}
	}
	// The running index stops one ring short of the vertices made; a backend sizing its upload by
	// it would cut off the last ring that the indices reach.
	mesh.vertex_count = static_cast<std::uint32_t>(mesh.vertices.size() / 3);
	mesh.index_count = static_cast<std::uint32_t>(mesh.indices.size());
	return mesh;
}

generated_mesh generate_cylinder_mesh(int segments)
{
	generated_mesh mesh;
	mesh.vertices.reserve(static_cast<size_t>(6 * segments + 12));
	mesh.indices.reserve(static_cast<size_t>(12 * segments + 6));
	const float step = 6.2831855f / static_cast<float>(segments);
	add_point(mesh.vertices, 0.0f, 0.0f, 0.0f);
	add_point(mesh.vertices, 0.0f, 0.0f, 1.0f);
	// Vertices 0 and 1 are the cap centers, so the rings start at 2. With 4 segments the ring at z
	// = 0 takes 2 to 6 and the one at z = 1 takes 7 to 11.
	std::uint32_t w = 2;
	for (int seg = 0; seg <= segments; ++seg) {
		const float a = static_cast<float>(seg) * step;
		add_point(mesh.vertices, std::sin(a), std::cos(a), 0.0f);
		// Refers to vertices of the second ring, which the next loop adds; that loop has to add
		// them in the same order.
		add_quad(mesh.indices, w, segments);
		if (seg != segments) {
			for (const std::uint32_t i : {w + 1, w, 0u}) {
				mesh.indices.push_back(static_cast<std::uint16_t>(i));
			}
		}
		++w;
	}
	for (int seg = 0; seg <= segments; ++seg) {
		const float a = static_cast<float>(seg) * step;
		add_point(mesh.vertices, std::sin(a), std::cos(a), 1.0f);
		if (seg != segments) {
			for (const std::uint32_t i : {w + 1, w, 1u}) {
				mesh.indices.push_back(static_cast<std::uint16_t>(i));
			}
			++w;
		}
	}
	mesh.vertex_count = static_cast<std::uint32_t>(mesh.vertices.size() / 3);
	mesh.index_count = static_cast<std::uint32_t>(mesh.indices.size());
	return mesh;
}

} // namespace util
} // namespace graphics
