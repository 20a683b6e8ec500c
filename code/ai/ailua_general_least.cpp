// Least general orders of scripted AI until script AI lands: there are none, so no name is found.

#include "ai/ai.h"
#include "globalincs/least_calls.h"

void ai_lua_reset_general_orders()
{
	LEAST_CALL();
}
int ai_lua_find_general_order_id(const TQX_string&)
{
	return -1;
}
void ai_lua_enable_general_order(int, bool) {}
void ai_lua_validate_general_order(int, bool) {}
