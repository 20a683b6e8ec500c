#pragma once

// The demo's main hall: a 1024x768 hangar deck with six doors, its region mask (pixel values are
// the region numbers, 255 nowhere), the doors' sliding animations and a blinking deck light; and
// the credits screen's backgrounds, button masks, buttons and artwork in both layouts.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_hall_art {

struct image_file {
	std::string name; // below data/interface
	std::vector<std::uint8_t> png;
};

std::vector<image_file> all();

} // namespace demo_hall_art
