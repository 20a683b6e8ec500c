#pragma once

// The demo's pictures, drawn from seeded noise so every build writes the same bytes: hull and rock
// textures with their normal, shine, glow and team-colour maps, the sky's nebula, planet and sun,
// the weapon bitmaps, and the explosion and warp animations.

#include <cstdint>
#include <string>
#include <vector>

namespace demo_art {

struct image_file {
	std::string path; // under the game folder's data/
	std::vector<std::uint8_t> bytes;
};

std::vector<image_file> all();

} // namespace demo_art
