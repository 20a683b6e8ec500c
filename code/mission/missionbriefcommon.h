#pragma once

// Briefing icons and the common briefing code: the least the start-up sequence calls.

void brief_icons_init();
void mission_brief_common_init();
// Clears the briefing data at level close.
void mission_brief_common_reset();
