#pragma once

// The offer of a campaign's optional mission loop after an accepted debriefing: accept takes the
// loop mission next, decline goes on; closing finishes the campaign mission.

void loop_brief_init();
void loop_brief_do(float frametime);
void loop_brief_close();
// 0 declines, 1 accepts; both start the next mission.
void loop_brief_button_pressed(int n);
