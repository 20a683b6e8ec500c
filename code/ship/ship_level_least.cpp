#include "ship/ship_frame.h"

#include "globalincs/least_calls.h"

void ship_page_in() { LEAST_CALL(); }
void shield_hit_init() { LEAST_CALL(); }
void shield_hit_close() { LEAST_CALL(); }
void shield_hit_page_in() { LEAST_CALL(); }
void shipfx_flash_init() { LEAST_CALL(); }
void shipfx_engine_wash_level_init() { LEAST_CALL(); }
void shipfx_stop_engine_wash_sound() { LEAST_CALL(); }
void ct_level_init() { LEAST_CALL(); }
void ct_level_close() { LEAST_CALL(); }
