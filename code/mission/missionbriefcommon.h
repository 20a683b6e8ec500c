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
// Whether briefings play their voice; the options menu switches it.
extern bool Briefing_voice_enabled;

#include "bmpman/bmpman.h"
#include "globalincs/vmallocator.h"
#include "hud/hud.h"

// One set of briefing icon animations; the icon table and ship classes point into the list.
struct briefing_icon_info {
	generic_anim regular;
	hud_anim fade;
	hud_anim highlight;
};
extern TQX_vector<briefing_icon_info> Briefing_icon_info;
