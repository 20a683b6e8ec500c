/*
 * Turns integer channel values into colour records and hands a record's red, green and blue to the
 * drawing state; channels outside 0 to 255 are clamped, so 300 becomes 255.
 */
#include <algorithm>

#include "graphics/2d.h"

namespace {
ubyte clamp_channel(int v)
{
	return static_cast<ubyte>(std::clamp(v, 0, 255));
}
} // namespace

void gr_init_color(color* c, int r, int g, int b)
{
	Assert(c != nullptr);
	*c = color{};
	c->magic = 0xAC01;
	c->red = clamp_channel(r);
	c->green = clamp_channel(g);
	c->blue = clamp_channel(b);
	c->alpha = 255;
}

void gr_init_alphacolor(color* clr, int r, int g, int b, int alpha, int type)
{
	// This clears the record and sets alpha to 255, so the alpha fields have to be written after
	// it.
	gr_init_color(clr, r, g, b);
	clr->alpha = clamp_channel(alpha);
	clr->ac_type = static_cast<ubyte>(type);
	clr->is_alphacolor = 1;
}

void gr_set_color_fast(const color* dst)
{
	Assert(dst != nullptr);
	gr_set_color(dst->red, dst->green, dst->blue);
}
