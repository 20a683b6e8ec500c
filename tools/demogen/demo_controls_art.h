#pragma once

// The controls configuration screen's art: its backgrounds, hotspot masks and button frames in both
// resolution classes.

#include "demo_ui_art.h"

namespace demo_controls_art {

void append(std::vector<demo_ui_art::image_file>& out);

} // namespace demo_controls_art
