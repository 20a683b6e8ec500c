// The front-end screens until they land: each call is noted and does nothing else.

#include "menuui/barracks.h"
#include "menuui/credits.h"
#include "menuui/mainhall.h"
#include "menuui/playermenu.h"
#include "menuui/readyroom.h"
#include "menuui/techmenu.h"
#include "menuui/trainingmenu.h"
#include "pilotfile/pilotfile.h"
#include "playerman/player.h"
#include "cmdline/cmdline.h"
#include "globalincs/pstypes.h"
#include "globalincs/safe_strings.h"
#include "globalincs/least_calls.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "mission/missioncampaign.h"
#include "vantor2/vantor2.h"

void techroom_init() { least_calls::note("techroom_init"); }
void techroom_do_frame(float) { least_calls::note("techroom_do_frame"); }
void techroom_close() { least_calls::note("techroom_close"); }
void credits_init() { least_calls::note("credits_init"); }
void credits_do_frame(float) { least_calls::note("credits_do_frame"); }
void credits_close() { least_calls::note("credits_close"); }
void main_hall_init(const TQX_string& main_hall_name)
{
	least_calls::note("main_hall_init " + main_hall_name);
}

// Without a network layer multiplayer can never be entered.
bool main_hall_do_multi_ready()
{
	least_calls::note("main_hall_do_multi_ready");
	return false;
}
