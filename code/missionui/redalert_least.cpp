/*
 * Answers the red-alert calls without a screen or countdown, reporting none in progress.
 */
#include "missionui/redalert.h"

#include "globalincs/least_calls.h"

void red_alert_maybe_move_to_next_mission() {}
void red_alert_voice_pause() {}
void red_alert_voice_unpause() {}
void red_alert_start_mission() { LEAST_CALL(); }
bool red_alert_in_progress()
{
	return false;
}
