// Unloading frees a bitmap's pixels but keeps its slot; releasing frees the slot.

#include "bmpman/bm_internal.h"
#include "bmpman/bmpman.h"

using namespace bm_internal;

namespace {

// Decides whether a bitmap may be let go and, if so, passes its slots to the freeing functions.
// bm_unload and bm_release look first at the type, then at locks, then at the load count, and
// treat an animation as one unit whichever frame is named. bm_unload_fast ignores load counts and
// handles a single slot. A result of 1 means done and 0 means refused; the unload functions also
// use -1 when there is nothing for them to unload. The last function is separate and reports
// memory use per rendered frame.
bool is_render_target(const bitmap_entry* be)
{
	return be->type == BM_TYPE_RENDER_TARGET_STATIC || be->type == BM_TYPE_RENDER_TARGET_DYNAMIC;
}

// A lock on any frame fills every frame, so the whole animation counts as locked.
int animation_lock_count(const bitmap_entry* be)
{
	const int first = be->info.ani.first_frame;
	const int nframes = bm_get_entry(first)->info.ani.num_frames;
	int locks = 0;
	for (int i = 0; i < nframes; ++i) {
		// A released slot has a ref_count of -1; clamping to zero stops it from cancelling a real
		// lock on another frame.
		locks += std::max(0, static_cast<int>(bm_get_entry(first + i)->ref_count));
	}
	return locks;
}

} // namespace

int bm_unload(int handle, int clear_render_targets, bool nodebug)
{
	// Owners may let go of their bitmaps after the manager has shut down.
	if (handle == -1 || !bm_inited) {
		return -1;
	}
	bitmap_slot* slot = bm_get_slot(handle);
	bitmap_entry* be = &slot->entry;
	if (be->type == BM_TYPE_NONE || (is_render_target(be) && !clear_render_targets)) {
		return -1;
	}
	Assert(be->handle == handle);

	if (be->ref_count && !nodebug) {
		nprintf(("BmpMan", "Tried to unload %s that has a lock count of %d.. not unloading\n", be->filename,
		         be->ref_count));
		return 0;
	}
	// bm_unload_all sets this flag so that one call per bitmap is enough, however many loads it
	// has.
	if (!Bm_ignore_load_count) {
		const int before = be->load_count;
		if (be->load_count > 0) {
			// With a load count of 2 and nodebug false, the first call lowers it to 1 and returns
			// 0; the second reaches 0 and frees the pixels.
			--be->load_count;
		}
		if (be->load_count > 0 && !nodebug) {
			nprintf(("BmpMan", "Tried to unload %s that has a load count of %d.. not unloading\n", be->filename,
			         before));
			return 0;
		}
	}

	if (bm_is_anim(be)) {
		const int first = be->info.ani.first_frame;
		const bitmap_entry* first_be = bm_get_entry(first);
		// Naming the first frame frees every frame. For a later frame, empty first-frame data
		// means the animation has already been dealt with, which spares bm_unload_all from
		// repeating the whole loop for each frame.
		if (handle == first || first_be->bm.data != 0) {
			const int nframes = first_be->info.ani.num_frames;
			for (int i = 0; i < nframes; ++i) {
				bitmap_slot* fslot = bm_get_slot(first + i);
				if (!nodebug) {
					nprintf(("BmpMan", "Unloading %s frame %d.  %dx%dx%d\n", be->filename, i, fslot->entry.bm.w,
					         fslot->entry.bm.h, fslot->entry.bm.bpp));
				}
				bm_free_data(fslot, false);
			}
		}
		return 1;
	}
	if (!nodebug) {
		nprintf(("BmpMan", "Unloading %s.  %dx%dx%d\n", be->filename, be->bm.w, be->bm.h, be->bm.bpp));
	}
	bm_free_data(slot, false);
	return 1;
}

