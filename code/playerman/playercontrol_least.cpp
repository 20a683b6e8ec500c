/*
 * Photo mode stays off here: the query returns false whatever was requested, and only switching
 * the mode or performing an action leaves a note.
 */
#include "playerman/playercontrol.h"
#include "globalincs/least_calls.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "vantor2/vantor2.h"

void photo_mode_set_active(bool) { least_calls::note("photo_mode_set_active"); }
void photo_mode_do_frame(float) {}
void photo_mode_clear_screenshot_queued_flag() {}
void photo_mode_set_screenshot_queued_flag() {}
bool game_is_photo_mode_active()
{
	return false;
}
void photo_mode_key(int) { least_calls::note("photo_mode_key"); }
