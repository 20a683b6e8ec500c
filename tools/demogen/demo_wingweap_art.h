#pragma once

// The frames of the weapons panel, the two weapon lists and the wingman status gauge: outlined
// pieces in the HUD's alpha-bitmap style that stack into one box, and the wingman dots.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_wingweap_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_wingweap_art
