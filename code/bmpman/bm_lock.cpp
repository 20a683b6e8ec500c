// Locking: the pixels of a registered bitmap are read on its first lock and kept until it is unloaded.

#include <cmath>
#include <map>
#include <memory>

#include "anim/packunpack.h"
#include "bmpman/bm_internal.h"
#include "bmpman/bmpman.h"
#include "ddsutils/ddsutils.h"
#include "globalincs/systemvars.h"
#include "graphics/2d.h"
#include "jpgutils/jpgutils.h"
#include "ktxutils/ktxutils.h"
#include "pcxutils/pcxutils.h"
#include "pngutils/apng.h"
#include "pngutils/pngutils.h"
#include "tgautils/tgautils.h"
#include "tracing/Monitor.h"

using namespace bm_internal;

namespace {

// Reads the pixels of a registered bitmap on its first lock, through the reader for its type, and
// returns the slot's own bitmap record. bm_lock raises the reference count, then
// bm_load_image_data selects a pixel layout, runs one helper and restores the screen layout. The
// helpers return nothing: a pixel pointer that is still zero afterwards means failure. ANI and
// APNG helpers fill all frames at once. Unlocking only lowers the count, so the pixels stay for
// later locks, and a separate cache keeps buffers for alpha lookups.
tracing::Monitor<int> NumBitmapPage("NumBitmapPage", 0);
tracing::Monitor<int> SizeBitmapPage("SizeBitmapPage", 0);

struct bm_lookup_cache_entry {
	ubyte* data = nullptr;
	int width = 0;
	int height = 0;
};
// Keyed by bitmap handle. The map owns the buffers until clear_bm_lookup_cache frees them;
// bitmap_lookup objects only borrow the pointers.
std::map<int, bm_lookup_cache_entry> bm_lookup_cache;

const char* file_name_of(const bitmap_entry* be)
{
	// An EFF entry's own name is a label such as "boom.eff[3]"; the image to open is named in its
	// eff record.
	return be->type == BM_TYPE_EFF ? be->info.ani.eff.filename : be->filename;
}

ubyte* alloc_pixels(int handle, bitmap_entry* be, size_t size)
{
	auto* data = static_cast<ubyte*>(bm_malloc(handle, size));
	// Clearing first means that pixels a reader doesn't write are zero rather than leftover
	// memory. A failed allocation stores a zero pointer, which bm_load_image_data reports as a
	// failed load.
	if (data != nullptr) {
		memset(data, 0, size);
	}
	be->bm.data = reinterpret_cast<ptr_u>(data);
	return data;
}

void bm_lock_dds(int handle, bitmap_slot* slot, bitmap* bmp)
{
	bitmap_entry* be = &slot->entry;
	bm_free_pixel_data(slot);
	// The size comes from the header read at registration. Compressed data can't be sized from
	// width, height and depth.
	Assert(be->mem_taken > 0);
	ubyte* data = alloc_pixels(handle, be, be->mem_taken);
	if (data == nullptr) {
		return;
	}
	ubyte depth = 0;
	const int error = dds_read_bitmap(file_name_of(be), data, be->mem_taken, &depth, be->dir_type);
	if (error != DDS_ERROR_NONE) {
		bm_free_pixel_data(slot);
		return;
	}
	bmp->bpp = depth;
	bmp->flags = 0;
}

void bm_lock_jpg(int handle, bitmap_slot* slot, bitmap* bmp)
{
	bitmap_entry* be = &slot->entry;
	bm_free_pixel_data(slot);
	// The reader always writes 24-bit pixels, whatever depth the header reported.
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * 3;
	be->mem_taken = size;
	ubyte* data = alloc_pixels(handle, be, size);
	if (data == nullptr) {
		return;
	}
	bmp->bpp = 24;
	if (jpeg_read_bitmap(file_name_of(be), data, size, nullptr, 3, be->dir_type) != JPEG_ERROR_NONE) {
		bm_free_pixel_data(slot);
		return;
	}
	bmp->palette = nullptr;
}

void bm_lock_pcx(int handle, bitmap_slot* slot, bitmap* bmp, int bpp, uint flags)
{
	bitmap_entry* be = &slot->entry;
	bm_free_pixel_data(slot);
	Assert(!((flags & BMP_AABITMAP) && (flags & BMP_TEX_ANY)));
	// Sized by the depth asked for, since the PCX reader converts while reading: 100 x 50 at 16
	// bits takes 10000 bytes.
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * static_cast<size_t>(bpp / 8);
	be->mem_taken = size;
	ubyte* data = alloc_pixels(handle, be, size);
	if (data == nullptr) {
		return;
	}
	bmp->bpp = bpp;
	const int error = pcx_read_bitmap(file_name_of(be), data, size, nullptr, bpp / 8, (flags & BMP_AABITMAP) != 0,
	                                  (flags & BMP_MASK_BITMAP) != 0, be->dir_type);
	if (error != PCX_ERROR_NONE) {
		mprintf(("Couldn't load PCX!!! (%s)\n", file_name_of(be)));
		return;
	}
	// Has to be cleared before the conversion, which does nothing if the transparent flag is
	// already set from an earlier load.
	bmp->flags = 0;
	bm_convert_format(bmp, flags);
}

void bm_lock_png(int handle, bitmap_slot* slot, bitmap* bmp)
{
	bitmap_entry* be = &slot->entry;
	bm_free_pixel_data(slot);
	Assert(bmp->w * bmp->h > 0);
	// Room for four bytes per pixel is reserved whatever depth the header gave; the reader may
	// then change bpp through the pointer it is given.
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * 4;
	ubyte* data = alloc_pixels(handle, be, size);
	if (data == nullptr) {
		return;
	}
	bmp->bpp = 32;
	if (png_read_bitmap(file_name_of(be), data, &bmp->bpp, size, be->dir_type) != PNG_ERROR_NONE) {
		bm_free_pixel_data(slot);
		return;
	}
	bmp->palette = nullptr;
}

void bm_lock_tga(int handle, bitmap_slot* slot, bitmap* bmp, uint flags)
{
	bitmap_entry* be = &slot->entry;
	bm_free_pixel_data(slot);
	// A TGA keeps the depth of its file. The depth asked for in the lock isn't passed in, so
	// callers must look at bpp in the result.
	const int byte_size = bmp->true_bpp / 8;
	Assert(bmp->true_bpp == 16 || bmp->true_bpp == 24 || bmp->true_bpp == 32);
	const size_t size = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h) * static_cast<size_t>(byte_size);
	ubyte* data = alloc_pixels(handle, be, size);
	if (data == nullptr) {
		return;
	}
	bmp->bpp = bmp->true_bpp;
	if (targa_read_bitmap(file_name_of(be), data, size, nullptr, byte_size, be->dir_type) != TARGA_ERROR_NONE) {
		bm_free_pixel_data(slot);
		return;
	}
	bmp->flags = 0;
	bm_convert_format(bmp, flags);
}

