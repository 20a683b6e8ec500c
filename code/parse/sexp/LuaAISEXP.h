#pragma once

// A script-defined AI-goal operator: the four script functions its goal runs, whether its first
// argument is a target, its HUD text and the player order it may offer. Least version until the
// table of script-defined operators lands: the record alone, filled by its owner.

#include "ai/ailua.h"
#include "scripting/lua/LuaFunction.h"

#include <memory>

namespace sexp {

class LuaAISEXP {
  public:
	explicit LuaAISEXP(TQX_string name) : _name(std::move(name)) {}

	const TQX_string& getName() const { return _name; }

	void setAction(luacpp::LuaFunction f) { _action = std::move(f); }
	const luacpp::LuaFunction& getAction() const { return _action; }
	void setActionEnter(luacpp::LuaFunction f) { _actionEnter = std::move(f); }
	const luacpp::LuaFunction& getActionEnter() const { return _actionEnter; }
	void setAchievable(luacpp::LuaFunction f) { _achievable = std::move(f); }
	const luacpp::LuaFunction& getAchievable() const { return _achievable; }
	void setTargetRestrict(luacpp::LuaFunction f) { _targetRestrict = std::move(f); }
	const luacpp::LuaFunction& getTargetRestrict() const { return _targetRestrict; }

	// arg_type is the target parameter's type code, -1 for an operator without a target.
	void setTarget(int arg_type)
	{
		_arg_type = arg_type;
		needsTarget = arg_type >= 0;
	}
	void setHudText(TQX_string text) { hudText = std::move(text); }
	void setPlayerOrder(const player_order_lua& order) { playerOrder = std::make_unique<player_order_lua>(order); }

	// Registers this operator's AI mode under its operator code.
	void registerAIMode(int code) const;
	// Registers a copy of the player order under the code, when one was declared.
	void maybeRegisterPlayerOrder(int code) const;

	// The argument nodes from node on as script values. Least version: without parameter
	// definitions, each argument becomes its text.
	luacpp::LuaValueList getSEXPArgumentList(int node, int parent_node) const;

  private:
	TQX_string _name;
	luacpp::LuaFunction _action;
	int _arg_type = -1;
	bool needsTarget = false;
	TQX_string hudText;
	luacpp::LuaFunction _actionEnter;
	luacpp::LuaFunction _achievable;
	luacpp::LuaFunction _targetRestrict;
	std::unique_ptr<player_order_lua> playerOrder;
};

} // namespace sexp
