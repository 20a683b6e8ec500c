#include "demo_ui_art.h"

#include "demo_controls_art.h"

#include "bmpman/image_writers.h"

namespace demo_ui_art {

namespace {

imgtest::image panel(int w, int h, std::uint32_t fill, std::uint32_t edge)
{
	imgtest::image img = imgtest::image::solid(w, h, fill);
	for (int y = 0; y < h; ++y) {
		for (int x = 0; x < w; ++x) {
			if (x < 2 || y < 2 || x >= w - 2 || y >= h - 2) {
				std::uint8_t* p = img.at(x, y);
				p[0] = static_cast<std::uint8_t>(edge >> 24);
				p[1] = static_cast<std::uint8_t>(edge >> 16);
				p[2] = static_cast<std::uint8_t>(edge >> 8);
				p[3] = static_cast<std::uint8_t>(edge);
			}
		}
	}
	return img;
}

// Three frames of a button: normal, highlighted, pressed.
void button_frames(std::vector<image_file>& out, const std::string& base, int w, int h, std::uint32_t tint)
{
	const std::uint32_t looks[3] = {tint, tint | 0x40404000, 0xffffffff};
	for (int i = 0; i < 3; ++i) {
		out.push_back({base + "000" + std::to_string(i) + ".png", imgtest::png(panel(w, h, looks[i], 0x101820ff))});
	}
}

// A grey mask: rectangles (x1, y1, x2, y2) painted with their hotspot number, the rest 255.
struct region {
	int x1, y1, x2, y2, value;
};
std::vector<std::uint8_t> mask(int w, int h, const std::vector<region>& regions)
{
	imgtest::image img = imgtest::image::solid(w, h, 0xffffffff);
	for (const auto& r : regions) {
		for (int y = r.y1; y <= r.y2 && y < h; ++y) {
			for (int x = r.x1; x <= r.x2 && x < w; ++x) {
				std::uint8_t* p = img.at(x, y);
				p[0] = p[1] = p[2] = static_cast<std::uint8_t>(r.value);
			}
		}
	}
	return imgtest::png(img, 1);
}

} // namespace

std::vector<image_file> all()
{
	std::vector<image_file> out;
	out.push_back({"Pop2.png", imgtest::png(panel(443, 163, 0x18283cff, 0x5080b0ff))});
	out.push_back({"Pop3.png", imgtest::png(panel(443, 193, 0x18283cff, 0x5080b0ff))});
	button_frames(out, "Pop_00", 30, 25, 0xa03030ff);
	button_frames(out, "Pop_01", 30, 25, 0x30a040ff);
	button_frames(out, "Pop_02", 30, 25, 0x3060a0ff);
	button_frames(out, "Pop_03", 30, 25, 0x3060a0ff);
	button_frames(out, "Pop_04", 30, 25, 0x3060a0ff);
	button_frames(out, "slider", 15, 20, 0x6090c0ff);

	out.push_back({"PopDeath.png", imgtest::png(panel(380, 110, 0x281818ff, 0xb05050ff))});
	for (int i = 0; i < 4; ++i) {
		button_frames(out, "PopD_0" + std::to_string(i), 30, 20, 0x3060a0ff);
	}

	// The training menu: a picture and a mask of three regions (1 and 2 do nothing, 3 returns).
	out.push_back({"TrainingMenu.png", imgtest::png(panel(640, 480, 0x101820ff, 0x304860ff))});
	out.push_back({"TrainingMenu-m.png",
	               mask(640, 480, {{40, 100, 240, 160, 1}, {40, 200, 240, 260, 2}, {40, 300, 240, 360, 3}})});

	// The key help: a page behind the bindings and a mask of its three buttons (previous, next,
	// continue are hotspots 0, 1 and 2), at both layouts.
	out.push_back({"F1.png", imgtest::png(panel(640, 480, 0x0c1420ff, 0x304860ff))});
	out.push_back({"F1-m.png", mask(640, 480, {{15, 389, 74, 418, 0}, {60, 389, 119, 418, 1}, {574, 431, 633, 460, 2}})});
	out.push_back({"2_F1.png", imgtest::png(panel(1024, 768, 0x0c1420ff, 0x304860ff))});
	out.push_back({"2_F1-m.png",
	               mask(1024, 768, {{24, 622, 83, 651, 0}, {96, 622, 155, 651, 1}, {919, 689, 978, 718, 2}})});
	for (int i = 0; i < 3; ++i) {
		button_frames(out, "F1B_0" + std::to_string(i), 40, 30, 0x3060a0ff);
		button_frames(out, "2_F1B_0" + std::to_string(i), 60, 30, 0x3060a0ff);
	}

	// The panel behind "Paused", and the brackets of the help overlays.
	out.push_back({"PleaseWait.png", imgtest::png(panel(316, 26, 0x18283cff, 0x5080b0ff))});
	out.push_back({"2_PleaseWait.png", imgtest::png(panel(510, 36, 0x18283cff, 0x5080b0ff))});
	out.push_back({"right_bracket.png", imgtest::png(panel(8, 40, 0x00000000, 0xffff00ff))});
	out.push_back({"left_bracket.png", imgtest::png(panel(8, 40, 0x00000000, 0xffff00ff))});
	demo_controls_art::append(out);
	return out;
}

} // namespace demo_ui_art
