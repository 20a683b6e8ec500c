// Least version of the AI's debug drawing.

#include "ai/ai.h"

#include "globalincs/least_calls.h"

void ai_debug_render_stuff() { LEAST_CALL(); }
