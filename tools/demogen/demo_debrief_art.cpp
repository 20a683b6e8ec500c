/*
 * Builds the images for the screens shown after a mission, in a small and a large layout, and
 * returns them in one list. Each button table feeds one routine that draws the background, the
 * mask and the button frames together, which keeps the three in step. Plain images without
 * hotspots of their own, the network background and the award panel, are made directly in the loop
 * over the layouts.
 */
#include "demo_debrief_art.h"

#include "bmpman/image_writers.h"

#include <string>

namespace demo_debrief_art {

namespace {

// Both position arrays are indexed by layout, 0 small and 1 large. The name carries no layout
// prefix, as that is added when the files are named.
struct button {
	const char* name;
	int x[2], y[2];
};

// Clips at the right and bottom only, so the starting corner must lie at 0 or above.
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

// A screen's background with its buttons outlined, its mask with each button's rectangle painted
// with the button's index (the rest 255), and each button's highlighted and pressed frames.
void screen(std::vector<demo_ui_art::image_file>& out, int layout, const std::string& background,
            const std::string& mask_name, std::uint32_t base, const std::vector<button>& buttons)
{
	const int w = layout == 0 ? 640 : 1024;
	const int h = layout == 0 ? 480 : 768;
	const std::string prefix = layout == 0 ? "" : "2_";
	imgtest::image bg = imgtest::image::solid(w, h, base);
	imgtest::image mask = imgtest::image::solid(w, h, 0xffffffff);
	for (size_t i = 0; i < buttons.size(); ++i) {
		const int x = buttons[i].x[layout], y = buttons[i].y[layout];
		fill(bg, x, y, 60, 1, 0x60a0c0ff);
		fill(bg, x, y + 29, 60, 1, 0x60a0c0ff);
		fill(bg, x, y, 1, 30, 0x60a0c0ff);
		fill(bg, x + 59, y, 1, 30, 0x60a0c0ff);
		const auto v = static_cast<std::uint32_t>(i);
		// Later buttons paint over earlier ones. In the small layout DB_06 starts at x 323 and
		// DB_07 at 348 on the same row, so DB_06 keeps columns 323 to 347 of its 60.
		fill(mask, x, y, 60, 30, (v << 24) | (v << 16) | (v << 8) | 0xff);
		out.push_back({prefix + buttons[i].name + "0001.png", imgtest::png(imgtest::image::solid(60, 30, 0x4080a0ff))});
		out.push_back({prefix + buttons[i].name + "0002.png", imgtest::png(imgtest::image::solid(60, 30, 0x80c0e0ff))});
	}
	out.push_back({prefix + background + ".png", imgtest::png(bg)});
	// The mask's name arrives complete, prefix included, while the background's gets its prefix
	// here.
	out.push_back({mask_name + ".png", imgtest::png(mask, 1)});
}

} // namespace

std::vector<demo_ui_art::image_file> all()
{
	std::vector<demo_ui_art::image_file> out;
	// A button's place in its table is its mask value, so inserting or reordering entries
	// renumbers the hotspots. Entries hold both x values first, then both y values: DB_05 sits at
	// 17, 459 in the small layout and at 28, 735 in the large one.
	const std::vector<button> debrief = {
	    {"DB_00", {6, 10}, {1, 1}},       {"DB_01", {6, 10}, {21, 33}},     {"DB_02", {1, 1}, {195, 312}},
	    {"DB_03", {1, 1}, {236, 378}},    {"DB_04", {1, 1}, {428, 685}},    {"DB_05", {17, 28}, {459, 735}},
	    {"DB_06", {323, 517}, {454, 726}}, {"DB_07", {348, 556}, {454, 726}}, {"DB_08", {372, 595}, {454, 726}},
	    {"DB_09", {396, 633}, {454, 726}}, {"DB_10", {441, 706}, {384, 615}}, {"DB_11", {511, 817}, {384, 615}},
	    {"DB_12", {613, 981}, {226, 362}}, {"DB_13", {615, 984}, {329, 526}}, {"DB_14", {615, 984}, {371, 594}},
	    {"DB_15", {538, 861}, {431, 689}}, {"DB_16", {538, 861}, {455, 728}}, {"DB_17", {573, 917}, {432, 692}},
	};
	const std::vector<button> red_alert = {{"RAB_00", {2, 4}, {445, 712}}, {"RAB_01", {575, 920}, {432, 691}}};
	const std::vector<button> loop = {{"LBB_00", {529, 846}, {437, 699}}, {"LBB_01", {575, 920}, {433, 693}}};
	for (int layout = 0; layout < 2; ++layout) {
		const std::string prefix = layout == 0 ? "" : "2_";
		screen(out, layout, "DebriefSingle", prefix + "Debrief-m", 0x0c1420ff, debrief);
		// The network debriefing shares the single one's buttons; only its background differs.
		imgtest::image multi = imgtest::image::solid(layout == 0 ? 640 : 1024, layout == 0 ? 480 : 768, 0x141020ff);
		out.push_back({prefix + "DebriefMulti.png", imgtest::png(multi)});
		imgtest::image award = imgtest::image::solid(layout == 0 ? 210 : 330, layout == 0 ? 140 : 220, 0x203040ff);
		fill(award, 0, 0, award.w, 2, 0xc0a040ff);
		out.push_back({prefix + "DebriefAward.png", imgtest::png(award)});
		screen(out, layout, "RedAlert", prefix + "RedAlert-m", 0x200808ff, red_alert);
		// The large mask's name differs in capitals as well as prefix, which is why it is spelled
		// out in full here.
		screen(out, layout, "LoopBrief", layout == 0 ? "LoopBrief-m" : "2_Loopbrief-m", 0x081820ff, loop);
	}
	return out;
}

} // namespace demo_debrief_art
