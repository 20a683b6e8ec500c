#include "playerman/playercontrol.h"

#include "globalincs/least_calls.h"

void game_set_photo_mode_allowed(bool) { LEAST_CALL(); }

bool Perspective_locked = false;
bool Slew_locked = false;
