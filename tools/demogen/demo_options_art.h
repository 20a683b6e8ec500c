#pragma once

// The demo's art for the options menu at both layouts: the backgrounds and masks of the main, the
// detail and the two multiplayer screens (General and Voice), the highlighted and pressed button
// frames, and the dot sliders with their arrows.

#include <vector>

#include "demo_ui_art.h"

namespace demo_options_art {

std::vector<demo_ui_art::image_file> all();

} // namespace demo_options_art
