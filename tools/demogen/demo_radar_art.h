#pragma once

// The sweep radar's pictures: the reference discs, the sweep, the target brackets and the contact
// mark, as textures in their own colours.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_radar_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_radar_art
