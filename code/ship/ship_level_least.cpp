#include "ship/ship_frame.h"

#include "globalincs/least_calls.h"

void shield_hit_init() { LEAST_CALL(); }
void shield_hit_close() { LEAST_CALL(); }
void shield_hit_page_in() { LEAST_CALL(); }
