// Level page-in: mark what the mission uses, load it in one pass, drop the system copies of the rest.

#include <string>

#include "bmpman/bm_internal.h"
#include "bmpman/bmpman.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "network/multi.h"
#include "tracing/categories.h"
#include "tracing/tracing.h"

using namespace bm_internal;

namespace {

// Collects which bitmaps a level needs and then loads them in one sweep over the slots.
// bm_page_in_start wipes the old marks, the bm_page_in_* calls set new ones through mark, and
// bm_page_in_stop acts on them, so calls must come in that order. The marks live in the entries
// themselves: preloaded says how the bitmap was requested and used_flags says how it is to be
// locked. Bm_paging stays 1 from start to stop.
uint page_in_flags(const bitmap_entry* be, uint uncompressed)
{
	// The bitmap's own compressed format wins over the request: a DXT5 entry marked as transparent
	// gets BMP_TEX_DXT5, not BMP_TEX_TRANSPARENT.
	switch (be->comp_type) {
	case BM_TYPE_DXT1:
		return BMP_TEX_DXT1;
	case BM_TYPE_DXT3:
		return BMP_TEX_DXT3;
	case BM_TYPE_DXT5:
		return BMP_TEX_DXT5;
	case BM_TYPE_BC7:
		return BMP_TEX_BC7;
	case BM_TYPE_CUBEMAP_DXT1:
	case BM_TYPE_CUBEMAP_DXT3:
	case BM_TYPE_CUBEMAP_DXT5:
		return BMP_TEX_CUBEMAP;
	case BM_TYPE_ETC2_RGB:
	case BM_TYPE_ETC2_SRGB:
		return BMP_TEX_ETC2_RGB;
	case BM_TYPE_ETC2_RGBA1:
	case BM_TYPE_ETC2_SRGBA1:
		return BMP_TEX_ETC2_RGBA1;
	case BM_TYPE_ETC2_RGBA_EAC:
	case BM_TYPE_ETC2_SRGBA_EAC:
		return BMP_TEX_ETC2_RGBA_EAC;
	default:
		return uncompressed;
	}
}

// Frames sit at consecutive handles, so handle 200 with 3 frames marks 200, 201 and 202. Marking a
// bitmap twice raises preload_count, but the later call's preloaded and used_flags replace the
// earlier ones.
void mark(int handle, int nframes, ubyte preloaded, uint uncompressed)
{
	for (int i = 0; i < nframes; ++i) {
		bitmap_entry* be = bm_get_entry(handle + i);
		be->preloaded = preloaded;
		++be->preload_count;
		be->used_flags = uncompressed == BMP_AABITMAP ? BMP_AABITMAP : page_in_flags(be, uncompressed);
	}
}

// Takes a lock to bring the pixels in, then gives it up at once; a lock left behind would make
// bm_unload_fast and bm_release refuse the bitmap.
void lock_into_memory(int handle, const bitmap_entry* be)
{
	const int bpp = be->used_flags == BMP_AABITMAP ? 8 : 16;
	bm_lock(handle, bpp, be->used_flags);
	// The count is read after bm_lock, so the unlock runs only when a lock is really held.
	if (be->ref_count >= 1) {
		bm_unlock(handle);
	}
}

} // namespace

void bm_page_in_start()
{
	Bm_paging = 1;
	for_each_slot([](bitmap_slot& slot) {
		slot.entry.preloaded = 0;
		slot.entry.preload_count = 0;
		slot.entry.used_count = 0;
		slot.entry.used_flags = 0;
	});
	if (gr_screen.gf_bm_page_in_start) {
		gr_screen.gf_bm_page_in_start();
	}
}

void bm_page_in_texture(int bitmapnum, int nframes)
{
	if (bitmapnum < 0) {
		return;
	}
	// A count of zero or less asks for the whole animation, or for the single bitmap if it isn't
	// one.
	if (nframes <= 0) {
		const bitmap_entry* be = bm_get_entry(bitmapnum);
		nframes = bm_is_anim(be) ? be->info.ani.num_frames : 1;
	}
	mark(bitmapnum, nframes, 1, BMP_TEX_PLAIN);
}

