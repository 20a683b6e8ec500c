#include "gamesequence/gamesequence.h"
#include "globalincs/pstypes.h"
#include "osapi/osapi.h"
#include "vantor2/vantor2.h"

int Quim_running = 0;

// The screens whose init, frame and close functions these handlers call are not part of the
// engine yet; the handlers keep the transitions and the per-state frame in place.
void game_leave_state(int, int) {}

void game_enter_state(int, int) {}

void game_do_state(int state)
{
	if (state != GS_STATE_QUIT_GAME) {
		os_sleep(1);
	}
}

void game_pause() {}
void game_unpause() {}
