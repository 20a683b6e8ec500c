/*
 * Turns tables of gadget positions into the backgrounds, hotspot masks and button or slider frames
 * of four option screens at two layouts. all() joins the tables into screens, and one_screen() has
 * place() trim the gadgets before painting the same rectangles into background and mask. The
 * frames are cut to those trimmed sizes too, so the three kinds of picture line up. A list of
 * written names passes from screen to screen within a layout, so the first screen that has a
 * gadget writes its frames.
 */
#include "demo_options_art.h"

#include <algorithm>
#include <string>

#include "bmpman/image_writers.h"

namespace demo_options_art {

namespace {

using demo_ui_art::image_file;

// Colours are packed with red in the top byte and alpha in the lowest, the order in which fill()
// unpacks them.
constexpr std::uint32_t Body = 0x0c1420ff;
constexpr std::uint32_t Edge = 0x304860ff;
constexpr std::uint32_t Text_body = 0x0a2814ff;
constexpr std::uint32_t Text_edge = 0x30a050ff;
constexpr std::uint32_t Button_normal = 0x3060a0ff;
constexpr std::uint32_t Button_lit = 0x5080c0ff;
constexpr std::uint32_t Button_down = 0xe0e8f0ff;
constexpr std::uint32_t Button_edge = 0x101820ff;
constexpr std::uint32_t Dot_off = 0x203040ff;
constexpr std::uint32_t Dot_on = 0x60c080ff;

// Both corners are inclusive and the area is clipped to the image. An area whose end lies before
// its start paints nothing, and pixels are replaced, not mixed.
void fill(imgtest::image& img, int x1, int y1, int x2, int y2, std::uint32_t rgba)
{
	for (int y = std::max(y1, 0); y <= y2 && y < img.h; ++y) {
		for (int x = std::max(x1, 0); x <= x2 && x < img.w; ++x) {
			std::uint8_t* p = img.at(x, y);
			p[0] = static_cast<std::uint8_t>(rgba >> 24);
			p[1] = static_cast<std::uint8_t>(rgba >> 16);
			p[2] = static_cast<std::uint8_t>(rgba >> 8);
			p[3] = static_cast<std::uint8_t>(rgba);
		}
	}
}

// The edge colour goes over the whole area first and the body over all but two pixels on each
// side, so the order of the two calls makes the border.
void panel(imgtest::image& img, int x1, int y1, int x2, int y2, std::uint32_t body, std::uint32_t edge)
{
	fill(img, x1, y1, x2, y2, edge);
	fill(img, x1 + 2, y1 + 2, x2 - 2, y2 - 2, body);
}

imgtest::image button(int w, int h, std::uint32_t body)
{
	imgtest::image img = imgtest::image::solid(w, h, Button_edge);
	// The far corner is inclusive, hence 3 and not 2: a width of 50 fills columns 2 to 47 and
	// leaves two on each side.
	fill(img, 2, 2, w - 3, h - 3, body);
	return img;
}

// A strip of dots with the first lit ones lit.
imgtest::image dots(int w, int h, int count, int lit)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x00000000);
	// Each dot gets an equal cell, and what the division leaves over stays empty at the right. A
	// strip 200 wide with 10 dots has cells of 20, so the first dot fills columns 2 to 17 and the
	// next starts at 22. A strip trimmed by place() gets narrower cells but keeps its count.
	const int cell = std::max(1, w / count);
	for (int i = 0; i < count; ++i) {
		fill(img, i * cell + 2, 3, (i + 1) * cell - 3, h - 4, i < lit ? Dot_on : Dot_off);
	}
	return img;
}

// A gadget of the screen: a button (frames 1 and 2 are loaded, the normal look is in the
// background) or a dot slider (one frame per position). A null name is a hotspot only.
struct item {
	const char* name;
	int x, y;
	// Painted into the mask as a grey level, so it must stay below 255, the value of the empty
	// mask.
	int hotspot;
	// The number of slider positions, and so of frames; 0 makes the item a button. dot_w is the
	// wanted width of one dot in pixels.
	int dots = 0;
	int dot_w = 0;
};

// A text area the screen draws into: x, y, w, h.
struct area {
	int x, y, w, h;
};

