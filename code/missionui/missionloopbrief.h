#pragma once

// The briefing of an optional campaign mission loop: the least the game shell calls until the
// mission-flow screens land.

void loop_brief_init();
void loop_brief_do(float frametime);
void loop_brief_close();
