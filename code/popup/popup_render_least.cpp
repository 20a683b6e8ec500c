/*
 * Reports that no popup keeps the game state running beneath it.
 */
#include "popup/popup.h"
#include "globalincs/least_calls.h"

int popup_running_state()
{
	return 0;
}
