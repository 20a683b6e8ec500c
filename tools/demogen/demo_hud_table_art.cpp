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

// Two frames, the outline and a filled box: the lag icon blinks between them, the target
// monitor's integrity bar is the empty one above its cut and the full one below.
std::vector<std::uint8_t> empty_and_full(int w, int h)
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
	    {"netlag1.png", empty_and_full(22, 12)},
	    {"message1.png", still(170, 12, true, false)},
	    {"message2.png", still(170, 10, false, false)},
	    {"message3.png", still(170, 6, false, true)},
	    {"targetview1.png", still(146, 155, true, true)},
	    {"targetview2.png", empty_and_full(8, 88)},
	    {"targetview3.png", still(180, 38, true, true)},
	};
}

} // namespace demo_hud_table_art
