// The network screens' half of the debriefing and the red alert screen, until those screens land:
// each call is noted.
// Without them nobody accepts the statistics, so a network debriefing backs them out on close.

#include "globalincs/least_calls.h"
#include "missionui/missiondebrief_internal.h"

void multi_debrief_init() { LEAST_CALL(); }
void multi_debrief_do_frame() {}
void multi_debrief_close() { LEAST_CALL(); }
void multi_debrief_accept_hit() { LEAST_CALL(); }
void multi_debrief_replay_hit() { LEAST_CALL(); }
void multi_debrief_esc_hit() { LEAST_CALL(); }
int multi_debrief_stats_accept_code()
{
	return 0;
}
void multi_pinfo_popup(int) { LEAST_CALL(); }
void multi_kick_player(int, int, int) { LEAST_CALL(); }
void multi_campaign_eval_debrief() { LEAST_CALL(); }
