#include "demo_hud_table_art.h"

#include "bmpman/image_writers.h"

namespace demo_hud_table_art {

namespace {

// An outlined frame in the HUD's alpha-bitmap style; the open edges let stacked parts join.
imgtest::image outline(int w, int h, bool top, bool bottom)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x00000000u);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (x == 0 || x == w - 1 || (top && y == 0) || (bottom && y == h - 1)) {
				std::uint8_t* p = img.at(x, y);
				p[0] = p[1] = p[2] = p[3] = 0xff;
			}
		}
	}
	return img;
}

std::vector<std::uint8_t> still(int w, int h, bool top, bool bottom)
{
	imgtest::apng_frame frame;
	frame.img = outline(w, h, top, bottom);
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {frame});
}

// The lag icon blinks between its outline and a filled box.
std::vector<std::uint8_t> lag_icon(int w, int h)
{
	imgtest::apng_frame empty;
	empty.img = outline(w, h, true, true);
	imgtest::apng_frame full;
	full.img = imgtest::image::solid(w, h, 0xffffffffu);
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {empty, full});
}

} // namespace

std::vector<hud_file> all()
{
	return {
	    {"head1.png", still(164, 132, true, true)},
	    {"directives1.png", still(170, 13, true, false)},
	    {"directives2.png", still(170, 9, false, false)},
	    {"directives3.png", still(170, 5, false, true)},
	    {"netlag1.png", lag_icon(22, 12)},
	};
}

} // namespace demo_hud_table_art
