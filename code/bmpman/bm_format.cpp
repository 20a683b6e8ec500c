// The current pixel format and the 16-bit packers the TGA, PCX and ANI readers pack through.

#include "bmpman/bmpman.h"
#include "graphics/2d.h"

// Holds the pixel layout in force as four pointers to channel descriptions plus a packer pointer,
// and packs or unpacks pixels through them. The select functions repoint all five together, so the
// packer and the masks it reads stay matched. This state is global: bm_load_image_data selects a
// layout before a reader runs and puts the screen layout back afterwards.
color_gun *Gr_current_red = &Gr_red, *Gr_current_green = &Gr_green, *Gr_current_blue = &Gr_blue,
          *Gr_current_alpha = &Gr_alpha;
void (*bm_set_components)(ubyte* pixel, const ubyte* r, const ubyte* g, const ubyte* b,
                          const ubyte* a) = bm_set_components_argb_16_screen;

namespace {

ushort pack_rgb(const ubyte* r, const ubyte* g, const ubyte* b)
{
	// With a scale of 8 and a shift of 10, a channel value of 255 becomes 31 and lands in bits 10
	// to 14.
	return static_cast<ushort>((*r / Gr_current_red->scale) << Gr_current_red->shift |
	                           (*g / Gr_current_green->scale) << Gr_current_green->shift |
	                           (*b / Gr_current_blue->scale) << Gr_current_blue->shift);
}

void store16(ubyte* pixel, ushort value)
{
	// Copying bytes works for a pixel address that is not aligned for a ushort.
	memcpy(pixel, &value, sizeof(value));
}

} // namespace

void bm_set_components_argb_16_tex(ubyte* pixel, const ubyte* r, const ubyte* g, const ubyte* b, const ubyte* a)
{
	if (*a == 0) {
		store16(pixel, 0);
		return;
	}
	// Alpha is all or nothing here: 1 and 255 both set the whole mask.
	store16(pixel, static_cast<ushort>(pack_rgb(r, g, b) | Gr_current_alpha->mask));
}

void bm_set_components_argb_16_screen(ubyte* pixel, const ubyte* r, const ubyte* g, const ubyte* b, const ubyte* a)
{
	if (*a == 0) {
		// This layout stores no alpha, so a fully transparent pixel becomes the bare green mask, a
		// key colour.
		store16(pixel, static_cast<ushort>(Gr_current_green->mask));
		return;
	}
	store16(pixel, pack_rgb(r, g, b));
}

void bm_get_components(const ubyte* pixel, ubyte* r, ubyte* g, ubyte* b, ubyte* a)
{
	// 32-bit pixels are assumed only while the screen layout is selected.
	const bool bit_32 = gr_screen.bits_per_pixel == 32 && Gr_current_red == &Gr_red;
	uint value = 0;
	if (bit_32) {
		memcpy(&value, pixel, 4);
	} else {
		ushort v16 = 0;
		memcpy(&v16, pixel, 2);
		value = v16;
	}
	if (r) {
		*r = static_cast<ubyte>(((value & Gr_current_red->mask) >> Gr_current_red->shift) * Gr_current_red->scale);
	}
	if (g) {
		*g = static_cast<ubyte>(((value & Gr_current_green->mask) >> Gr_current_green->shift) *
		                        Gr_current_green->scale);
	}
	if (b) {
		*b = static_cast<ubyte>(((value & Gr_current_blue->mask) >> Gr_current_blue->shift) * Gr_current_blue->scale);
	}
	if (a) {
		Assert(!bit_32);
		*a = (value & 0x8000) ? 1 : 0;
	}
}

void BM_SELECT_SCREEN_FORMAT()
{
	Gr_current_red = &Gr_red;
	Gr_current_green = &Gr_green;
	Gr_current_blue = &Gr_blue;
	Gr_current_alpha = &Gr_alpha;
	bm_set_components = bm_set_components_argb_16_screen;
}

void BM_SELECT_TEX_FORMAT()
{
	Gr_current_red = &Gr_t_red;
	Gr_current_green = &Gr_t_green;
	Gr_current_blue = &Gr_t_blue;
	Gr_current_alpha = &Gr_t_alpha;
	bm_set_components = bm_set_components_argb_16_tex;
}

void BM_SELECT_ALPHA_TEX_FORMAT()
{
	Gr_current_red = &Gr_ta_red;
	Gr_current_green = &Gr_ta_green;
	Gr_current_blue = &Gr_ta_blue;
	Gr_current_alpha = &Gr_ta_alpha;
	bm_set_components = bm_set_components_argb_16_tex;
}
