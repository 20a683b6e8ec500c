#pragma once

// The two lookup tables of the SMAA blending-weight pass, computed here rather than shipped:
// the area table (160 by 560, two channels) gives the coverage of a pixel under the revectorised
// silhouette for each end pattern and pair of edge distances; the search table (64 by 16, one
// channel) turns one bilinear fetch of the edge texture into the last step of an edge search.

#include <cstdint>
#include <vector>

namespace smaa {

constexpr int AREA_WIDTH = 160;
constexpr int AREA_HEIGHT = 560;
constexpr int SEARCH_WIDTH = 64;
constexpr int SEARCH_HEIGHT = 16;

// Rows from v = 0 upwards, two bytes (r, g) per texel.
const std::vector<std::uint8_t>& area_texture();
// Rows from v = 0 upwards, one byte per texel.
const std::vector<std::uint8_t>& search_texture();

} // namespace smaa