// The two names are borrowed pointers, so their strings must outlive the use of the screen; the
// lists are owned copies.
struct screen {
	const char* background;
	const char* mask;
	std::vector<item> items;
	std::vector<area> texts;
};

// The menu's own buttons, on every screen.
const std::vector<item> Menu_buttons[2] = {
	{{"OPT_00", 17, 2, 0},
	 {"OPT_01", 102, 2, 1},
	 {"OPT_02", 170, 2, 2},
	 {"OPT_03", 10, 444, 3},
	 {"OPT_04", 411, 444, 4},
	 {"OPT_05", 506, 444, 5},
	 {"OPT_06", 576, 434, 6}},
	{{"2_OPT_00", 27, 4, 0},
	 {"2_OPT_01", 164, 4, 1},
	 {"2_OPT_02", 272, 4, 2},
	 {"2_OPT_03", 16, 711, 3},
	 {"2_OPT_04", 657, 711, 4},
	 {"2_OPT_05", 809, 711, 5},
	 {"2_OPT_06", 922, 694, 6}},
};

// Index 0 holds the 640x480 layout and index 1 the 1024x768 one. A gadget keeps its hotspot number
// in both, while its position and dot width change. Rows that end after the hotspot are buttons.
const std::vector<item> Main_items[2] = {
	{{"OMB_07", 51, 74, 7},        {"OMB_08", 106, 74, 8},        {"OMB_18", 51, 266, 18},
	 {"OMB_19", 106, 266, 19},     {"OMB_26", 578, 149, 26},      {"OMB_27", 607, 149, 27},
	 {"OMB_10", 31, 139, 10, 10, 20}, {"OMB_11", 226, 137, 11},   {"OMB_09", 4, 137, 9},
	 {"OMB_13", 31, 174, 13, 10, 20}, {"OMB_14", 226, 172, 14},   {"OMB_12", 4, 172, 12},
	 {"OMB_16", 31, 209, 16, 10, 20}, {"OMB_17", 226, 206, 17},   {"OMB_15", 4, 206, 15},
	 {"OMB_20", 6, 316, 20, 10, 20},  {"OMB_28", 440, 259, 28, 10, 20}, {"OMB_29", 440, 290, 29, 10, 20},
	 {"OMB_21", 440, 75, 21, 5, 36}},
	{{"2_OMB_07", 81, 118, 7},     {"2_OMB_08", 170, 118, 8},     {"2_OMB_18", 81, 425, 18},
	 {"2_OMB_19", 170, 425, 19},   {"2_OMB_26", 925, 238, 26},    {"2_OMB_27", 971, 238, 27},
	 {"2_OMB_10", 50, 223, 10, 10, 32}, {"2_OMB_11", 361, 219, 11}, {"2_OMB_09", 7, 219, 9},
	 {"2_OMB_13", 50, 279, 13, 10, 32}, {"2_OMB_14", 361, 275, 14}, {"2_OMB_12", 7, 275, 12},
	 {"2_OMB_16", 50, 335, 16, 10, 32}, {"2_OMB_17", 361, 330, 17}, {"2_OMB_15", 7, 330, 15},
	 {"2_OMB_20", 9, 505, 20, 10, 32},  {"2_OMB_28", 704, 414, 28, 10, 32}, {"2_OMB_29", 704, 464, 29, 10, 32},
	 {"2_OMB_21", 704, 120, 21, 5, 60}},
};

