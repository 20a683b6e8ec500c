// Bitmaps over caller memory and render targets.

#include <cstdarg>

#include "bmpman/bm_internal.h"
#include "bmpman/bmpman.h"
#include "graphics/2d.h"
#include "graphics/matrix.h"

using namespace bm_internal;

namespace {

// The name is formatted into a local buffer and then cut to what the entry can hold. strncpy
// writes no terminator when the text fills the space, so the last byte is set by hand.
void name_slot(bitmap_entry* be, const char* format, ...)
{
	va_list args;
	va_start(args, format);
	char name[64];
	vsnprintf(name, sizeof(name), format, args);
	va_end(args);
	strncpy(be->filename, name, NAME_LENGTH - 1);
	be->filename[NAME_LENGTH - 1] = '\0';
}

} // namespace

int bm_create(int bpp, int w, int h, void* data, int flags)
{
	// Eight bits per pixel is accepted only for bitmaps flagged BMP_AABITMAP; other bitmaps need
	// 16, 24 or 32.
	if (bpp == 8) {
		Assert(flags & BMP_AABITMAP);
	} else {
		Assert((bpp == 16) || (bpp == 24) || (bpp == 32));
	}
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
	const int n = find_block_of(1);
	if (n < 0) {
		return -1;
	}
	if (data == nullptr) {
		Int3();
		return -1;
	}
	bitmap_slot* slot = bm_get_slot(n);
	bitmap_entry* be = &slot->entry;
	clear_entry(be);
	name_slot(be, "TMP%dx%d+%d", w, h, bpp);
	be->type = BM_TYPE_USER;
	be->comp_type = BM_TYPE_NONE;
	be->bm.w = static_cast<short>(w);
	be->bm.h = static_cast<short>(h);
	// The row size is given in pixels here, not bytes.
	be->bm.rowsize = static_cast<short>(w);
	be->bm.bpp = bpp;
	be->bm.true_bpp = bpp;
	be->bm.flags = static_cast<ubyte>(flags);
	be->info.user.bpp = static_cast<ubyte>(bpp);
	// The caller's pointer is stored, not a copy of the pixels, so that memory has to outlive the
	// bitmap's use of it.
	be->info.user.data = data;
	be->info.user.flags = static_cast<ubyte>(flags);
	// The handle is just the slot number and can come round again; the fresh signature tells this
	// bitmap from an earlier one in the same slot.
	be->signature = Bm_next_signature++;
	be->handle = n;
	// A 256x128 bitmap at 32 bits counts as 256 * 128 * 4 = 131072 bytes.
	be->mem_taken = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bpp / 8);
	be->load_count = 1;
	index_add(slot);
	bm_update_memory_used(n, be->mem_taken);
	// The hook is optional and gets the slot itself, so it is called once the entry is filled in.
	if (gr_screen.gf_bm_create) {
		gr_screen.gf_bm_create(slot);
	}
	return n;
}

int bm_create_3d(int bpp, int w, int h, int d, void* data)
{
	Assert((bpp == 16) || (bpp == 24) || (bpp == 32));
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
	const int n = find_block_of(1);
	if (n < 0) {
		return -1;
	}
	Assertion(data != nullptr, "No valid data received for 3D Bitmap creation!");
	if (data == nullptr) {
		return -1;
	}
	bitmap_slot* slot = bm_get_slot(n);
	bitmap_entry* be = &slot->entry;
	clear_entry(be);
	name_slot(be, "TMP%dx%dx%d+%d", w, h, d, bpp);
	be->type = BM_TYPE_3D;
	be->comp_type = BM_TYPE_NONE;
	be->bm.w = static_cast<short>(w);
	be->bm.h = static_cast<short>(h);
	be->bm.d = static_cast<short>(d);
	be->bm.rowsize = static_cast<short>(w);
	be->bm.bpp = bpp;
	be->bm.true_bpp = bpp;
	// There is no flags parameter as in bm_create; a 3D bitmap is always marked
	// BMP_TEX_TRANSPARENT.
	be->bm.flags = BMP_TEX_TRANSPARENT;
	be->info.user.bpp = static_cast<ubyte>(bpp);
	be->info.user.data = data;
	be->info.user.flags = BMP_TEX_TRANSPARENT;
	be->signature = Bm_next_signature++;
	be->handle = n;
	// Depth multiplies the size: 16x16x16 at 32 bits is 16384 bytes. As in bm_create, the pixels
	// stay in the caller's memory.
	be->mem_taken = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(d) *
	                static_cast<size_t>(bpp / 8);
	be->load_count = 1;
	index_add(slot);
	bm_update_memory_used(n, be->mem_taken);
	if (gr_screen.gf_bm_create) {
		gr_screen.gf_bm_create(slot);
	}
	return n;
}

