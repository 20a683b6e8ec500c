#include "popup/popup.h"
#include "render/call_log_least.h"

int popup_running_state()
{
	return 0;
}

void popupdead_start()
{
	least_calls::note("popupdead_start");
}
