#include "hud/hud.h"

#include "globalincs/least_calls.h"

bool Extra_target_info = false;

void hud_update_frame(float) {}
void HUD_init() { LEAST_CALL(); }
void ssm_process() {}
void hud_stop_looped_locking_sounds() { LEAST_CALL(); }
bool hud_target_invalid_awacs(object*) { return false; }
