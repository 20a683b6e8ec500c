/*
 * Checks how the GPU heap places, grows, frees and reuses ranges by replacing the backend's buffer
 * calls with ones that write into plain byte vectors. The replacement lambdas capture nothing and
 * reach the fixture's vectors through a static pointer, so the fixture must be set up before a
 * heap is built. A second, independent test checks the sizes, winding order and index range of the
 * generated sphere and cylinder meshes.
 */
#include "graphics/util/GPUMemoryHeap.h"

#include "graphics/2d.h"
#include "osapi/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// A backend that keeps each buffer's bytes as the heap sends them.
class GpuHeapTest : public ::testing::Test {
  protected:
	void SetUp() override
	{
		saved_ = gr_screen;
		store_ = &buffers;
		gr_screen.gf_create_buffer = [](BufferType, BufferUsageHint, bool) {
			store_->emplace_back();
			return gr_buffer_handle(static_cast<int>(store_->size()) - 1);
		};
		// A full update replaces the whole vector and is the only way it gets larger, so old bytes
		// survive growth only if the heap sends them again.
		gr_screen.gf_update_buffer_data = [](gr_buffer_handle h, size_t size, const void* data) {
			const auto* b = static_cast<const std::uint8_t*>(data);
			(*store_)[static_cast<size_t>(h.value())].assign(b, b + size);
		};
		gr_screen.gf_update_buffer_data_offset = [](gr_buffer_handle h, size_t offset, size_t size,
		                                            const void* data) {
			auto& buf = (*store_)[static_cast<size_t>(h.value())];
			ASSERT_LE(offset + size, buf.size()) << "a sub-update inside the buffer";
			std::memcpy(buf.data() + offset, data, size);
		};
		// The slot is emptied but not removed, because handles are positions in the outer vector
		// and the others must stay valid.
		gr_screen.gf_delete_buffer = [](gr_buffer_handle h) { (*store_)[static_cast<size_t>(h.value())].clear(); };
	}
	void TearDown() override { gr_screen = saved_; }
	std::vector<std::vector<std::uint8_t>> buffers;
	static inline std::vector<std::vector<std::uint8_t>>* store_ = nullptr;
	screen saved_;
};

constexpr size_t MiB = 1048576;

TEST_F(GpuHeapTest, GrowsByDoublingStepsAndReusesFreedRanges)
{
	graphics::util::GPUMemoryHeap heap(GpuHeap::ModelVertex);
	EXPECT_EQ(heap.bufferSize(), MiB) << "the allocator's first size";

	const std::vector<std::uint8_t> big(3 * MiB, 0xAB);
	EXPECT_EQ(heap.allocateGpuData(big.size(), big.data()), 0u);
	EXPECT_EQ(heap.bufferSize(), 3 * MiB) << "1 MiB, then a 2 MiB step";
	ASSERT_EQ(buffers.size(), 1u);
	EXPECT_EQ(buffers[0].size(), 3 * MiB);
	EXPECT_EQ(buffers[0][3 * MiB - 1], 0xAB);

	const std::uint8_t small[100] = {7};
	// Each growth step is twice the last: 1, then 2, then 4 MiB. The first range fills all 3 MiB,
	// so even 100 bytes bring the total to 7.
	const size_t at = heap.allocateGpuData(sizeof(small), small);
	EXPECT_EQ(at, 3 * MiB) << "past the full first range, after another growth";
	EXPECT_EQ(heap.bufferSize(), 7 * MiB);
	EXPECT_EQ(buffers[0][0], 0xAB) << "growth keeps what was there";
	EXPECT_EQ(buffers[0][at], 7);
	EXPECT_EQ(heap.usedBytes(), 3 * MiB + 100);

	heap.freeGpuData(at);
	EXPECT_EQ(heap.allocateGpuData(sizeof(small), small), at);
	EXPECT_EQ(heap.bufferSize(), 7 * MiB) << "the buffer never shrinks";
	// Only the exact start of an allocated range can be freed.
	EXPECT_THROW(heap.freeGpuData(at + 1), os::dialogs::AssertException);
}

TEST(GeneratedMeshes, SphereAndCylinderIndexOnlyTheirVertices)
{
	// Two rings and four segments give 3 x 5 = 15 vertices of three floats, and 2 x 5 quads of six
	// indices.
	const auto sphere = graphics::util::generate_sphere_mesh(2, 4);
	EXPECT_EQ(sphere.vertices.size(), 45u);
	EXPECT_EQ(sphere.indices.size(), 60u);
	EXPECT_EQ(sphere.index_count, 60u);
	EXPECT_EQ(sphere.vertex_count, 15u);
	EXPECT_EQ(std::vector<std::uint16_t>(sphere.indices.begin(), sphere.indices.begin() + 6),
	          (std::vector<std::uint16_t>{5, 0, 4, 5, 1, 0}));
	EXPECT_FLOAT_EQ(sphere.vertices[1], 1.0f) << "ring 0 is the top pole";
	// Float 43 is the y of the last vertex, 14 x 3 + 1.
	EXPECT_NEAR(sphere.vertices[44 - 1], -1.0f, 1e-6f) << "the last ring the bottom pole";

	const auto cylinder = graphics::util::generate_cylinder_mesh(4);
	EXPECT_EQ(cylinder.vertices.size(), 36u);
	EXPECT_EQ(cylinder.indices.size(), 54u);
	EXPECT_EQ(cylinder.vertex_count, 12u);
	EXPECT_EQ(std::vector<std::uint16_t>(cylinder.indices.begin(), cylinder.indices.begin() + 9),
	          (std::vector<std::uint16_t>{7, 2, 6, 7, 3, 2, 3, 2, 0}));

	for (const auto* mesh : {&sphere, &cylinder}) {
		EXPECT_LT(*std::max_element(mesh->indices.begin(), mesh->indices.end()), mesh->vertex_count)
		    << "every index inside the uploaded vertices";
	}
}

} // namespace
