#pragma once

// The demo's interface art for popups, the death popup, the training menu, the key help, the pause
// panel and the help overlays' brackets: backgrounds, icon and button frames, the popup slider, and
// 8-bit masks whose pixel values are hotspot numbers.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_ui_art {

struct image_file {
	std::string name; // below data/interface
	std::vector<std::uint8_t> png;
};

std::vector<image_file> all();

} // namespace demo_ui_art
