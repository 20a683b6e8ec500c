#include "hud/hud.h"

bool Extra_target_info = false;

void hud_update_frame(float) {}
void HUD_init() {}
void ssm_process() {}
void hud_stop_looped_locking_sounds() {}
