/*
 * Draws the controls configuration screen once for the small size and once for the large one, and
 * appends the results as PNG images to the caller's list. One table of button positions drives
 * both the mask and the button frames, so a button's hotspot value and its file number stay equal.
 * The background is painted separately and shows the panel only.
 */
#include "demo_controls_art.h"

#include "bmpman/image_writers.h"

namespace demo_controls_art {

namespace {

struct button_spot {
	int file; // the number in "CCB_xx", which is also the mask value
	int x, y;
};

// The screen's button table: the four tabs first (five frames each), then the rest (three).
const button_spot Spots[2][19] = {
	{{0, 32, 348}, {1, 101, 348}, {2, 173, 352}, {3, 242, 347}, {4, 614, 73}, {5, 614, 296}, {6, 17, 452},
	 {7, 56, 452}, {9, 162, 452}, {10, 404, 1}, {11, 582, 347}, {12, 576, 1}, {13, 457, 4}, {14, 516, 4},
	 {15, 540, 428}, {16, 574, 432}, {18, 420, 346}, {19, 476, 346}, {20, 524, 346}},
	{{0, 51, 557}, {1, 162, 557}, {2, 277, 563}, {3, 388, 555}, {4, 982, 117}, {5, 982, 474}, {6, 28, 723},
	 {7, 89, 723}, {9, 260, 723}, {10, 646, 2}, {11, 932, 555}, {12, 921, 1}, {13, 732, 6}, {14, 825, 6},
	 {15, 864, 685}, {16, 919, 692}, {18, 672, 553}, {19, 761, 553}, {20, 838, 553}},
};

// Fills a rectangle, with red in the top byte of the colour and alpha in the lowest. Only the
// right and bottom edges are clipped, so x1 and y1 must not be negative. The clipping is needed: a
// 60 wide button at x 614 has just 26 columns left on a 640 wide screen.
void paint(imgtest::image& img, int x1, int y1, int w, int h, std::uint32_t rgba)
{
	for (int y = y1; y < y1 + h && y < img.h; ++y) {
		for (int x = x1; x < x1 + w && x < img.w; ++x) {
			std::uint8_t* p = img.at(x, y);
			p[0] = static_cast<std::uint8_t>(rgba >> 24);
			p[1] = static_cast<std::uint8_t>(rgba >> 16);
			p[2] = static_cast<std::uint8_t>(rgba >> 8);
			p[3] = static_cast<std::uint8_t>(rgba);
		}
	}
}

imgtest::image framed(int w, int h, std::uint32_t fill)
{
	imgtest::image img = imgtest::image::solid(w, h, 0x101820ff);
	paint(img, 2, 2, w - 4, h - 4, fill);
	return img;
}

void screen(std::vector<demo_ui_art::image_file>& out, int r, int w, int h)
{
	const std::string prefix = r == 0 ? "" : "2_";
	imgtest::image background = framed(w, h, 0x0a1018ff);
	// The list's panel, where the rows of bindings are drawn.
	const int list[2][4] = {{20, 58, 596, 259}, {32, 94, 956, 424}};
	paint(background, list[r][0] - 2, list[r][1] - 2, list[r][2] + 4, list[r][3] + 4, 0x1c2a3aff);
	out.push_back({prefix + "ControlConfig.png", imgtest::png(background)});

	// White, value 255, stands for no button, so no table entry may use 255.
	imgtest::image mask = imgtest::image::solid(w, h, 0xffffffff);
	for (const auto& s : Spots[r]) {
		const auto v = static_cast<std::uint32_t>(s.file);
		// The number goes into all three colour channels, so the one-channel image holds it
		// unchanged. Where rectangles overlap, the later entry wins.
		paint(mask, s.x, s.y, 60, 30, (v << 24) | (v << 16) | (v << 8) | 0xff);
	}
	out.push_back({prefix + "ControlConfig-m.png", imgtest::png(mask, 1)});

	for (int i = 0; i < 19; ++i) {
		const int frames = i < 4 ? 5 : 3;
		// Normal, highlighted, pressed, disabled and, for the tabs, the conflict frame.
		const std::uint32_t looks[5] = {0x3060a0ff, 0x5080c0ff, 0xe0e8f0ff, 0x404448ff, 0xc03030ff};
		// Named from the table's number rather than the index, since 8 and 17 are skipped: index 8
		// gives "CCB_09".
		const std::string base = prefix + "CCB_" + (Spots[r][i].file < 10 ? "0" : "") + std::to_string(Spots[r][i].file);
		for (int f = 0; f < frames; ++f) {
			out.push_back({base + "000" + std::to_string(f) + ".png", imgtest::png(framed(60, 30, looks[f]))});
		}
	}
}

} // namespace

void append(std::vector<demo_ui_art::image_file>& out)
{
	screen(out, 0, 640, 480);
	screen(out, 1, 1024, 768);
}

} // namespace demo_controls_art
