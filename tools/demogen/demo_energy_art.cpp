#include "demo_energy_art.h"

#include "bmpman/image_writers.h"

namespace demo_energy_art {

namespace {

void lit(imgtest::image& img, int x, int y)
{
	std::uint8_t* p = img.at(x, y);
	p[0] = p[1] = p[2] = p[3] = 0xff;
}

imgtest::image outline(int w, int h)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x00000000u);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (x == 0 || y == 0 || x == w - 1 || y == h - 1) {
				lit(img, x, y);
			}
		}
	}
	return img;
}

// The outline with its inside filled but for a one-pixel gap, so the filled part reads as a bar.
imgtest::image filled(int w, int h)
{
	imgtest::image img = outline(w, h);
	for (int y = 2; y < h - 2; ++y) {
		for (int x = 2; x < w - 2; ++x) {
			lit(img, x, y);
		}
	}
	return img;
}

// Both energy bars share one file: the afterburner draws frames 0 (empty) and 1 (full), the
// weapon energy frames 2 and 3.
std::vector<std::uint8_t> energy_bars(int w, int h)
{
	std::vector<imgtest::apng_frame> frames(4);
	for (int k = 0; k < 4; ++k) {
		frames[static_cast<size_t>(k)].img = k % 2 == 0 ? outline(w, h) : filled(w, h);
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

std::vector<std::uint8_t> one_frame(const imgtest::image& img)
{
	imgtest::apng_frame frame;
	frame.img = img;
	return imgtest::apng(static_cast<std::uint32_t>(img.w), static_cast<std::uint32_t>(img.h), {frame});
}

// A missile seen from the side: a body with a pointed nose.
imgtest::image warhead(int w, int h)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x00000000u);
	for (int x = 0; x < w; ++x) {
		const int half = x < w - h / 2 ? h / 2 - 1 : (w - 1 - x);
		for (int y = h / 2 - half; y <= h / 2 + half && y < h; ++y) {
			if (y >= 0) {
				lit(img, x, y);
			}
		}
	}
	return img;
}

// The toggles: targeting's off and on, then speed matching's off and on; an "on" box is filled.
std::vector<std::uint8_t> toggles(int w, int h)
{
	std::vector<imgtest::apng_frame> frames(4);
	for (int k = 0; k < 4; ++k) {
		frames[static_cast<size_t>(k)].img = k % 2 == 0 ? outline(w, h) : filled(w, h);
	}
	return imgtest::apng(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h), frames);
}

} // namespace

std::vector<hud_file> all()
{
	return {
	    {"energy2.png", energy_bars(12, 60)},
	    {"energy2_vt1.png", energy_bars(12, 60)},
	    {"2_energy2.png", energy_bars(19, 96)},
	    {"2_energy2_vt1.png", energy_bars(19, 96)},
	    {"countermeasure1.png", one_frame(outline(70, 17))},
	    {"warhead_icon.png", one_frame(warhead(10, 5))},
	    {"toggle1.png", toggles(50, 24)},
	};
}

} // namespace demo_energy_art
