// Least versions of the script-AI steps of the AI frame and of the AI's debug drawing: each
// leaves the ship to the driver.

#include "ai/ai.h"

#include "globalincs/least_calls.h"

void ai_lua(ai_info*) { LEAST_CALL(); }

void ai_debug_render_stuff() { LEAST_CALL(); }

void ai_lua_start(ai_goal*, object*) { LEAST_CALL(); }

// Without script-defined modes nothing can be pursued.
ai_achievability ai_lua_is_achievable(const ai_goal*, int)
{
	return ai_achievability::NOT_ACHIEVABLE;
}
