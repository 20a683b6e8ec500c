#pragma once

// The demo's art of ship and weapon selection: backgrounds, 8-bit masks whose pixel values name the
// list icons, wing slots, weapon banks and buttons, the buttons' frames and the bank frame, at both
// layouts.

#include "demo_ui_art.h"

#include <vector>

namespace demo_select_art {

std::vector<demo_ui_art::image_file> all();

} // namespace demo_select_art
