#include "popup/popup.h"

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
bool popupdead_is_active()
{
	return false;
}
int popupdead_do_frame(float)
{
	return -1;
}
void popupdead_close(bool) {}
