#pragma once

// The frames of the retail gauges the demo's gauge table leaves to the retail fill-in and that
// draw pictures of their own: the talking head, the directives list and the network lag icon.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_hud_table_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_hud_table_art
