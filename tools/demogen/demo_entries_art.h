#pragma once

// The frames of the retail gauges the demo leaves to the retail fill-in that draw a box of their
// own: the comm menu, the target monitor with its integrity bar, and the extra target data.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_entries_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_entries_art