void bm_lock_ktx1(int handle, bitmap_slot* slot, bitmap* bmp)
{
	bitmap_entry* be = &slot->entry;
	bm_free_pixel_data(slot);
	Assert(be->mem_taken > 0);
	ubyte* data = alloc_pixels(handle, be, be->mem_taken);
	if (data == nullptr) {
		return;
	}
	int depth = 0;
	const int error = ktx1_read_bitmap(file_name_of(be), data, be->mem_taken, &depth, be->dir_type);
	if (error != 0) {
		mprintf(("KTX: read_bitmap error=%d file='%s'\n", error, file_name_of(be)));
		bm_free_pixel_data(slot);
		return;
	}
	bmp->bpp = depth;
	bmp->flags = 0;
}

void bm_lock_user(bitmap_slot* slot, bitmap* bmp, int bpp, uint flags, bool convert)
{
	bitmap_entry* be = &slot->entry;
	bm_free_data(slot, false);
	int depth = be->info.user.bpp;
	// An alpha-only lock overrides the stored depth with the requested one, and the switch below
	// then describes the data that way. The pixels themselves are not converted.
	if (bpp != depth && (flags & BMP_AABITMAP)) {
		depth = bpp;
	}
	if (depth == 8) {
		Assert(flags & BMP_AABITMAP);
	}
	switch (depth) {
	case 8:
	case 16:
	case 24:
	case 32:
		bmp->bpp = depth;
		bmp->flags = be->info.user.flags;
		// The user's buffer is used directly, not copied, so it must stay alive as long as the
		// bitmap's pixels are in use.
		bmp->data = reinterpret_cast<ptr_u>(be->info.user.data);
		break;
	default:
		Error(LOCATION, "Unhandled user bitmap conversion from %d to %d bpp", be->info.user.bpp, bmp->bpp);
		return;
	}
	if (convert) {
		bm_convert_format(bmp, flags);
	}
}

