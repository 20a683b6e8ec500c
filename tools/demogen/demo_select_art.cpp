/*
 * Builds the ship and weapon selection screens from coordinate tables, one pass per layout. Each
 * screen gathers its controls in one list of rectangles, from which both the outlined background
 * and the mask are painted, so what is seen and what is hit agree. The wing slots are computed
 * once per layout and appended to both lists. The weapon bank frame is drawn after the loop, as a
 * single file for both layouts.
 */
#include "demo_select_art.h"

#include "bmpman/image_writers.h"

#include <algorithm>
#include <string>

namespace demo_select_art {

namespace {

// The top left corner and the size in pixels. The hotspot becomes a grey level in the mask, so it
// must stay below 255.
struct rect {
	int x, y, w, h;
	int hotspot;
};

// Takes a size, not a far corner: the row y0 + h and the column x0 + w are left out. Parts outside
// the image are clipped, so a rectangle may stick out on any side.
void fill(imgtest::image& img, int x0, int y0, int w, int h, std::uint32_t rgba)
{
	for (int y = std::max(0, y0); y < y0 + h && y < static_cast<int>(img.h); ++y) {
		for (int x = std::max(0, x0); x < x0 + w && x < static_cast<int>(img.w); ++x) {
			std::uint8_t* p = img.at(x, y);
			p[0] = static_cast<std::uint8_t>(rgba >> 24);
			p[1] = static_cast<std::uint8_t>(rgba >> 16);
			p[2] = static_cast<std::uint8_t>(rgba >> 8);
			p[3] = static_cast<std::uint8_t>(rgba);
		}
	}
}

// Grey levels are the hotspot numbers; the rest of the mask is 255. Later rectangles win.
std::vector<std::uint8_t> mask(int w, int h, const std::vector<rect>& rects)
{
	imgtest::image img = imgtest::image::solid(w, h, 0xffffffff);
	for (const rect& r : rects) {
		const std::uint32_t v = static_cast<std::uint32_t>(r.hotspot);
		fill(img, r.x, r.y, r.w, r.h, (v << 24) | (v << 16) | (v << 8) | 0xff);
	}
	return imgtest::png(img, 1);
}

// The controls outlined on a dark ground, so the screen shows where they are.
std::vector<std::uint8_t> background(int w, int h, std::uint32_t base, const std::vector<rect>& rects)
{
	imgtest::image img = imgtest::image::solid(w, h, base);
	for (const rect& r : rects) {
		// Four fills one pixel thick form the outline; the far sides need the -1 because the last
		// row is y + h - 1.
		fill(img, r.x, r.y, r.w, 1, 0x60a0c0ff);
		fill(img, r.x, r.y + r.h - 1, r.w, 1, 0x60a0c0ff);
		fill(img, r.x, r.y, 1, r.h, 0x60a0c0ff);
		fill(img, r.x + r.w - 1, r.y, 1, r.h, 0x60a0c0ff);
	}
	return imgtest::png(img);
}

// Writes the two frames of one button. They are 60 by 30, the size all() gives the buttons'
// rectangles, and must change together with it.
void button_frames(std::vector<demo_ui_art::image_file>& out, const std::string& base)
{
	out.push_back({base + "0001.png", imgtest::png(imgtest::image::solid(60, 30, 0x4080a0ff))});
	out.push_back({base + "0002.png", imgtest::png(imgtest::image::solid(60, 30, 0x80c0e0ff))});
}

// The wing slots of both screens: three diamonds of four.
const int Wing_slots[2][12][2] = {
    {{124, 345}, {100, 376}, {148, 376}, {124, 407}, {222, 345}, {198, 376}, {246, 376}, {222, 407},
     {320, 345}, {296, 376}, {344, 376}, {320, 407}},
    {{218, 584}, {194, 615}, {242, 615}, {218, 646}, {373, 584}, {349, 615}, {397, 615}, {373, 646},
     {531, 584}, {507, 615}, {555, 615}, {531, 646}},
};

} // namespace

std::vector<demo_ui_art::image_file> all()
{
	std::vector<demo_ui_art::image_file> out;
	const int sizes[2][2] = {{640, 480}, {1024, 768}};
	const int slot_size[2][2] = {{32, 28}, {40, 30}};
	const int ship_list[2][4][2] = {{{23, 331}, {23, 361}, {23, 391}, {23, 421}}, {{29, 530}, {29, 578}, {29, 626}, {29, 674}}};
	// Each entry is x, y and hotspot number, as in weapon_buttons.
	const int ship_buttons[2][3][3] = {{{5, 303, 8}, {5, 454, 9}, {571, 347, 39}}, {{8, 485, 8}, {8, 727, 9}, {913, 556, 39}}};
	// The first four places and the last four are two separate icon columns, numbered apart in the
	// weapon loop below.
	const int columns[2][8][2] = {
	    {{27, 152}, {27, 182}, {27, 212}, {27, 242}, {36, 331}, {36, 361}, {36, 391}, {36, 421}},
	    {{59, 251}, {59, 299}, {59, 347}, {59, 395}, {59, 538}, {59, 586}, {59, 634}, {59, 682}},
	};
	const int banks[2][7][2] = {
	    {{106, 127}, {106, 158}, {106, 189}, {322, 127}, {322, 158}, {322, 189}, {322, 220}},
	    {{170, 203}, {170, 246}, {170, 290}, {552, 203}, {552, 246}, {552, 290}, {552, 333}},
	};
	const int weapon_buttons[2][7][3] = {
	    {{24, 276, 27}, {24, 125, 26}, {24, 454, 9}, {24, 303, 8}, {571, 347, 39}, {603, 374, 34}, {0, 90, 40}},
	    {{39, 442, 27}, {39, 200, 26}, {39, 727, 9}, {39, 485, 8}, {913, 556, 39}, {966, 599, 34}, {0, 138, 40}},
	};
	// Kept in the order of weapon_buttons; the frame loop below skips one entry by its index, so a
	// reordering must change that too.
	const char* const weapon_button_names[7] = {"WLB_27", "WLB_26", "WLB_09", "WLB_08", "ssb_39", "TSB_34", "WLB_40"};
	for (int layout = 0; layout < 2; ++layout) {
		const std::string prefix = layout == 0 ? "" : "2_";
		const int w = sizes[layout][0];
		const int h = sizes[layout][1];
		std::vector<rect> wing;
		for (int s = 0; s < 12; ++s) {
			// The twelve slots take hotspots 14 to 25 on both screens.
			wing.push_back({Wing_slots[layout][s][0], Wing_slots[layout][s][1], slot_size[layout][0], slot_size[layout][1], 14 + s});
		}

		std::vector<rect> ship;
		for (const auto& b : ship_buttons[layout]) {
			ship.push_back({b[0], b[1], 60, 30, b[2]});
		}
		for (int i = 0; i < 4; ++i) {
			// Icons take hotspots 10 to 13 and come after the buttons, so they win where the two
			// overlap. At 640x480 the button at y = 303 reaches row 332 and the first icon starts
			// at 331, so the shared pixels belong to the icon.
			ship.push_back({ship_list[layout][i][0], ship_list[layout][i][1], slot_size[layout][0], slot_size[layout][1], 10 + i});
		}
		ship.insert(ship.end(), wing.begin(), wing.end());
		out.push_back({prefix + "ShipSelect.png", background(w, h, 0x0c1418ff, ship)});
		out.push_back({prefix + "ShipSelect-m.png", mask(w, h, ship)});
		for (const char* name : {"ssb_08", "ssb_09", "ssb_39"}) {
			button_frames(out, prefix + name);
		}

		std::vector<rect> weapon;
		for (const auto& b : weapon_buttons[layout]) {
			weapon.push_back({b[0], b[1], 60, 30, b[2]});
		}
		for (int i = 0; i < 8; ++i) {
			// The first column gets hotspots 28 to 31. For the second i runs from 4 to 7, so 6 + i
			// gives 10 to 13, the numbers the ship icons have on their own screen.
			weapon.push_back({columns[layout][i][0], columns[layout][i][1], 56, 24, i < 4 ? 28 + i : 6 + i});
		}
		for (int b = 0; b < 7; ++b) {
			// Banks are numbered 32 to 38: three on the left, then four on the right.
			weapon.push_back({banks[layout][b][0], banks[layout][b][1], 56, 24, 32 + b});
		}
		weapon.insert(weapon.end(), wing.begin(), wing.end());
		// Encoded once and stored under two names, since the single and multiplayer screens share
		// the same picture and mask.
		const auto back = background(w, h, 0x0c1418ff, weapon);
		const auto m = mask(w, h, weapon);
		out.push_back({prefix + "WeaponLoadoutb.png", back});
		out.push_back({prefix + "WeaponLoadoutMultib.png", back});
		out.push_back({prefix + "weaponloadout-mb.png", m});
		out.push_back({prefix + "weaponloadoutmulti-mb.png", m});
		for (int i = 0; i < 7; ++i) {
			// Entry 4 is ssb_39, whose frames the ship part of this pass has already written under
			// the same name.
			if (i != 4) {
				button_frames(out, prefix + weapon_button_names[i]);
			}
		}
	}
	// The middle stays transparent, so only a one-pixel frame is drawn; 27 and 59 are the last row
	// and column of the 60 by 28 picture.
	imgtest::image slot = imgtest::image::solid(60, 28, 0x00000000);
	fill(slot, 0, 0, 60, 1, 0x40a0a0ff);
	fill(slot, 0, 27, 60, 1, 0x40a0a0ff);
	fill(slot, 0, 0, 1, 28, 0x40a0a0ff);
	fill(slot, 59, 0, 1, 28, 0x40a0a0ff);
	out.push_back({"weapon_slot.png", imgtest::png(slot)});
	return out;
}

} // namespace demo_select_art
