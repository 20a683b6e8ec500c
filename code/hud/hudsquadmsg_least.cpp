#include "hud/hudsquadmsg.h"

#include "globalincs/least_calls.h"
#include "localization/localize.h"
#include "ship/ship.h"

bool Msg_enemies = false;
int Msg_shortcut_command = -1;
int Squad_msg_mode = 0;
int Msg_instance = -1;

void hud_squadmsg_menu_add_item(int, int, const char*) {}


void hud_set_new_squadron_wings(const int (&new_squad_wingnums)[5])
{
	for (int i = 0; i < 5; ++i) {
		Squadron_wings[i] = new_squad_wingnums[i];
	}
}


void hud_squadmsg_toggle() { least_calls::note("hud_squadmsg_toggle"); }
int hud_squadmsg_read_key(int)
{
	return 0;
}
void hud_squadmsg_shortcut(int) { least_calls::note("hud_squadmsg_shortcut"); }
void hud_squadmsg_rearm_shortcut() { least_calls::note("hud_squadmsg_rearm_shortcut"); }
void hud_squadmsg_hotkey_select(int) { least_calls::note("hud_squadmsg_hotkey_select"); }
void hud_squadmsg_selection_move(bool) { least_calls::note("hud_squadmsg_selection_move"); }
void hud_squadmsg_selection_select() { least_calls::note("hud_squadmsg_selection_select"); }