const std::vector<item> Detail_items[2] = {
	{{"ODB_21", 597, 261, 21},     {"ODB_20", 539, 261, 20},     {"ODB_23", 597, 307, 23},
	 {"ODB_22", 539, 307, 22},     {"ODB_25", 597, 354, 25},     {"ODB_24", 539, 354, 24},
	 {"ODB_14", 614, 76, 14},      {"ODB_15", 614, 96, 15},      {"ODB_16", 614, 114, 16},
	 {"ODB_17", 614, 133, 17},     {"ODB_18", 614, 152, 18},     {"ODB_07", 21, 71, 7, 5, 20},
	 {"ODB_08", 21, 119, 8, 5, 20}, {"ODB_09", 21, 166, 9, 5, 20}, {"ODB_10", 21, 212, 10, 5, 20},
	 {"ODB_11", 21, 260, 11, 5, 20}, {"ODB_12", 21, 307, 12, 5, 20}, {"ODB_13", 21, 354, 13, 5, 20},
	 {"ODB_19", 518, 212, 19, 5, 20}},
	{{"2_ODB_21", 956, 417, 21},   {"2_ODB_20", 863, 417, 20},   {"2_ODB_23", 956, 492, 23},
	 {"2_ODB_22", 863, 492, 22},   {"2_ODB_25", 956, 567, 25},   {"2_ODB_24", 863, 567, 24},
	 {"2_ODB_14", 983, 122, 14},   {"2_ODB_15", 983, 153, 15},   {"2_ODB_16", 983, 183, 16},
	 {"2_ODB_17", 983, 213, 17},   {"2_ODB_18", 983, 243, 18},   {"2_ODB_07", 34, 114, 7, 5, 32},
	 {"2_ODB_08", 34, 190, 8, 5, 32}, {"2_ODB_09", 34, 265, 9, 5, 32}, {"2_ODB_10", 34, 340, 10, 5, 32},
	 {"2_ODB_11", 34, 416, 11, 5, 32}, {"2_ODB_12", 34, 492, 12, 5, 32}, {"2_ODB_13", 34, 567, 13, 5, 32},
	 {"2_ODB_19", 829, 340, 19, 5, 32}},
};

// The protocol panel, shown under both multiplayer screens.
const std::vector<item> Protocol_items[2] = {
	{{"OMuB_07", 7, 66, 7},
	 {"OMuB_08", 7, 84, 8},
	 {"OMuB_09", 1, 124, 9},
	 {"OMuB_10", 1, 157, 10},
	 {"OMuB_11", 20, 207, 11},
	 {"OMuB_12", 64, 207, 12},
	 {"OMuB_13", 9, 251, 13},
	 {"OMuB_14", 9, 282, 14},
	 {"OMuB_15", 610, 53, 15},
	 {"OMuB_16", 610, 72, 16}},
	{{"2_OMuB_07", 12, 105, 7},
	 {"2_OMuB_08", 12, 134, 8},
	 {"2_OMuB_09", 2, 198, 9},
	 {"2_OMuB_10", 2, 252, 10},
	 {"2_OMuB_11", 32, 332, 11},
	 {"2_OMuB_12", 103, 332, 12},
	 {"2_OMuB_13", 14, 402, 13},
	 {"2_OMuB_14", 14, 452, 14},
	 {"2_OMuB_15", 976, 85, 15},
	 {"2_OMuB_16", 976, 114, 16}},
};

// These numbers start at 17 because the menu takes 0 to 6 and the protocol panel 7 to 16 on the
// same screen. Voice_items uses 17 and up again, which works because each screen has its own mask.
const std::vector<item> General_items[2] = {
	{{"OGB_17", 598, 117, 17},
	 {"OGB_18", 598, 139, 18},
	 {"OGB_19", 598, 161, 19},
	 {"OGB_20", 598, 183, 20},
	 {"OGB_21", 549, 229, 21},
	 {"OGB_22", 598, 229, 22},
	 {"OGB_23", 598, 286, 23},
	 {"OGB_24", 598, 307, 24},
	 {"OGB_25", 598, 347, 25},
	 {"OGB_26", 598, 368, 26}},
	{{"2_OGB_17", 957, 188, 17},
	 {"2_OGB_18", 957, 223, 18},
	 {"2_OGB_19", 957, 258, 19},
	 {"2_OGB_20", 957, 293, 20},
	 {"2_OGB_21", 879, 366, 21},
	 {"2_OGB_22", 957, 366, 22},
	 {"2_OGB_23", 957, 457, 23},
	 {"2_OGB_24", 957, 491, 24},
	 {"2_OGB_25", 957, 555, 25},
	 {"2_OGB_26", 957, 589, 26}},
};

