/*
 * Renders the HUD configuration screen for two layouts, each described by one record of positions
 * and sizes. A single routine turns a record into the background, the mask, the button frames and
 * the arrows, and adds a slider for the large layout. The button positions, hotspot numbers and
 * file name numbers sit in parallel arrays joined by the same index, so a change to one has to be
 * made in the others.
 */
#include "demo_hudconfig_art.h"

#include <string>

#include "bmpman/image_writers.h"

namespace demo_hudconfig_art {

namespace {

using demo_ui_art::image_file;

// Both corners are included, so a rectangle of width w ends at x1 + w - 1. Parts outside the image
// are clipped on all four sides.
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

// Draws a border two pixels thick, lying inside the given corners.
void frame(imgtest::image& img, int x1, int y1, int x2, int y2, std::uint32_t rgba)
{
	fill(img, x1, y1, x2, y1 + 1, rgba);
	fill(img, x1, y2 - 1, x2, y2, rgba);
	fill(img, x1, y1, x1 + 1, y2, rgba);
	fill(img, x2 - 1, y1, x2, y2, rgba);
}

imgtest::image panel(int w, int h, std::uint32_t body, std::uint32_t edge)
{
	imgtest::image img = imgtest::image::solid(w, h, body);
	frame(img, 0, 0, w - 1, h - 1, edge);
	return img;
}

// One layout: the positions of its buttons (all 60x30) and rectangles of its other parts.
struct layout {
	const char* prefix; // "" or "2_"
	int w, h;
	int preview[4];     // x1, x2, y1, y2
	int buttons[20][2]; // x, y
	int arrow_w, arrow_h;
	int slider_w, slider_h;
};

// The hotspot of button i in the mask, as the screen links them.
constexpr int Hotspots[20] = {0, 1, 2, 3, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 24, 25, 26};
// Entry i belongs to the same button as entry i of the hotspots and of each layout's positions.
constexpr const char* Button_names[20] = {"00", "01", "02", "03", "08", "09", "10", "11", "12", "13",
                                          "14", "15", "16", "17", "18", "19", "20", "24", "25", "26"};

constexpr layout Layouts[2] = {
	{"",
	 640,
	 480,
	 {121, 615, 6, 371},
	 {{6, 27},    {30, 27},   {55, 27},   {80, 27},   {6, 291},   {30, 291},  {55, 291},
	  {80, 291},  {4, 329},   {4, 348},   {4, 367},   {2, 439},   {266, 456}, {292, 456},
	  {327, 421}, {327, 440}, {327, 459}, {472, 436}, {523, 433}, {576, 434}},
	 30,
	 25,
	 15,
	 20},
	{"2_",
	 1024,
	 768,
	 {195, 985, 10, 595},
	 {{9, 44},    {48, 44},   {88, 44},   {127, 44},  {9, 466},   {48, 466},  {88, 466},
	  {127, 466}, {6, 526},   {6, 556},   {6, 586},   {3, 703},   {426, 730}, {467, 730},
	  {524, 674}, {524, 704}, {524, 734}, {755, 698}, {837, 693}, {922, 695}},
	 48,
	 40,
	 32,
	 32},
};

void add(std::vector<image_file>& out, const std::string& name, const imgtest::image& img, int channels = 4)
{
	out.push_back({name + ".png", imgtest::png(img, channels)});
}

void one_layout(std::vector<image_file>& out, const layout& l)
{
	const std::string p = l.prefix;

	imgtest::image bg = panel(l.w, l.h, 0x0c1420ff, 0x304860ff);
	// The stored order is x1, x2, y1, y2, hence the indices 0, 2, 1, 3. Growing the rectangle by
	// the border's thickness leaves the preview area uncovered: in the small layout the border
	// takes columns 119 and 120, and the preview starts at 121.
	frame(bg, l.preview[0] - 2, l.preview[2] - 2, l.preview[1] + 2, l.preview[3] + 2, 0x5080b0ff);
	add(out, p + "HUDConfig", bg);

	// Grey mask: each button's rectangle holds its hotspot number, the rest 255.
	imgtest::image mask = imgtest::image::solid(l.w, l.h, 0xffffffff);
	for (int i = 0; i < 20; ++i) {
		const int v = Hotspots[i];
		const std::uint32_t grey = (std::uint32_t(v) << 24) | (std::uint32_t(v) << 16) | (std::uint32_t(v) << 8) | 0xff;
		// Adding 59 and 29 gives 60 by 30, as the end corner is included. Neighbours closer than
		// that overlap and the later one wins: button 0 at x 6 keeps 24 columns before button 1 at
		// x 30.
		fill(mask, l.buttons[i][0], l.buttons[i][1], l.buttons[i][0] + 59, l.buttons[i][1] + 29, grey);
	}
	add(out, p + "HUDConfig-m", mask, 1);

	// Normal, highlighted and pressed frames; the preset buttons carry their preset's colour.
	for (int i = 0; i < 20; ++i) {
		std::uint32_t tint = 0x3060a0ff;
		// These tests use the array index, not the hotspot: indices 14, 15 and 16 are hotspots 18,
		// 19 and 20.
		if (i == 14) {
			tint = 0xc09000ff;
		} else if (i == 15) {
			tint = 0x4070c0ff;
		} else if (i == 16) {
			tint = 0x20a020ff;
		}
		// The highlight sets one bit in each colour channel and leaves alpha alone, so 0x3060a0ff
		// becomes 0x7060e0ff. A channel that already has the bit, like the 0x60 here, does not
		// change.
		const std::uint32_t looks[3] = {tint, tint | 0x40404000, 0xffffffff};
		for (int f = 0; f < 3; ++f) {
			add(out, p + "HCB_" + Button_names[i] + "000" + std::to_string(f), panel(60, 30, looks[f], 0x101820ff));
		}
	}

	const std::string arrows[2] = {p + "BAB_03", p + "BAB_04"};
	for (const std::string& a : arrows) {
		add(out, a + "0001", panel(l.arrow_w, l.arrow_h, 0x3060a0ff, 0x101820ff));
		add(out, a + "0002", panel(l.arrow_w, l.arrow_h, 0x70a0e0ff, 0x101820ff));
	}

	// The popup art already holds the small slider; the large layout has its own.
	if (!p.empty()) {
		// Frame 0 is the darker one; frames 1 and 2 look the same.
		for (int f = 0; f < 3; ++f) {
			add(out, p + "slider000" + std::to_string(f),
			    panel(l.slider_w, l.slider_h, f == 0 ? 0x6090c0ffu : 0xa0c0e0ffu, 0x101820ff));
		}
	}
}

} // namespace

std::vector<image_file> all()
{
	std::vector<image_file> out;
	for (const layout& l : Layouts) {
		one_layout(out, l);
	}
	return out;
}

} // namespace demo_hudconfig_art
