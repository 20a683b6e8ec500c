#include "ai/ai.h"

#include "globalincs/least_calls.h"

void ai_level_init() { LEAST_CALL(); }

void ai_do_repair_frame(object*, ai_info*, float) { LEAST_CALL(); }
void ai_debug_render_stuff() { LEAST_CALL(); }
