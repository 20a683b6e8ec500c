// What movie pictures need of the bitmap manager and the texture slots until those land: created
// bitmaps are fresh handles above the loaded ones, and texture updates go straight to the backend.

#include "bmpman/bmpman.h"
#include "graphics/2d.h"

#include <atomic>

namespace {
// Far above the handles the bitmap source gives out.
std::atomic<int> Next_created_bitmap{1 << 24};
} // namespace

int bm_create(int bpp, int w, int h, void*, int)
{
	if ((bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) || w <= 0 || h <= 0) {
		return -1;
	}
	return Next_created_bitmap++;
}

void gr_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height)
{
	if (gr_screen.gf_update_texture) {
		gr_screen.gf_update_texture(bitmap_handle, bpp, data, width, height);
	}
}
