#pragma once

// The demo's art for the HUD configuration screen at both layouts: the backgrounds with the
// preview frame, the masks of its twenty buttons, the button frames, the tall colour slider and
// the layout arrows.

#include <vector>

#include "demo_ui_art.h"

namespace demo_hudconfig_art {

std::vector<demo_ui_art::image_file> all();

} // namespace demo_hudconfig_art
