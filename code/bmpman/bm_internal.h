#pragma once

// Shared between the bitmap manager's own files; not for other modules.

#include <cstddef>

#include "bmpman/bmpman.h"

namespace bm_internal {

size_t block_count();
bitmap_slot& slot_at(size_t block, size_t index);

// Calls f(slot) for every slot in handle order.
template <typename F>
void for_each_slot(F&& f)
{
	for (size_t b = 0; b < block_count(); ++b) {
		for (size_t i = 0; i < BM_BLOCK_SIZE; ++i) {
			f(slot_at(b, i));
		}
	}
}

void clear_entry(bitmap_entry* be);
// Frees nothing: resets a freed slot to the released state and drops it from the name index.
void reset_released_entry(bitmap_slot* slot);

// Index of used slots by (base name, path type, kind), so the duplicate search does not walk
// every slot. A slot is added once its entry is filled and removed before it is reset.
void index_add(const bitmap_slot* slot);
void index_remove(const bitmap_slot* slot);
void index_clear();
// Lowest handle registered under the base name (case-insensitive, part before the last '.'), or -1.
int index_find(const char* name, int dir_type, bool animated);

void* bm_malloc(int n, size_t size);

} // namespace bm_internal
