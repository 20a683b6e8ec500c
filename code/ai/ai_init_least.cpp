#include "ai/ai.h"

// Least version until the AI class table lands: no class is known.
TQX_vector<TQX_string> Ai_class_names;

void ai_init() {}

// Least version: the goal table lands with the AI goals, so no name is known yet.
int ai_goal_name_lookup(const char*)
{
	return -1;
}
