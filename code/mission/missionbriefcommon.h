#pragma once

// Briefing icons and the common briefing code: the least the start-up sequence calls.

void brief_icons_init();
// Fills the briefing colours below.
void mission_brief_common_init();
struct color;
// The friendly, hostile and neutral briefing colours; colour tags "f", "h" and "n" point at them.
extern color Brief_color_green;
extern color Brief_color_red;
extern color Brief_color_legacy_neutral;
// Clears the briefing data at level close.
void mission_brief_common_reset();
