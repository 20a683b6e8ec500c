// Least general orders of scripted AI until script AI lands: none is registered, so no name is
// found; the calls are noted.

#include "ai/ai.h"
#include "globalincs/least_calls.h"

void ai_lua_reset_general_orders()
{
	LEAST_CALL();
}

int ai_lua_find_general_order_id(const TQX_string& name)
{
	least_calls::notef("ai_lua_find_general_order_id %s", name.c_str());
	return -1;
}

void ai_lua_enable_general_order(int sexp_op, bool enable)
{
	least_calls::notef("ai_lua_enable_general_order %d %d", sexp_op, enable ? 1 : 0);
}

void ai_lua_validate_general_order(int sexp_op, bool validity)
{
	least_calls::notef("ai_lua_validate_general_order %d %d", sexp_op, validity ? 1 : 0);
}
