#pragma once

// The demo's art of the loadout frame, the fiction viewer and the tech room: the wing slot icons,
// the screens' backgrounds, their 8-bit masks (pixel value = hotspot) and button frames, at both
// layouts.

#include "demo_ui_art.h"

#include <vector>

namespace demo_loadout_art {

std::vector<demo_ui_art::image_file> all();

} // namespace demo_loadout_art
