/*
 * Produces the wing slot icon, the fiction viewer and the tech room screen, the last two in both
 * layouts. Lists of rectangles with hotspot numbers are the common currency: one helper outlines
 * them on a background, another paints them into a mask, and the button frames take their sizes
 * from the same figures. The finished files are collected in one list and returned.
 */
#include "demo_loadout_art.h"

#include "bmpman/image_writers.h"

#include <string>

namespace demo_loadout_art {

namespace {

// A control's area and the value it gets in the mask. Only the low 8 bits of the hotspot survive
// there, and 255 already means no control.
struct rect {
	int x, y, w, h;
	int hotspot;
};

// The starting corner is not clamped, so it must not be negative; anything past the right or
// bottom edge is cut off.
void fill(imgtest::image& img, int x0, int y0, int w, int h, std::uint32_t rgba)
{
	for (int y = y0; y < y0 + h && y < static_cast<int>(img.h); ++y) {
		for (int x = x0; x < x0 + w && x < static_cast<int>(img.w); ++x) {
			std::uint8_t* p = img.at(x, y);
			p[0] = static_cast<std::uint8_t>(rgba >> 24);
			p[1] = static_cast<std::uint8_t>(rgba >> 16);
			p[2] = static_cast<std::uint8_t>(rgba >> 8);
			p[3] = static_cast<std::uint8_t>(rgba);
		}
	}
}

// A grey mask: each rectangle painted with its hotspot, the rest 255.
std::vector<std::uint8_t> mask(int w, int h, const std::vector<rect>& rects)
{
	imgtest::image img = imgtest::image::solid(w, h, 0xffffffff);
	// Later rectangles overwrite earlier ones, so the list's order decides who owns a shared
	// pixel.
	for (const rect& r : rects) {
		const std::uint32_t v = static_cast<std::uint32_t>(r.hotspot);
		fill(img, r.x, r.y, r.w, r.h, (v << 24) | (v << 16) | (v << 8) | 0xff);
	}
	return imgtest::png(img, 1);
}

// A background with the rectangles outlined, so the screen shows where its controls are.
std::vector<std::uint8_t> background(int w, int h, std::uint32_t base, const std::vector<rect>& rects)
{
	imgtest::image img = imgtest::image::solid(w, h, base);
	for (const rect& r : rects) {
		fill(img, r.x, r.y, r.w, 1, 0x60a0c0ff);
		fill(img, r.x, r.y + r.h - 1, r.w, 1, 0x60a0c0ff);
		fill(img, r.x, r.y, 1, r.h, 0x60a0c0ff);
		fill(img, r.x + r.w - 1, r.y, 1, r.h, 0x60a0c0ff);
	}
	return imgtest::png(img);
}

// The highlighted and pressed frames of a button.
void button_frames(std::vector<demo_ui_art::image_file>& out, const std::string& base, int w, int h)
{
	out.push_back({base + "0001.png", imgtest::png(imgtest::image::solid(w, h, 0x4080a0ff))});
	out.push_back({base + "0002.png", imgtest::png(imgtest::image::solid(w, h, 0x80c0e0ff))});
}

} // namespace

std::vector<demo_ui_art::image_file> all()
{
	std::vector<demo_ui_art::image_file> out;

	// Wing slots: frame 0 a disabled slot, frame 1 an empty one.
	imgtest::image disabled = imgtest::image::solid(32, 32, 0x303030ff);
	// Transparent apart from a two pixel line along the top and bottom.
	imgtest::image empty = imgtest::image::solid(32, 32, 0x00000000);
	fill(empty, 0, 0, 32, 2, 0x40a0a0ff);
	fill(empty, 0, 30, 32, 2, 0x40a0a0ff);
	// The order in this list sets the frame numbers.
	out.push_back({"iconwing01.png", imgtest::apng(32, 32, {imgtest::apng_frame{disabled}, imgtest::apng_frame{empty}})});

	// Fiction viewer, its own layout: text box, accept, scroll up and down.
	const int sizes[2][2] = {{640, 480}, {1024, 768}};
	// The text box has to stay first in each list, because the mask's list is made by dropping the
	// first entry.
	const std::vector<rect> fiction[2] = {
	    {{17, 37, 588, 344, 254}, {571, 425, 69, 55, 0}, {614, 14, 25, 31, 1}, {614, 370, 25, 31, 2}},
	    {{25, 48, 944, 576, 254}, {918, 688, 99, 77, 0}, {981, 16, 40, 50, 1}, {981, 606, 40, 50, 2}},
	};
	// Tech room: list, model display, description, and its sixteen buttons of 60 by 30.
	const int tech_buttons[2][16][2] = {
	    {{7, 3}, {7, 18}, {7, 34}, {7, 49}, {406, 384}, {404, 418}, {404, 447}, {1, 86},
	     {1, 317}, {1, 406}, {1, 447}, {559, 323}, {609, 323}, {533, 425}, {533, 455}, {571, 425}},
	    {{12, 5}, {12, 31}, {12, 56}, {12, 81}, {649, 614}, {646, 669}, {646, 716}, {1, 138},
	     {1, 507}, {1, 649}, {1, 716}, {895, 518}, {974, 518}, {854, 681}, {854, 728}, {914, 681}},
	};
	// The position in this array is the hotspot number, and it must match the order of the
	// positions above. Three of the names end in "a", so they can't be built from the number
	// alone.
	const char* const tech_names[16] = {"TDB_00", "TDB_01", "TDB_02", "TDB_03", "TDB_04", "TDB_05", "TDB_06", "TDB_07",
	                                    "TDB_08", "TDB_09", "TDB_10", "TDB_11a", "TDB_12a", "TDB_13", "TDB_14", "TDB_15a"};
	for (int layout = 0; layout < 2; ++layout) {
		const std::string prefix = layout == 0 ? "" : "2_";
		const int w = sizes[layout][0];
		const int h = sizes[layout][1];
		// Leaves out the text box: it is outlined on the background but gets no area in the mask.
		std::vector<rect> fiction_hot(fiction[layout].begin() + 1, fiction[layout].end());
		out.push_back({prefix + "FictionViewer.png", background(w, h, 0x101820ff, fiction[layout])});
		out.push_back({prefix + "FictionViewer-m.png", mask(w, h, fiction_hot)});
		// Same order as the remaining rectangles: accept, up, down. Each button's frames take
		// their size from the rectangle at the same index.
		const char* const fiction_buttons[3] = {"fvw_accept_", "fvw_up_", "fvw_down_"};
		for (int b = 0; b < 3; ++b) {
			button_frames(out, prefix + fiction_buttons[b], fiction_hot[static_cast<size_t>(b)].w,
			              fiction_hot[static_cast<size_t>(b)].h);
		}

		std::vector<rect> tech;
		for (int b = 0; b < 16; ++b) {
			// The tabs are 30 high but start 15 or 16 rows apart, so they overlap. In the small
			// layout the first keeps rows 3 to 17, and the second takes over from row 18.
			tech.push_back({tech_buttons[layout][b][0], tech_buttons[layout][b][1], 60, 30, b});
			button_frames(out, prefix + tech_names[b], 60, 30);
		}
		out.push_back({prefix + "TechShipData.png", background(w, h, 0x0c1418ff, tech)});
		out.push_back({prefix + "TechShipData-M.png", mask(w, h, tech)});
	}
	return out;
}

} // namespace demo_loadout_art