const std::vector<item> Voice_items[2] = {
	{{"OVB_17", 562, 118, 17},
	 {"OVB_19", 551, 208, 19},
	 {"OVB_20", 599, 208, 20},
	 {"OVB_21", 614, 256, 21},
	 {"OVB_22", 614, 290, 22},
	 {"OVB_23", 599, 354, 23},
	 {"OVB_18", 429, 162, 18, 10, 20}},
	{{"2_OVB_17", 900, 189, 17},
	 {"2_OVB_19", 882, 333, 19},
	 {"2_OVB_20", 959, 333, 20},
	 {"2_OVB_21", 983, 410, 21},
	 {"2_OVB_22", 983, 464, 22},
	 {"2_OVB_23", 959, 566, 23},
	 {"2_OVB_18", 686, 259, 18, 10, 31}},
};

// The boxes the screens write into: the skill name and the brightness sample; the tracker login,
// the address box and list; the list of players to mute.
const std::vector<area> Main_texts[2] = {{{468, 102, 155, 14}, {435, 179, 195, 28}},
                                         {{750, 166, 246, 22}, {692, 287, 308, 44}}};
const std::vector<area> Protocol_texts[2] = {
	{{19, 322, 226, 12}, {19, 350, 226, 12}, {19, 378, 226, 12}, {109, 128, 140, 12}, {29, 137, 227, 67}},
	{{31, 518, 361, 18}, {31, 562, 361, 18}, {31, 607, 361, 18}, {132, 206, 261, 18}, {46, 220, 364, 106}}};
const std::vector<area> Voice_texts[2] = {{{377, 270, 232, 79}}, {{604, 432, 371, 127}}};

// Copies the first list and appends the others in argument order. The order matters to
// one_screen(), which paints later items over earlier ones.
template <typename T, typename... L>
std::vector<T> join(const std::vector<T>& first, const L&... rest)
{
	std::vector<T> out = first;
	(out.insert(out.end(), rest.begin(), rest.end()), ...);
	return out;
}

struct rect {
	int x1, y1, x2, y2; // inclusive
};

// Each gadget's rectangle: its wanted size, shrunk so it stops short of any gadget right of it in
// the same rows or below it in the same columns, so no two hotspots share a pixel.
std::vector<rect> place(const std::vector<item>& items, int sw, int sh, int bw, int bh)
{
	std::vector<rect> want;
	for (const item& it : items) {
		// A slider is as wide as its dots together and two thirds of a button high: 10 dots of 20
		// beside 24-high buttons want 200 by 16.
		const int w = it.dots > 0 ? it.dots * it.dot_w : bw;
		const int h = it.dots > 0 ? bh * 2 / 3 : bh;
		want.push_back({it.x, it.y, std::min(it.x + w, sw) - 1, std::min(it.y + h, sh) - 1});
	}
	// Comparisons below read the untrimmed rectangles and only the copy shrinks, so the result
	// doesn't depend on the order of the items.
	std::vector<rect> out = want;
	for (size_t i = 0; i < want.size(); ++i) {
		for (size_t j = 0; j < want.size(); ++j) {
			const rect& a = want[i];
			const rect& b = want[j];
			if (i == j) {
				continue;
			}
			const bool rows = a.y1 <= b.y2 && b.y1 <= a.y2;
			const bool columns = a.x1 <= b.x2 && b.x1 <= a.x2;
			// Of two overlapping gadgets with different left edges, the one further left loses
			// width. OMB_10 starts at 31 and wants to reach 230, but OMB_11 starts at 226 in the
			// same rows, so it ends at 225.
			if (b.x1 > a.x1 && rows && columns) {
				out[i].x2 = std::min(out[i].x2, b.x1 - 1);
			} else if (b.x1 == a.x1 && b.y1 > a.y1 && columns) {
				// With equal left edges the upper one loses height instead. ODB_14 wants rows 76
				// to 99, but ODB_15 starts at 96, so it ends at 95.
				out[i].y2 = std::min(out[i].y2, b.y1 - 1);
			}
		}
	}
	return out;
}

void add(std::vector<image_file>& out, const std::string& name, const imgtest::image& img, int channels = 4)
{
	out.push_back({name + ".png", imgtest::png(img, channels)});
}

