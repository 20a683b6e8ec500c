// AI-goal operators: the argument layout of a goal formula (target, priority, additional
// parameters) and the registration of the AI mode and player order under the operator's code.

#include "parse/sexp/LuaAISEXP.h"

namespace sexp {

LuaAISEXP::LuaAISEXP(const TQX_string& name) : LuaSEXP(name)
{
	_return_type = OPR_AI_GOAL;
	_category = OP_CATEGORY_AI;
	_subcategory = OP_SUBCATEGORY_NONE;
}

void LuaAISEXP::initialize() {}

int LuaAISEXP::getMinimumArguments() const
{
	return needsTarget ? 2 : 1;
}

int LuaAISEXP::getMaximumArguments() const
{
	if (_max_args == INT_MAX) {
		return INT_MAX;
	}
	return getMinimumArguments() + _max_args;
}

int LuaAISEXP::getArgumentType(int argnum) const
{
	const int minimum = getMinimumArguments();
	if (argnum < minimum) {
		return argnum == 0 && needsTarget ? _arg_type : OPF_POSITIVE;
	}
	return LuaSEXP::getArgumentType(argnum - minimum);
}

int LuaAISEXP::execute(int, int)
{
	Assertion(false, "Tried to execute AI Lua SEXP %s! AI-Goal SEXPs should never be run.", _name.c_str());
	return SEXP_CANT_EVAL;
}

void LuaAISEXP::registerAIMode(int code) const
{
	ai_mode_lua mode;
	mode.sexp = this;
	mode.needsTarget = needsTarget;
	mode.hudText = hudText != nullptr ? *hudText : TQX_string();
	ai_lua_add_mode(code, mode);
}

void LuaAISEXP::maybeRegisterPlayerOrder(int code) const
{
	if (playerOrder != nullptr) {
		ai_lua_add_order(code, *playerOrder);
	}
}

} // namespace sexp
