#include "popup/popup.h"

#include "globalincs/least_calls.h"
#include "globalincs/pstypes.h"

bool popup_active()
{
	return false;
}
int popup(int, int, const char*, const char* text)
{
	mprintf(("Popup: %s\n", text));
	return 0;
}
// Without the popup module the death popup has no buttons: it is open from its start to its
// close, and its choice is only what was stored in it.
namespace {
bool Popupdead_active = false;
}
int Popupdead_choice = -1;

bool popupdead_is_active()
{
	return Popupdead_active;
}
int popupdead_do_frame(float)
{
	return Popupdead_active ? Popupdead_choice : -1;
}
void popupdead_start()
{
	least_calls::note("popupdead_start");
	Popupdead_active = true;
	Popupdead_choice = -1;
}
void popupdead_close(bool)
{
	Popupdead_active = false;
}

void popup_kill_any_active()
{
	LEAST_CALL();
}