// Appends the frames not yet written, then the background and the mask. r picks the screen size
// and must match the layout of the tables in s.
void one_screen(std::vector<image_file>& out, const screen& s, int r, std::vector<std::string>& written)
{
	const int sw = r == 0 ? 640 : 1024;
	const int sh = r == 0 ? 480 : 768;
	const std::vector<rect> rects = place(s.items, sw, sh, r == 0 ? 50 : 80, r == 0 ? 24 : 38);

	imgtest::image bg = imgtest::image::solid(sw, sh, Edge);
	fill(bg, 2, 2, sw - 3, sh - 3, Body);
	// Text boxes go down before the gadgets, so a gadget that overlaps one stays whole. OMuB_09,
	// for example, reaches into the address list's box.
	for (const area& a : s.texts) {
		// Leaves a clear pixel between the text area and the two-pixel border. An area from x =
		// 468 that is 155 wide ends at 622, and its panel runs from 465 to 625.
		panel(bg, a.x - 3, a.y - 3, a.x + a.w + 2, a.y + a.h + 2, Text_body, Text_edge);
	}
	imgtest::image mask = imgtest::image::solid(sw, sh, 0xffffffff);
	for (size_t i = 0; i < s.items.size(); ++i) {
		const item& it = s.items[i];
		const rect& q = rects[i];
		const auto v = static_cast<std::uint32_t>(it.hotspot);
		// Repeats the number in all three colour channels, so hotspot 7 becomes 0x070707ff, a
		// plain grey for the one-channel file.
		fill(mask, q.x1, q.y1, q.x2, q.y2, (v << 24) | (v << 16) | (v << 8) | 0xff);
		const int w = q.x2 - q.x1 + 1;
		const int h = q.y2 - q.y1 + 1;
		if (it.dots == 0) {
			panel(bg, q.x1, q.y1, q.x2, q.y2, Button_normal, Button_edge);
		} else {
			// The track under the strip, so the slider reads as one even at its lowest position.
			panel(bg, q.x1, q.y1, q.x2, q.y2, Body, Edge);
		}
		// Gadgets shared by several screens are written once.
		if (std::find(written.begin(), written.end(), it.name) != written.end()) {
			// Skips only the frames. The gadget is already painted into this screen's own
			// background and mask, which need it on every screen.
			continue;
		}
		written.emplace_back(it.name);
		if (it.dots > 0) {
			for (int f = 0; f < it.dots; ++f) {
				// Frame f has f + 1 dots lit, so the lowest position still shows one. The number
				// is "000" plus one digit, which keeps four digits only up to 10 dots (frames 0 to
				// 9).
				add(out, std::string(it.name) + "000" + std::to_string(f), dots(w, h, it.dots, f + 1));
			}
		} else {
			// Frame 1 is the highlighted look and frame 2 the pressed one.
			add(out, std::string(it.name) + "0001", button(w, h, Button_lit));
			add(out, std::string(it.name) + "0002", button(w, h, Button_down));
		}
	}
	add(out, s.background, bg);
	add(out, s.mask, mask, 1);
}

} // namespace

std::vector<image_file> all()
{
	std::vector<image_file> out;
	for (int r = 0; r < 2; ++r) {
		// Only the background and mask names get the prefix here; the gadget names in the tables
		// of the second layout already carry it.
		const std::string p = r == 0 ? "" : "2_";
		const screen screens[] = {
			{"OptionsMain", "OptionsMain-M", join(Menu_buttons[r], Main_items[r]), Main_texts[r]},
			{"OptionsDetail", "OptionsDetail-M", join(Menu_buttons[r], Detail_items[r]), {}},
			{"OptionsMultiGen", "OptionsMultiGen-M", join(Menu_buttons[r], Protocol_items[r], General_items[r]),
			 Protocol_texts[r]},
			{"OptionsMultiVox", "OptionsMultiVox-M", join(Menu_buttons[r], Protocol_items[r], Voice_items[r]),
			 join(Protocol_texts[r], Voice_texts[r])},
		};
		std::vector<std::string> written;
		// Taken by value because the names are redirected below. The two strings they then point
		// to live until the end of this pass, which covers the call to one_screen().
		for (screen s : screens) {
			const std::string bg = p + s.background;
			const std::string mask = p + s.mask;
			s.background = bg.c_str();
			s.mask = mask.c_str();
			one_screen(out, s, r, written);
		}
	}
	return out;
}

} // namespace demo_options_art
