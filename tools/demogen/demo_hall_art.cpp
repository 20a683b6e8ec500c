/*
 * Paints the main hall, its door and light animations, and the credits screen, and returns them as
 * named image files. The door table is the shared source for the hall: the background, the region
 * mask and the sliding doors all take their places and sizes from it. The credits screen works the
 * same way from its own button table, once for each layout.
 */
#include "demo_hall_art.h"

#include <algorithm>
#include <iterator>

#include "bmpman/image_writers.h"

namespace demo_hall_art {

namespace {

constexpr int Hall_w = 1024;
constexpr int Hall_h = 768;
// The slide is divided by this count less one, so it must be at least 2.
constexpr int Door_frames = 6;

// Door i is region i: Exit, Barracks, Ready room, Tech room, Options, Campaign room. The same
// places are written in the demo's "mainhall.tbl".
struct door {
	int x, y, w, h;
	// Colour of the strip above the door and of the leaves' inner edges.
	std::uint32_t light;
};
constexpr door Doors[] = {
	{40, 560, 120, 160, 0xb04030ff}, {200, 300, 140, 220, 0x40a060ff}, {420, 260, 180, 260, 0xd0b040ff},
	{680, 300, 140, 220, 0x4080d0ff}, {860, 560, 120, 160, 0x909090ff}, {860, 120, 120, 160, 0xa060c0ff},
};

// A negative start is clamped to 0 while the far edge is still counted from the original corner,
// so the rectangle is cut off and not shifted. An empty or negative size draws nothing.
void fill(imgtest::image& img, int x0, int y0, int w, int h, std::uint32_t rgba)
{
	for (int y = std::max(0, y0); y < y0 + h && y < img.h; ++y) {
		for (int x = std::max(0, x0); x < x0 + w && x < img.w; ++x) {
			std::uint8_t* p = img.at(x, y);
			p[0] = static_cast<std::uint8_t>(rgba >> 24);
			p[1] = static_cast<std::uint8_t>(rgba >> 16);
			p[2] = static_cast<std::uint8_t>(rgba >> 8);
			p[3] = static_cast<std::uint8_t>(rgba);
		}
	}
}

imgtest::image background()
{
	imgtest::image img = imgtest::image::solid(Hall_w, Hall_h, 0x101820ff);
	for (int y = 0; y < Hall_h; ++y) {
		// Runs from 16 in the top row to 55 in the bottom one (767 * 40 / 768 is 39 in whole
		// numbers). With 16 added for blue the peak is 71, so no channel spills into its
		// neighbour.
		const auto shade = static_cast<std::uint32_t>(16 + y * 40 / Hall_h);
		fill(img, 0, y, Hall_w, 1, (shade << 24) | ((shade + 8) << 16) | ((shade + 16) << 8) | 0xff);
	}
	// Deck plates and a gantry.
	for (int x = 0; x < Hall_w; x += 64) {
		fill(img, x, 540, 2, Hall_h - 540, 0x283848ff);
	}
	fill(img, 0, 540, Hall_w, 3, 0x405870ff);
	fill(img, 0, 90, Hall_w, 8, 0x304050ff);
	for (const door& d : Doors) {
		// The doors come last so that they cover the plates and the rail. The order within a door
		// matters too: the surround goes first, then the dark opening on top of it, then the light
		// strip, two rows clear of the surround.
		fill(img, d.x - 8, d.y - 8, d.w + 16, d.h + 16, 0x506070ff);
		fill(img, d.x, d.y, d.w, d.h, 0x080c10ff);
		fill(img, d.x - 8, d.y - 14, d.w + 16, 4, d.light);
	}
	return img;
}

std::vector<std::uint8_t> mask()
{
	imgtest::image img = imgtest::image::solid(Hall_w, Hall_h, 0xffffffff);
	for (int i = 0; i < static_cast<int>(std::size(Doors)); ++i) {
		const door& d = Doors[i];
		const auto v = static_cast<std::uint32_t>(i);
		// The region includes the 8 pixel surround, matching what the background shows as the
		// door.
		fill(img, d.x - 8, d.y - 8, d.w + 16, d.h + 16, (v << 24) | (v << 16) | (v << 8) | 0xff);
	}
	return imgtest::png(img, 1);
}

// Frame 0 closed; the two leaves slide apart over the frames.
std::vector<std::uint8_t> door_anim(const door& d)
{
	std::vector<imgtest::apng_frame> frames;
	for (int f = 0; f < Door_frames; ++f) {
		imgtest::image img = imgtest::image::solid(d.w, d.h, 0x00000000);
		// Multiplying before dividing keeps the steps even: a 180 wide door has leaves of 90,
		// which open by 0, 18, 36, 54, 72 and 90. In the last frame the leaves have no width and
		// the image stays fully transparent.
		const int open = d.w / 2 * f / (Door_frames - 1);
		const int leaf = d.w / 2 - open;
		fill(img, 0, 0, leaf, d.h, 0x586878ff);
		fill(img, d.w - leaf, 0, leaf, d.h, 0x586878ff);
		if (leaf > 2) {
			fill(img, leaf - 2, 0, 2, d.h, d.light);
			fill(img, d.w - leaf, 0, 2, d.h, d.light);
		}
		imgtest::apng_frame frame{img};
		// Each frame lasts a twentieth of a second.
		frame.delay_num = 1;
		frame.delay_den = 20;
		frames.push_back(frame);
	}
	return imgtest::apng(static_cast<std::uint32_t>(d.w), static_cast<std::uint32_t>(d.h), frames);
}

std::vector<std::uint8_t> light_anim()
{
	std::vector<imgtest::apng_frame> frames;
	// The fourth colour repeats the second, so the light brightens and fades back over a one
	// second cycle.
	for (const std::uint32_t c : {0x802020ffu, 0xff4040ffu, 0xff8080ffu, 0xff4040ffu}) {
		imgtest::apng_frame frame{imgtest::image::solid(24, 24, c)};
		frame.delay_num = 1;
		frame.delay_den = 4;
		frames.push_back(frame);
	}
	return imgtest::apng(24, 24, frames);
}

// The credits screen in both layouts: background, button mask (hotspots 0-4 under the buttons),
// three-frame buttons and one artwork image.
struct button {
	const char* name;
	int x, y;
};
// The column is the hotspot number, and the names already include the layout's prefix.
constexpr button Credit_buttons[2][5] = {
	{{"TDB_00", 7, 3}, {"TDB_01", 7, 18}, {"TDB_02", 7, 34}, {"TDB_03", 7, 49}, {"CRB_04", 571, 425}},
	{{"2_TDB_00", 12, 5}, {"2_TDB_01", 12, 31}, {"2_TDB_02", 12, 56}, {"2_TDB_03", 12, 81}, {"2_CRB_04", 914, 681}},
};

void credits_art(std::vector<image_file>& out)
{
	const int sizes[2][2] = {{640, 480}, {1024, 768}};
	const char* const prefix[2] = {"", "2_"};
	for (int r = 0; r < 2; ++r) {
		const int w = sizes[r][0], h = sizes[r][1];
		// The small buttons are 14 high because the tabs start only 15 or 16 rows apart; taller
		// ones would overlap in the mask.
		const int bw = r == 0 ? 28 : 44, bh = r == 0 ? 14 : 22;
		imgtest::image back = imgtest::image::solid(w, h, 0x0c1018ff);
		imgtest::image mask = imgtest::image::solid(w, h, 0xffffffff);
		for (int b = 0; b < 5; ++b) {
			const button& btn = Credit_buttons[r][b];
			fill(back, btn.x - 1, btn.y - 1, bw + 2, bh + 2, 0x405060ff);
			const auto v = static_cast<std::uint32_t>(b);
			fill(mask, btn.x, btn.y, bw, bh, (v << 24) | (v << 16) | (v << 8) | 0xff);
			const std::uint32_t looks[3] = {0x30506cff, 0x5080a0ff, 0xd0e0f0ff};
			for (int f = 0; f < 3; ++f) {
				out.push_back({std::string(btn.name) + "000" + std::to_string(f) + ".png",
				               imgtest::png(imgtest::image::solid(bw, bh, looks[f]))});
			}
		}
		out.push_back({std::string(prefix[r]) + "Credits.png", imgtest::png(back, 3)});
		out.push_back({std::string(prefix[r]) + "Credits-M.png", imgtest::png(mask, 1)});
		imgtest::image art = imgtest::image::solid(r == 0 ? 200 : 320, r == 0 ? 150 : 240, 0x203850ff);
		fill(art, 10, 10, art.w - 20, 8, 0xd0b040ff);
		out.push_back({std::string(prefix[r]) + "CrIm00.png", imgtest::png(art, 3)});
	}
}

} // namespace

std::vector<image_file> all()
{
	std::vector<image_file> out;
	out.push_back({"DemoHall.png", imgtest::png(background(), 3)});
	out.push_back({"DemoHall-M.png", mask()});
	// The number in each file name is the door's region number.
	for (int i = 0; i < static_cast<int>(std::size(Doors)); ++i) {
		out.push_back({"DemoHallDoor" + std::to_string(i) + ".png", door_anim(Doors[i])});
	}
	out.push_back({"DemoHallLight.png", light_anim()});
	credits_art(out);
	return out;
}

} // namespace demo_hall_art
