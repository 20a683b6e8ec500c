#pragma once

// The demo's medal art: the medals screen background and its 8-bit mask (pixel value = medal
// index), the medal pictures with their later versions, and the rank insignia, at both layouts.

#include "demo_ui_art.h"

#include <vector>

namespace demo_medal_art {

std::vector<demo_ui_art::image_file> all();

} // namespace demo_medal_art
