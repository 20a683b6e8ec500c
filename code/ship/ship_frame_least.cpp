#include "ship/ship_frame.h"

void shield_frame_init() {}
void shipfx_flash_do_frame(float) {}
