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

// Every HUD file the demo ships: the status gauges' frames and the targeting gauges' art.
std::vector<hud_file> all();
// The radar's disc and the lock boxes.
std::vector<hud_file> targeting();

} // namespace demo_hud_art
