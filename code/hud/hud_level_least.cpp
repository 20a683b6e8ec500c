#include "hud/hud.h"

#include "globalincs/least_calls.h"

void hud_setup_escort_list(int) { LEAST_CALL(); }
void hud_escort_clear_all(bool) { LEAST_CALL(); }

sound_handle Radar_static_looping;
sound_handle Target_static_looping;
