// Stand-ins for the shell's screen effects and overlays that the render frame calls before they
// exist: no shake, no glare, no bars, no developer overlays.

#include "globalincs/least_calls.h"
#include "vantor2/vantor2.h"

UI_TIMESTAMP Player_died_popup_wait;

void apply_view_shake(matrix*) {}

void game_sunspot_process(float)
{
	least_calls::note("game_sunspot_process");
}

void bars_do_frame(float)
{
	least_calls::note("bars_do_frame");
}

void game_show_eye_pos(camid) {}
void game_show_time_left() {}
void game_tst_frame_pre() {}
void game_tst_frame() {}
void do_timing_test(float) {}
