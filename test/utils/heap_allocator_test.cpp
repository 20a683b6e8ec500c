#include <gtest/gtest.h>

#include "osapi/dialogs.h"
#include "utils/HeapAllocator.h"

namespace {

constexpr size_t MiB = 1048576;

using Range = util::HeapAllocator::MemoryRange;

class HeapAllocatorTest : public ::testing::Test {
  protected:
	TQX_vector<size_t> resizes;
	util::HeapAllocator heap{[this](size_t size) { resizes.push_back(size); }};

	void expect_free_ranges(const std::vector<std::pair<size_t, size_t>>& expected) const
	{
		std::vector<std::pair<size_t, size_t>> actual;
		for (const auto& range : heap.freeRanges()) {
			actual.emplace_back(range.offset, range.size);
		}
		EXPECT_EQ(actual, expected);
	}
};

TEST_F(HeapAllocatorTest, FirstFitAndMergingOnFree)
{
	EXPECT_EQ(heap.heapSize(), MiB);
	EXPECT_EQ(resizes, TQX_vector<size_t>{MiB});
	EXPECT_EQ(heap.numAllocations(), 0u);

	EXPECT_EQ(heap.allocate(16), 0u);
	EXPECT_EQ(heap.allocate(32), 16u);
	EXPECT_EQ(heap.allocate(16), 48u);
	EXPECT_EQ(heap.numAllocations(), 3u);
	EXPECT_EQ(heap.usedBytes(), 64u);

	// A hole that does not touch the free tail stays separate, then merges left when its
	// neighbour is freed.
	heap.free(16);
	expect_free_ranges({{16, 32}, {64, MiB - 64}});
	heap.free(0);
	expect_free_ranges({{0, 48}, {64, MiB - 64}});

	// First fit reuses the hole before the tail.
	EXPECT_EQ(heap.allocate(8), 0u);
	heap.free(0);

	// Freeing the range between the two free ranges joins all three.
	heap.free(48);
	expect_free_ranges({{0, MiB}});
	EXPECT_EQ(heap.numAllocations(), 0u);
	EXPECT_EQ(heap.usedBytes(), 0u);
}

TEST_F(HeapAllocatorTest, FreeMergesRightAndFragmentsStayApart)
{
	const size_t a = heap.allocate(100);
	const size_t b = heap.allocate(100);
	const size_t c = heap.allocate(100);
	const size_t d = heap.allocate(100);
	EXPECT_EQ(heap.allocate(MiB - 400), 400u); // fills the heap exactly: no free range left
	expect_free_ranges({});

	heap.free(c);
	expect_free_ranges({{200, 100}});
	// Merges with the free range on its right only.
	heap.free(b);
	expect_free_ranges({{100, 200}});
	// Merges with the free range on its left only.
	heap.free(d);
	expect_free_ranges({{100, 300}});
	heap.free(a);
	expect_free_ranges({{0, 400}});

	// A request larger than every hole goes past them into new memory.
	EXPECT_EQ(heap.allocate(500), MiB);
	EXPECT_EQ(heap.heapSize(), 3 * MiB);
}

TEST_F(HeapAllocatorTest, GrowthStepsMergeWithTheFreeTail)
{
	EXPECT_EQ(heap.allocate(3 * MiB), 0u);
	EXPECT_EQ(heap.heapSize(), 3 * MiB);
	EXPECT_EQ(resizes, (TQX_vector<size_t>{MiB, 3 * MiB}));
	expect_free_ranges({});

	// The next steps are 4, 8, 16, then 20 MiB for ever.
	const size_t first = heap.allocate(1);
	EXPECT_EQ(first, 3 * MiB);
	EXPECT_EQ(heap.heapSize(), 7 * MiB);
	heap.allocate(40 * MiB);
	EXPECT_EQ(resizes, (TQX_vector<size_t>{MiB, 3 * MiB, 7 * MiB, 15 * MiB, 31 * MiB, 51 * MiB}));

	// Offsets handed out earlier never move.
	heap.free(first);
	heap.free(0);
	expect_free_ranges({{0, 3 * MiB + 1}, {3 * MiB + 1 + 40 * MiB, 51 * MiB - 43 * MiB - 1}});
}

TEST_F(HeapAllocatorTest, ZeroByteRequestsGetDistinctOffsets)
{
	const size_t a = heap.allocate(0);
	const size_t b = heap.allocate(0);
	EXPECT_NE(a, b);
	EXPECT_EQ(heap.numAllocations(), 2u);
	heap.free(a);
	heap.free(b);
	expect_free_ranges({{0, MiB}});
}

TEST_F(HeapAllocatorTest, FreeingAnUnknownOffsetIsABrokenInvariant)
{
	heap.allocate(64);
	heap.allocate(64);
	try {
		heap.free(32);
		FAIL() << "no assertion";
	} catch (const os::dialogs::AssertException& e) {
		EXPECT_NE(std::string(e.what()).find("does not point to the start of an allocated range!"), std::string::npos)
		    << e.what();
	}
	try {
		heap.free(200);
		FAIL() << "no assertion";
	} catch (const os::dialogs::AssertException& e) {
		EXPECT_NE(std::string(e.what()).find("Specified offset was not found in the allocated ranges!"),
		          std::string::npos)
		    << e.what();
	}
	EXPECT_EQ(heap.numAllocations(), 2u);
}

} // namespace
