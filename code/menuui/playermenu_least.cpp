#include "menuui/playermenu.h"

void player_tips_init() {}
bool player_select_auto_select_requested()
{
	return false;
}