void bm_lock_ani(bitmap_slot* slot, int bpp, uint flags)
{
	bitmap_entry* be = &slot->entry;
	const int first_frame = be->info.ani.first_frame;
	// Frames are decoded in file order, so locking any one of them loads the whole run, starting
	// from the first.
	bitmap_entry* first = bm_get_entry(first_frame);
	const int nframes = first->info.ani.num_frames;

	anim* the_anim = anim_load(first->filename, first->dir_type);
	if (the_anim == nullptr) {
		nprintf(("BMPMAN", "Error opening %s in bm_lock\n", be->filename));
		return;
	}
	anim_instance* the_anim_instance = init_anim_instance(the_anim, bpp);
	if (the_anim_instance == nullptr) {
		nprintf(("BMPMAN", "Error opening %s in bm_lock\n", be->filename));
		anim_free(the_anim);
		return;
	}
	// A count that differs from the file's means that the animation was reduced for low memory
	// when it was registered.
	const bool skip_frames = the_anim->total_frames != nframes;
	const int fw = first->bm.w;
	const int fh = first->bm.h;
	const size_t size = static_cast<size_t>(fw) * static_cast<size_t>(fh) * static_cast<size_t>(bpp / 8);
	Assert(size > 0);
	be->mem_taken = size;

	const int aw = the_anim->width;
	const int ah = the_anim->height;
	for (int i = 0; i < nframes; ++i) {
		bitmap_slot* fslot = bm_get_slot(first_frame + i);
		bitmap_entry* fbe = &fslot->entry;
		bm_free_pixel_data(fslot);
		fbe->bm.flags = 0;
		fbe->bm.bpp = Is_standalone ? 8 : bpp;
		auto* data = static_cast<ubyte*>(bm_malloc(first_frame + i, size));
		// Leaving the loop rather than the function lets the instance and the animation be freed
		// below.
		if (data == nullptr) {
			break;
		}
		memset(data, 0, size);
		fbe->bm.data = reinterpret_cast<ptr_u>(data);
		const ubyte* frame_data = anim_get_next_raw_buffer(the_anim_instance, 0, (flags & BMP_AABITMAP) != 0,
		                                                   fbe->bm.bpp);
		if (frame_data == nullptr) {
			break;
		}
		const int bytes = fbe->bm.bpp / 8;
		if (fw == aw && fh == ah) {
			memcpy(data, frame_data, size);
		} else {
			// A reduced animation: nearest-neighbour in 16.16 fixed point.
			const int step_x = (aw << 16) / fw;
			// For 101 source rows and 50 target rows the step is about 2.02, so target row 49
			// reads source row 98. Rounding the step down keeps the last sample inside the source.
			const int step_y = (ah << 16) / fh;
			int sy = 0;
			for (int y = 0; y < fh; ++y, sy += step_y) {
				int sx = 0;
				const ubyte* src_row = frame_data + static_cast<size_t>(sy >> 16) * static_cast<size_t>(aw) * bytes;
				ubyte* dst_row = data + static_cast<size_t>(y) * static_cast<size_t>(fw) * bytes;
				for (int x = 0; x < fw; ++x, sx += step_x) {
					memcpy(dst_row + x * bytes, src_row + (sx >> 16) * bytes, static_cast<size_t>(bytes));
				}
			}
		}
		bm_convert_format(&fbe->bm, flags);
		// Passes over one source frame after each kept one: 9 file frames with 5 registered use 0,
		// 2, 4, 6 and 8. The last kept frame skips nothing, as no more are read.
		if (skip_frames && i < nframes - 1) {
			anim_get_next_raw_buffer(the_anim_instance, 0, (flags & BMP_AABITMAP) != 0, fbe->bm.bpp);
		}
	}
	free_anim_instance(the_anim_instance);
	anim_free(the_anim);
}