// Drops only the system copy: the renderer is not told, and load_count and the signature stay as
// they are. Other frames of an animation are untouched, so the caller visits each one.
int bm_unload_fast(int handle, int clear_render_targets)
{
	bitmap_entry* be = bm_get_entry(handle);
	// Pixels of user and 3D bitmaps are not freed by this manager, so there is nothing to drop
	// here.
	if (be->type == BM_TYPE_NONE || be->type == BM_TYPE_USER || be->type == BM_TYPE_3D ||
	    (is_render_target(be) && !clear_render_targets)) {
		return -1;
	}
	if (be->ref_count) {
		nprintf(("BmpMan", "Tried to unload_fast %s that has a lock count of %d.. not unloading\n", be->filename,
		         be->ref_count));
		return 0;
	}
	Assert(be->handle == handle);
	nprintf(("BmpMan", "Fast-unloading %s.  %dx%dx%d\n", be->filename, be->bm.w, be->bm.h, be->bm.bpp));
	bm_free_data_fast(handle);
	return 1;
}

void bm_unload_all()
{
	if (!bm_inited) {
		return;
	}
	Bm_ignore_load_count = 1;
	for_each_slot([](bitmap_slot& slot) {
		if (slot.entry.type != BM_TYPE_NONE) {
			// Unloading keeps each slot's type and handle, so the sweep can go on while bitmaps
			// are freed. Locked bitmaps are still refused.
			bm_unload(slot.entry.handle, 1, false);
		}
	});
	Bm_ignore_load_count = 0;
}

int bm_release(int handle, int clear_render_targets)
{
	Assert(handle >= 0);
	if (!bm_inited) {
		return 0;
	}
	bitmap_slot* slot = bm_get_slot(handle);
	bitmap_entry* be = &slot->entry;
	if (be->type == BM_TYPE_NONE) {
		return 0;
	}
	Assertion(be->handle == handle, "Invalid bitmap handle number %d (expected %d) for %s passed to bm_release()\n",
	          be->handle, handle, be->filename);
	if (is_render_target(be) && !clear_render_targets) {
		nprintf(("BmpMan", "Tried to release a render target!\n"));
		return 0;
	}
	// A lock on any frame blocks the release, since all frames go together.
	const int locks = bm_is_anim(be) ? animation_lock_count(be) : be->ref_count;
	if (locks) {
		nprintf(("BmpMan", "Tried to release %s that has a lock count of %d.. not releasing\n", be->filename,
		         locks));
		return 0;
	}
	const int before = be->load_count;
	if (be->load_count > 0) {
		--be->load_count;
	}
	if (be->load_count > 0) {
		nprintf(("BmpMan", "Tried to release %s that has a load count of %d.. not releasing\n", be->filename,
		         before));
		return 0;
	}
	if (be->type != BM_TYPE_USER) {
		nprintf(("BmpMan", "Releasing bitmap %s with handle %i\n", be->filename, handle));
	}

	if (bm_is_anim(be)) {
		const int first = be->info.ani.first_frame;
		// Both values are copied out first because the reset below wipes the entry they come from.
		const int nframes = bm_get_entry(first)->info.ani.num_frames;
		for (int i = 0; i < nframes; ++i) {
			bm_free_data(bm_get_slot(first + i), true);
		}
		// Resetting waits until all frames are freed, so the renderer's hook still finds every
		// frame's entry filled in.
		for (int i = 0; i < nframes; ++i) {
			reset_released_entry(bm_get_slot(first + i));
		}
	} else {
		// Must come before the reset: bm_free_pixel_data skips slots of type BM_TYPE_NONE, so the
		// pixels would leak and bm_texture_ram would stay too high.
		bm_free_data(slot, true);
		reset_released_entry(slot);
	}
	return 1;
}

void bm_get_frame_usage(int* ntotal, int* nnew)
{
	*ntotal = 0;
	*nnew = 0;
	if (!bm_inited) {
		return;
	}
	for_each_slot([&](bitmap_slot& slot) {
		bitmap_entry& be = slot.entry;
		if (be.type != BM_TYPE_NONE && be.used_this_frame) {
			*ntotal += static_cast<int>(be.mem_taken);
			if (!be.used_last_frame) {
				*nnew += static_cast<int>(be.mem_taken);
			}
		}
		// Moving the flag along makes this a once-per-frame call. A 4000-byte bitmap first used
		// now adds 4000 to both totals; if used again next frame, it adds 4000 to ntotal and
		// nothing to nnew.
		be.used_last_frame = be.used_this_frame;
		be.used_this_frame = 0;
	});
}
