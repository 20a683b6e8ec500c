#pragma once

// The demo's art of the screens after a mission: the debriefing (single and network), its award
// panel, the red alert screen and the mission loop offer, with their 8-bit masks (pixel value =
// hotspot) and button frames, at both layouts.

#include "demo_ui_art.h"

#include <vector>

namespace demo_debrief_art {

std::vector<demo_ui_art::image_file> all();

} // namespace demo_debrief_art
