// What movie pictures need of the texture slots until the renderer lands: texture updates go
// straight to the backend.

#include "bmpman/bmpman.h"
#include "graphics/2d.h"

void gr_update_texture(int bitmap_handle, int bpp, const ubyte* data, int width, int height)
{
	if (gr_screen.gf_update_texture) {
		gr_screen.gf_update_texture(bitmap_handle, bpp, data, width, height);
	}
}
