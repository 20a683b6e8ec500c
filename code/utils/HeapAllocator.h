#pragma once

// Bookkeeping for byte ranges of one growable linear buffer owned elsewhere (a GPU heap and its
// CPU copy). First fit over a free list sorted by offset; a released range merges with its free
// neighbours at once. The buffer only ever grows, so handed-out offsets never move.

#include <cstddef>
#include <functional>

#include "globalincs/pstypes.h"

namespace util {

class HeapAllocator {
  public:
	// Grows the backing buffer to the given total size, keeping its contents.
	using HeapResizer = std::function<void(size_t)>;

	struct MemoryRange {
		size_t offset = 0;
		size_t size = 0;

		bool operator<(const MemoryRange& other) const { return offset < other.offset; }
		bool operator==(const MemoryRange& other) const { return offset == other.offset; }
	};

	static constexpr size_t HEAP_SIZE_INCREASE = 1048576;
	static constexpr size_t HEAP_MAX_INCREASE = 20971520;

	explicit HeapAllocator(const HeapResizer& resizer);

	// Offset of a new range of size bytes; grows the buffer when no free range fits. A request of 0
	// bytes is served as 1 byte so that no two allocations share an offset.
	size_t allocate(size_t size);
	// Releases the range that starts at offset.
	void free(size_t offset);

	size_t numAllocations() const { return _allocatedRanges.size(); }
	size_t usedBytes() const;
	size_t heapSize() const { return _heapSize; }
	const TQX_vector<MemoryRange>& freeRanges() const { return _freeRanges; }

  private:
	void addFreeRange(const MemoryRange& range);
	void checkRangesMerged() const;
	bool tryAllocate(size_t size, size_t* offset);
	void grow();

	size_t _heapSize = 0;
	size_t _lastSizeIncraese = 0;
	HeapResizer _heapResizer;
	TQX_vector<MemoryRange> _freeRanges;
	TQX_vector<MemoryRange> _allocatedRanges;
};

} // namespace util