void bm_lock_apng(int handle, bitmap_slot* slot, int bpp)
{
	(void)handle;
	const bitmap_entry* be = &slot->entry;
	const int first_frame = be->info.ani.first_frame;
	const bitmap_entry* first = bm_get_entry(first_frame);
	const int nframes = first->info.ani.num_frames;
	std::unique_ptr<apng::apng_ani> the_apng;
	try {
		the_apng = std::make_unique<apng::apng_ani>(first->filename, true);
	} catch (const apng::ApngException& e) {
		Warning(LOCATION, "Failed to load apng: %s", e.what());
		return;
	}
	// Delays are stored as running totals: 0.1, 0.2 and 0.3 seconds become 0.1, 0.3 and 0.6.
	// bm_get_anim_frame searches these totals and takes the last as the full length.
	float cumulative = 0.0f;
	for (int i = 0; i < nframes; ++i) {
		bitmap_slot* fslot = bm_get_slot(first_frame + i);
		bitmap_entry* fbe = &fslot->entry;
		bm_free_pixel_data(fslot);
		auto* data = static_cast<ubyte*>(bm_malloc(first_frame + i, fbe->mem_taken));
		if (data == nullptr) {
			return;
		}
		fbe->bm.data = reinterpret_cast<ptr_u>(data);
		try {
			the_apng->next_frame();
		} catch (const apng::ApngException& e) {
			Warning(LOCATION, "Failed to get next apng frame: %s", e.what());
			// Without all frames the animation is unusable: drop what was decoded.
			for (int k = 0; k <= i; ++k) {
				bm_free_pixel_data(bm_get_slot(first_frame + k));
			}
			return;
		}
		// The smaller of the two sizes bounds both the read from the decoded frame and the write
		// to the slot's buffer.
		memcpy(data, the_apng->frame.data.data(), std::min(fbe->mem_taken, the_apng->frame.data.size()));
		fbe->bm.palette = nullptr;
		fbe->bm.bpp = bpp;
		fbe->bm.flags = 0;
		cumulative += the_apng->frame.delay;
		fbe->info.ani.apng.frame_delay = cumulative;
		nprintf(("apng", "locking apng frame: %s (%i|%i|%i) (%f) %zu\n", fbe->filename, bpp, fbe->bm.bpp,
		         fbe->bm.true_bpp, fbe->info.ani.apng.frame_delay, fbe->mem_taken));
	}
}

} // namespace

namespace bm_internal {

void* bm_malloc(int n, size_t size)
{
	if (size == 0) {
		return nullptr;
	}
	bitmap_entry* be = bm_get_entry(n);
	// The slot's earlier pixels must have been freed first, or the size added below would mix two
	// buffers; the helpers therefore free before they allocate.
	Assert(be->data_size == 0);
	be->data_size += size;
	bm_texture_ram += size;
	return vm_malloc(size);
}

} // namespace bm_internal

