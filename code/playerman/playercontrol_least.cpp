#include "playerman/playercontrol.h"
#include "globalincs/least_calls.h"
#include "gamesequence/gamesequence.h"
#include "globalincs/systemvars.h"
#include "network/multi.h"
#include "vantor2/vantor2.h"

void player_process_pending_praise() {}
void player_maybe_play_all_alone_msg() {}
void player_save_target_and_weapon_link_prefs() {}
void player_restore_target_and_weapon_link_prefs() {}
