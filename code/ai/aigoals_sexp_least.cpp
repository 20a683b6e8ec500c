// Least forms of the goals that mission formulas give ships and wings: the call is noted and
// the goal dropped until the AI goals land.

#include "ai/ai.h"
#include "globalincs/least_calls.h"

void ai_add_ship_goal_sexp(int, ai_goal_type, ai_info*)
{
	LEAST_CALL();
}

void ai_add_wing_goal_sexp(int, ai_goal_type, wing*)
{
	LEAST_CALL();
}