int bm_load_image_data(int handle, int bpp, uint flags, bool nodebug)
{
	bitmap_slot* slot = bm_get_slot(handle);
	bitmap_entry* be = &slot->entry;
	bitmap* bmp = &be->bm;
	// A request never lowers the depth: 16 asked of a 24-bit image stays 24, while 32 asked of an
	// 8-bit one becomes 32.
	const int true_bpp = std::max(bpp, static_cast<int>(bmp->true_bpp));

	// Pixels that are already there are kept as they are. The depth and flags of the first lock
	// therefore decide the format until the bitmap is unloaded.
	if (bmp->data != 0) {
		return 0;
	}
	Assert(be->ref_count == 1);
	if (be->type != BM_TYPE_USER && !nodebug) {
		nprintf(("BmpMan", "Loading %s for the first time.\n", be->filename));
		if (!Bm_paging) {
			nprintf(("Paging", "Loading %s (%dx%dx%d)\n", be->filename, bmp->w, bmp->h, true_bpp));
		}
	}

	// Must come before the read, since readers pack their 16-bit pixels through whichever layout
	// is selected at that moment.
	if (flags & BMP_AABITMAP) {
		BM_SELECT_ALPHA_TEX_FORMAT();
	} else if (flags & BMP_TEX_ANY) {
		BM_SELECT_TEX_FORMAT();
	} else {
		BM_SELECT_SCREEN_FORMAT();
	}

	// An EFF frame is read as the image type its list names, so it takes the same path as a still
	// image of that type.
	const BM_TYPE type = be->type == BM_TYPE_EFF ? be->info.ani.eff.type : be->type;
	int result = 0;
	switch (type) {
	case BM_TYPE_USER:
		bm_lock_user(slot, bmp, true_bpp, flags, true);
		break;
	case BM_TYPE_PCX:
		bm_lock_pcx(handle, slot, bmp, true_bpp, flags);
		break;
	case BM_TYPE_TGA:
		bm_lock_tga(handle, slot, bmp, flags);
		break;
	case BM_TYPE_JPG:
		bm_lock_jpg(handle, slot, bmp);
		break;
	case BM_TYPE_KTX:
		bm_lock_ktx1(handle, slot, bmp);
		break;
	case BM_TYPE_DDS:
	case BM_TYPE_DXT1:
	case BM_TYPE_DXT3:
	case BM_TYPE_DXT5:
	case BM_TYPE_BC7:
	case BM_TYPE_CUBEMAP_DDS:
	case BM_TYPE_CUBEMAP_DXT1:
	case BM_TYPE_CUBEMAP_DXT3:
	case BM_TYPE_CUBEMAP_DXT5:
		bm_lock_dds(handle, slot, bmp);
		break;
	case BM_TYPE_PNG:
		if (be->info.ani.apng.is_apng) {
			bm_lock_apng(handle, slot, true_bpp);
		} else {
			bm_lock_png(handle, slot, bmp);
		}
		break;
	case BM_TYPE_ANI:
		bm_lock_ani(slot, true_bpp, flags);
		break;
	case BM_TYPE_3D:
		bm_lock_user(slot, bmp, true_bpp, flags, false);
		break;
	default:
		Warning(LOCATION, "Unsupported type in bm_lock -- %d\n", static_cast<int>(type));
		result = -1;
		break;
	}
	// Code outside a load expects the screen layout, so it is put back after a failed read as
	// well.
	BM_SELECT_SCREEN_FORMAT();
	if (result != 0 || bmp->data == 0) {
		return -1;
	}
	return 0;
}

bitmap* bm_lock(int handle, int bpp, uint flags, bool nodebug)
{
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
	if (flags & BMP_AABITMAP) {
		bpp = 8;
	}
	// A standalone server overrides what was asked for, including the choice made just above, so
	// its locks are 8 bits without flags.
	if (Is_standalone) {
		bpp = 8;
		flags = 0;
	}
	bitmap_slot* slot = bm_get_slot(handle);
	bitmap_entry* be = &slot->entry;
	if ((flags & BMP_TEX_NONCOMP) && !(flags & BMP_TEX_COMP)) {
		Assert(bpp >= 16);
	}
	if (flags & (BMP_TEX_DXT1 | BMP_TEX_DXT3 | BMP_TEX_DXT5 | BMP_TEX_BC7)) {
		Assert(bpp >= 16);
	}
	if (flags & BMP_TEX_CUBEMAP) {
		Assert(bm_is_cubemap(handle) && bpp >= 16);
	}
	Assert(be->type != BM_TYPE_NONE);
	Assert(be->ref_count >= 0);
	// Refusing at SCHAR_MAX keeps the count from passing 127. A null result took no reference, so
	// it must not be followed by bm_unlock.
	if (be->type == BM_TYPE_NONE || be->ref_count < 0 || be->ref_count == SCHAR_MAX) {
		return nullptr;
	}
	// Raised before loading, because bm_load_image_data asserts a count of exactly 1 when it has
	// to read pixels.
	++be->ref_count;
	if (be->used_this_frame < 255) {
		++be->used_this_frame;
	}

	if (bm_load_image_data(handle, bpp, flags, nodebug) != 0 ||
	    (gr_screen.gf_bm_data && !gr_screen.gf_bm_data(handle, &be->bm))) {
		// The reference goes back before the unload, so the slot isn't still locked when its data
		// is to be dropped. A graphics hook that returns false counts as a failed load too.
		bm_unlock(handle);
		bm_unload(handle, 0, false);
		return nullptr;
	}

	NumBitmapPage += 1;
	SizeBitmapPage += be->bm.w * be->bm.h;

	if (bm_is_anim(be)) {
		const int first = be->info.ani.first_frame;
		const int nframes = bm_get_entry(first)->info.ani.num_frames;
		// The frames of an animation count as used together, whichever one was locked.
		for (int i = 0; i < nframes; ++i) {
			bitmap_entry* fbe = bm_get_entry(first + i);
			++fbe->used_count;
			fbe->used_flags = flags;
		}
	} else {
		++be->used_count;
		be->used_flags = flags;
	}
	// The record belongs to the slot; callers must not free it and should pair this lock with one
	// bm_unlock.
	return &be->bm;
}

