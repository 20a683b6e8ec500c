#include "parse/sexp/LuaAISEXP.h"

#include "parse/sexp.h"
#include "scripting/scripting.h"

namespace sexp {

void LuaAISEXP::registerAIMode(int code) const
{
	ai_mode_lua mode;
	mode.sexp = this;
	mode.needsTarget = needsTarget;
	mode.hudText = hudText;
	ai_lua_add_mode(code, mode);
}

void LuaAISEXP::maybeRegisterPlayerOrder(int code) const
{
	if (playerOrder != nullptr) {
		ai_lua_add_order(code, *playerOrder);
	}
}

luacpp::LuaValueList LuaAISEXP::getSEXPArgumentList(int node, int) const
{
	luacpp::LuaValueList args;
	lua_State* L = Script_system.GetLuaSession();
	if (L == nullptr) {
		return args;
	}
	for (int n = node; n >= 0; n = CDR_or_none(n)) {
		args.push_back(luacpp::LuaValue::createValue(L, TQX_string(CTEXT(n))));
	}
	return args;
}

} // namespace sexp
