// Least form of the script-registered general orders until script AI lands: none is registered.

#include "ai/ai.h"
#include "globalincs/least_calls.h"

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
