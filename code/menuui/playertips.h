#pragma once

// New-user tips: "tips.tbl" and "*-tip.tbm" give short texts shown once a run in the main hall,
// and a converted old pilot gets a one-time notice about its controls.

#include "globalincs/pstypes.h"

// A pilot converted from a file older than version 4 carries this save flag until told.
#define PLAYER_FLAGS_PLR_VER_PRE_CONTROLS (1 << 20)

extern TQX_vector<TQX_string> Player_tips;
extern int Player_tips_start_index;
extern bool Player_tips_shown;

void player_tips_init();
void player_tips_popup();
// Whether the converted-pilot notice was shown.
bool player_tips_controls();
