#pragma once

// The frames of the demo's status gauges: outlined boxes in the HUD's alpha-bitmap style, one
// animation file per gauge part, laid out under data/hud.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_hud_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_hud_art
