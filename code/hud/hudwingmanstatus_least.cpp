// The wingman status gauge's slots until the gauge lands: the calls are noted.

#include "globalincs/least_calls.h"
#include "hud/hudwingmanstatus.h"

void hud_wingman_status_set_index(wing*, ship*, p_object*)
{
	LEAST_CALL();
}
