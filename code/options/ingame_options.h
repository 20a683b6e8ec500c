#pragma once

// The in-game options screen: every registered option the classic menu does not offer, drawn
// with Dear ImGui, edited as pending changes and saved or discarded as a whole.

void ingame_options_init();
void ingame_options_do_frame();
void ingame_options_close();

// The grey (0..255) of the calibration ramp's patch of the given luminance on a display whose
// paper white is the given number of nits.
int ingame_options_hdr_ramp_grey(float nits, float paper_white);