int bm_make_render_target(int width, int height, int flags)
{
	int w = width, h = height, bpp = 32, mm_lvl = 0;
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
	const int n = find_block_of(1);
	if (n < 0) {
		return -1;
	}
	// The renderer gets pointers and may change the size, depth and mipmap count, so the code
	// below uses w, h and bpp rather than the requested width and height. The slot's entry is
	// still untouched here, so a failure leaves nothing to undo.
	if (!gr_screen.gf_bm_make_render_target || !gr_screen.gf_bm_make_render_target(n, &w, &h, &bpp, &mm_lvl, flags)) {
		return -1;
	}
	Assert(mm_lvl > 0);

	const bool is_static = (flags & BMP_RT_STATIC) != 0;
	size_t size = 0;
	// Only static targets get memory of their own; for a dynamic one the size stays 0 and
	// bm_malloc is skipped.
	if (is_static) {
		size = static_cast<size_t>(w) * static_cast<size_t>(h) * static_cast<size_t>(bpp / 8);
		if (mm_lvl > 1) {
			// The smaller mipmap levels add about a third. For 256x256 at 32 bits, 262144 + 87381
			// - 1 = 349524, exactly the bytes of the full chain down to 1x1.
			size = size + size / 3 - 1;
		}
		if (flags & BMP_RT_CUBEMAP) {
			// A cube map has six faces, each with its own levels: 349524 becomes 2097144.
			size *= 6;
		}
	}
	bitmap_slot* slot = bm_get_slot(n);
	bitmap_entry* be = &slot->entry;
	clear_entry(be);
	be->type = is_static ? BM_TYPE_RENDER_TARGET_STATIC : BM_TYPE_RENDER_TARGET_DYNAMIC;
	be->signature = Bm_next_signature++;
	name_slot(be, "RT_%dx%d+%d", w, h, bpp);
	be->bm.w = static_cast<short>(w);
	be->bm.h = static_cast<short>(h);
	be->bm.rowsize = static_cast<short>(w);
	be->bm.bpp = bpp;
	be->bm.true_bpp = bpp;
	be->bm.flags = static_cast<ubyte>(flags);
	be->num_mipmaps = mm_lvl;
	be->mem_taken = size;
	be->dir_type = -1;
	be->handle = n;
	index_add(slot);
	if (size > 0) {
		be->bm.data = reinterpret_cast<ptr_u>(bm_malloc(n, size));
	}
	return n;
}

bool bm_set_render_target(int handle, int face)
{
	graphics::DebugScope scope("Set render target");
	// A negative handle is let through, since it means going back to the screen.
	if (handle >= 0 && !bm_is_render_target(handle)) {
		mprintf(("Trying to set invalid bitmap (handle: %i) as render target!\n", handle));
		return false;
	}
	// The renderer switches first; if it refuses, the sizes in gr_screen are still those of the
	// old target.
	if (!gr_bm_set_render_target(handle, face)) {
		return false;
	}
	auto& s = gr_screen;
	// Saved only when leaving the screen. Going from a 1920-wide screen to a 512 target and then
	// to a 256 one must not save 512 over 1920, or the return to the screen would restore the
	// wrong size.
	if (s.rendering_to_texture == -1) {
		s.save_max_w = s.max_w;
		s.save_max_h = s.max_h;
		s.save_max_w_unscaled = s.max_w_unscaled;
		s.save_max_h_unscaled = s.max_h_unscaled;
		s.save_max_w_unscaled_zoomed = s.max_w_unscaled_zoomed;
		s.save_max_h_unscaled_zoomed = s.max_h_unscaled_zoomed;
		s.save_center_w = s.center_w;
		s.save_center_h = s.center_h;
		s.save_center_offset_x = s.center_offset_x;
		s.save_center_offset_y = s.center_offset_y;
	}
	if (handle < 0) {
		s.max_w = s.save_max_w;
		s.max_h = s.save_max_h;
		s.max_w_unscaled = s.save_max_w_unscaled;
		s.max_h_unscaled = s.save_max_h_unscaled;
		s.max_w_unscaled_zoomed = s.save_max_w_unscaled_zoomed;
		s.max_h_unscaled_zoomed = s.save_max_h_unscaled_zoomed;
		s.center_w = s.save_center_w;
		s.center_h = s.save_center_h;
		s.center_offset_x = s.save_center_offset_x;
		s.center_offset_y = s.save_center_offset_y;
	} else {
		const bitmap_entry* be = bm_get_entry(handle);
		// The center area is made the whole texture, with no offset, so the screen's own center
		// region does not carry over into it.
		s.max_w = s.max_w_unscaled = s.max_w_unscaled_zoomed = s.center_w = be->bm.w;
		s.max_h = s.max_h_unscaled = s.max_h_unscaled_zoomed = s.center_h = be->bm.h;
		s.center_offset_x = 0;
		s.center_offset_y = 0;
	}
	s.rendering_to_face = face;
	// This has to come after the save test above, which needs the previous target.
	s.rendering_to_texture = handle;
	if (s.gf_reset_clip) {
		s.gf_reset_clip();
	}
	gr_setup_viewport();
	return true;
}

bool bm_release_rendertarget(int handle)
{
	Assert(handle >= 0);
	bitmap_slot* slot = bm_get_slot(handle);
	bitmap_entry* be = &slot->entry;
	// Tested ahead of the assertions, so an empty slot is a plain refusal rather than a handle
	// mismatch.
	if (be->type == BM_TYPE_NONE) {
		return false;
	}
	Assertion(be->handle == handle,
	          "Invalid bitmap handle number %d (expected %d) for %s passed to bm_release_rendertarget()\n",
	          be->handle, handle, be->filename);
	Assertion(!bm_is_anim(be), "Cannot release a render target of an animation (bitmap handle number %d for %s)!\n",
	          handle, be->filename);
	// Only the renderer is asked to free its data; the entry is not changed here. The result is
	// true for a render target even when the renderer has no such hook.
	if (bm_is_render_target(handle)) {
		if (gr_screen.gf_bm_free_data) {
			gr_screen.gf_bm_free_data(slot, false);
		}
		return true;
	}
	nprintf(("BmpMan", "Tried to release a render target of a non-rendered bitmap!\n"));
	return false;
}