void bm_page_in_xparent_texture(int bitmapnum, int nframes)
{
	if (bitmapnum < 0) {
		return;
	}
	mark(bitmapnum, nframes, 3, BMP_TEX_TRANSPARENT);
}

void bm_page_in_aabitmap(int handle, int nframes)
{
	if (handle < 0) {
		return;
	}
	Assert(bm_get_entry(handle)->handle == handle);
	mark(handle, nframes, 2, BMP_AABITMAP);
}

// The first sweep loads or drops each bitmap; the second only gathers figures for the log.
void bm_page_in_stop()
{
	tracing::complete::ScopedCompleteEvent scope(tracing::PageInStop);
	if (gr_screen.gf_bm_page_in_prepare) {
		gr_screen.gf_bm_page_in_prepare();
	}
	nprintf(("BmpInfo", "BMPMAN: Loading all used bitmaps.\n"));
	int count = 0;
	// The first refusal, or a renderer without gf_preload, turns this off for the rest of the
	// sweep, and later marked bitmaps go to system memory instead.
	bool preloading = true;
	for_each_slot([&](bitmap_slot& slot) {
		bitmap_entry* be = &slot.entry;
		// Empty slots hold handle -1, which bm_get_slot would assert on further down.
		if (be->type == BM_TYPE_NONE || be->type == BM_TYPE_RENDER_TARGET_STATIC ||
		    be->type == BM_TYPE_RENDER_TARGET_DYNAMIC) {
			return;
		}
		const int handle = be->handle;
		if (be->preloaded) {
			tracing::complete::ScopedCompleteEvent single(tracing::PageInSingleBitmap);
			if (preloading) {
				const bool ok = gr_screen.gf_preload && gr_screen.gf_preload(handle, be->preloaded == 2) != 0;
				if (!ok) {
					mprintf(("Out of VRAM.  Done preloading.\n"));
					preloading = false;
					// The bitmap the renderer refused still needs its pixels.
					lock_into_memory(handle, be);
				}
			} else {
				lock_into_memory(handle, be);
			}
			++count;
			multi_send_anti_timeout_ping();
			// An animation starting at handle 200 updates the busy text only when the sweep
			// reaches 200, not again at 201 and later.
			if (be->info.ani.first_frame == 0 || be->info.ani.first_frame == handle) {
				std::string busy = std::string("** BmpMan: ") + be->filename + " **";
				// The fixed text takes 14 characters, so names longer than 45 lose their tail.
				if (busy.size() > 59) {
					busy.resize(59);
				}
				game_busy(busy.c_str());
			}
		} else {
			bm_unload_fast(handle, 0);
		}
	});
	nprintf(("BmpInfo", "BMPMAN: Loaded %d bitmaps that are marked as used for this level.\n", count));

	int used = 0;
	for_each_slot([&](bitmap_slot& slot) {
		if (slot.entry.type != BM_TYPE_NONE) {
			++used;
		}
		if (slot.entry.type == BM_TYPE_USER) {
			mprintf(("User bitmap '%s'\n", slot.entry.filename));
		}
	});
	nprintf(("BmpMan", "BMPMAN: %d/%d bitmap slots in use.\n", used, bmpman_count_available_slots()));
	Bm_paging = 0;
}

void bm_print_bitmaps()
{
	if (!bm_inited) {
		return;
	}
	for_each_slot([](bitmap_slot& slot) {
		const bitmap_entry& be = slot.entry;
		if (be.type == BM_TYPE_NONE) {
			return;
		}
		// The "LOCKED" label means that pixel memory is counted for the entry, not that its
		// ref_count is raised.
		if (be.data_size) {
			nprintf(("BMP DEBUG", "BMPMAN = num: %d, name: %s, handle: %d - (%s) size: %.3fM\n", be.handle,
			         be.filename, be.handle, "*LOCKED*", be.data_size / 1024.0 / 1024.0));
		} else {
			nprintf(("BMP DEBUG", "BMPMAN = num: %d, name: %s, handle: %d\n", be.handle, be.filename, be.handle));
		}
	});
	nprintf(("BMP DEBUG", "BMPMAN = LOCKED memory usage: %.3fM\n", bm_texture_ram / 1024.0 / 1024.0));
}
