#include "ship/ship_frame.h"

#include "globalincs/least_calls.h"

void shield_frame_init() {}
void awacs_process() {}
void ship_process_targeting_lasers() {}
void shipfx_flash_do_frame(float) {}
void ship_level_init() { LEAST_CALL(); }
void ship_close() {}