void bm_unlock(int handle)
{
	Assertion(bm_inited, "bmpman must be initialized before this function can be called!");
	bitmap_entry* be = bm_get_entry(handle);
	// Nothing is freed here; the pixels wait in the slot for the next lock or an unload.
	--be->ref_count;
	Assert(be->ref_count >= 0);
}

void bm_convert_format(bitmap* bmp, uint flags)
{
	if ((!(flags & BMP_AABITMAP) && bmp->bpp == 24) || Is_standalone) {
		return;
	}
	if (!(flags & BMP_AABITMAP)) {
		Assert(bmp->bpp == 16 || bmp->bpp == 32);
	}
	// Keying happens once and only on request. The flag set at the end marks the pixels as done,
	// so a second call changes nothing.
	if ((bmp->flags & BMP_TEX_TRANSPARENT) || !(flags & BMP_TEX_TRANSPARENT)) {
		return;
	}
	// The key is defined for 16-bit pixels; 32-bit pixels key their own pure green.
	if (bmp->bpp == 16) {
		auto* pixels = reinterpret_cast<ushort*>(bmp->data);
		const size_t count = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h);
		for (size_t i = 0; i < count; ++i) {
			if (pixels[i] == static_cast<ushort>(Gr_t_green.mask)) {
				pixels[i] = 0;
			}
		}
	} else if (bmp->bpp == 32) {
		auto* pixels = reinterpret_cast<ubyte*>(bmp->data);
		const size_t count = static_cast<size_t>(bmp->w) * static_cast<size_t>(bmp->h);
		for (size_t i = 0; i < count; ++i) {
			ubyte* p = pixels + i * 4;
			// The bytes are blue, green, red, alpha. Exactly 0, 255, 0 becomes transparent; a
			// green of 254 stays as it is.
			if (p[0] == 0 && p[1] == 255 && p[2] == 0) {
				p[3] = 0;
			}
		}
	}
	bmp->flags |= BMP_TEX_TRANSPARENT;
}

