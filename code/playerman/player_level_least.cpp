#include "playerman/playercontrol.h"

#include "globalincs/least_calls.h"

void player_level_init() { LEAST_CALL(); }
void player_stop_looped_sounds() { LEAST_CALL(); }
void game_set_photo_mode_allowed(bool) { LEAST_CALL(); }

bool Perspective_locked = false;
bool Slew_locked = false;
