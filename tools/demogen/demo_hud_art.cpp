/*
 * Makes the status gauges' frames as one-frame animations and joins them with the targeting art
 * into a single list. Each gauge part is a transparent box with a white outline, open at the top
 * or bottom where another part is stacked against it.
 */
#include "demo_hud_art.h"

#include "bmpman/image_writers.h"

namespace demo_hud_art {

namespace {

// A one-frame box: the outline drawn where the flags ask, so stacked parts join into one frame.
std::vector<std::uint8_t> box(int w, int h, bool top, bool bottom)
{
	imgtest::apng_frame frame;
	frame.img = imgtest::image::solid(w, h, 0x00000000u);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			// The sides are always drawn; a middle part such as "escort2.png" has nothing else.
			const bool edge = x == 0 || x == w - 1 || (top && y == 0) || (bottom && y == h - 1);
			if (edge) {
				std::uint8_t* p = frame.img.at(x, y);
				p[0] = p[1] = p[2] = p[3] = 0xff;
			}
		}
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), {frame});
}

} // namespace

std::vector<hud_file> all()
{
	std::vector<hud_file> files = {
	    {"escort1.png", box(130, 13, true, false)},
	    {"escort2.png", box(130, 11, false, false)},
	    {"escort3.png", box(130, 13, false, true)},
	    {"damage1.png", box(150, 25, true, false)},
	    {"damage2.png", box(150, 9, false, false)},
	    {"damage3.png", box(150, 5, false, true)},
	    {"support1.png", box(108, 25, true, true)},
	    {"time1.png", box(49, 19, true, true)},
	    {"kills1.png", box(84, 15, true, true)},
	    {"objective1.png", box(150, 25, true, true)},
	};
	// The list is a temporary owned by this loop, so its entries can be moved out instead of
	// copied.
	for (auto& f : targeting()) {
		files.push_back(std::move(f));
	}
	return files;
}

} // namespace demo_hud_art
