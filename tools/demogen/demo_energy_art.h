#pragma once

// The frames of the demo's energy, countermeasure, warhead and automation gauges, laid out under
// data/hud for both layouts and both reticle styles.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_energy_art {

struct hud_file {
	std::string name; // under data/hud
	std::vector<std::uint8_t> bytes;
};

std::vector<hud_file> all();

} // namespace demo_energy_art
