#pragma once

// The "HudGauge" script type, a pointer to one gauge of the gauge table's lists, and
// "HudGaugeDrawFunctions", the same pointer handed to a scripted gauge's render function. The
// gauges live until the program ends, so the pointer stays usable.

namespace scripting {
namespace api {

// The alpha a colour without one takes: the HUD's transparency level 0 to 15 as (level + 1) * 16,
// capped at 255.
int hud_gauge_level_alpha();

} // namespace api
} // namespace scripting
