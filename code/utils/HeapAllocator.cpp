/*
 * Keeps two vectors sorted by offset, one of free and one of allocated ranges, which together
 * cover the buffer from 0 to its current size. An allocation moves bytes from the first to the
 * second and a release moves them back. When no free range fits, the buffer grows and the search
 * repeats; the new tail enters through the same merging step as a released range, so it joins free
 * space at the old end.
 */
#include "utils/HeapAllocator.h"

#include <algorithm>

namespace util {

HeapAllocator::HeapAllocator(const HeapResizer& resizer)
	: _heapSize(HEAP_SIZE_INCREASE), _lastSizeIncraese(HEAP_SIZE_INCREASE), _heapResizer(resizer)
{
	_heapResizer(_heapSize);
	_freeRanges.push_back({0, _heapSize});
}

size_t HeapAllocator::usedBytes() const
{
	size_t used = 0;
	for (const auto& range : _allocatedRanges) {
		used += range.size;
	}
	return used;
}

bool HeapAllocator::tryAllocate(size_t size, size_t* offset)
{
	for (auto it = _freeRanges.begin(); it != _freeRanges.end(); ++it) {
		if (it->size < size) {
			continue;
		}
		*offset = it->offset;
		// Taking bytes from the front moves the offset no further than the range's own end, so the
		// free list stays sorted.
		it->offset += size;
		it->size -= size;
		if (it->size == 0) {
			_freeRanges.erase(it);
		}

		Assertion(std::is_sorted(_allocatedRanges.begin(), _allocatedRanges.end()), "Allocated ranges are not sorted!");
		const MemoryRange allocated{*offset, size};
		auto pos = std::upper_bound(_allocatedRanges.begin(), _allocatedRanges.end(), allocated);
		Assertion(pos == _allocatedRanges.begin() || std::prev(pos)->offset != *offset,
		          "Allocated ranges already contain the specified range!");
		_allocatedRanges.insert(pos, allocated);
		Assertion(std::is_sorted(_allocatedRanges.begin(), _allocatedRanges.end()), "Allocated ranges are not sorted!");
		return true;
	}
	return false;
}

void HeapAllocator::grow()
{
	// The step doubles up to a cap: successive growths add 2, 4, 8 and 16 MiB, then 20 MiB each
	// time.
	_lastSizeIncraese = std::min(HEAP_MAX_INCREASE, 2 * _lastSizeIncraese);
	const size_t step = std::max(HEAP_SIZE_INCREASE, _lastSizeIncraese);
	const size_t old_size = _heapSize;
	_heapSize += step;
	_heapResizer(_heapSize);
	addFreeRange({old_size, step});
}

size_t HeapAllocator::allocate(size_t size)
{
	if (size == 0) {
		size = 1;
	}
	size_t offset = 0;
	// One growth may not be enough: on a fresh heap a 5 MiB request finds 1 MiB free, then 3, then
	// 7 as the steps merge, and gets offset 0.
	while (!tryAllocate(size, &offset)) {
		grow();
	}
	return offset;
}

void HeapAllocator::free(size_t offset)
{
	auto it = std::lower_bound(_allocatedRanges.begin(), _allocatedRanges.end(), MemoryRange{offset, 0});
	if (it == _allocatedRanges.end()) {
		Assertion(false, "Specified offset was not found in the allocated ranges!");
		return;
	}
	if (it->offset != offset) {
		Assertion(false, "Specified offset does not point to the start of an allocated range!");
		return;
	}
	// Copied first, because erasing invalidates the iterator.
	const MemoryRange released = *it;
	_allocatedRanges.erase(it);
	addFreeRange(released);
}

void HeapAllocator::addFreeRange(const MemoryRange& range)
{
	if (range.size == 0) {
		return;
	}
	Assertion(std::is_sorted(_freeRanges.begin(), _freeRanges.end()),
	          "Free ranges were not sorted before adding a free range.");

	auto right = std::upper_bound(_freeRanges.begin(), _freeRanges.end(), range);
	auto left = right == _freeRanges.begin() ? _freeRanges.end() : std::prev(right);

	// Joining left first lets one range close a gap: adding {10, 20} between {0, 10} and {30, 10}
	// gives {0, 30}, then {0, 40}.
	if (left != _freeRanges.end() && left->offset + left->size == range.offset) {
		left->size += range.size;
		if (right != _freeRanges.end() && right->offset == left->offset + left->size) {
			left->size += right->size;
			_freeRanges.erase(right);
		}
	} else if (right != _freeRanges.end() && range.offset + range.size == right->offset) {
		right->offset = range.offset;
		right->size += range.size;
	} else {
		_freeRanges.insert(right, range);
	}

	checkRangesMerged();
}

void HeapAllocator::checkRangesMerged() const
{
	for (size_t i = 1; i < _freeRanges.size(); ++i) {
		const size_t end = _freeRanges[i - 1].offset + _freeRanges[i - 1].size;
		Assertion(end != _freeRanges[i].offset, "Found unmerged ranges at offset %zu!", end);
	}
}

} // namespace util
