#include "popup/popup.h"
#include "globalincs/least_calls.h"

int popup_running_state()
{
	return 0;
}

void popupdead_start()
{
	least_calls::note("popupdead_start");
}