SDL_Surface* bm_to_sdl_surface(int handle)
{
	Assertion(bm_is_valid(handle), "%d is no valid bitmap handle!", handle);
	if (!bm_is_valid(handle)) {
		return nullptr;
	}
	if (bm_is_compressed(handle) != 0) {
		// Block-compressed pixels cannot be copied into a surface.
		return nullptr;
	}
	// The lock may return another depth than the 32 asked for, so the copy below goes by bpp in
	// the result.
	const bitmap* bmp = bm_lock(handle, 32, BMP_TEX_TRANSPARENT);
	if (bmp == nullptr) {
		return nullptr;
	}
	SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, bmp->w, bmp->h, 32, SDL_PIXELFORMAT_ARGB8888);
	if (surface != nullptr) {
		// Converted from the lock's real depth: a TGA stays 24 bits, a PCX may be 16.
		const auto* src = reinterpret_cast<const ubyte*>(bmp->data);
		const int bytes = bmp->bpp / 8;
		SDL_LockSurface(surface);
		for (int y = 0; y < bmp->h; ++y) {
			// Rows are stepped by the surface's pitch, which can be larger than width times 4.
			auto* dst = reinterpret_cast<Uint32*>(static_cast<ubyte*>(surface->pixels) + y * surface->pitch);
			const ubyte* row = src + static_cast<size_t>(y) * bmp->w * bytes;
			for (int x = 0; x < bmp->w; ++x) {
				const ubyte* p = row + x * bytes;
				ubyte r = 0, g = 0, b = 0, a = 255;
				switch (bytes) {
				case 4:
					b = p[0], g = p[1], r = p[2], a = p[3];
					break;
				case 3:
					b = p[0], g = p[1], r = p[2];
					break;
				case 2: {
					const ushort v = static_cast<ushort>(p[0] | p[1] << 8);
					// Five bits per channel are widened by a shift, so 31 becomes 248 and not 255.
					// The pixel 0x7C1F gives red 248, green 0, blue 248 and alpha 0.
					r = static_cast<ubyte>(((v >> 10) & 31) << 3);
					g = static_cast<ubyte>(((v >> 5) & 31) << 3);
					b = static_cast<ubyte>((v & 31) << 3);
					a = (v & 0x8000) ? 255 : 0;
					break;
				}
				default:
					// A single byte is taken as coverage, giving white with that alpha.
					r = g = b = 255;
					a = p[0];
					break;
				}
				dst[x] = static_cast<Uint32>(a) << 24 | static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 | b;
			}
		}
		SDL_UnlockSurface(surface);
	}
	bm_unlock(handle);
	// The surface has its own copy by now, so the bitmap's pixels can go. The caller owns the
	// surface and must free it.
	bm_unload(handle, 0, false);
	return surface;
}

// ---- Alpha lookups -----------------------------------------------------------------------------

bitmap_lookup::bitmap_lookup(int bitmap_num)
{
	if (!bm_is_valid(bitmap_num)) {
		return;
	}
	Num_channels = bm_has_alpha_channel(bitmap_num) ? 4 : 3;
	if (const auto it = bm_lookup_cache.find(bitmap_num); it != bm_lookup_cache.end()) {
		// Lookups of the same handle share one buffer, so this pointer is good only until the
		// cache is cleared.
		Bitmap_data = it->second.data;
		Width = it->second.width;
		Height = it->second.height;
		return;
	}
	if (!gr_screen.gf_get_bitmap_from_texture) {
		return;
	}
	auto* data = static_cast<ubyte*>(gr_screen.gf_get_bitmap_from_texture(bitmap_num, &Width, &Height));
	// A failed fetch isn't cached, so the next lookup of this handle tries again.
	if (data != nullptr) {
		Bitmap_data = data;
		bm_lookup_cache[bitmap_num] = {data, Width, Height};
	}
}

float bitmap_lookup::map_texture_address(float address)
{
	// Wraps the coordinate into 0 to 1 for a repeating texture: 1.25 gives 0.25 and -0.25 gives
	// 0.75.
	return address - std::floor(address);
}

float bitmap_lookup::get_channel_alpha(float u, float v) const
{
	Assert(Bitmap_data != nullptr);
	// Images without an alpha channel count as fully opaque, and so does a lookup that found no
	// pixels.
	if (Num_channels < 4 || Bitmap_data == nullptr) {
		return 1.0f;
	}
	const int x = static_cast<int>(map_texture_address(u) * static_cast<float>(Width - 1));
	const int y = static_cast<int>(map_texture_address(v) * static_cast<float>(Height - 1));
	// Takes the nearest lower pixel, without blending. In a 64 pixel wide image u = 0.5 gives x =
	// 31, and on row 0 its alpha is byte 31 * 4 + 3 = 127.
	return Bitmap_data[(static_cast<size_t>(y) * Width + x) * Num_channels + 3] / 255.0f;
}

void clear_bm_lookup_cache()
{
	// Any bitmap_lookup built earlier still points into these buffers, so none may be used after
	// this call.
	for (auto& entry : bm_lookup_cache) {
		vm_free(entry.second.data);
	}
	bm_lookup_cache.clear();
}
